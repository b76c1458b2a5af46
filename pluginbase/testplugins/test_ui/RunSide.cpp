// The run sides of the test plug-in's device and unit.
//
// "Orvek GmbH Test UI Device": open() reports connected(), close() disconnected(). Every write()
// takes the output "command"; every read() puts the command it took last on the input "value" and
// counts itself in the state variable "status". The direct command "post" posts its argument as
// message 42 and answers "posted"; "connected" answers whether the device is open.
// "Orvek GmbH Test UI Unit": "out" = "in" * the state variable "gain".

#include "TypeIds.h"

#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <string>

namespace {

using orvek::core::Variant;

class TestUiDevice : public plugin::simulation::Device {
public:
    TestUiDevice(plugin::simulation::DeviceDelegate& delegate, Device* parent) : Device(delegate, parent) {}

    void open() override {
        opened_ = true;
        connected();
    }
    void close() override {
        opened_ = false;
        disconnected();
    }
    void start() override { reads_ = 0; }
    void stop() override {}
    void read() override {
        writeInput("value", Variant(command_));
        writeStateVariable("status", Variant(++reads_));
    }
    void write() override { command_ = readOutput("command").toInt(); }

    Variant simulationDirectExec(const Variant& key, const Variant& value) override {
        const std::string command = key.toString();
        if (command == "post") {
            postMessage(static_cast<plugin::plugin::DataRole>(42), value);
            return Variant(std::string("posted"));
        }
        if (command == "connected")
            return Variant(opened_);
        return Device::simulationDirectExec(key, value);
    }
    bool isConnected() const override { return opened_; }

private:
    bool opened_ = false;
    int command_ = 0;
    int reads_ = 0;
};

class TestUiUnit : public plugin::simulation::Unit {
public:
    explicit TestUiUnit(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void step() override {
        writeOutput("out", Variant(readInput("in").toFloat() * readStateVariable("gain").toFloat()));
    }
};

using testui::is;

class RunSideInterface : public plugin::simulation::Interface {
public:
    RunSideInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "test_ui", "not specified", -1, -1, -1, -1)) {}

    plugin::simulation::Unit* loadUnit(const char* typeId, plugin::simulation::UnitDelegate& delegate) const override {
        return is(typeId, "Orvek GmbH Test UI Unit") ? new TestUiUnit(delegate) : nullptr;
    }
    plugin::simulation::Device* loadDevice(const char* typeId, plugin::simulation::DeviceDelegate& delegate,
                                           plugin::simulation::Device* parent) const override {
        return is(typeId, "Orvek GmbH Test UI Device") ? new TestUiDevice(delegate, parent) : nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(RunSideInterface)
