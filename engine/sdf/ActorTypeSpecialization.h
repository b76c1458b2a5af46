#pragma once

#include <engine/gen/Identifiable.h>
#include <engine/model/Type.h>
#include <engine/model/TypeLookup.h>
#include <engine/model/Typeable.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/CGeneratable.h>

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {

namespace model {
class TypeRegistry;
} // namespace model

namespace sdf {

class ActorType;

/// A unit's view of its types: its unit type, and the unit's own copies of the unit type's type
/// templates with their current choices. It resolves type names for the unit and names the unit's
/// combination of chosen types (its specialisation identifier) for code generation and for the
/// project file. Made by the unit when it is constructed; kept for the unit's life.
class ActorTypeSpecialization : public lumgen::gen::Identifiable,
                                public lumutil::gen::c::CGeneratable,
                                public lumgen::model::TypeLookup<lumgen::model::TypeId, lumgen::model::TypePtr>,
                                public util::SharedForThisEnabled<ActorTypeSpecialization> {
public:
    /// `unitTypes` is the unit's own type registry (its template copies); the unit owns it and
    /// keeps it alive as long as the specialisation.
    static std::shared_ptr<ActorTypeSpecialization> create(std::shared_ptr<ActorType> actorType,
                                                           const lumgen::model::TypeRegistry* unitTypes);
    ~ActorTypeSpecialization() override;

    /// A specialisation has no identifier of its own through this entry: the empty text.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;
    /// The specialisation identifier: the unit type's identifier, then "_" and the C identifier of
    /// each template copy's current type, in ascending order of the copies' type ids, then, with a
    /// qualifier, "_" and the qualifier's identifier. Units whose texts agree share the identifier
    /// of the specialisation that the session met first.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session,
                                     lumgen::gen::Identifiable* qualifier);

    /// Calls visitActorTypeSpecialization of a gen::SDFVisitor; any other generator:
    /// gen::NoSDFVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    /// Does nothing: the unit adds its template copies itself.
    void addType(const lumgen::model::TypeId& id, const util::XmlString& xmlId, lumgen::model::TypePtr type) override;
    /// The unit's own types first, then the unit type (its templates, then the type list); empty
    /// when none has the type.
    lumgen::model::TypePtr getType(const util::XmlString& xmlId) const override;
    lumgen::model::TypePtr getType(const lumgen::model::TypeId& id) const override;

    const std::shared_ptr<ActorType>& getActorType() const { return actorType_; }
    /// The unit's own types: its copies of the unit type's templates.
    const lumgen::model::TypeRegistry* getUnitTypes() const { return unitTypes_; }

private:
    /// The unit type and, per template copy in id order, its name and current choice: what two
    /// specialisations must have in common to share an identifier.
    using Choices = std::pair<const ActorType*, std::vector<std::pair<util::XmlString, util::XmlString>>>;

    ActorTypeSpecialization(std::shared_ptr<ActorType> actorType, const lumgen::model::TypeRegistry* unitTypes);
    Choices choices() const;

    std::shared_ptr<ActorType> actorType_;
    const lumgen::model::TypeRegistry* unitTypes_;
};

/// Type choices by template name: template name -> type name, ordered by UTF-16 code units.
class ActorTypeSpecializationContainer : public std::map<util::XmlString, util::XmlString> {
public:
    using std::map<util::XmlString, util::XmlString>::map;
    ActorTypeSpecializationContainer() = default;
    ActorTypeSpecializationContainer(const ActorTypeSpecializationContainer&) = default;
    ActorTypeSpecializationContainer& operator=(const ActorTypeSpecializationContainer&) = default;
    virtual ~ActorTypeSpecializationContainer();
};

/// A list of type choices read from XML (md:spec children with md:type, the template name, and
/// md:curr, the type name), which presets the choices of every unit of a device-provided variant.
class ActorTypeSpecializationDescriptor : public util::SharedForThisEnabled<ActorTypeSpecializationDescriptor> {
public:
    /// Reads the md:spec children of the element (a template named twice keeps its first choice).
    explicit ActorTypeSpecializationDescriptor(const XERCES_CPP_NAMESPACE::DOMElement* element);
    explicit ActorTypeSpecializationDescriptor(ActorTypeSpecializationContainer choices);
    static std::shared_ptr<ActorTypeSpecializationDescriptor> create(const XERCES_CPP_NAMESPACE::DOMElement* element);
    ~ActorTypeSpecializationDescriptor() override;

    const ActorTypeSpecializationContainer& getContainer() const { return container_; }

    /// Applies the choices to one variable of a unit: for every choice whose template name is the
    /// own name of the variable's current type template, the type name (after the deprecated-type
    /// map) is resolved through the unit's unit type and selected as that template's current
    /// specialisation. A variable whose type is not a template is left unchanged; a type name that
    /// resolves to no type is skipped with a warning. A type outside the template's set throws
    /// InvalidTypeSpecializationException.
    template <class Unit> void apply(const Unit& unit, const lumgen::Typeable<lumgen::model::TypePtr>& variable) const {
        applyTo(unit.getTypeId(), variable);
    }
    /// The same for a unit of the unit type with that numeric id.
    void applyTo(const util::UniqueId<ActorType>& actorTypeId,
                 const lumgen::Typeable<lumgen::model::TypePtr>& variable) const;

private:
    ActorTypeSpecializationContainer container_;
};

} // namespace sdf
} // namespace lumgen
