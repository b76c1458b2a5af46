#pragma once

#include <editor/project/Owner.h>
#include <editor/project/actions/Action.h>

#include <orvek/core/variant/Variant.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace sfc {
class SFCTransition;
} // namespace sfc
namespace model {
class GlobalVariable;
class Variable;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {

class Variable;

namespace actions {

/// Id 16: adds a global variable ("Add global variable "%1"."). The constructor makes the engine variable
/// (read-write, of the listed type named by `type`); redo adds that same variable to the project's
/// engine project, undo takes it out.
class AddGlobalVariable : public Action {
public:
    AddGlobalVariable(const QString& name, const std::string& type, Project* project);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    std::shared_ptr<lumgen::model::GlobalVariable> variable_;
    Project* project_;
};

/// Id 17: removes a global variable ("Remove global variable "%1"."); undo adds the same variable back.
class RemoveGlobalVariable : public Action {
public:
    RemoveGlobalVariable(const std::shared_ptr<lumgen::model::GlobalVariable>& variable, Project* project);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    std::shared_ptr<lumgen::model::GlobalVariable> variable_;
    Project* project_;
};

/// Id 18: renames a global variable; undo gives back the name it had when the command was made. The transition
/// conditions of the project's charts that name the variable follow the rename in the same step (the name as a
/// whole word of the condition, where no output interface of the steps before the transition hides the
/// variable under that name), so that no guard is left naming a variable that no longer exists; undo gives them
/// their texts back.
class RenameGlobalVariable : public Action {
public:
    RenameGlobalVariable(const std::shared_ptr<lumgen::model::GlobalVariable>& variable, const QString& name);
    ~RenameGlobalVariable() override;

    /// The condition with every identifier `from` replaced by `to`; identifiers as the condition language
    /// reads them (a letter or "_", then letters, digits and "_"; digits that begin a number are no name).
    static std::string renamedInCondition(const std::string& condition, const std::string& from, const std::string& to);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    struct Guard {
        std::shared_ptr<lumgen::sfc::SFCTransition> transition;
        std::string before;
        std::string after;
    };

    std::shared_ptr<lumgen::model::GlobalVariable> variable_;
    std::string oldName_;
    std::string name_;
    std::vector<Guard> guards_; // the conditions the last redo changed
};

/// Id 20: sets a global variable's value. It keeps the engine variable and finds the editor variable
/// through the project again on every redo and undo (nothing is written when the project no longer
/// lists it); the value goes in through GlobalVariable::applyValue. Undo gives back the value the
/// variable had before the redo.
class SetGlobalVariableValue : public Action {
public:
    SetGlobalVariableValue(const GlobalVariablePtr& variable, const orvek::core::variant::Variant& value);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    std::shared_ptr<lumgen::model::Variable> variable_;
    Owner* project_;
    orvek::core::variant::Variant value_;
    orvek::core::variant::Variant oldValue_;
};

/// Id 19: sets the type of an editor variable by name ("Set variable type from "%1" to "%2"."; the first
/// name is the type when the command was made). Redo and undo keep the view from bringing a program's
/// tab to the front while the type changes.
class SetVariableType : public Action {
public:
    SetVariableType(const std::shared_ptr<Variable>& variable, const QString& type);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void apply(const QString& type);

    std::shared_ptr<Variable> variable_;
    QString type_;
    QString oldType_;
};

} // namespace actions
} // namespace project
} // namespace wirebench
