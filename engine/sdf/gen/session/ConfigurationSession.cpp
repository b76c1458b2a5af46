/*
 * Implements the session's duplicate-refusing appends and the per-instance lookup, each by a
 * linear scan.
 */
#include <engine/sdf/gen/session/ConfigurationSession.h>

#include <algorithm>

namespace lumgen {
namespace sdf {
namespace gen {
namespace session {

bool ConfigurationSession::VariableSet::add(const VariablePtr& variable) {
    // Compares pointers, so two distinct Variable objects are both kept even when they describe
    // the same thing.
    if (!variable || std::find(variables_.begin(), variables_.end(), variable) != variables_.end())
        return false;
    variables_.push_back(variable);
    return true;
}

// A new index is appended, so walking follows first use: instance(2) then instance(0) walks 2, 0.
// A returned reference may dangle after a later new index reallocates the vector.
ConfigurationSession::VariableSet& ConfigurationSession::ConfigurationSet::instance(unsigned index) {
    for (Instance& instance : instances_)
        if (instance.first == index)
            return instance.second;
    instances_.emplace_back(index, VariableSet());
    return instances_.back().second;
}

std::shared_ptr<ConfigurationSession> ConfigurationSession::create() {
    return std::make_shared<ConfigurationSession>();
}

// Equality covers the name and every instance's variables, so a set with the same name but other
// content is appended as a second set.
bool ConfigurationSession::addConfigurationSet(const ConfigurationSet& set) {
    if (std::find(sets_.begin(), sets_.end(), set) != sets_.end())
        return false;
    sets_.push_back(set);
    return true;
}

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
