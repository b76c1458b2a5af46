#pragma once

#include <engine/gen/Identifiable.h>
#include <engine/model/Observer.h>
#include <engine/model/Type.h>
#include <engine/model/Typeable.h>
#include <engine/model/VariableType.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/gen/Generator.h>
#include <orvek/core/variant/Variant.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace plugin {
namespace gui {
class PropertyBuffer;
} // namespace gui
} // namespace plugin

namespace lumgen {
namespace model {

/// A named, typed value of the model that editors, runs and plug-ins read and write: the base of
/// device variables, unit connectors and state variables, condition variables and global variables.
///
/// Writes are told apart by the values' version stamps: a write of a value with another stamp
/// notifies ValueChanged (30); every write notifies ValueWritten (31). A variable observes its type
/// for TypeChanged (33), converts its value through the value's text and passes 33 on.
///
/// The recursive mutex guards value, access mode and debug flag; notifications of write and
/// setProperty run after it is released.
class Variable : public lumgen::observer::Observable,
                 public lumgen::observer::Observer,
                 public util::SharedForThisEnabled<Variable>,
                 public gen::Identifiable,
                 public lumutil::gen::Generatable,
                 public lumgen::Typeable<TypePtr> {
public:
    static const std::string accessModeProperty;     ///< "access-mode"
    static const std::string connectedEdgesProperty; ///< "connected-edges"
    static const std::string debugProperty;          ///< "debug"
    static const std::string typeProperty;           ///< "type"
    static const std::string visibleProperty;        ///< "visible"

    static std::shared_ptr<Variable> create(const std::shared_ptr<VariableType>& variableType, const TypePtr& type,
                                            VariableType::AccessMode accessMode);
    ~Variable() override;

    /// "access-mode" (int), "connected-edges" (-1), "type" (the type's effective XML id as
    /// std::string), "debug" (bool); an empty value for any other name.
    virtual orvek::core::variant::Variant getProperty(const std::string& name) const;
    /// Sets "access-mode" or "debug" and notifies PropertyChanged (32) with the name; false for any
    /// other name.
    virtual bool setProperty(const std::string& name, const orvek::core::variant::Variant& value);
    /// A new buffer holding "access-mode" and "debug".
    virtual std::shared_ptr<plugin::gui::PropertyBuffer> getProperties() const;
    /// Whether the type is a type template.
    virtual bool canSelectType() const;

protected:
    /// The hook through which derived classes set properties; forwards to setProperty.
    virtual bool setPropertyInternal(const std::string& name, const orvek::core::variant::Variant& value);

public:
    /// Handles TypeChanged of the type: converts the value, then notifies TypeChanged itself.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    /// The variable type's name, whatever the session holds.
    const std::string& getIdentifier(gen::session::SerializationIdSession& session) override;
    /// Calls visitVariable of a lumgen::gen::GenericVisitor; otherwise throws gen::NoGenericVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    /// The variable type's name.
    const std::string& getVarName() const;
    std::shared_ptr<VariableType> getVarType() const { return variableType_; }

    /// A copy of the value (with its stamp).
    orvek::core::variant::Variant read() const;
    /// Stores the value when its stamp differs from the stored one (then ValueChanged), and always
    /// notifies ValueWritten.
    void write(const orvek::core::variant::Variant& value);

    VariableType::AccessMode accessMode() const { return accessMode_.load(); }
    /// Notifies PropertyChanged ("access-mode") when the mode changes, under the mutex.
    void setAccessMode(VariableType::AccessMode mode);

protected:
    Variable(const std::shared_ptr<VariableType>& variableType, const TypePtr& type,
             VariableType::AccessMode accessMode);

private:
    std::shared_ptr<VariableType> variableType_;
    orvek::core::variant::Variant value_;
    std::atomic<VariableType::AccessMode> accessMode_;
    bool debug_;
    mutable std::recursive_mutex mutex_;
};

} // namespace model
} // namespace lumgen
