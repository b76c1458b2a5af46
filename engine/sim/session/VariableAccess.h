#pragma once

#include <orvek/core/variant/Variant.h>

namespace util {
class XmlString;
} // namespace util

namespace lumgen {
namespace sim {
namespace session {

class VariableSession;

/// Whose variables a run's session serves, as its warnings name it: the owner's kind ("device",
/// "actor"), its name, and a remark that ends the text before its "!" (empty for none).
struct VariableOwner {
    const char* kind;
    const util::XmlString& name;
    const char* remark = "";
};

/// The session filed under the name in a map of variable sessions by name (a null name is the
/// empty one); null when there is none.
template <class Sessions>
VariableSession* findSession(const Sessions& sessions, const char* name) {
    const auto found = sessions.find(name ? name : "");
    return found == sessions.end() ? nullptr : found->second.get();
}

/// The operations a run's session passes on to the variable session of a name. Without a session
/// (null) each logs a warning naming the variable's kind ("input connector ", "state variable ", ...),
/// the name and the owner, and reads an empty value, drops the value written or answers false.
orvek::core::variant::Variant readOrWarn(VariableSession* session, const char* kind, const char* name,
                                         const VariableOwner& owner);
void writeOrWarn(VariableSession* session, const orvek::core::variant::Variant& value, const char* kind,
                 const char* name, const VariableOwner& owner);
orvek::core::variant::Variant propertyOrWarn(VariableSession* session, const char* kind, const char* name,
                                             const char* property, const VariableOwner& owner);
bool setPropertyOrWarn(VariableSession* session, const orvek::core::variant::Variant& value, const char* kind,
                       const char* name, const char* property, const VariableOwner& owner);

/// The warnings alone, for variables the owner never has.
void warnMissingRead(const char* kind, const char* name, const VariableOwner& owner);
void warnMissingWrite(const char* kind, const char* name, const VariableOwner& owner);
void warnMissingGetProperty(const char* kind, const char* name, const char* property, const VariableOwner& owner);
void warnMissingSetProperty(const char* kind, const char* name, const char* property, const VariableOwner& owner);

} // namespace session
} // namespace sim
} // namespace lumgen
