#pragma once

// The engine's side of the robot device for its tests: the shared fake of a device callback (the values by name,
// every write and report in order), with the values set and read by name as a unit or the engine would, and every
// name the device read or wrote. Safe to use from several threads, as the device's owner and execution threads both
// call it.

#include <plugintest/Callbacks.h>

#include <mutex>
#include <set>
#include <string>

namespace vantrotest {

using orvek::core::Variant;
using plugintest::Event;

class DeviceValues : public plugintest::DeviceVariables {
public:
    /// Sets a value as a unit or the engine would (not recorded as an event).
    void setInput(const std::string& name, const Variant& value) { set(inputs, name, value); }
    void setOutput(const std::string& name, const Variant& value) { set(outputs, name, value); }
    void setState(const std::string& name, const Variant& value) { set(state, name, value); }
    void setConfig(const std::string& name, const Variant& value) { set(config, name, value); }

    /// The value of that name (an empty value for a name never written), not counted as used by the device.
    Variant input(const std::string& name) const { return DeviceVariables::readInput(name.c_str()); }
    Variant output(const std::string& name) const { return DeviceVariables::readOutput(name.c_str()); }
    Variant stateValue(const std::string& name) const { return DeviceVariables::readStateVariable(name.c_str()); }
    Variant configValue(const std::string& name) const { return DeviceVariables::readConfigVariable(name.c_str()); }

    /// How many events with that text there were since the last take.
    std::size_t count(const std::string& what) const { return values(what).size(); }
    /// Every "<kind> <name>" the device read or wrote ("input ain0", "config ipAddress").
    std::set<std::string> namesUsed() const {
        std::lock_guard<std::mutex> lock(usedMutex_);
        return used_;
    }

    Variant readInput(const char* name) const override {
        note("input ", name);
        return DeviceVariables::readInput(name);
    }
    Variant readOutput(const char* name) const override {
        note("output ", name);
        return DeviceVariables::readOutput(name);
    }
    Variant readStateVariable(const char* name) const override {
        note("state ", name);
        return DeviceVariables::readStateVariable(name);
    }
    Variant readConfigVariable(const char* name) const override {
        note("config ", name);
        return DeviceVariables::readConfigVariable(name);
    }
    void writeInput(const char* name, const Variant& value) override {
        note("input ", name);
        DeviceVariables::writeInput(name, value);
    }
    void writeOutput(const char* name, const Variant& value) override {
        note("output ", name);
        DeviceVariables::writeOutput(name, value);
    }
    void writeStateVariable(const char* name, const Variant& value) override {
        note("state ", name);
        DeviceVariables::writeStateVariable(name, value);
    }
    void writeConfigVariable(const char* name, const Variant& value) override {
        note("config ", name);
        DeviceVariables::writeConfigVariable(name, value);
    }

private:
    void note(const char* kind, const char* name) const {
        std::lock_guard<std::mutex> lock(usedMutex_);
        used_.insert(kind + std::string(name));
    }

    mutable std::mutex usedMutex_;
    mutable std::set<std::string> used_;
};

} // namespace vantrotest
