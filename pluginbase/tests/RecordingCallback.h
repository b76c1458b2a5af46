/*
 * Provides fake unit and device callbacks built on one template that appends every call to a
 * single list. Writes, buffer registrations and transactions only record. Reads record and then
 * answer from the answers map, falling back to their own call text. Property setters record and
 * report success for any property except readonly. The unit and device subclasses add their
 * remaining queries with fixed answers, and tests inspect the list through texts() and valuesOf()
 * after driving a plug-in object.
 */
#pragma once

// Engine callbacks for tests: every call is recorded as text (operation and arguments) together
// with the value it carried; reads answer what the test put into `answers`, or a text naming the
// call, so a test can tell which operation answered.

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/UnitCallback.h>

#include <orvek/core/variant/Variant.h>

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace plugtest {

using orvek::core::Variant;

// One recorded call: its text, such as "writeOutput out", and the value it carried, or an empty
// variant if it carried none.
struct Call {
    std::string text;
    Variant value;
};

// Base is the engine callback interface being faked, and its operations are overridden here to
// record.
template <class Base>
class Recording : public Base {
public:
    // Mutable so that const read operations can record too; it grows for the callback's lifetime,
    // and nothing here clears it.
    mutable std::vector<Call> calls;
    /// Answers of the read operations by call text ("readInput in").
    std::map<std::string, Variant> answers;

    /// Texts of the calls so far.
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const Call& call : calls)
            result.push_back(call.text);
        return result;
    }
    /// The values the calls with this text carried, in order.
    std::vector<Variant> valuesOf(const std::string& text) const {
        std::vector<Variant> result;
        for (const Call& call : calls)
            if (call.text == text)
                result.push_back(call.value);
        return result;
    }

    // The answer key is "readInput" plus the name; with no entry the answer is that text, for
    // example Variant("readInput in").
    Variant readInput(const char* name) const override { return read("readInput", name); }
    void writeInput(const char* name, const Variant& value) override { record("writeInput", name, value); }
    Variant getInputProperty(const char* name, const char* property) const override {
        return read("getInputProperty", name, property);
    }
    // Records the value and returns whether the property name differs from readonly.
    bool setInputProperty(const char* name, const char* property, const Variant& value) override {
        return set("setInputProperty", name, property, value);
    }
    Variant readOutput(const char* name) const override { return read("readOutput", name); }
    void writeOutput(const char* name, const Variant& value) override { record("writeOutput", name, value); }
    Variant getOutputProperty(const char* name, const char* property) const override {
        return read("getOutputProperty", name, property);
    }
    bool setOutputProperty(const char* name, const char* property, const Variant& value) override {
        return set("setOutputProperty", name, property, value);
    }
    Variant readStateVariable(const char* name) const override { return read("readStateVariable", name); }
    void writeStateVariable(const char* name, const Variant& value) override {
        record("writeStateVariable", name, value);
    }
    Variant getStateVariableProperty(const char* name, const char* property) const override {
        return read("getStateVariableProperty", name, property);
    }
    bool setStateVariableProperty(const char* name, const char* property, const Variant& value) override {
        return set("setStateVariableProperty", name, property, value);
    }
    Variant readConfigVariable(const char* name) const override { return read("readConfigVariable", name); }
    void writeConfigVariable(const char* name, const Variant& value) override {
        record("writeConfigVariable", name, value);
    }
    Variant getConfigVariableProperty(const char* name, const char* property) const override {
        return read("getConfigVariableProperty", name, property);
    }
    bool setConfigVariableProperty(const char* name, const char* property, const Variant& value) override {
        return set("setConfigVariableProperty", name, property, value);
    }
    // The transaction name becomes part of the text, for example "beginTransaction Apply test
    // settings".
    void beginTransaction(const QString& name) override { record("beginTransaction " + name.toStdString()); }
    void endTransaction() override { record("endTransaction"); }
    void setValueChangedAsync() override { record("setValueChangedAsync"); }

    // The depth goes into the text rather than the value, for example "registerInputBufferSize
    // value 3".
    void registerInputBufferSize(const char* name, unsigned int depth) override {
        record("registerInputBufferSize", name, depth);
    }
    void registerOutputBufferSize(const char* name, unsigned int depth) override {
        record("registerOutputBufferSize", name, depth);
    }
    void registerStateVariableBufferSize(const char* name, unsigned int depth) override {
        record("registerStateVariableBufferSize", name, depth);
    }
    void registerConfigVariableBufferSize(const char* name, unsigned int depth) override {
        record("registerConfigVariableBufferSize", name, depth);
    }
    void deregisterInputBufferSize(const char* name, unsigned int depth) override {
        record("deregisterInputBufferSize", name, depth);
    }
    void deregisterOutputBufferSize(const char* name, unsigned int depth) override {
        record("deregisterOutputBufferSize", name, depth);
    }
    void deregisterStateVariableBufferSize(const char* name, unsigned int depth) override {
        record("deregisterStateVariableBufferSize", name, depth);
    }
    void deregisterConfigVariableBufferSize(const char* name, unsigned int depth) override {
        record("deregisterConfigVariableBufferSize", name, depth);
    }
    // Returns a fixed path, and the call is recorded with no value.
    const char* basePath() const override {
        record("basePath");
        return "/base/path";
    }

protected:
    // The base recorder, where the other overloads end after building their text.
    void record(const std::string& text, const Variant& value = Variant()) const { calls.push_back({text, value}); }
    // The text is the operation, a space and the name; the name is appended as a C string, so it
    // must not be null.
    void record(const std::string& operation, const char* name, const Variant& value = Variant()) const {
        record(operation + " " + name, value);
    }
    // Chosen for unsigned depths because an exact match is preferred over a Variant conversion;
    // the recorded value stays empty.
    void record(const std::string& operation, const char* name, unsigned int depth) const {
        record(operation + " " + name + " " + std::to_string(depth));
    }
    Variant read(const std::string& operation, const char* name, const char* property = nullptr) const {
        // When a property is given it is appended after another space, for example
        // "getInputProperty in unit".
        const std::string text = operation + " " + name + (property ? std::string(" ") + property : std::string());
        record(text);
        auto answer = answers.find(text);
        // An answer placed in answers is returned on every matching read until the test replaces
        // it.
        return answer != answers.end() ? answer->second : Variant(text);
    }
    /// Setting a property succeeds unless its name is "readonly".
    bool set(const std::string& operation, const char* name, const char* property, const Variant& value) {
        // The property is appended as a C string, so it must not be null.
        record(operation + " " + name + " " + property, value);
        return std::string(property) != "readonly";
    }
};

// Adds the queries a unit makes beyond the shared read and write operations.
class UnitCallback : public Recording<plugin::simulation::UnitCallback> {
public:
    // Null unless a test sets it; getDeviceCallback() hands it out.
    plugin::simulation::DeviceCallback* deviceCallback = nullptr;

    plugin::simulation::DeviceCallback* getDeviceCallback() const override {
        record("getDeviceCallback");
        return deviceCallback;
    }
    // Each of these queries records itself and gives a fixed answer.
    const char* getVariantName() const override {
        record("getVariantName");
        return "variant";
    }
    bool isGuiVisible() const override {
        record("isGuiVisible");
        return true;
    }
};

class DeviceCallback : public Recording<plugin::simulation::DeviceCallback> {
public:
    /// What getInputs, getOutputs and getActorVariants hand out.
    char* names[2] = {const_cast<char*>("first"), const_cast<char*>("second")};
    // Runs parallel to names, so type i belongs to variant i.
    char* unitTypes[2] = {const_cast<char*>("type1"), const_cast<char*>("type2")};

    // Always reports a top-level device.
    plugin::simulation::DeviceCallback* getParent() const override {
        record("getParent");
        return nullptr;
    }
    // connect() always answers true and disconnect() always answers false.
    bool connect() override {
        record("connect");
        return true;
    }
    bool disconnect() override {
        record("disconnect");
        return false;
    }
    void connected() override { record("connected"); }
    void disconnected() override { record("disconnected"); }
    // The role goes into the text as its number, for example "postMessage 42", and the posted
    // value becomes the record's value.
    void postMessage(plugin::plugin::DataRole role, const Variant& value) override {
        record("postMessage " + std::to_string(static_cast<int>(role)), value);
    }
    // Only the name first matches.
    bool hasActorVariant(const char* variant) const override {
        record("hasActorVariant", variant);
        return std::string(variant) == "first";
    }
    // Hands out both arrays and a count of two; if any out-pointer is null, only the call is
    // recorded.
    void getActorVariants(char*** variantNames, char*** variantTypes, int* count) const override {
        record("getActorVariants");
        if (variantNames && variantTypes && count) {
            *variantNames = const_cast<char**>(names);
            *variantTypes = const_cast<char**>(unitTypes);
            *count = 2;
        }
    }
    // Returns a fixed count of seven for every variant.
    int getActorVariantGlobalUseCount(const char* variant) const override {
        record("getActorVariantGlobalUseCount", variant);
        return 7;
    }
    // Only first is reported as an input, and only second as an output.
    bool hasInput(const char* name) const override {
        record("hasInput", name);
        return std::string(name) == "first";
    }
    // Hands out both names with a count of two.
    void getInputs(char*** inputNames, int* count) const override {
        record("getInputs");
        if (inputNames && count) {
            *inputNames = const_cast<char**>(names);
            *count = 2;
        }
    }
    bool hasOutput(const char* name) const override {
        record("hasOutput", name);
        return std::string(name) == "second";
    }
    // Hands out the shared names array with a count of one, so a caller reads only its first
    // entry.
    void getOutputs(char*** outputNames, int* count) const override {
        record("getOutputs");
        if (outputNames && count) {
            *outputNames = const_cast<char**>(names);
            *count = 1;
        }
    }
};

} // namespace plugtest
