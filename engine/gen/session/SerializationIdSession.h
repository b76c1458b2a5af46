#pragma once

#include <engine/model/UniqueId.h>

#include <lumutil/XmlString.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace lumgen {

class SDFedge;

namespace model {
class GlobalVariablePort;
} // namespace model
namespace sdf {
class Model;
class Actor;
class ActorType;
class ActorTypeSpecialization;
class Port;
} // namespace sdf
namespace sfc {
class Model;
class SFCItem;
} // namespace sfc

namespace gen {
namespace session {

/// Hands out the textual ids under which model items are written (and named in generated code),
/// and maps the ids of a file back to the items while it is read. One session serves one save or
/// one load; ids are unique per kind across the document, and each kind has its prefix.
///
/// The session keeps plain pointers (edge ids for edges), never dereferences them and never forgets
/// an entry. It has no lock: one thread reads or writes a document.
class SerializationIdSession {
public:
    using EdgeId = util::UniqueId<SDFedge>;

    static std::shared_ptr<SerializationIdSession> create();

    SerializationIdSession(const SerializationIdSession&) = default;
    SerializationIdSession(SerializationIdSession&&) = default;
    SerializationIdSession& operator=(const SerializationIdSession&) = default;
    SerializationIdSession& operator=(SerializationIdSession&&) = default;
    ~SerializationIdSession();

    // Adders. With the item alone an item without an id gets the kind's prefix and the next number;
    // with a name the id is the prefix (when usePrefix) and the name (in lower-case C identifier form
    // when asIdentifier), numbered when that is taken. An item that has an id keeps it. The result
    // lives as long as the session. Throws UnableToGenerateUniqueIdException when the kind's counter
    // is exhausted.
#define LUMGEN_SESSION_ADDERS(Name, Item)                                                                              \
    const std::string& add##Name(Item item);                                                                           \
    const std::string& add##Name(Item item, const std::string& name, bool usePrefix, bool asIdentifier);               \
    const std::string& add##Name(Item item, const util::XmlString& name, bool usePrefix, bool asIdentifier);           \
    Item get##Name(const std::string& id) const;                                                                       \
    Item get##Name(const util::XmlString& id) const;                                                                   \
    const std::string& get##Name##Id(Item item) const;

    LUMGEN_SESSION_ADDERS(SDFModel, sdf::Model*)
    LUMGEN_SESSION_ADDERS(Actor, sdf::Actor*)
    LUMGEN_SESSION_ADDERS(ActorType, sdf::ActorType*)
    LUMGEN_SESSION_ADDERS(ActorTypeSpecialization, sdf::ActorTypeSpecialization*)
    LUMGEN_SESSION_ADDERS(Port, sdf::Port*)
    LUMGEN_SESSION_ADDERS(GlobalVariable, model::GlobalVariablePort*)
    LUMGEN_SESSION_ADDERS(SFCModel, sfc::Model*)
    LUMGEN_SESSION_ADDERS(SFCItem, sfc::SFCItem*)
#undef LUMGEN_SESSION_ADDERS

    const std::string& addEdge(const EdgeId& edge);
    const std::string& addEdge(const EdgeId& edge, const std::string& name, bool usePrefix, bool asIdentifier);
    const std::string& addEdge(const EdgeId& edge, const util::XmlString& name, bool usePrefix, bool asIdentifier);
    /// The edge registered under the id; the null edge id when there is none.
    const EdgeId& getEdge(const std::string& id) const;
    const EdgeId& getEdge(const util::XmlString& id) const;
    const std::string& getEdgeId(const EdgeId& edge) const;

private:
    /// The two maps and the counter of one kind.
    template <class Key>
    struct Kind {
        std::map<Key, std::string> toId;
        std::map<std::string, Key> toItem;
        std::uint32_t counter = 0;
    };

    SerializationIdSession();

    static std::string convertStdString(const std::string& name, bool asIdentifier);
    static std::string convertXmlString(const util::XmlString& name, bool asIdentifier);
    template <class Key>
    static const std::string& generateUniqueId(Kind<Key>& kind, const Key& item, const std::string& prefix,
                                               const std::string& name);
    template <class Key>
    static Key lookup(const Kind<Key>& kind, const std::string& id, const Key& none);
    template <class Key>
    static const std::string& idOf(const Kind<Key>& kind, const Key& item);

    Kind<sdf::Model*> sdfModels_;
    Kind<sdf::Actor*> actors_;
    Kind<sdf::ActorType*> actorTypes_;
    Kind<sdf::ActorTypeSpecialization*> actorTypeSpecializations_;
    Kind<sdf::Port*> ports_;
    Kind<model::GlobalVariablePort*> globalVariables_;
    Kind<EdgeId> edges_;
    Kind<sfc::Model*> sfcModels_;
    Kind<sfc::SFCItem*> sfcItems_;

    static const std::string _emptyString;
};

} // namespace session
} // namespace gen
} // namespace lumgen
