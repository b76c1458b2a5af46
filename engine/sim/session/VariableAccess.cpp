/*
 * Handles a variable access that may have found no session. Each OrWarn function forwards to the
 * session when there is one. Otherwise it writes one Warning log line naming the access, the kind,
 * the variable and its owner, and returns an empty Variant, or false for a property set. The four
 * warnMissing functions differ only in the opening words and in whether a quoted property follows.
 */
#include <engine/sim/session/VariableAccess.h>

#include <engine/sim/session/VariableSession.h>

#include <lumutil/Log.h>

namespace lumgen {
namespace sim {
namespace session {

using orvek::core::variant::Variant;

namespace {

// A null text becomes "", so the log and getProperty are never handed a null pointer here.
const char* orEmpty(const char* text) { return text ? text : ""; }

/// Writes `what`, the property in quotes when there is one, the kind and the variable's name in
/// quotes, then the owner and its remark.
void warn(const char* what, const char* property, const char* kind, const char* name, const VariableOwner& owner) {
    // Builds one line. For example, what "Attempt to set property ", property "gain", kind "input
    // ", name "level", owner kind "unit", name "Mix" and empty remark give: Attempt to set
    // property "gain" of nonexistent input "level" of unit "Mix"!
    auto& log = lumutil::Log::singleton() << lumutil::Log::Warning << what;
    // Reads and writes pass no property, so their own opening text ends in "nonexistent " instead.
    if (property)
        log << '"' << property << "\" of nonexistent ";
    log << kind << '"' << orEmpty(name) << "\" of " << owner.kind << " \"" << owner.name << '"' << owner.remark
        << "!\n";
}

} // namespace

void warnMissingRead(const char* kind, const char* name, const VariableOwner& owner) {
    warn("Attempt to read from nonexistent ", nullptr, kind, name, owner);
}
void warnMissingWrite(const char* kind, const char* name, const VariableOwner& owner) {
    warn("Attempt to write to nonexistent ", nullptr, kind, name, owner);
}
void warnMissingGetProperty(const char* kind, const char* name, const char* property, const VariableOwner& owner) {
    // A null property becomes "", so property warnings always print a quoted property, possibly
    // empty.
    warn("Attempt to retrieve property ", orEmpty(property), kind, name, owner);
}
void warnMissingSetProperty(const char* kind, const char* name, const char* property, const VariableOwner& owner) {
    warn("Attempt to set property ", orEmpty(property), kind, name, owner);
}

Variant readOrWarn(VariableSession* session, const char* kind, const char* name, const VariableOwner& owner) {
    // With a session, its value is returned and nothing is logged.
    if (session)
        return session->read();
    warnMissingRead(kind, name, owner);
    // A missing variable reads as an empty Variant after the warning.
    return Variant();
}

void writeOrWarn(VariableSession* session, const Variant& value, const char* kind, const char* name,
                 const VariableOwner& owner) {
    if (session)
        session->write(value);
    else
        warnMissingWrite(kind, name, owner);
}

Variant propertyOrWarn(VariableSession* session, const char* kind, const char* name, const char* property,
                       const VariableOwner& owner) {
    if (session)
        return session->getProperty(orEmpty(property));
    warnMissingGetProperty(kind, name, property, owner);
    return Variant();
}

bool setPropertyOrWarn(VariableSession* session, const Variant& value, const char* kind, const char* name,
                       const char* property, const VariableOwner& owner) {
    // The session's own answer is returned; false only says the variable was missing once the
    // warning is written.
    if (session)
        return session->setProperty(orEmpty(property), value);
    warnMissingSetProperty(kind, name, property, owner);
    return false;
}

} // namespace session
} // namespace sim
} // namespace lumgen
