// The robot API used the way the robot device uses it: the owner thread pumps the link, charger, button and fleet
// events and gives direct commands, while the execution thread pumps everything and sends set-points, at once.

#include "Client.h"

#include <vantrosim/Simulator.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace orvek::vantro::api2;

namespace {

struct CountingCharger : Charger {
    std::atomic<int> calls{0};
    void chargerStatusEvent(unsigned int, float, float, float, float, int, const char*) override { ++calls; }
};

struct CountingMotors : MotorArray {
    std::atomic<int> calls{0};
    void velocitiesChangedEvent(const float*, unsigned int) override { ++calls; }
};

} // namespace

TEST(ApiThreads, OwnerAndExecutionThreadsUseOneConnectionAtOnce)
{
    vantrosim::Simulator simulator(simtest::testOptions());
    simulator.start();
    simtest::Client client(simulator.port());
    CountingCharger charger;
    CountingMotors motors;
    Grappler arm;
    charger.setChargerNumber(0);
    charger.setComId(client.com.id());
    motors.setComId(client.com.id());
    arm.setComId(client.com.id());
    ASSERT_TRUE(client.connect()) << client.eventsText();

    std::atomic<bool> stop{false};
    // Pumps every event and sends the three set-points about once a millisecond until stop is set;
    // it captures client and motors by reference, so they must outlive the join below.
    std::thread execution([&] {
        const float speeds[3] = {100, -100, 50};
        while (!stop) {
            client.com.processEvents();
            motors.setSpeedSetPoints(speeds, 3);
            client.output.setValue(true);
            std::this_thread::sleep_for(1ms);
        }
    });
    // For 1.5 s the owner thread pumps the link, charger, button and fleet events and gives direct
    // commands on the same connection as the execution thread.
    const auto until = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < until) {
        client.com.processComEvents();
        client.com.processChargerEvents();
        client.com.processPowerButtonEvents();
        client.com.processFactory4Events();
        arm.toggleTorque();
        charger.clearError();
        (void)arm.info();
        std::this_thread::sleep_for(2ms);
    }
    // Set before the join, or the execution loop never ends.
    stop = true;
    execution.join();
    EXPECT_GT(charger.calls.load(), 0);
    EXPECT_GT(motors.calls.load(), 10);
    EXPECT_TRUE(client.com.isConnected());
    // A single "connected" event means the concurrent use raised no error or closed event.
    EXPECT_EQ(client.com.events, std::vector<std::string>{"connected"});
    // A non-zero set-point shows the execution thread's set-points reached the simulated robot.
    EXPECT_NE(simulator.robot().motors[0].setPoint, 0.0f);
}
