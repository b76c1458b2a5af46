#pragma once

#include <string>

namespace lumgen {
namespace gen {

namespace session {
class SerializationIdSession;
} // namespace session

/// An item that is written under an id of a serialisation-id session.
class Identifiable {
public:
    /// The item's id; the reference stays valid as long as the session (or the item, for items that
    /// answer with a name of their own).
    virtual const std::string& getIdentifier(session::SerializationIdSession& session) = 0;

protected:
    ~Identifiable() = default;
};

} // namespace gen
} // namespace lumgen
