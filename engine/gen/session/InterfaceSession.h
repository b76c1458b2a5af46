#pragma once

#include <engine/expr/model/Scope.h>

#include <map>
#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace gen {
namespace session {

/// The interface variables of a data-flow program (or the global variables of a project) under
/// their names, ordered by name. As a condition scope it answers the variable of a name.
class InterfaceSession : public expr::model::Scope {
public:
    using Map = std::map<std::string, std::shared_ptr<model::Variable>>;
    using const_iterator = Map::const_iterator;

    InterfaceSession();
    InterfaceSession(const InterfaceSession&);
    InterfaceSession& operator=(const InterfaceSession&);
    ~InterfaceSession() override;

    /// Registers the variable under a name not registered yet. For a name registered already:
    /// InterfaceNotUniqueException when `unique`; otherwise InterfaceTypeMismatchException when the
    /// two variables' (current) type ids differ, else the registered variable stays.
    void addInterfaceVariable(const std::string& name, const std::shared_ptr<model::Variable>& variable,
                              bool unique);

    std::shared_ptr<model::Variable> findVariable(const std::string& name) const override;

    std::size_t size() const { return variables_.size(); }
    bool empty() const { return variables_.empty(); }
    const_iterator begin() const { return variables_.begin(); }
    const_iterator end() const { return variables_.end(); }

private:
    Map variables_;
};

} // namespace session
} // namespace gen
} // namespace lumgen
