#pragma once

#include <plugin/simulation/DataCallback.h>

/// Declares, inside Unit and Device, the overrides of every DataCallback operation. Each passes
/// its arguments unchanged to the same operation of the delegate's current callback and returns
/// its result; the bodies are shared by both classes (src/DataForwarding.h).
#define PLUGIN_SIMULATION_DATA_FORWARDING                                                                   \
    orvek::core::Variant readInput(const char* name) const override;                                       \
    void writeInput(const char* name, const orvek::core::Variant& value) override;                           \
    orvek::core::Variant getInputProperty(const char* name, const char* property) const override;            \
    bool setInputProperty(const char* name, const char* property, const orvek::core::Variant& value) override; \
    orvek::core::Variant readOutput(const char* name) const override;                                      \
    void writeOutput(const char* name, const orvek::core::Variant& value) override;                          \
    orvek::core::Variant getOutputProperty(const char* name, const char* property) const override;           \
    bool setOutputProperty(const char* name, const char* property, const orvek::core::Variant& value) override; \
    orvek::core::Variant readStateVariable(const char* name) const override;                               \
    void writeStateVariable(const char* name, const orvek::core::Variant& value) override;                   \
    orvek::core::Variant getStateVariableProperty(const char* name, const char* property) const override;    \
    bool setStateVariableProperty(const char* name, const char* property, const orvek::core::Variant& value) \
        override;                                                                                           \
    orvek::core::Variant readConfigVariable(const char* name) const override;                              \
    void writeConfigVariable(const char* name, const orvek::core::Variant& value) override;                  \
    orvek::core::Variant getConfigVariableProperty(const char* name, const char* property) const override;   \
    bool setConfigVariableProperty(const char* name, const char* property, const orvek::core::Variant& value) \
        override;                                                                                           \
    void beginTransaction(const QString& name) override;                                                    \
    void endTransaction() override;                                                                         \
    void setValueChangedAsync() override;
