// The round trip from a set-point to the robot's reading of it, on loopback: a client sets a digital output and
// pumps until the robot reports the new level on the input wired to it (the simulated robot answers an output
// command at once); and the time until a drive set-point shows in the motor velocities, which the robot reports
// with its world steps (every 20 ms).
//
// Usage: bench_robot_roundtrip [round trips, default 2000] [host:port of a running vantro_sim; default: one
// started in this process]

#include "BenchStats.h"

#include <vantrosim/Simulator.h>

#include <orvek/vantro/api2/Api2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

using namespace orvek::vantro::api2;
using Clock = std::chrono::steady_clock;

namespace {

struct Inputs : DigitalInputArray {
    std::atomic<int> level{-1};
    void valuesChangedEvent(const int* values, unsigned int size) override
    {
        if (size > 0) {
            level = values[0];
        }
    }
};

struct Motors : MotorArray {
    std::atomic<float> velocity{0};
    void velocitiesChangedEvent(const float* values, unsigned int size) override
    {
        if (size > 0) {
            velocity = values[0];
        }
    }
};

struct Link : Com {
    std::atomic<bool> up{false};
    std::atomic<bool> failed{false};
    void comConnectedEvent() override { up = true; }
    void comClosedEvent() override { failed = true; }
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Pumps until `done` holds; false after 2 s.
template <class Done>
bool pumpUntil(Com& com, Done done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!done()) {
        com.processEvents();
        if (Clock::now() > deadline) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::unique_ptr<vantrosim::Simulator> simulator;
    std::string address = argc > 2 ? argv[2] : "";
    if (address.empty()) {
        vantrosim::Options options;
        options.port = 0;
        simulator = std::make_unique<vantrosim::Simulator>(options);
        simulator->start();
        address = "127.0.0.1:" + std::to_string(simulator->port());
    }
    Link com;
    Inputs inputs;
    Motors motors;
    DigitalOutput output;
    inputs.setComId(com.id());
    motors.setComId(com.id());
    output.setComId(com.id());
    output.setOutputNumber(0);
    com.setAddress(address);
    com.connectToServer(true);
    if (!pumpUntil(com, [&] { return com.up || com.failed; }) || !com.up) {
        std::fprintf(stderr, "bench_robot_roundtrip: cannot connect to %s\n", address.c_str());
        return 1;
    }
    std::printf("robot at %s\n", address.c_str());

    std::vector<double> outputToInput;
    for (int i = 0; i < rounds; ++i) {
        const int level = i % 2 == 0 ? 1 : 0;
        const auto sent = Clock::now();
        output.setValue(level != 0);
        if (!pumpUntil(com, [&] { return inputs.level == level; })) {
            std::fprintf(stderr, "bench_robot_roundtrip: no answer in round %d\n", i);
            return 1;
        }
        outputToInput.push_back(milliseconds(Clock::now() - sent));
    }
    bench::printStats("digital output set-point -> input reading", outputToInput);

    std::vector<double> driveToMotors;
    for (int i = 0; i < 100; ++i) {
        const float speed = i % 2 == 0 ? 0.2f : -0.2f;
        const auto sent = Clock::now();
        OmniDrive drive;
        drive.setComId(com.id());
        drive.setVelocity(0, speed, 0); // turns motor 0 (vy) one way, then the other
        if (!pumpUntil(com, [&] { return (motors.velocity > 0) == (speed > 0) && motors.velocity != 0; })) {
            std::fprintf(stderr, "bench_robot_roundtrip: the motors did not follow in round %d\n", i);
            return 1;
        }
        driveToMotors.push_back(milliseconds(Clock::now() - sent));
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * (i % 5)));
    }
    bench::printStats("drive set-point -> motor velocity reading", driveToMotors);
    com.disconnectFromServer();
    return 0;
}
