/*
 * Keeps a program's interface variables by name. The first registration of a name wins; a later
 * one for the same name either throws or is checked against the first by type id.
 */
#include <engine/gen/session/InterfaceSession.h>

#include <engine/model/Exceptions.h>
#include <engine/model/Type.h>
#include <engine/model/Variable.h>

namespace lumgen {
namespace gen {
namespace session {

InterfaceSession::InterfaceSession() = default;
InterfaceSession::InterfaceSession(const InterfaceSession&) = default;
InterfaceSession& InterfaceSession::operator=(const InterfaceSession&) = default;
InterfaceSession::~InterfaceSession() = default;

void InterfaceSession::addInterfaceVariable(const std::string& name, const std::shared_ptr<model::Variable>& variable,
                                            bool unique) {
    const auto found = variables_.find(name);
    if (found == variables_.end()) {
        variables_.emplace(name, variable);
        return;
    }
    if (unique)
        throw InterfaceNotUniqueException(name);
    // A null variable counts as having no type. Two types match when their getId(false) values are
    // equal, and a missing type matches only another missing type. For example, two variables
    // named speed with the same type id and unique false keep the first and throw nothing.
    const auto& registeredType = found->second ? found->second->getType() : nullptr;
    const auto& newType = variable ? variable->getType() : nullptr;
    const bool same = registeredType && newType ? registeredType->getId(false) == newType->getId(false)
                                                : registeredType == newType;
    if (!same)
        throw InterfaceTypeMismatchException(name, registeredType, newType);
}

std::shared_ptr<model::Variable> InterfaceSession::findVariable(const std::string& name) const {
    const auto found = variables_.find(name);
    return found == variables_.end() ? nullptr : found->second;
}

} // namespace session
} // namespace gen
} // namespace lumgen
