/*
 * Stores templates per unit type in a vector searched linearly, each with a map of roles. getUsage
 * finds a template's mask by object identity, either among one hinted unit type's roles or across
 * all unit types in registration order, and throws when it finds none. isInPlace derives its
 * answer from that mask.
 */
#include <engine/sdf/gen/session/InlineSession.h>

#include <lumutil/Exception.h>

namespace lumgen {
namespace sdf {
namespace gen {
namespace session {

namespace {

const char* const unknownTemplate = "Inline session: Unknown code template!";

} // namespace

std::shared_ptr<InlineSession> InlineSession::create() { return std::make_shared<InlineSession>(); }

void InlineSession::addTemplate(const std::shared_ptr<ActorType>& actorType, int role,
                                const std::shared_ptr<CodeTemplate>& codeTemplate) {
    if (!actorType)
        return;
    Roles* roles = nullptr;
    // addTemplate never appends a unit type already held, so at most one entry matches and the
    // loop needs no break.
    for (auto& entry : unitTypes_)
        if (entry.first == actorType)
            roles = &entry.second;
    if (!roles) {
        unitTypes_.emplace_back(actorType, Roles());
        roles = &unitTypes_.back().second;
    }
    // map::emplace keeps an existing role entry, so a second registration of the role changes
    // neither its template nor its mask.
    roles->emplace(role, Entry{role, codeTemplate, 0});
}

const InlineSession::Roles* InlineSession::rolesOf(const ActorType* actorType) const {
    for (const auto& entry : unitTypes_)
        if (entry.first.get() == actorType)
            return &entry.second;
    return nullptr;
}

int InlineSession::getUsage(const CodeTemplate& codeTemplate, const ActorType* hint) const {
    // The hint is matched by pointer identity with the held unit types.
    if (hint) {
        const Roles* roles = rolesOf(hint);
        if (!roles || roles->empty())
            throw util::Exception(unknownTemplate);
        for (const auto& role : *roles)
            if (role.second.codeTemplate.get() == &codeTemplate)
                return role.second.mask;
        throw util::Exception("Inline session: Wrong actor type hint!");
    }
    for (const auto& entry : unitTypes_)
        for (const auto& role : entry.second)
            if (role.second.codeTemplate.get() == &codeTemplate)
                return role.second.mask;
    throw util::Exception(unknownTemplate);
}

bool InlineSession::isInPlace(const CodeTemplate& codeTemplate, const ActorType* hint) const {
    const int mask = getUsage(codeTemplate, hint);
    // Mask 1 gives true; 3 gives false because Separate wins; 0 gives false.
    return (mask & Separate) == 0 && (mask & InPlace) != 0;
}

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
