/*
 * Assigns each model item an id that is unique within its kind, and resolves ids back to items,
 * keeping for every kind a pair of inverse maps and a counter shared by all names of that kind. A
 * macro generates the public adders, getters and id queries, and they forward to three templates:
 * generateUniqueId picks and records an id, lookup converts an id and finds its item, and idOf
 * returns an item's recorded id. Names can first be turned into lower-case C identifiers, and
 * lookups always apply that conversion to the id they are asked for.
 */
#include <engine/gen/session/SerializationIdSession.h>

#include <engine/model/Exceptions.h>

#include <cctype>
#include <limits>

namespace lumgen {
namespace gen {
namespace session {

// idOf returns this for an item that has no id; because it is static, the returned reference
// outlives the call.
const std::string SerializationIdSession::_emptyString;

SerializationIdSession::SerializationIdSession() = default;

SerializationIdSession::~SerializationIdSession() = default;

std::shared_ptr<SerializationIdSession> SerializationIdSession::create() {
    // The default constructor is private, and std::make_shared cannot reach a private constructor,
    // so the object is made with new.
    return std::shared_ptr<SerializationIdSession>(new SerializationIdSession());
}

std::string SerializationIdSession::convertStdString(const std::string& name, bool asIdentifier) {
    if (!asIdentifier)
        return name;
    std::string converted = util::escapeCIdentifier(name);
    // Each char is passed through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    for (char& c : converted)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return converted;
}

std::string SerializationIdSession::convertXmlString(const util::XmlString& name, bool asIdentifier) {
    return convertStdString(util::CharString(name).str(), asIdentifier);
}

template <class Key>
const std::string& SerializationIdSession::generateUniqueId(Kind<Key>& kind, const Key& item, const std::string& prefix,
                                                            const std::string& name) {
    // An item registered earlier gets back its first id, whatever prefix or name is passed now.
    const auto known = kind.toId.find(item);
    if (known != kind.toId.end())
        return known->second;

    constexpr std::uint32_t exhausted = std::numeric_limits<std::uint32_t>::max();
    const std::string base = prefix + name;
    // A named request first tries the name itself; every other attempt takes the kind's next number,
    // which counts the numbered attempts of all names of the kind.
    bool firstNamedAttempt = !name.empty();
    std::string candidate;
    // Trace for the actor kind with a fresh counter and prefix on: a request named pump tries
    // actor_pump and sets the counter to 1; if that id is taken it tries actor_pump2, then
    // actor_pump3, and so on. A later unnamed request then gets actor_2, not actor_1.
    for (;;) {
        candidate = base;
        if (firstNamedAttempt) {
            if (kind.counter == 0)
                kind.counter = 1;
            firstNamedAttempt = false;
        } else {
            ++kind.counter;
            candidate += std::to_string(kind.counter);
        }
        // The loop also stops when the counter reaches its maximum, so a full range cannot loop
        // forever; the throw that follows leaves both maps unchanged.
        if (kind.toItem.count(candidate) == 0 || kind.counter == exhausted)
            break;
    }
    if (kind.counter == exhausted)
        throw UnableToGenerateUniqueIdException(util::XmlString(base));
    // Writing both maps together keeps toId and toItem inverse. The returned reference points into
    // a map node that is never erased, so it lives as long as the session.
    kind.toItem.emplace(candidate, item);
    return kind.toId.emplace(item, candidate).first->second;
}

template <class Key>
Key SerializationIdSession::lookup(const Kind<Key>& kind, const std::string& id, const Key& none) {
    // The id is converted as an identifier before the search, so an id stored with asIdentifier
    // false is found only if that conversion leaves it unchanged.
    const auto found = kind.toItem.find(convertStdString(id, true));
    return found == kind.toItem.end() ? none : found->second;
}

template <class Key>
const std::string& SerializationIdSession::idOf(const Kind<Key>& kind, const Key& item) {
    const auto found = kind.toId.find(item);
    return found == kind.toId.end() ? _emptyString : found->second;
}

// Each use defines the six members of one kind and binds its Kind member and its prefix. The
// unnamed adder passes an empty name, so generateUniqueId numbers the id from the first attempt.
#define LUMGEN_SESSION_KIND(Name, Item, member, prefix)                                                                \
    const std::string& SerializationIdSession::add##Name(Item item) {                                                  \
        return generateUniqueId(member, item, prefix, std::string());                                                  \
    }                                                                                                                  \
    const std::string& SerializationIdSession::add##Name(Item item, const std::string& name, bool usePrefix,           \
                                                         bool asIdentifier) {                                          \
        return generateUniqueId(member, item, usePrefix ? prefix : "", convertStdString(name, asIdentifier));          \
    }                                                                                                                  \
    const std::string& SerializationIdSession::add##Name(Item item, const util::XmlString& name, bool usePrefix,       \
                                                         bool asIdentifier) {                                          \
        return generateUniqueId(member, item, usePrefix ? prefix : "", convertXmlString(name, asIdentifier));          \
    }                                                                                                                  \
    Item SerializationIdSession::get##Name(const std::string& id) const {                                              \
        return lookup(member, id, static_cast<Item>(nullptr));                                                         \
    }                                                                                                                  \
    Item SerializationIdSession::get##Name(const util::XmlString& id) const {                                          \
        return lookup(member, util::CharString(id).str(), static_cast<Item>(nullptr));                                 \
    }                                                                                                                  \
    const std::string& SerializationIdSession::get##Name##Id(Item item) const { return idOf(member, item); }

LUMGEN_SESSION_KIND(SDFModel, sdf::Model*, sdfModels_, "sdfmodel_")
LUMGEN_SESSION_KIND(Actor, sdf::Actor*, actors_, "actor_")
LUMGEN_SESSION_KIND(ActorType, sdf::ActorType*, actorTypes_, "actortype_")
LUMGEN_SESSION_KIND(ActorTypeSpecialization, sdf::ActorTypeSpecialization*, actorTypeSpecializations_, "ats_")
LUMGEN_SESSION_KIND(Port, sdf::Port*, ports_, "port_")
LUMGEN_SESSION_KIND(GlobalVariable, model::GlobalVariablePort*, globalVariables_, "global_")
LUMGEN_SESSION_KIND(SFCModel, sfc::Model*, sfcModels_, "sfcmodel_")
LUMGEN_SESSION_KIND(SFCItem, sfc::SFCItem*, sfcItems_, "sfcitem_")
#undef LUMGEN_SESSION_KIND

const std::string& SerializationIdSession::addEdge(const EdgeId& edge) {
    // Edges are keyed by edge id rather than by pointer, so they are written out by hand instead
    // of using the macro with its nullptr miss value.
    return generateUniqueId(edges_, edge, "edge_", std::string());
}

const std::string& SerializationIdSession::addEdge(const EdgeId& edge, const std::string& name, bool usePrefix,
                                                   bool asIdentifier) {
    return generateUniqueId(edges_, edge, usePrefix ? "edge_" : "", convertStdString(name, asIdentifier));
}

const std::string& SerializationIdSession::addEdge(const EdgeId& edge, const util::XmlString& name, bool usePrefix,
                                                   bool asIdentifier) {
    return generateUniqueId(edges_, edge, usePrefix ? "edge_" : "", convertXmlString(name, asIdentifier));
}

const SerializationIdSession::EdgeId& SerializationIdSession::getEdge(const std::string& id) const {
    const auto found = edges_.toItem.find(convertStdString(id, true));
    // The converted id is searched here directly instead of through lookup, because the miss value
    // is EdgeId::null() and the result is returned by reference.
    return found == edges_.toItem.end() ? EdgeId::null() : found->second;
}

const SerializationIdSession::EdgeId& SerializationIdSession::getEdge(const util::XmlString& id) const {
    return getEdge(util::CharString(id).str());
}

const std::string& SerializationIdSession::getEdgeId(const EdgeId& edge) const { return idOf(edges_, edge); }

} // namespace session
} // namespace gen
} // namespace lumgen
