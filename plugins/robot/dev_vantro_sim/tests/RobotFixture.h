#pragma once

// What the robot device's tests share: a Qt application for the device's timers and queued signals, a simulated
// robot in the same process on a free loopback port, and bounded waits that keep the Qt events flowing.

#include "ComRecorder.h"
#include "DeviceValues.h"

#include <vantrosim/Simulator.h>

#include <orvek/vantro/api2/ComObject.h>
#include <orvek/vantro/api2/MotorArray.h>

#include <plugin/simulation/Delegate.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <opencv2/core.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vantrotest {

/// The device's timers and queued signals want an application object on the test's thread. OpenCV converts the
/// camera's pictures on the calling thread, as the programs have it from their start-up on (one thread for OpenCV).
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        cv::setNumThreads(1);
        static int argc = 1;
        static char name[] = "dev_vantro_sim_test";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QCoreApplication* application_ = nullptr;
};
inline const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

/// Processes the test thread's Qt events until `done` holds or `within` passes; gives `done`'s last answer.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

/// Processes the test thread's Qt events for `period`.
inline void keepProcessing(std::chrono::milliseconds period) {
    waitFor([] { return false; }, period);
}

/// The commands the simulator received with that name ("PowerOutput::setValue"), their arguments as JSON.
inline std::vector<std::string> commands(const vantrosim::Simulator& simulator, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& record : simulator.commands())
        if (record.command == name)
            found.push_back(record.arguments);
    return found;
}

/// Every command name the simulator received, in order.
inline std::vector<std::string> commandNames(const vantrosim::Simulator& simulator) {
    std::vector<std::string> names;
    for (const auto& record : simulator.commands())
        names.push_back(record.command);
    return names;
}

/// A simulated robot on 127.0.0.1 and a free port, running for the test; the device's values and its delegate.
class RobotTest : public ::testing::Test {
protected:
    void SetUp() override {
        simulator_ = std::make_unique<vantrosim::Simulator>(simulatorOptions());
        simulator_->start();
    }
    /// The simulator's options: a free port, else its defaults.
    virtual vantrosim::Options simulatorOptions() const {
        vantrosim::Options options;
        options.port = 0;
        return options;
    }
    void TearDown() override { simulator_->stop(); }

    std::string address() const { return "127.0.0.1:" + std::to_string(simulator_->port()); }

    std::unique_ptr<vantrosim::Simulator> simulator_;
    DeviceValues values_;
    plugin::simulation::DeviceDelegate delegate_{&values_};
};

/// A connection of the test's own to the simulated robot, up when the test begins, with nothing received yet by the
/// robot; sub-devices on the test's delegate are bound to it and pumped by the test.
class LinkedRobotTest : public RobotTest {
protected:
    void SetUp() override {
        RobotTest::SetUp();
        bind(boundBeforeConnecting());
        com.setAddress(address());
        com.connectToServer(true);
        ASSERT_TRUE(api2test::pumpUntil(com, [this] { return com.has("connected") || com.has("closed"); }));
        ASSERT_TRUE(com.has("connected")) << com.events.front();
        marker_.setComId(com.id());
        simulator_->clearCommands();
    }

    /// The components that shall see what the robot sends when the session begins (versions, limits).
    virtual std::vector<orvek::vantro::api2::ComObject*> boundBeforeConnecting() { return {}; }

    void bind(const std::vector<orvek::vantro::api2::ComObject*>& components) {
        for (orvek::vantro::api2::ComObject* component : components)
            component->setComId(com.id());
    }

    /// Pumps until the value named `what` ("input bumper") has been written `times` times since the last take.
    bool pumpUntilWritten(const std::string& what, std::size_t times = 1) {
        return api2test::pumpUntil(com, [&] { return values_.count(what) >= times; });
    }

    /// Waits until the simulator has received a command named `name` `times` times in all.
    bool received(const std::string& name, std::size_t times = 1) const {
        return api2test::waitUntil([&] { return commands(*simulator_, name).size() >= times; });
    }

    /// Sends set-points that no test sends otherwise and waits for them: every command sent before has arrived then.
    void flush() {
        const float marker[3] = {1234, 0, 0};
        marker_.setSpeedSetPoints(marker, 3);
        ASSERT_TRUE(api2test::waitUntil([&] {
            for (const auto& arguments : commands(*simulator_, "MotorArray::setSpeedSetPoints"))
                if (arguments == "{\"speeds\":[1234,0,0]}")
                    return true;
            return false;
        }));
    }

    /// The commands the simulator received with that name, without the set-points of `flush`.
    std::vector<std::string> sentAs(const std::string& name) const {
        std::vector<std::string> found;
        for (const std::string& arguments : commands(*simulator_, name))
            if (arguments != "{\"speeds\":[1234,0,0]}")
                found.push_back(arguments);
        return found;
    }

    api2test::ComRecorder com;

private:
    orvek::vantro::api2::MotorArray marker_;
};

} // namespace vantrotest
