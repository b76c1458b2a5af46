#pragma once

#include <map>
#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace expr {
namespace model {

/// The variables a condition may name, each under its name. The condition parser only looks names
/// up; it never changes a scope. The sequence chart supplies two: the output-interface variables
/// of the steps before a transition (local) and the global variables (global).
class Scope {
public:
    virtual ~Scope();
    /// The variable of that name (names compare as exact byte strings), or an empty pointer.
    virtual std::shared_ptr<lumgen::model::Variable> findVariable(const std::string& name) const = 0;

protected:
    Scope() = default;
    Scope(const Scope&) = default;
    Scope& operator=(const Scope&) = default;
};

/// A scope held as a map from name to variable, ordered by name.
class MapScope : public Scope {
public:
    using Map = std::map<std::string, std::shared_ptr<lumgen::model::Variable>>;

    MapScope();
    explicit MapScope(Map variables);
    MapScope(const MapScope&);
    MapScope& operator=(const MapScope&);
    ~MapScope() override;

    std::shared_ptr<lumgen::model::Variable> findVariable(const std::string& name) const override;

    const Map& variables() const { return variables_; }
    Map& variables() { return variables_; }

private:
    Map variables_;
};

} // namespace model
} // namespace expr
} // namespace lumgen
