#pragma once

#include <lumutil/gen/c/CInclude.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace sdf {
namespace gen {
namespace session {

/// What a data-flow program's configuration needs: the includes of the unit-type headers that
/// define its state records, and one configuration set per unit-type specialisation with state,
/// holding per unit instance the state variables whose values make the instance's initial state.
/// The configuration files of the project are written from it.
///
/// Filled and read on the thread of one generation run; it has no lock.
class ConfigurationSession {
public:
    using VariablePtr = std::shared_ptr<lumgen::model::Variable>;

    /// The state variables of one unit, each once, in the order of first addition.
    class VariableSet {
    public:
        using const_iterator = std::vector<VariablePtr>::const_iterator;
        /// Appends the variable unless it is held (an empty pointer is ignored); true when appended.
        bool add(const VariablePtr& variable);
        const_iterator begin() const { return variables_.begin(); }
        const_iterator end() const { return variables_.end(); }
        std::size_t size() const { return variables_.size(); }
        bool empty() const { return variables_.empty(); }
        friend bool operator==(const VariableSet& a, const VariableSet& b) { return a.variables_ == b.variables_; }

    private:
        std::vector<VariablePtr> variables_;
    };

    /// A named set ("state_" and a specialisation's identifier) of the variable sets of the
    /// specialisation's instances, by instance index, walked in the order the indices were first
    /// used.
    class ConfigurationSet {
    public:
        using Instance = std::pair<unsigned, VariableSet>;
        using const_iterator = std::vector<Instance>::const_iterator;

        explicit ConfigurationSet(std::string name) : name_(std::move(name)) {}
        const std::string& name() const { return name_; }
        /// The variable set of the instance, made empty on first use.
        VariableSet& instance(unsigned index);
        const_iterator begin() const { return instances_.begin(); }
        const_iterator end() const { return instances_.end(); }
        /// The number of instances.
        std::size_t size() const { return instances_.size(); }
        bool empty() const { return instances_.empty(); }
        friend bool operator==(const ConfigurationSet& a, const ConfigurationSet& b) {
            return a.name_ == b.name_ && a.instances_ == b.instances_;
        }

    private:
        std::string name_;
        std::vector<Instance> instances_;
    };

    static std::shared_ptr<ConfigurationSession> create();

    /// The includes that the configuration header needs, each once, in the order of first addition.
    lumutil::gen::c::CIncludeContainer& includes() { return includes_; }
    const lumutil::gen::c::CIncludeContainer& includes() const { return includes_; }
    /// Appends the set unless an equal one (same name and content) is held; true when appended.
    bool addConfigurationSet(const ConfigurationSet& set);
    const std::vector<ConfigurationSet>& configurationSets() const { return sets_; }

private:
    lumutil::gen::c::CIncludeContainer includes_;
    std::vector<ConfigurationSet> sets_;
};

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
