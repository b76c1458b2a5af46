#include <editor/project/actions/GlobalVariableActions.h>

#include <editor/project/GlobalVariable.h>

#include <engine/model/GlobalVariable.h>

#include <QCoreApplication>

namespace wirebench {
namespace project {
namespace actions {

using orvek::core::variant::Variant;

RenameGlobalVariable::RenameGlobalVariable(const std::shared_ptr<lumgen::model::GlobalVariable>& variable,
                                           const QString& name)
    : Action(18, false), variable_(variable), oldName_(variable->getVarName()), name_(name.toStdString()) {
    setText(QCoreApplication::translate("wirebench::project::actions::RenameGlobalVariable",
                                        "Rename global variable \"%1\" to \"%2\".")
                .arg(QString::fromStdString(oldName_))
                .arg(name));
}

void RenameGlobalVariable::redo() { variable_->setVarName(name_); }

void RenameGlobalVariable::undo() { variable_->setVarName(oldName_); }

SetGlobalVariableValue::SetGlobalVariableValue(const GlobalVariablePtr& variable, const Variant& value)
    : Action(20, false), variable_(variable->engineVariable()->getPtr()), project_(variable->project()), value_(value) {
    setText(QCoreApplication::translate("wirebench::project::actions::SetGlobalVariableValue",
                                        "Set value of global variable %1 to %2.")
                .arg(variable->name())
                .arg(QString::fromStdString(value.toString())));
}

void SetGlobalVariableValue::redo() {
    oldValue_ = variable_->read();
    if (const GlobalVariablePtr variable = project_->getGlobalVariable(variable_.get()))
        variable->applyValue(value_);
}

void SetGlobalVariableValue::undo() {
    if (const GlobalVariablePtr variable = project_->getGlobalVariable(variable_.get()))
        variable->applyValue(oldValue_);
}

} // namespace actions
} // namespace project
} // namespace wirebench
