#pragma once

// The robot units as a run drives them: the plug-in module entered by name, one unit built through loadUnit on a
// fake unit callback that belongs to a fake robot device, both of which keep their variables by name and record
// every write. A case is a table of steps: what the device and the unit's inputs hold before the step, and what
// the unit writes to itself (outputs, its own state variables) and to the device in the step.

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace robottest {

using orvek::core::Variant;
using plugintest::Event;
using plugintest::Events;

/// Names with values, set in this order.
using Values = std::vector<std::pair<std::string, Variant>>;

/// One step of a unit: before it, the device's inputs, state and configuration and the unit's inputs are set; then
/// the writes of the step are compared.
struct Step {
    Values deviceInputs;
    Values inputs;
    Events unitWrites;    ///< "output <name>" and "state <name>" of the unit, in order
    Events deviceWrites;  ///< "output <name>" and "state <name>" of the device, in order
    Values deviceState = {};
    Values deviceConfig = {};
};

/// A unit of the plug-in with its callbacks. The unit belongs to the device unless built without one.
struct RobotUnit {
    plugintest::DeviceVariables device;
    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate{&vars};
    plugintest::Owned<plugin::simulation::Unit> unit;

    /// Sets each of the values in the map to a new value.
    static void set(std::map<std::string, Variant>& variables, const Values& values) {
        for (const auto& [name, value] : values)
            variables[name] = value;
    }

    /// Sets what the step gives, steps the unit and compares what it wrote; `what` names the case in failures.
    void step(const Step& expected, const std::string& what) {
        set(device.inputs, expected.deviceInputs);
        set(device.state, expected.deviceState);
        set(device.config, expected.deviceConfig);
        set(vars.inputs, expected.inputs);
        unit->step();
        EXPECT_EQ(vars.take(), expected.unitWrites) << what;
        EXPECT_EQ(device.take(), expected.deviceWrites) << what;
    }
};

class RobotUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { interface_ = plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_vantro_sim"); }

    /// The unit of "Orvek GmbH Vantro " + `suffix`, its own state variables set to `state` before it is built;
    /// without a device callback when `withDevice` is false. Null (and a test failure) when none is built.
    static std::unique_ptr<RobotUnit> build(const std::string& suffix, const Values& state = {},
                                            bool withDevice = true) {
        auto robot = std::make_unique<RobotUnit>();
        if (withDevice)
            robot->vars.device = &robot->device;
        RobotUnit::set(robot->vars.state, state);
        if (!interface_) {
            ADD_FAILURE() << "blk_vantro_sim is not loaded";
            return nullptr;
        }
        robot->unit.reset(interface_->loadUnit(("Orvek GmbH Vantro " + suffix).c_str(), robot->delegate));
        if (!robot->unit) {
            ADD_FAILURE() << "no unit for " << suffix;
            return nullptr;
        }
        return robot;
    }

    /// A unit built like `build`'s that belongs to another unit's device.
    static std::unique_ptr<RobotUnit> attach(const std::string& suffix, const Values& state,
                                             plugintest::DeviceVariables& device) {
        auto robot = build(suffix, state, false);
        if (robot) {
            robot->vars.device = &device;
            robot->unit.reset(interface_->loadUnit(("Orvek GmbH Vantro " + suffix).c_str(), robot->delegate));
        }
        return robot;
    }

    /// Builds the unit, starts it and runs the steps in order; the writes of construction and start are dropped.
    static std::unique_ptr<RobotUnit> run(const std::string& suffix, const std::vector<Step>& steps,
                                          const Values& state = {}, const std::string& what = std::string()) {
        auto robot = build(suffix, state);
        if (!robot)
            return nullptr;
        robot->unit->start();
        robot->vars.take();
        robot->device.take();
        for (std::size_t i = 0; i < steps.size(); ++i)
            robot->step(steps[i], suffix + " " + what + " step " + std::to_string(i + 1));
        return robot;
    }

    static plugin::simulation::Interface* interface_;
};

inline plugin::simulation::Interface* RobotUnitTest::interface_ = nullptr;

/// An event of the unit's or the device's output.
inline Event out(const std::string& name, const Variant& value) { return {"output " + name, value}; }
/// An event of the unit's or the device's state variable.
inline Event state(const std::string& name, const Variant& value) { return {"state " + name, value}; }

}  // namespace robottest
