/*
 * Defines the bodies of the value-access members shared by the unit and device interfaces as two
 * macros. PLUGIN_GUI_FORWARD asks the class's own dataCallback() for its target on every call. No
 * callback is cached, so a change of callback takes effect at the next operation. The macro ends
 * in a return, so it must be the last statement of a function body; it is not wrapped as a single
 * statement. For void members, `return callback->call;` returns a void expression and `return
 * void();` ends the function. Both are valid C++, so one helper serves void, bool and Variant
 * results alike.
 */
#pragma once

// The one body of the value access that UnitInterface and DeviceInterface declare with
// PLUGIN_SIMULATION_DATA_FORWARDING: each operation hands its arguments unchanged to
// Class::dataCallback() and returns its result; with no callback, reads give an empty Variant,
// property writes false, and the rest does nothing.

#define PLUGIN_GUI_FORWARD(call, fallback)                                                                    \
    if (auto* callback = dataCallback())                                                                      \
        return callback->call;                                                                                \
    return fallback;

// Expand this once per class in a source file, inside the class's namespace, as
// DeviceInterface.cpp does. It defines nineteen members: read, write, get-property and
// set-property for each of the four variable kinds, plus the three transaction operations. The
// class must declare each of them with exactly these signatures. It must also provide a
// dataCallback() that can be called from const members, since readInput and the other getters are
// const. Names, properties and values are passed on unchecked, so a null name reaches the callback
// as it is.
#define PLUGIN_GUI_DEFINE_DATA_FORWARDING(Class)                                                              \
    orvek::core::Variant Class::readInput(const char* name) const {                                           \
        PLUGIN_GUI_FORWARD(readInput(name), orvek::core::Variant())                                           \
    }                                                                                                         \
    void Class::writeInput(const char* name, const orvek::core::Variant& value) {                             \
        PLUGIN_GUI_FORWARD(writeInput(name, value), void())                                                   \
    }                                                                                                         \
    orvek::core::Variant Class::getInputProperty(const char* name, const char* property) const {              \
        PLUGIN_GUI_FORWARD(getInputProperty(name, property), orvek::core::Variant())                          \
    }                                                                                                         \
    bool Class::setInputProperty(const char* name, const char* property, const orvek::core::Variant& value) { \
        PLUGIN_GUI_FORWARD(setInputProperty(name, property, value), false)                                    \
    }                                                                                                         \
    orvek::core::Variant Class::readOutput(const char* name) const {                                          \
        PLUGIN_GUI_FORWARD(readOutput(name), orvek::core::Variant())                                          \
    }                                                                                                         \
    void Class::writeOutput(const char* name, const orvek::core::Variant& value) {                            \
        PLUGIN_GUI_FORWARD(writeOutput(name, value), void())                                                  \
    }                                                                                                         \
    orvek::core::Variant Class::getOutputProperty(const char* name, const char* property) const {             \
        PLUGIN_GUI_FORWARD(getOutputProperty(name, property), orvek::core::Variant())                         \
    }                                                                                                         \
    bool Class::setOutputProperty(const char* name, const char* property, const orvek::core::Variant& value) { \
        PLUGIN_GUI_FORWARD(setOutputProperty(name, property, value), false)                                   \
    }                                                                                                         \
    orvek::core::Variant Class::readStateVariable(const char* name) const {                                   \
        PLUGIN_GUI_FORWARD(readStateVariable(name), orvek::core::Variant())                                   \
    }                                                                                                         \
    void Class::writeStateVariable(const char* name, const orvek::core::Variant& value) {                     \
        PLUGIN_GUI_FORWARD(writeStateVariable(name, value), void())                                           \
    }                                                                                                         \
    orvek::core::Variant Class::getStateVariableProperty(const char* name, const char* property) const {      \
        PLUGIN_GUI_FORWARD(getStateVariableProperty(name, property), orvek::core::Variant())                  \
    }                                                                                                         \
    bool Class::setStateVariableProperty(const char* name, const char* property,                              \
                                         const orvek::core::Variant& value) {                                 \
        PLUGIN_GUI_FORWARD(setStateVariableProperty(name, property, value), false)                            \
    }                                                                                                         \
    orvek::core::Variant Class::readConfigVariable(const char* name) const {                                  \
        PLUGIN_GUI_FORWARD(readConfigVariable(name), orvek::core::Variant())                                  \
    }                                                                                                         \
    void Class::writeConfigVariable(const char* name, const orvek::core::Variant& value) {                    \
        PLUGIN_GUI_FORWARD(writeConfigVariable(name, value), void())                                          \
    }                                                                                                         \
    orvek::core::Variant Class::getConfigVariableProperty(const char* name, const char* property) const {     \
        PLUGIN_GUI_FORWARD(getConfigVariableProperty(name, property), orvek::core::Variant())                 \
    }                                                                                                         \
    bool Class::setConfigVariableProperty(const char* name, const char* property,                             \
                                          const orvek::core::Variant& value) {                                \
        PLUGIN_GUI_FORWARD(setConfigVariableProperty(name, property, value), false)                           \
    }                                                                                                         \
    void Class::beginTransaction(const QString& name) { PLUGIN_GUI_FORWARD(beginTransaction(name), void()) }  \
    void Class::endTransaction() { PLUGIN_GUI_FORWARD(endTransaction(), void()) }                             \
    void Class::setValueChangedAsync() { PLUGIN_GUI_FORWARD(setValueChangedAsync(), void()) }
