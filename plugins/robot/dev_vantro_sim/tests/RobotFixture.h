#pragma once

// What the robot device's tests share: a Qt application for the device's timers and queued signals, a simulated
// robot in the same process on a free loopback port, and bounded waits that keep the Qt events flowing.

#include "DeviceValues.h"

#include <vantrosim/Simulator.h>

#include <plugin/simulation/Delegate.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vantrotest {

/// The device's timers and queued signals want an application object on the test's thread.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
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
        vantrosim::Options options;
        options.port = 0;
        simulator_ = std::make_unique<vantrosim::Simulator>(options);
        simulator_->start();
    }
    void TearDown() override { simulator_->stop(); }

    std::string address() const { return "127.0.0.1:" + std::to_string(simulator_->port()); }

    std::unique_ptr<vantrosim::Simulator> simulator_;
    DeviceValues values_;
    plugin::simulation::DeviceDelegate delegate_{&values_};
};

} // namespace vantrotest
