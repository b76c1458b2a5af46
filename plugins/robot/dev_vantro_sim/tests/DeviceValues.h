#pragma once

// The engine's side of the robot device for its tests: the device instance's values by name, as a run session
// holds them, every write and report in order, and every name the device read. A read answers the value written
// last (an empty value for a name never written). Safe to use from several threads, as the device's owner and
// execution threads both call it.

#include <plugin/simulation/DeviceCallback.h>

#include <orvek/core/variant/Variant.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vantrotest {

using orvek::core::Variant;

/// One write or report: "input bumper", "output odometry_set", "state numDout0", "config ipAddressHistory",
/// "connected", "disconnected" or "message 1005", with the value it carried.
struct Event {
    std::string what;
    Variant value;
};

class DeviceValues : public plugin::simulation::DeviceCallback {
public:
    /// Sets a value as a unit or the engine would (not recorded as an event).
    void setInput(const std::string& name, const Variant& value) { set(inputs_, name, value); }
    void setOutput(const std::string& name, const Variant& value) { set(outputs_, name, value); }
    void setState(const std::string& name, const Variant& value) { set(state_, name, value); }
    void setConfig(const std::string& name, const Variant& value) { set(config_, name, value); }

    Variant input(const std::string& name) const { return find(inputs_, name); }
    Variant output(const std::string& name) const { return find(outputs_, name); }
    Variant state(const std::string& name) const { return find(state_, name); }
    Variant config(const std::string& name) const { return find(config_, name); }

    /// The events so far, which are then forgotten.
    std::vector<Event> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(events_, {});
    }
    /// The values of the events with that text so far, in order (not forgotten).
    std::vector<Variant> values(const std::string& what) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Variant> found;
        for (const Event& event : events_)
            if (event.what == what)
                found.push_back(event.value);
        return found;
    }
    /// How many events with that text there were.
    std::size_t count(const std::string& what) const { return values(what).size(); }
    /// Every "<kind> <name>" the device read or wrote ("input ain0", "config ipAddress").
    std::set<std::string> namesUsed() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return used_;
    }

    Variant readInput(const char* name) const override { return read(inputs_, "input ", name); }
    void writeInput(const char* name, const Variant& value) override { write(inputs_, "input ", name, value); }
    Variant getInputProperty(const char*, const char*) const override { return Variant(); }
    bool setInputProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readOutput(const char* name) const override { return read(outputs_, "output ", name); }
    void writeOutput(const char* name, const Variant& value) override { write(outputs_, "output ", name, value); }
    Variant getOutputProperty(const char*, const char*) const override { return Variant(); }
    bool setOutputProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readStateVariable(const char* name) const override { return read(state_, "state ", name); }
    void writeStateVariable(const char* name, const Variant& value) override { write(state_, "state ", name, value); }
    Variant getStateVariableProperty(const char*, const char*) const override { return Variant(); }
    bool setStateVariableProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readConfigVariable(const char* name) const override { return read(config_, "config ", name); }
    void writeConfigVariable(const char* name, const Variant& value) override {
        write(config_, "config ", name, value);
    }
    Variant getConfigVariableProperty(const char*, const char*) const override { return Variant(); }
    bool setConfigVariableProperty(const char*, const char*, const Variant&) override { return false; }

    void beginTransaction(const QString&) override {}
    void endTransaction() override {}
    void setValueChangedAsync() override {}

    void registerInputBufferSize(const char*, unsigned int) override {}
    void registerOutputBufferSize(const char*, unsigned int) override {}
    void registerStateVariableBufferSize(const char*, unsigned int) override {}
    void registerConfigVariableBufferSize(const char*, unsigned int) override {}
    void deregisterInputBufferSize(const char*, unsigned int) override {}
    void deregisterOutputBufferSize(const char*, unsigned int) override {}
    void deregisterStateVariableBufferSize(const char*, unsigned int) override {}
    void deregisterConfigVariableBufferSize(const char*, unsigned int) override {}
    const char* basePath() const override { return ""; }

    plugin::simulation::DeviceCallback* getParent() const override { return nullptr; }
    bool connect() override { return false; }
    bool disconnect() override { return false; }
    void connected() override { report("connected"); }
    void disconnected() override { report("disconnected"); }
    void postMessage(plugin::plugin::DataRole role, const Variant& value) override {
        report("message " + std::to_string(static_cast<int>(role)), value);
    }
    bool hasActorVariant(const char*) const override { return false; }
    void getActorVariants(char***, char***, int* count) const override {
        if (count)
            *count = 0;
    }
    int getActorVariantGlobalUseCount(const char*) const override { return -1; }
    bool hasInput(const char*) const override { return false; }
    void getInputs(char***, int* count) const override {
        if (count)
            *count = 0;
    }
    bool hasOutput(const char*) const override { return false; }
    void getOutputs(char***, int* count) const override {
        if (count)
            *count = 0;
    }

private:
    using Values = std::map<std::string, Variant>;

    void set(Values& values, const std::string& name, const Variant& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        values[name] = value;
    }
    Variant find(const Values& values, const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = values.find(name);
        return found == values.end() ? Variant() : found->second;
    }
    Variant read(const Values& values, const char* kind, const char* name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        used_.insert(kind + std::string(name));
        const auto found = values.find(name);
        return found == values.end() ? Variant() : found->second;
    }
    void write(Values& values, const char* kind, const char* name, const Variant& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        used_.insert(kind + std::string(name));
        values[name] = value;
        events_.push_back({kind + std::string(name), value});
    }
    void report(const std::string& what, const Variant& value = Variant()) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({what, value});
    }

    mutable std::mutex mutex_;
    Values inputs_, outputs_, state_, config_;
    std::vector<Event> events_;
    mutable std::set<std::string> used_;
};

} // namespace vantrotest
