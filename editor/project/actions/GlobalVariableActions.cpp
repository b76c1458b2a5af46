/*
 * Implements the undo commands for global variables: adding, removing, renaming, setting a value
 * and setting the type of an editor variable. AddGlobalVariable creates the engine variable once
 * in its constructor, so every redo adds and every undo removes that same object. Renaming also
 * rewrites the condition text of sequence-chart transitions that use the old name as a whole word,
 * and remembers each rewritten text so that undo can restore it exactly. Value changes go through
 * the editor's global-variable wrapper, looked up again on each run, and type changes switch off
 * tab raising while they apply.
 */
#include <editor/project/actions/GlobalVariableActions.h>

#include <editor/project/GlobalVariable.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/project/Variable.h>
#include <editor/project/actions/CommandIds.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCTransition.h>

#include <QCoreApplication>

#include <cctype>

namespace wirebench {
namespace project {
namespace actions {

using orvek::core::variant::Variant;

// The type is looked up by name in the registry singleton when the command is made; the variable
// is created here, read-write and tied to the engine project, before any redo runs.
AddGlobalVariable::AddGlobalVariable(const QString& name, const std::string& type, Project* project)
    : Action(ids::AddGlobalVariable, false),
      variable_(lumgen::model::GlobalVariable::create(
          lumgen::model::TypeRegistry::singleton().getType(util::XmlString(type)),
          lumgen::model::VariableType::ReadWrite, name.toStdString(), project->lumgenProject().get())),
      project_(project) {
    setText(QCoreApplication::translate("wirebench::project::actions::AddGlobalVariable", "Add global variable \"%1\".")
                .arg(name));
}

void AddGlobalVariable::doRedo() { project_->lumgenProject()->addGlobalVariable(variable_); }

void AddGlobalVariable::doUndo() { project_->lumgenProject()->removeGlobalVariable(variable_); }

RemoveGlobalVariable::RemoveGlobalVariable(const std::shared_ptr<lumgen::model::GlobalVariable>& variable,
                                           Project* project)
    : Action(ids::RemoveGlobalVariable, false), variable_(variable), project_(project) {
    setText(QCoreApplication::translate("wirebench::project::actions::RemoveGlobalVariable",
                                        "Remove global variable \"%1\".")
                .arg(QString::fromStdString(variable->getVarName())));
}

void RemoveGlobalVariable::doRedo() { project_->lumgenProject()->removeGlobalVariable(variable_); }

void RemoveGlobalVariable::doUndo() { project_->lumgenProject()->addGlobalVariable(variable_); }

RenameGlobalVariable::RenameGlobalVariable(const std::shared_ptr<lumgen::model::GlobalVariable>& variable,
                                           const QString& name)
    : Action(ids::RenameGlobalVariable, false), variable_(variable), oldName_(variable->getVarName()),
      name_(name.toStdString()) {
    setText(QCoreApplication::translate("wirebench::project::actions::RenameGlobalVariable",
                                        "Rename global variable \"%1\" to \"%2\".")
                .arg(QString::fromStdString(oldName_))
                .arg(name));
}

RenameGlobalVariable::~RenameGlobalVariable() = default;

std::string RenameGlobalVariable::renamedInCondition(const std::string& condition, const std::string& from,
                                                     const std::string& to) {
    // A name starts with a letter or underscore and continues with letters, digits or underscores.
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::string result;
    std::size_t i = 0;
    // Splits the condition into tokens: a name, a run of digits, or one other character. Only
    // whole names equal to from are replaced. Example: from "x", to "speed", condition "x1 > x +
    // 2x" gives "x1 > speed + 2speed": x1 is one name, and the x after 2 is a name of its own.
    while (i < condition.size()) {
        const char c = condition[i];
        std::size_t end = i + 1;
        if (letter(c)) {
            while (end < condition.size() && (letter(condition[end]) || digit(condition[end])))
                ++end;
            const std::string word = condition.substr(i, end - i);
            result += word == from ? to : word;
        } else if (digit(c)) {
            // A number, whatever letters follow it (they begin a name of their own).
            while (end < condition.size() && digit(condition[end]))
                ++end;
            result += condition.substr(i, end - i);
        } else {
            // Spaces, operators and every other character are copied as they are.
            result += c;
        }
        i = end;
    }
    return result;
}

namespace {

/// Every transition of the chart from the item on, branches included.
void collectTransitions(const lumgen::sfc::SFCItem::Ptr& item,
                        std::vector<std::shared_ptr<lumgen::sfc::SFCTransition>>& transitions) {
    // Follows the chain of next items; for a branching item, every branch is walked from its start
    // item before the walk continues after the branching.
    for (lumgen::sfc::SFCItem::Ptr current = item; current; current = current->getNext()) {
        if (auto transition = std::dynamic_pointer_cast<lumgen::sfc::SFCTransition>(current))
            transitions.push_back(transition);
        else if (auto* branching = dynamic_cast<lumgen::sfc::SFCComplex*>(current.get()))
            for (auto it = branching->getStartItemsBegin(); it != branching->getStartItemsEnd(); ++it)
                collectTransitions(*it, transitions);
    }
}

} // namespace

void RenameGlobalVariable::doRedo() {
    // The list is rebuilt on every redo, so it matches the charts as they are at that moment.
    guards_.clear();
    // A variable without a project is renamed without any rewriting of conditions.
    if (lumgen::model::Project* project = variable_->getProject()) {
        std::vector<std::shared_ptr<lumgen::sfc::SFCTransition>> transitions;
        for (auto it = project->getSFCModelsBegin(); it != project->getSFCModelsEnd(); ++it)
            if (const auto chart =
                    std::dynamic_pointer_cast<lumgen::sfc::Model>(lumgen::model::Project::sfcModelFromIterator(it)))
                collectTransitions(chart->getRootItem(), transitions);
        for (const auto& transition : transitions) {
            const std::string before = transition->getExprStr().toStdString();
            // Transitions that declare a local name equal to the old name keep their condition
            // unchanged.
            if (transition->getLocalNames().count(oldName_) != 0)
                continue;
            const std::string after = renamedInCondition(before, oldName_, name_);
            // Only conditions that actually change are recorded, so undo touches no other
            // transition.
            if (after != before)
                guards_.push_back({transition, before, after});
        }
    }
    // The variable is renamed first, then the conditions; undo keeps the same order.
    variable_->setVarName(name_);
    for (const Guard& guard : guards_)
        guard.transition->setExprStr(util::XmlString(guard.after));
}

void RenameGlobalVariable::doUndo() {
    variable_->setVarName(oldName_);
    for (const Guard& guard : guards_)
        guard.transition->setExprStr(util::XmlString(guard.before));
}

SetGlobalVariableValue::SetGlobalVariableValue(const GlobalVariablePtr& variable, const Variant& value)
    : Action(ids::SetGlobalVariableValue, false), variable_(variable->engineVariable()->getPtr()),
      project_(variable->project()), value_(value) {
    setText(QCoreApplication::translate("wirebench::project::actions::SetGlobalVariableValue",
                                        "Set value of global variable %1 to %2.")
                .arg(variable->name())
                .arg(QString::fromStdString(value.toString())));
}

void SetGlobalVariableValue::doRedo() {
    // The old value is read straight from the engine variable, but the write goes through the
    // editor wrapper; when the project no longer has one, the write is skipped while oldValue_ is
    // still updated.
    oldValue_ = variable_->read();
    if (const GlobalVariablePtr variable = project_->getGlobalVariable(variable_.get()))
        variable->applyValue(value_);
}

void SetGlobalVariableValue::doUndo() {
    if (const GlobalVariablePtr variable = project_->getGlobalVariable(variable_.get()))
        variable->applyValue(oldValue_);
}

SetVariableType::SetVariableType(const std::shared_ptr<Variable>& variable, const QString& type)
    : Action(ids::SetVariableType, false), variable_(variable), type_(type), oldType_(variable->typeName()) {
    setText(QCoreApplication::translate("wirebench::project::actions::SetVariableType",
                                        "Set variable type from \"%1\" to \"%2\".")
                .arg(oldType_)
                .arg(type));
}

void SetVariableType::apply(const QString& type) {
    Owner* project = variable_->project();
    // Tab raising on model change is switched off while setType runs and then set back to its
    // earlier value, so neither undo nor redo of a type change raises a tab.
    const bool raise = project->raiseTabOnModelChange();
    project->setRaiseTabOnModelChange(false);
    variable_->setType(type);
    project->setRaiseTabOnModelChange(raise);
}

void SetVariableType::doRedo() { apply(type_); }

void SetVariableType::doUndo() { apply(oldType_); }

} // namespace actions
} // namespace project
} // namespace wirebench
