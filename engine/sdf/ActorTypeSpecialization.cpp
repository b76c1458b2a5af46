/*
 * Resolves type names for one unit and names its combination of chosen types, and reads and
 * applies preset type choices. The specialisation looks in the unit's own template copies before
 * the unit type. getIdentifier builds a text from the unit type and each copy's current type, then
 * asks the session for it, numbering on until the text is free or already held by equal choices.
 * The descriptor keeps choices by template name, and applyTo sets each matching template's current
 * type.
 */
#include <engine/sdf/ActorTypeSpecialization.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/DeprecatedTypeMap.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOMElement.hpp>

namespace lumgen {
namespace sdf {

using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeTemplate;
using lumutil::Log;
using util::DOMUtil;
using util::XmlString;

// ---- ActorTypeSpecialization ----

ActorTypeSpecialization::ActorTypeSpecialization(std::shared_ptr<ActorType> actorType,
                                                 const lumgen::model::TypeRegistry* unitTypes)
    : actorType_(std::move(actorType)), unitTypes_(unitTypes) {}

std::shared_ptr<ActorTypeSpecialization> ActorTypeSpecialization::create(std::shared_ptr<ActorType> actorType,
                                                                         const lumgen::model::TypeRegistry* unitTypes) {
    // The constructor is private, so make_shared cannot reach it; this wrapping is the only way to
    // build one, which also makes shared_from_this usable later.
    return std::shared_ptr<ActorTypeSpecialization>(new ActorTypeSpecialization(std::move(actorType), unitTypes));
}

ActorTypeSpecialization::~ActorTypeSpecialization() = default;

const std::string& ActorTypeSpecialization::getIdentifier(lumgen::gen::session::SerializationIdSession&) {
    // A function-local static keeps the returned reference valid after the call.
    static const std::string none;
    return none;
}

const std::string& ActorTypeSpecialization::getIdentifier(lumgen::gen::session::SerializationIdSession& session,
                                                          lumgen::gen::Identifiable* qualifier) {
    // Without a unit type the text starts empty. Template copies are visited in the registry's id
    // order, and empty entries are passed over. For example, unit type "Reader" with one copy
    // currently set to float gives "Reader_" plus float's C identifier.
    std::string text = actorType_ ? actorType_->getIdentifier(session) : std::string();
    if (unitTypes_)
        for (auto it = unitTypes_->getByIdBegin(); it != unitTypes_->getByIdEnd(); ++it)
            if (const TypePtr& type = lumgen::model::TypeRegistry::valueFromIterator(it))
                text += "_" + type->getXmlId(false).toCIdentifier();
    if (qualifier)
        text += "_" + qualifier->getIdentifier(session);

    // Units of one type with the same choices share the identifier of the first. Other choices, or
    // another unit type, may give the same text ("Reader" choosing float meets "Reader Float", and
    // the session folds case); they must not be written under one id, so they are numbered on.
    std::string candidate = text;
    // For example, if "Reader_float" is held by a unit with other choices, "Reader_float_2" is
    // tried next, then "_3", and so on. The loop ends only on a free text or a matching holder.
    for (unsigned number = 2;; ++number) {
        ActorTypeSpecialization* known = session.getActorTypeSpecialization(candidate);
        if (!known)
            return session.addActorTypeSpecialization(this, candidate, false, true);
        // known == this covers a repeated call for the same unit. Otherwise the holder must have
        // the same unit type object and the same name and choice pairs in the same order.
        if (known == this || known->choices() == choices())
            return session.getActorTypeSpecializationId(known);
        candidate = text + "_" + std::to_string(number);
    }
}

// Compares the unit type by pointer identity. Each pair holds a copy's own name (getXmlId(true))
// and its current choice (getXmlId(false)).
ActorTypeSpecialization::Choices ActorTypeSpecialization::choices() const {
    Choices result;
    result.first = actorType_.get();
    if (unitTypes_)
        for (auto it = unitTypes_->getByIdBegin(); it != unitTypes_->getByIdEnd(); ++it)
            if (const TypePtr& type = lumgen::model::TypeRegistry::valueFromIterator(it))
                result.second.emplace_back(type->getXmlId(true), type->getXmlId(false));
    return result;
}

void ActorTypeSpecialization::acceptGenerator(lumutil::gen::Generator& generator) {
    // Any generator that is not an SDFVisitor is refused with NoSDFVisitor.
    auto* visitor = dynamic_cast<gen::SDFVisitor*>(&generator);
    if (!visitor)
        throw gen::NoSDFVisitor();
    visitor->visitActorTypeSpecialization(shared_from_this());
}

void ActorTypeSpecialization::addType(const TypeId&, const XmlString&, TypePtr) {}

// A template copy shadows the unit type's entry of the same name, so lookups see the unit's
// current choice.
TypePtr ActorTypeSpecialization::getType(const XmlString& xmlId) const {
    if (unitTypes_)
        if (TypePtr own = unitTypes_->getType(xmlId))
            return own;
    return actorType_ ? actorType_->getType(xmlId) : TypePtr();
}

TypePtr ActorTypeSpecialization::getType(const TypeId& id) const {
    if (unitTypes_)
        if (TypePtr own = unitTypes_->getType(id))
            return own;
    return actorType_ ? actorType_->getType(id) : TypePtr();
}

// ---- ActorTypeSpecializationContainer ----

ActorTypeSpecializationContainer::~ActorTypeSpecializationContainer() = default;

// ---- ActorTypeSpecializationDescriptor ----

ActorTypeSpecializationDescriptor::ActorTypeSpecializationDescriptor(const XERCES_CPP_NAMESPACE::DOMElement* element) {
    // emplace keeps the first choice of a template named twice.
    for (const auto* spec : DOMUtil::getChildElementsByName(element, "md:spec"))
        container_.emplace(DOMUtil::getAttribute(spec, "md:type"), DOMUtil::getAttribute(spec, "md:curr"));
}

ActorTypeSpecializationDescriptor::ActorTypeSpecializationDescriptor(ActorTypeSpecializationContainer choices)
    : container_(std::move(choices)) {}

std::shared_ptr<ActorTypeSpecializationDescriptor>
ActorTypeSpecializationDescriptor::create(const XERCES_CPP_NAMESPACE::DOMElement* element) {
    return std::make_shared<ActorTypeSpecializationDescriptor>(element);
}

ActorTypeSpecializationDescriptor::~ActorTypeSpecializationDescriptor() = default;

void ActorTypeSpecializationDescriptor::applyTo(const util::UniqueId<ActorType>& actorTypeId,
                                                const lumgen::Typeable<TypePtr>& variable) const {
    // Only a variable typed by a template can take a choice. An empty list also avoids the
    // registry lookup.
    const auto typeTemplate = std::dynamic_pointer_cast<TypeTemplate>(variable.getType());
    if (!typeTemplate || container_.empty())
        return;
    // May be empty for an unknown id; each matching choice then warns, naming the numeric id.
    const std::shared_ptr<ActorType> actorType = ActorTypeRegistry::singleton().get(actorTypeId);
    for (const auto& [templateName, chosen] : container_) {
        // Map keys are unique, so at most one choice passes this test.
        if (typeTemplate->getXmlId(true) != templateName)
            continue;
        const XmlString typeName = util::DeprecatedTypeMap::replaceDeprecatedType(chosen);
        // Resolved through the unit type, not through the unit's own copies.
        const TypePtr type = actorType ? actorType->getType(typeName) : TypePtr();
        if (!type) {
            // Every chosen type must resolve; a choice that does not is left out.
            Log::singleton() << Log::Warning << "Unknown data type \"" << typeName << "\" chosen for type template \""
                             << templateName << "\" of actor type \""
                             << (actorType ? actorType->getXmlId() : XmlString(actorTypeId.toString())) << "\"!"
                             << '\n';
            continue;
        }
        typeTemplate->setCurrentSpecializationId(type->getId(false));
    }
}

} // namespace sdf
} // namespace lumgen
