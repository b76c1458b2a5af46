#pragma once

// The one body of the DataCallback forwarding that Unit and Device declare with
// PLUGIN_SIMULATION_DATA_FORWARDING: each operation hands its arguments unchanged to the
// delegate's current callback (Class::getSimCallback()) and returns its result.

#define PLUGIN_SIMULATION_DEFINE_DATA_FORWARDING(Class)                                                        \
    orvek::core::Variant Class::readInput(const char* name) const { return getSimCallback()->readInput(name); } \
    void Class::writeInput(const char* name, const orvek::core::Variant& value) {                              \
        getSimCallback()->writeInput(name, value);                                                             \
    }                                                                                                          \
    orvek::core::Variant Class::getInputProperty(const char* name, const char* property) const {               \
        return getSimCallback()->getInputProperty(name, property);                                             \
    }                                                                                                          \
    bool Class::setInputProperty(const char* name, const char* property, const orvek::core::Variant& value) {  \
        return getSimCallback()->setInputProperty(name, property, value);                                      \
    }                                                                                                          \
    orvek::core::Variant Class::readOutput(const char* name) const { return getSimCallback()->readOutput(name); } \
    void Class::writeOutput(const char* name, const orvek::core::Variant& value) {                             \
        getSimCallback()->writeOutput(name, value);                                                            \
    }                                                                                                          \
    orvek::core::Variant Class::getOutputProperty(const char* name, const char* property) const {              \
        return getSimCallback()->getOutputProperty(name, property);                                            \
    }                                                                                                          \
    bool Class::setOutputProperty(const char* name, const char* property, const orvek::core::Variant& value) { \
        return getSimCallback()->setOutputProperty(name, property, value);                                     \
    }                                                                                                          \
    orvek::core::Variant Class::readStateVariable(const char* name) const {                                    \
        return getSimCallback()->readStateVariable(name);                                                      \
    }                                                                                                          \
    void Class::writeStateVariable(const char* name, const orvek::core::Variant& value) {                      \
        getSimCallback()->writeStateVariable(name, value);                                                     \
    }                                                                                                          \
    orvek::core::Variant Class::getStateVariableProperty(const char* name, const char* property) const {       \
        return getSimCallback()->getStateVariableProperty(name, property);                                     \
    }                                                                                                          \
    bool Class::setStateVariableProperty(const char* name, const char* property,                               \
                                         const orvek::core::Variant& value) {                                  \
        return getSimCallback()->setStateVariableProperty(name, property, value);                              \
    }                                                                                                          \
    orvek::core::Variant Class::readConfigVariable(const char* name) const {                                   \
        return getSimCallback()->readConfigVariable(name);                                                     \
    }                                                                                                          \
    void Class::writeConfigVariable(const char* name, const orvek::core::Variant& value) {                     \
        getSimCallback()->writeConfigVariable(name, value);                                                    \
    }                                                                                                          \
    orvek::core::Variant Class::getConfigVariableProperty(const char* name, const char* property) const {      \
        return getSimCallback()->getConfigVariableProperty(name, property);                                    \
    }                                                                                                          \
    bool Class::setConfigVariableProperty(const char* name, const char* property,                              \
                                          const orvek::core::Variant& value) {                                 \
        return getSimCallback()->setConfigVariableProperty(name, property, value);                             \
    }                                                                                                          \
    void Class::beginTransaction(const QString& name) { getSimCallback()->beginTransaction(name); }            \
    void Class::endTransaction() { getSimCallback()->endTransaction(); }                                       \
    void Class::setValueChangedAsync() { getSimCallback()->setValueChangedAsync(); }
