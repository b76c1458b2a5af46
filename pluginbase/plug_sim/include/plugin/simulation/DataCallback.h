#pragma once

#include <orvek/core/variant/Variant.h>

class QString;

namespace plugin {
namespace simulation {

/// Value access of a run-side plug-in object: the inputs, outputs, state variables and
/// configuration variables of the unit or device, each named by the name its type declares.
/// A read of a variable that does not exist yields an empty Variant.
///
/// The virtual slot order (destructor first, then the operations as declared) is the binary
/// contract between the engine and separately built plug-ins: never reorder, insert or remove.
class DataCallback {
public:
    DataCallback() = default;
    DataCallback(const DataCallback&) = default;
    DataCallback(DataCallback&&) = default;
    DataCallback& operator=(const DataCallback&) = default;
    DataCallback& operator=(DataCallback&&) = default;
    virtual ~DataCallback();

    virtual orvek::core::Variant readInput(const char* name) const = 0;
    virtual void writeInput(const char* name, const orvek::core::Variant& value) = 0;
    virtual orvek::core::Variant getInputProperty(const char* name, const char* property) const = 0;
    /// True when the property was set.
    virtual bool setInputProperty(const char* name, const char* property, const orvek::core::Variant& value) = 0;

    virtual orvek::core::Variant readOutput(const char* name) const = 0;
    virtual void writeOutput(const char* name, const orvek::core::Variant& value) = 0;
    virtual orvek::core::Variant getOutputProperty(const char* name, const char* property) const = 0;
    virtual bool setOutputProperty(const char* name, const char* property, const orvek::core::Variant& value) = 0;

    virtual orvek::core::Variant readStateVariable(const char* name) const = 0;
    virtual void writeStateVariable(const char* name, const orvek::core::Variant& value) = 0;
    virtual orvek::core::Variant getStateVariableProperty(const char* name, const char* property) const = 0;
    virtual bool setStateVariableProperty(const char* name, const char* property,
                                          const orvek::core::Variant& value) = 0;

    virtual orvek::core::Variant readConfigVariable(const char* name) const = 0;
    virtual void writeConfigVariable(const char* name, const orvek::core::Variant& value) = 0;
    virtual orvek::core::Variant getConfigVariableProperty(const char* name, const char* property) const = 0;
    virtual bool setConfigVariableProperty(const char* name, const char* property,
                                           const orvek::core::Variant& value) = 0;

    /// Opens a named group of changes.
    virtual void beginTransaction(const QString& name) = 0;
    /// Closes the group opened last.
    virtual void endTransaction() = 0;
    /// Announces that the object's values changed outside a step.
    virtual void setValueChangedAsync() = 0;
};

} // namespace simulation
} // namespace plugin
