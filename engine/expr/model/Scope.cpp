/*
 * Implements the map-backed scope. A lookup is one exact-name search in the ordered map, and the
 * copy members and destructors are defaulted.
 */
#include <engine/expr/model/Scope.h>

#include <engine/model/Variable.h>

#include <utility>

namespace lumgen {
namespace expr {
namespace model {

Scope::~Scope() = default;

MapScope::MapScope() = default;

MapScope::MapScope(Map variables) : variables_(std::move(variables)) {}

MapScope::MapScope(const MapScope&) = default;

MapScope& MapScope::operator=(const MapScope&) = default;

MapScope::~MapScope() = default;

std::shared_ptr<lumgen::model::Variable> MapScope::findVariable(const std::string& name) const {
    const auto found = variables_.find(name);
    // A missing name gives an empty pointer rather than throwing, and so does a name that maps to
    // an empty pointer.
    return found == variables_.end() ? std::shared_ptr<lumgen::model::Variable>() : found->second;
}

} // namespace model
} // namespace expr
} // namespace lumgen
