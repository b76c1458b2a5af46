/*
 * Implements the type hierarchy. Type holds the registry ids and the default value text. A
 * PrimitiveType is a fixed type whose only specialisation is itself, and it parses text through
 * the variant serializer. A TypeTemplate stands for one id of a set and hands its ids and its
 * parsing to whatever type the TypeRegistry singleton holds under the current selection.
 * Specialisation sets are held through shared pointers to const and copied on write, so many
 * templates can share one set. Generators reach every type through visitAsGeneric, which requires
 * a GenericVisitor.
 */
#include <engine/model/Type.h>

#include <engine/gen/GenericVisitor.h>
#include <engine/model/Exceptions.h>
#include <engine/model/TypeRegistry.h>

#include <lumutil/Log.h>
#include <orvek/core/variant/Serializer.h>

#include <algorithm>
#include <iterator>

namespace lumgen {
namespace model {

using orvek::core::variant::Variant;

// ---- Type ----

Type::Type(const util::XmlString& xmlId, const util::XmlString& defaultValue)
    : util::Registrable<TypeId>(xmlId), defaultValue_(defaultValue) {}

// getXmlId(true) passes the object's own XML id, so a copied template keeps its own name even
// while it stands for a primitive type.
Type::Type(const Type& other)
    : lumutil::gen::Generatable(other), lumgen::observer::Observable(other), util::Registrable<TypeId>(
                                                                                 other.getXmlId(true)),
      defaultValue_(other.defaultValue_) {}

Type::~Type() = default;

// The base ignores the flag; only TypeTemplate makes use of it.
const TypeId& Type::getId(bool) const { return util::Registrable<TypeId>::getId(); }

const util::XmlString& Type::getXmlId(bool) const { return util::Registrable<TypeId>::getXmlId(); }

Variant Type::createInstance() const { return createInstance(defaultValue_); }

std::string Type::getCIdentifier() const { return "N/A"; }

TypePtr Type::getCurrentSpecializationType() const {
    return TypeRegistry::singleton().getType(getCurrentSpecializationId());
}

void Type::visitAsGeneric(lumutil::gen::Generator& generator, const TypePtr& self) {
    auto* visitor = dynamic_cast<gen::GenericVisitor*>(&generator);
    if (!visitor)
        throw gen::NoGenericVisitor();
    visitor->visitType(self);
}

// ---- PrimitiveType ----

PrimitiveType::PrimitiveType(const util::XmlString& xmlId, std::uint32_t width, bool isSigned,
                             const util::XmlString& defaultValue)
    : Type(xmlId, defaultValue), width_(width), signed_(isSigned), specializations_{getId(true)} {}

// The constructor is private, so make_shared cannot reach it and plain new is used.
std::shared_ptr<PrimitiveType> PrimitiveType::create(const util::XmlString& xmlId, std::uint32_t width, bool isSigned,
                                                     const util::XmlString& defaultValue) {
    return std::shared_ptr<PrimitiveType>(new PrimitiveType(xmlId, width, isSigned, defaultValue));
}

PrimitiveType::~PrimitiveType() = default;

void PrimitiveType::acceptGenerator(lumutil::gen::Generator& generator) {
    visitAsGeneric(generator, shared_from_this());
}

// Sharing the object is sound because PrimitiveType offers no mutators after construction.
TypePtr PrimitiveType::clone() { return shared_from_this(); }

// The serializer is keyed by the type's own XML id, and only its ok flag decides success. If the
// text does not parse, a warning naming the text and the type is logged and an empty Variant is
// returned.
Variant PrimitiveType::createInstance(const util::XmlString& text) const {
    bool ok = false;
    Variant value =
        orvek::core::variant::Serializer::singleton().load(text.toStdString(), getXmlId(true).toStdString(), &ok);
    if (ok)
        return value;
    lumutil::Log::singleton() << lumutil::Log::Warning << "Unable to convert value \"" << text << "\" to type \""
                              << getXmlId(true) << "\"!" << '\n';
    return Variant();
}

Type::const_specialization_iterator PrimitiveType::getSpecializationsBegin() const { return specializations_.begin(); }

Type::const_specialization_iterator PrimitiveType::getSpecializationsEnd() const { return specializations_.end(); }

// Mirrors specializations_, which the constructor fills with exactly this id.
bool PrimitiveType::hasSpecialization(const TypeId& id) const { return id == getId(true); }

TypeId PrimitiveType::getCurrentSpecializationId() const { return getId(true); }

// The result is non-empty only when the other type accepts this id. For example, a template over
// {int32, float} and primitive int32 give {int32}, while two different primitive types give an
// empty set, because each accepts only its own id.
Type::SpecializationSet PrimitiveType::specializationIntersection(const TypePtr& other) const {
    if (other && other->hasSpecialization(getId(true)))
        return SpecializationSet{getId(true)};
    return SpecializationSet();
}

// ---- TypeTemplate ----

namespace {

/// The set of a template without specialisations, shared by all of them.
const std::shared_ptr<const Type::SpecializationSet>& noSpecializations() {
    // A function-local static shared by every template without specialisations. It is never
    // modified, because addSpecialization copies the set before inserting.
    static const auto empty = std::make_shared<const Type::SpecializationSet>();
    return empty;
}

} // namespace

// A new template has empty default text, the shared empty set, and null current and default
// selections.
TypeTemplate::TypeTemplate(const util::XmlString& name)
    : Type(name, util::XmlString()), specializations_(noSpecializations()), currentSpecialization_(TypeId::null()),
      defaultSpecialization_(TypeId::null()) {}

TypeTemplate::TypeTemplate() : TypeTemplate(util::XmlString()) {}

TypeTemplate::TypeTemplate(const TypeTemplate& other)
    : util::SharedForThisBase(), Type(other), util::SharedForThisEnabled<TypeTemplate>(),
      specializations_(other.specializations_), currentSpecialization_(other.currentSpecialization_),
      defaultSpecialization_(other.defaultSpecialization_) {}

TypePtr TypeTemplate::create(const util::XmlString& name) { return std::make_shared<TypeTemplate>(name); }

TypeTemplate::~TypeTemplate() = default;

void TypeTemplate::acceptGenerator(lumutil::gen::Generator& generator) {
    visitAsGeneric(generator, shared_from_this());
}

// The copy constructor is private, so new is used instead of make_shared.
TypePtr TypeTemplate::clone() { return TypePtr(new TypeTemplate(*this)); }

// With own false and a selection, the effective id of the selected type is returned. If the
// registry holds no type under that id, the template's own id is returned instead.
const TypeId& TypeTemplate::getId(bool own) const {
    if (!own && !currentSpecialization_.isNull())
        if (const TypePtr current = getCurrentSpecializationType())
            return current->getId(false);
    return Type::getId(true);
}

const util::XmlString& TypeTemplate::getXmlId(bool own) const {
    if (!own && !currentSpecialization_.isNull())
        if (const TypePtr current = getCurrentSpecializationType())
            return current->getXmlId(false);
    return Type::getXmlId(true);
}

// Without a selection the result is an empty Variant, and unlike PrimitiveType nothing is logged.
Variant TypeTemplate::createInstance(const util::XmlString& text) const {
    const TypePtr current = getCurrentSpecializationType();
    return current ? current->createInstance(text) : Variant();
}

Type::const_specialization_iterator TypeTemplate::getSpecializationsBegin() const { return specializations_->begin(); }

Type::const_specialization_iterator TypeTemplate::getSpecializationsEnd() const { return specializations_->end(); }

bool TypeTemplate::hasSpecialization(const TypeId& id) const { return specializations_->count(id) != 0; }

TypeId TypeTemplate::getCurrentSpecializationId() const { return currentSpecialization_; }

// For two templates the sets are intersected, and their current selections are not consulted; for
// example, {a,b,c} and {b,c,d} give {b,c}. Any other type contributes only its effective id.
Type::SpecializationSet TypeTemplate::specializationIntersection(const TypePtr& other) const {
    SpecializationSet result;
    if (!other)
        return result;
    if (const auto otherTemplate = std::dynamic_pointer_cast<TypeTemplate>(other)) {
        // set_intersection needs sorted ranges, which both std::set instances provide in the same
        // order.
        std::set_intersection(specializations_->begin(), specializations_->end(),
                              otherTemplate->specializations_->begin(), otherTemplate->specializations_->end(),
                              std::inserter(result, result.end()));
    } else if (specializations_->count(other->getId(false)) != 0) {
        result.insert(other->getId(false));
    }
    return result;
}

void TypeTemplate::addSpecialization(const TypeId& id) {
    // An id already present returns early, so no copy of the shared set is made.
    if (specializations_->count(id) != 0)
        return;
    // The set may be shared: the template takes a new one (sets are built once, when types are read).
    auto own = std::make_shared<SpecializationSet>(*specializations_);
    own->insert(id);
    specializations_ = std::move(own);
}

void TypeTemplate::shareSpecializationSet(std::shared_ptr<const SpecializationSet> specializations) {
    // A null argument falls back to the shared empty set, which keeps the set pointer non-null.
    specializations_ = specializations ? std::move(specializations) : noSpecializations();
}

void TypeTemplate::setCurrentSpecializationId(const TypeId& id) {
    // The check runs before the assignment, so a rejected id leaves the current selection
    // unchanged.
    if (!hasSpecialization(id))
        throw InvalidTypeSpecializationException(*this, id);
    currentSpecialization_ = id;
    // Observers receive this template and the new id wrapped in a Variant.
    notify(lumgen::observer::TypeChanged, this, Variant(id));
}

} // namespace model
} // namespace lumgen
