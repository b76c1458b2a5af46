#include <editor/project/actions/GlobalVariableActions.h>

#include <editor/project/GlobalVariable.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/project/Variable.h>
#include <editor/project/actions/CommandIds.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/TypeRegistry.h>

#include <QCoreApplication>

namespace wirebench {
namespace project {
namespace actions {

using orvek::core::variant::Variant;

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

void RenameGlobalVariable::doRedo() { variable_->setVarName(name_); }

void RenameGlobalVariable::doUndo() { variable_->setVarName(oldName_); }

SetGlobalVariableValue::SetGlobalVariableValue(const GlobalVariablePtr& variable, const Variant& value)
    : Action(ids::SetGlobalVariableValue, false), variable_(variable->engineVariable()->getPtr()),
      project_(variable->project()), value_(value) {
    setText(QCoreApplication::translate("wirebench::project::actions::SetGlobalVariableValue",
                                        "Set value of global variable %1 to %2.")
                .arg(variable->name())
                .arg(QString::fromStdString(value.toString())));
}

void SetGlobalVariableValue::doRedo() {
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
