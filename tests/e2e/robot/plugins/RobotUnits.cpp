// Units for the robot's whole-program tests, offered by the robot device of a fixture project as its own unit
// variants: they reach the robot device's values by a name in their state, as the robot units do by theirs.
//
// "Orvek GmbH E2E Robot Reader": every cycle, output "value" (float) = the device input named by state "key".
// "Orvek GmbH E2E Robot Writer": every cycle, raises the device's usage counter named by state "counter" (none
//   when empty) and writes input "value" (float) to the device output named by state "key".

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <cstring>
#include <string>

namespace {

using orvek::core::Variant;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

class Reader : public Unit {
public:
    explicit Reader(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle), key_(readStateVariable("key").toString()) {}

    void step() override {
        if (auto* device = getDeviceCallback())
            writeOutput("value", Variant(device->readInput(key_.c_str()).toFloat()));
    }

private:
    const std::string key_;
};

class Writer : public Unit {
public:
    explicit Writer(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle), key_(readStateVariable("key").toString()),
          counter_(readStateVariable("counter").toString()) {}

    void step() override {
        auto* device = getDeviceCallback();
        if (!device)
            return;
        if (!counter_.empty())
            device->writeStateVariable(counter_.c_str(),
                                       Variant(device->readStateVariable(counter_.c_str()).toUInt() + 1));
        device->writeOutput(key_.c_str(), Variant(readInput("value").toFloat()));
    }

private:
    const std::string key_;
    const std::string counter_;
};

bool is(const char* typeId, const char* served) { return typeId && std::strcmp(typeId, served) == 0; }

class RobotUnitsInterface : public plugin::simulation::Interface {
public:
    RobotUnitsInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "blk_e2e_robot_sim", "not specified", -1, -1, -1, -1)) {}

    Unit* loadUnit(const char* typeId, UnitDelegate& delegate) const override {
        if (is(typeId, "Orvek GmbH E2E Robot Reader"))
            return new Reader(delegate);
        if (is(typeId, "Orvek GmbH E2E Robot Writer"))
            return new Writer(delegate);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(RobotUnitsInterface)
