#pragma once

#include <engine/model/ItemTypeInfo.h>
#include <engine/model/Type.h>
#include <engine/model/TypeLookup.h>
#include <engine/model/Typeable.h>

#include <lumutil/SharedForThisEnabled.h>
#include <orvek/core/variant/Variant.h>

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace model {

/// The description text of a variable type.
class VariableTypeInfo : public ItemTypeInfo {
public:
    VariableTypeInfo();
    explicit VariableTypeInfo(const util::XmlString& description);
    ~VariableTypeInfo() override;
};

/// A variable as unit and device descriptions declare it: name, type, an initial value per type the
/// variable may take, access mode and visibility. Shared by the types that declare it and by the
/// variables made from it.
class VariableType : public lumgen::Typeable<TypePtr>, public util::SharedForThisEnabled<VariableType> {
public:
    enum AccessMode { ReadOnly = 1, ReadWrite = 2 };
    /// Initial value per (effective) type id.
    using InitialValues = std::map<TypeId, orvek::core::variant::Variant>;
    using Lookup = TypeLookup<TypeId, TypePtr>;

    /// Access mode read-write, visible, no initial values, an empty description of its own.
    VariableType(const TypePtr& type, const std::string& name);
    static std::shared_ptr<VariableType> create(const TypePtr& type, const std::string& name);
    ~VariableType() override;

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    const InitialValues& initialValues() const { return *initialValues_; }
    /// The initial values. Clones share them, and so may other variable types (those of global
    /// variables all hold the default value of every type of the list), until one of them stores one.
    const std::shared_ptr<const InitialValues>& initialValueSet() const { return initialValues_; }
    /// Takes initial values that other variable types share (initialValueSet).
    void shareInitialValueSet(std::shared_ptr<const InitialValues> values);
    AccessMode accessMode() const { return accessMode_; }
    void setAccessMode(AccessMode mode) { accessMode_ = mode; }
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    /// The description, made empty on first use (few variable types have one).
    const std::shared_ptr<VariableTypeInfo>& description() const;

    /// Stores the value of the text for the type under the type's effective id (replacing one).
    void setInitialValue(const TypePtr& type, const util::XmlString& text);
    /// The value stored under the current specialisation of this variable type's type; empty when
    /// there is none.
    orvek::core::variant::Variant initialValue() const;

    /// A copy with a clone of the type (the same primitive type, or a new template with the same
    /// selection) and a new empty description.
    std::shared_ptr<VariableType> clone() const;
    std::shared_ptr<VariableType> duplicate() const;

    /// Reads the var:default children of a variable element: every specialisation of the type gets
    /// exactly one initial value, from a var:default that names it or else its type's default value.
    /// `lookup` resolves the names of var:specialization (null: the type list). False, with the
    /// problem logged, when a specialisation is named twice or is not one of the type's, or when a
    /// template gets a value that names no specialisation.
    static bool loadInitialValues(const Lookup* lookup, const std::shared_ptr<VariableType>& variableType,
                                  const XERCES_CPP_NAMESPACE::DOMElement* element);
    /// Reads var:access ("read-only" gives read-only, any other text read-write) and var:visibility
    /// ("hidden" hides); the last element of a name counts.
    static void loadAccessAndVisibility(const std::shared_ptr<VariableType>& variableType,
                                        const XERCES_CPP_NAMESPACE::DOMElement* element);

private:
    std::string name_;
    /// Never null. Changed in place only while this variable type made it and holds it alone.
    std::shared_ptr<const InitialValues> initialValues_;
    bool ownsInitialValues_;
    AccessMode accessMode_;
    bool hidden_;
    mutable std::once_flag descriptionMade_;
    mutable std::shared_ptr<VariableTypeInfo> description_;
};

} // namespace model
} // namespace lumgen
