#pragma once

#include <editor/project/Owner.h>
#include <editor/project/actions/Action.h>

#include <orvek/core/variant/Variant.h>

#include <QString>

#include <memory>
#include <string>

namespace lumgen {
namespace model {
class GlobalVariable;
class Variable;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {
namespace actions {

/// Id 18: renames a global variable; undo gives back the name it had when the command was made.
class RenameGlobalVariable : public Action {
public:
    RenameGlobalVariable(const std::shared_ptr<lumgen::model::GlobalVariable>& variable, const QString& name);
    void redo() override;
    void undo() override;

private:
    std::shared_ptr<lumgen::model::GlobalVariable> variable_;
    std::string oldName_;
    std::string name_;
};

/// Id 20: sets a global variable's value. It keeps the engine variable and finds the editor variable
/// through the project again on every redo and undo (nothing is written when the project no longer
/// lists it); the value goes in through GlobalVariable::applyValue. Undo gives back the value the
/// variable had before the redo.
class SetGlobalVariableValue : public Action {
public:
    SetGlobalVariableValue(const GlobalVariablePtr& variable, const orvek::core::variant::Variant& value);
    void redo() override;
    void undo() override;

private:
    std::shared_ptr<lumgen::model::Variable> variable_;
    Owner* project_;
    orvek::core::variant::Variant value_;
    orvek::core::variant::Variant oldValue_;
};

} // namespace actions
} // namespace project
} // namespace wirebench
