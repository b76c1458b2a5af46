#pragma once

#include <engine/model/Variable.h>

#include <memory>
#include <string>

namespace lumgen {
namespace model {

class Project;

/// Builds the variable type of each new global variable: a nameless template over every type of
/// the type list, with each type's default value as initial value, starting at "int16". The most
/// recent one is kept in a static pointer until the engine shuts down.
class GlobalVariableTypeHelper {
public:
    /// The variable type built for the most recent global variable; empty before the first and
    /// after reset.
    static const std::shared_ptr<VariableType>& lastVariableType() { return latestVariableType_; }
    /// Empties the static pointer (engine shut-down).
    static void reset();

protected:
    GlobalVariableTypeHelper();
    ~GlobalVariableTypeHelper();

    static std::shared_ptr<VariableType> latestVariableType_;
};

/// A project-wide variable whose type the user selects among all types of the type list.
class GlobalVariable : public GlobalVariableTypeHelper, public Variable {
public:
    /// The expression that names of global variables must match (checked by the editor).
    static const std::string nameValidatorExpression;

    /// A variable of the given type holding that type's default value. A type that is not in the
    /// type list throws InvalidTypeSpecializationException.
    static std::shared_ptr<GlobalVariable> create(const TypePtr& type, VariableType::AccessMode accessMode,
                                                  const std::string& name, Project* project);
    ~GlobalVariable() override;

    /// The variable's own name (Variable::getVarName gives the empty name of its variable type).
    const std::string& getVarName() const { return name_; }
    /// Renames and notifies VariableRenamed (17) with the new name; nothing happens for the current
    /// name. The exclusive locks of the project's sequence charts are held meanwhile.
    void setVarName(const std::string& name);
    /// False while a reader or writer unit of the variable has its value connector connected.
    bool canSelectType() const override;

    Project* getProject() const { return project_; }

protected:
    GlobalVariable(const TypePtr& type, VariableType::AccessMode accessMode, const std::string& name, Project* project);

private:
    std::string name_;
    Project* project_;
};

} // namespace model
} // namespace lumgen
