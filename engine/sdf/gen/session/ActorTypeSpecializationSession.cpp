/*
 * Keeps the program's distinct unit-type specialisations in a map keyed by keyOf, and per recorded
 * unit an iterator into that map plus the unit's index. Every lookup by specialisation recomputes
 * the key, so an equal but different specialisation object reaches the same entry as the kept one.
 * Lookups by unit go through units_, keyed by the unit's address. A lookup that finds nothing
 * answers with shared empty containers, 0 or an empty pointer, never with an error.
 */
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>

#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/gen/session/ConfigurationSession.h>

namespace lumgen {
namespace sdf {
namespace gen {
namespace session {

namespace {

// Returned by reference for specialisations that are not kept, so callers always get a container
// that outlives the call.
const ActorTypeSpecializationSession::ActorContainer noUnits;
const ActorTypeSpecializationSession::Kinds noKinds;

} // namespace

// The configuration session is made here and never replaced, so configuration() can dereference it
// without a check.
ActorTypeSpecializationSession::ActorTypeSpecializationSession()
    : configuration_(ConfigurationSession::create()) {}

std::shared_ptr<ActorTypeSpecializationSession> ActorTypeSpecializationSession::create() {
    // The constructor is private, which std::make_shared cannot reach, so the object is made with
    // new and handed to a shared pointer.
    return std::shared_ptr<ActorTypeSpecializationSession>(new ActorTypeSpecializationSession());
}

ActorTypeSpecializationSession::~ActorTypeSpecializationSession() = default;

ActorTypeSpecializationSession::Key ActorTypeSpecializationSession::keyOf(
    const ActorTypeSpecialization& specialization) {
    Key key;
    // Without a unit type, the key's first part stays default-constructed; every specialisation
    // lacking one then shares that part.
    if (const auto& actorType = specialization.getActorType())
        key.first = actorType->getXmlId();
    // The pairs follow the registry's XML-id order, so equal choices always give equal vectors; a
    // specialisation with no templates gets an empty vector.
    if (const lumgen::model::TypeRegistry* types = specialization.getUnitTypes())
        for (auto it = types->getByXmlIdBegin(); it != types->getByXmlIdEnd(); ++it)
            if (const auto& type = lumgen::model::TypeRegistry::valueFromIterator(it))
                key.second.emplace_back(type->getXmlId(true), type->getXmlId(false));
    return key;
}

bool ActorTypeSpecializationSession::add(const SpecializationPtr& specialization) {
    // map::emplace never overwrites: for an equal key it keeps the first specialisation and
    // returns false; new entries start with no kinds and no units.
    return specialization && specializations_.emplace(keyOf(*specialization), Entry{specialization, {}, {}}).second;
}

void ActorTypeSpecializationSession::record(const ActorPtr& unit) {
    // Without the units_ check, a unit recorded twice would take a second index and appear twice
    // in its entry.
    if (!unit || !unit->getActorTypeSpecialization() || units_.count(unit.get()) != 0)
        return;
    // emplace returns the existing entry when an equal key is kept, so the unit joins it;
    // otherwise the unit's own specialisation becomes the kept one.
    const auto entry =
        specializations_.emplace(keyOf(*unit->getActorTypeSpecialization()), Entry{unit->getActorTypeSpecialization(),
                                                                                   {}, {}})
            .first;
    // The index is the size before the append: the first unit gets 0, the third gets 2.
    const auto index = static_cast<unsigned>(entry->second.units.size());
    entry->second.units.push_back(unit);
    // std::map iterators stay valid across later inserts, so the stored iterator remains usable;
    // the address key stays valid because the entry's vector holds the unit.
    units_.emplace(unit.get(), std::make_pair(entry, index));
}

const ActorTypeSpecializationSession::Entry* ActorTypeSpecializationSession::find(
    const ActorTypeSpecialization& specialization) const {
    const auto found = specializations_.find(keyOf(specialization));
    return found == specializations_.end() ? nullptr : &found->second;
}

ActorTypeSpecializationSession::SpecializationPtr ActorTypeSpecializationSession::getSpecialization(
    const Actor& unit) const {
    const auto found = units_.find(&unit);
    // Yields the kept specialisation, which may be another object than the unit's own when an
    // equal one was kept first.
    return found == units_.end() ? nullptr : found->second.first->second.specialization;
}

unsigned ActorTypeSpecializationSession::getCount(const ActorTypeSpecialization& specialization) const {
    const Entry* entry = find(specialization);
    return entry ? static_cast<unsigned>(entry->units.size()) : 0u;
}

unsigned ActorTypeSpecializationSession::getIndex(const Actor& unit) const {
    const auto found = units_.find(&unit);
    // 0 is both the first unit's index and the answer for an unrecorded unit; getSpecialization
    // tells the two cases apart.
    return found == units_.end() ? 0u : found->second.second;
}

const ActorTypeSpecializationSession::ActorContainer& ActorTypeSpecializationSession::getUnits(
    const ActorTypeSpecialization& specialization) const {
    const Entry* entry = find(specialization);
    return entry ? entry->units : noUnits;
}

void ActorTypeSpecializationSession::addKind(const ActorTypeSpecialization& specialization, int kind) {
    // Unlike record, this never creates an entry; a kind noted twice is held once because Kinds is
    // a set.
    const auto found = specializations_.find(keyOf(specialization));
    if (found != specializations_.end())
        found->second.kinds.insert(kind);
}

const ActorTypeSpecializationSession::Kinds& ActorTypeSpecializationSession::getKinds(
    const ActorTypeSpecialization& specialization) const {
    const Entry* entry = find(specialization);
    return entry ? entry->kinds : noKinds;
}

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
