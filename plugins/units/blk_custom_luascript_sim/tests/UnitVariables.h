#pragma once

// The engine side of one unit for the tests: its variables by name, as a run holds them. Reads answer
// the value last written (an empty value for a name never written); every write of an output or a state
// variable is also kept in order, so a test sees what a step wrote.

#include <plugin/simulation/UnitCallback.h>

#include <orvek/core/variant/Variant.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace luatest {

using orvek::core::Variant;

class UnitVariables : public plugin::simulation::UnitCallback {
public:
    using Writes = std::vector<std::pair<std::string, Variant>>;

    std::map<std::string, Variant> inputs, outputs, state;
    /// Writes of outputs and state variables in order, since the last take().
    Writes writes;
    /// A state variable whose writes fail with std::runtime_error("write refused").
    std::string refused;

    /// The writes since the last call, which are then forgotten.
    Writes take() { return std::exchange(writes, Writes()); }
    /// The values written to one variable, among `writes`.
    std::vector<Variant> written(const std::string& name) const {
        std::vector<Variant> values;
        for (const auto& [variable, value] : writes)
            if (variable == name)
                values.push_back(value);
        return values;
    }

    /// Sets an input to a new value (with a new stamp), as an edge's push does.
    template <class T>
    void set(const std::string& name, T value) {
        inputs[name] = Variant(std::move(value));
    }

    Variant readInput(const char* name) const override { return find(inputs, name); }
    void writeInput(const char* name, const Variant& value) override { inputs[name] = value; }
    Variant getInputProperty(const char*, const char*) const override { return Variant(); }
    bool setInputProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readOutput(const char* name) const override { return find(outputs, name); }
    void writeOutput(const char* name, const Variant& value) override {
        outputs[name] = value;
        writes.emplace_back(name, value);
    }
    Variant getOutputProperty(const char*, const char*) const override { return Variant(); }
    bool setOutputProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readStateVariable(const char* name) const override { return find(state, name); }
    void writeStateVariable(const char* name, const Variant& value) override {
        if (refused == name)
            throw std::runtime_error("write refused");
        state[name] = value;
        writes.emplace_back(name, value);
    }
    Variant getStateVariableProperty(const char*, const char*) const override { return Variant(); }
    bool setStateVariableProperty(const char*, const char*, const Variant&) override { return false; }

    Variant readConfigVariable(const char*) const override { return Variant(); }
    void writeConfigVariable(const char*, const Variant&) override {}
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

    plugin::simulation::DeviceCallback* getDeviceCallback() const override { return nullptr; }
    const char* getVariantName() const override { return "Lua Script"; }
    bool isGuiVisible() const override { return true; }

private:
    static Variant find(const std::map<std::string, Variant>& variables, const char* name) {
        const auto found = variables.find(name);
        return found == variables.end() ? Variant() : found->second;
    }
};

} // namespace luatest
