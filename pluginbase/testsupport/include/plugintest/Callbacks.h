#pragma once

// The engine side of one unit or device for the tests of run-side plug-ins: the variables by name, as a run holds
// them, and every write and report in order. Reads answer the value last written (an empty value for a name never
// written).

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/UnitCallback.h>

#include <lumutil/PluginLoader.h>

#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace plugintest {

using orvek::core::Variant;

/// One write or report: "input image", "output x", "state log", "config selectedCamera", "connected",
/// "disconnected" or "message 7", with the value it carried.
struct Event {
    std::string what;
    Variant value;

    /// Same text and same value (stamps aside).
    bool operator==(const Event& other) const { return what == other.what && value == other.value; }
    bool operator!=(const Event& other) const { return !(*this == other); }
};
using Events = std::vector<Event>;

inline void PrintTo(const Event& event, std::ostream* out) {
    *out << '{' << event.what << ", " << event.value.typeName() << ' ' << event.value.toString() << '}';
}

template <class Base>
class Variables : public Base {
public:
    std::map<std::string, Variant> inputs, outputs, state, config;
    /// The properties of inputs and outputs by variable name and property name ("visible"); an empty value for any
    /// other.
    std::map<std::string, std::map<std::string, Variant>> inputProperties, outputProperties;
    /// The name of a variable whose writes fail with std::runtime_error("write refused") (empty: none).
    std::string refused;

    /// Sets a variable to a new value (with a new stamp), as the engine or an edge would.
    template <class T>
    void set(std::map<std::string, Variant>& variables, const std::string& name, T value) {
        std::lock_guard<std::mutex> lock(mutex_);
        variables[name] = Variant(std::move(value));
    }
    /// Sets an input to a new value (with a new stamp), as an edge's push does.
    template <class T>
    void set(const std::string& name, T value) {
        set(inputs, name, std::move(value));
    }

    /// The events since the last call, which are then forgotten.
    std::vector<Event> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(events_, std::vector<Event>());
    }
    /// The texts of the events since the last take, without forgetting them.
    std::vector<std::string> whats() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> texts;
        for (const Event& event : events_)
            texts.push_back(event.what);
        return texts;
    }
    /// The values of the events with that text since the last take, in order.
    std::vector<Variant> values(const std::string& what) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Variant> found;
        for (const Event& event : events_)
            if (event.what == what)
                found.push_back(event.value);
        return found;
    }

    Variant readInput(const char* name) const override { return find(inputs, name); }
    void writeInput(const char* name, const Variant& value) override { store(inputs, "input ", name, value); }
    Variant getInputProperty(const char* name, const char* property) const override {
        return findProperty(inputProperties, name, property);
    }
    bool setInputProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readOutput(const char* name) const override { return find(outputs, name); }
    void writeOutput(const char* name, const Variant& value) override { store(outputs, "output ", name, value); }
    Variant getOutputProperty(const char* name, const char* property) const override {
        return findProperty(outputProperties, name, property);
    }
    bool setOutputProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readStateVariable(const char* name) const override { return find(state, name); }
    void writeStateVariable(const char* name, const Variant& value) override { store(state, "state ", name, value); }
    Variant getStateVariableProperty(const char*, const char*) const override { return Variant(); }
    bool setStateVariableProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readConfigVariable(const char* name) const override { return find(config, name); }
    void writeConfigVariable(const char* name, const Variant& value) override {
        store(config, "config ", name, value);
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

protected:
    void report(const std::string& what, const Variant& value = Variant()) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({what, value});
    }

private:
    Variant find(const std::map<std::string, Variant>& variables, const char* name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = variables.find(name);
        return found == variables.end() ? Variant() : found->second;
    }
    Variant findProperty(const std::map<std::string, std::map<std::string, Variant>>& properties, const char* name,
                         const char* property) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto variable = properties.find(name);
        if (variable == properties.end())
            return Variant();
        const auto found = variable->second.find(property);
        return found == variable->second.end() ? Variant() : found->second;
    }
    void store(std::map<std::string, Variant>& variables, const char* kind, const char* name, const Variant& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!refused.empty() && refused == name)
            throw std::runtime_error("write refused");
        variables[name] = value;
        events_.push_back({kind + std::string(name), value});
    }

    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

/// The callback of a unit; it is shown in the editor while `guiVisible` is set, and belongs to `device` (null:
/// to no device).
class UnitVariables : public Variables<plugin::simulation::UnitCallback> {
public:
    bool guiVisible = false;
    plugin::simulation::DeviceCallback* device = nullptr;

    plugin::simulation::DeviceCallback* getDeviceCallback() const override { return device; }
    const char* getVariantName() const override { return "test variant"; }
    bool isGuiVisible() const override { return guiVisible; }
};

/// The callback of a top-level device; connection reports and messages are recorded as events.
class DeviceVariables : public Variables<plugin::simulation::DeviceCallback> {
public:
    plugin::simulation::DeviceCallback* getParent() const override { return nullptr; }
    bool connect() override { return false; }
    bool disconnect() override { return false; }
    void connected() override { report("connected"); }
    void disconnected() override { report("disconnected"); }
    void postMessage(plugin::plugin::DataRole role, const Variant& value) override {
        report("message " + std::to_string(role), value);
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
};

/// Disposes of a plug-in object the way the engine does.
struct Removing {
    template <class T>
    void operator()(T* object) const {
        if (object)
            object->remove();
    }
};
template <class T>
using Owned = std::unique_ptr<T, Removing>;

/// The interface of the plug-in module of that name in the folder, entered through its entry symbol as the engine
/// enters it; null (and a test failure) when it cannot be loaded.
inline plugin::simulation::Interface* loadInterface(const std::string& folder, const std::string& module) {
    util::PluginLoader::singleton().addGlobalSearchPath(folder);
    util::PluginLoader::Handle handle = nullptr;
    plugin::simulation::Interface* entered = nullptr;
    util::PluginLoader::singleton().loadInterface(util::XmlString(plugin::simulation::interfaceEntrySymbol),
                                                  util::XmlString(module.c_str()), std::string(), handle, entered);
    if (!entered)
        ADD_FAILURE() << util::PluginLoader::singleton().lastError();
    return entered;
}

} // namespace plugintest
