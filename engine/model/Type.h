#pragma once

#include <engine/model/Observer.h>
#include <engine/model/Registry.h>
#include <engine/model/Typeable.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>
#include <orvek/core/variant/Variant.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace lumgen {
namespace model {

class Type;
using TypeId = util::UniqueId<Type>;
using TypePtr = std::shared_ptr<Type>;

/// A data type: a primitive type of the type list, or a type template that stands for one of a set
/// of primitive types (its specialisations).
///
/// Every type has a type id and an XML id, its name in files. getId and getXmlId with own false give
/// the effective ids (for a template those of the type it currently stands for); with own true the
/// object's own.
class Type : public lumutil::gen::Generatable, public lumgen::observer::Observable, public util::Registrable<TypeId> {
public:
    using SpecializationSet = std::set<TypeId>;
    using const_specialization_iterator = SpecializationSet::const_iterator;

    ~Type() override;

    /// Calls visitType of a lumgen::gen::GenericVisitor; any other generator: gen::NoGenericVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override = 0;
    virtual TypePtr clone() = 0;
    virtual const TypeId& getId(bool own) const;
    virtual const util::XmlString& getXmlId(bool own) const;
    /// A value of this type read from text; an empty value when the text is not one.
    virtual orvek::core::variant::Variant createInstance(const util::XmlString& text) const = 0;
    /// createInstance with the default value text.
    virtual orvek::core::variant::Variant createInstance() const;
    /// "N/A".
    virtual std::string getCIdentifier() const;
    virtual const_specialization_iterator getSpecializationsBegin() const = 0;
    virtual const_specialization_iterator getSpecializationsEnd() const = 0;
    virtual bool hasSpecialization(const TypeId& id) const = 0;
    virtual TypeId getCurrentSpecializationId() const = 0;
    /// The type that the type list holds under the current specialisation id; empty when none.
    virtual TypePtr getCurrentSpecializationType() const;
    virtual SpecializationSet specializationIntersection(const TypePtr& other) const = 0;

    /// The text form of the default value (empty for templates).
    const util::XmlString& defaultValue() const { return defaultValue_; }

    /// Compare the effective ids: a template equals the primitive type it stands for.
    bool operator==(const Type& other) const { return getId(false) == other.getId(false); }
    bool operator!=(const Type& other) const { return !(*this == other); }
    bool operator<(const Type& other) const { return getId(false) < other.getId(false); }

protected:
    Type(const util::XmlString& xmlId, const util::XmlString& defaultValue);
    /// Same xml id and default value, a new type id, no observers.
    Type(const Type& other);

    /// Visits the type as a GenericVisitor; throws NoGenericVisitor for other generators.
    static void visitAsGeneric(lumutil::gen::Generator& generator, const TypePtr& self);

private:
    Type& operator=(const Type&) = delete;

    util::XmlString defaultValue_;
};

/// A type of the type list: immutable, shared by everything that uses it.
class PrimitiveType : public Type, public util::SharedForThisEnabled<PrimitiveType> {
public:
    /// Made only by the type list reader.
    static std::shared_ptr<PrimitiveType> create(const util::XmlString& xmlId, std::uint32_t width, bool isSigned,
                                                 const util::XmlString& defaultValue);
    ~PrimitiveType() override;

    void acceptGenerator(lumutil::gen::Generator& generator) override;
    /// The same object.
    TypePtr clone() override;
    /// Parsed by the value serializer under the type's XML id. Invalid text logs a warning and gives
    /// an empty value.
    orvek::core::variant::Variant createInstance(const util::XmlString& text) const override;
    using Type::createInstance;
    const_specialization_iterator getSpecializationsBegin() const override;
    const_specialization_iterator getSpecializationsEnd() const override;
    bool hasSpecialization(const TypeId& id) const override;
    TypeId getCurrentSpecializationId() const override;
    SpecializationSet specializationIntersection(const TypePtr& other) const override;

    /// Width in bits.
    std::uint32_t getWidth() const { return width_; }
    bool isSigned() const { return signed_; }

private:
    PrimitiveType(const util::XmlString& xmlId, std::uint32_t width, bool isSigned,
                  const util::XmlString& defaultValue);

    std::uint32_t width_;
    bool signed_;
    SpecializationSet specializations_;
};

/// A type whose concrete type is one of a set of types of the type list, selected by its current
/// specialisation. Changing the selection notifies TypeChanged (33) with the new type id.
class TypeTemplate : public Type, public util::SharedForThisEnabled<TypeTemplate> {
public:
    explicit TypeTemplate(const util::XmlString& name);
    TypeTemplate();
    static TypePtr create(const util::XmlString& name);
    ~TypeTemplate() override;

    void acceptGenerator(lumutil::gen::Generator& generator) override;
    /// A new template: new type id, same name and default text, same set and selection, no observers.
    TypePtr clone() override;
    /// With own false and a current specialisation: the ids of that type.
    const TypeId& getId(bool own) const override;
    const util::XmlString& getXmlId(bool own) const override;
    /// createInstance of the current specialisation type; empty when there is none.
    orvek::core::variant::Variant createInstance(const util::XmlString& text) const override;
    using Type::createInstance;
    const_specialization_iterator getSpecializationsBegin() const override;
    const_specialization_iterator getSpecializationsEnd() const override;
    bool hasSpecialization(const TypeId& id) const override;
    TypeId getCurrentSpecializationId() const override;
    SpecializationSet specializationIntersection(const TypePtr& other) const override;

    /// Adds a type the template may stand for; nothing is notified.
    void addSpecialization(const TypeId& id);
    /// The set of specialisations. Clones share it, and so may other templates (the types of global
    /// variables all stand for every type of the list), until one of them adds a specialisation.
    const std::shared_ptr<const SpecializationSet>& specializationSet() const { return specializations_; }
    /// Takes a set of specialisations that other templates share (specializationSet).
    void shareSpecializationSet(std::shared_ptr<const SpecializationSet> specializations);
    /// Selects a specialisation and notifies TypeChanged, also when it was selected already.
    /// Throws InvalidTypeSpecializationException for an id outside the set.
    void setCurrentSpecializationId(const TypeId& id);
    TypeId getDefaultSpecializationId() const { return defaultSpecialization_; }
    void setDefaultSpecializationId(const TypeId& id) { defaultSpecialization_ = id; }

private:
    TypeTemplate(const TypeTemplate& other);

    /// Never null, never changed: a template with another set takes a new one.
    std::shared_ptr<const SpecializationSet> specializations_;
    TypeId currentSpecialization_;
    TypeId defaultSpecialization_;
};

} // namespace model
} // namespace lumgen
