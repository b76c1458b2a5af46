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
    const InitialValues& initialValues() const { return initialValues_; }
    InitialValues& initialValues() { return initialValues_; }
    AccessMode accessMode() const { return accessMode_; }
    void setAccessMode(AccessMode mode) { accessMode_ = mode; }
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    const std::shared_ptr<VariableTypeInfo>& description() const { return description_; }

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
    InitialValues initialValues_;
    AccessMode accessMode_;
    bool hidden_;
    std::shared_ptr<VariableTypeInfo> description_;
};

} // namespace model
} // namespace lumgen
