/*
 * Wraps one engine global variable for the editor. Value edits become undo commands, pushed only
 * in edit mode, and those commands write back through applyValue. applyValue writes straight into
 * the engine variable while editing, or through the project's execution into the run. Values that
 * a poll of the run delivers are kept and announced by the project. Renames go through a
 * RenameGlobalVariable command on the engine's global-variable object.
 */
#include <editor/project/GlobalVariable.h>

#include <editor/project/ValueText.h>
#include <editor/project/actions/GlobalVariableActions.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/Variable.h>

#include <QUndoStack>

#include <mutex>

namespace wirebench {
namespace project {

using orvek::core::variant::Variant;

GlobalVariable::GlobalVariable(Owner* project, lumgen::model::Variable* variable)
    : Variable(variable), project_(project) {}

GlobalVariable::~GlobalVariable() = default;

GlobalVariablePtr GlobalVariable::create(Owner* project, lumgen::model::Variable* variable) {
    // The function-local static makes the registration run once, on the first create, so queued
    // signals can carry the pointer type.
    static const int metaType = qRegisterMetaType<GlobalVariablePtr>("wirebench::project::GlobalVariablePtr");
    (void)metaType;
    // The constructor is private, so create is the only way to get a wrapper, and each one starts
    // out owned by a GlobalVariablePtr; setValue's shared_from_this depends on that.
    return GlobalVariablePtr(new GlobalVariable(project, variable));
}

void GlobalVariable::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                               const Variant& payload) {
    // Announced once kept: the views read the value they are told of, also after the run.
    if (keepRunValue(role, payload))
        project_->runValueKept(*this);
}

bool GlobalVariable::isEditable() const { return project_->getMode() == Owner::Mode_Edit; }

void GlobalVariable::setValue(const Variant& value) {
    if (!isEditable())
        return;
    // The value is not written here; the command applies it later through applyValue.
    project_->push(new actions::SetGlobalVariableValue(shared_from_this(), value));
}

std::shared_ptr<lumgen::model::GlobalVariable> GlobalVariable::lumgenVariable() const {
    // This is empty when the engine variable is another kind of variable, and setName then does
    // nothing.
    return std::dynamic_pointer_cast<lumgen::model::GlobalVariable>(engineVariable()->getPtr());
}

void GlobalVariable::setName(const QString& name) {
    if (const auto variable = lumgenVariable())
        project_->push(new actions::RenameGlobalVariable(variable, name));
}

void GlobalVariable::applyValue(const Variant& value) {
    // The lock is held across the mode check and the write, so the run's thread and session are
    // not swapped between them. The mutex is recursive, so a caller already holding it does not
    // block.
    std::lock_guard<std::recursive_mutex> lock(project_->getExecutionMutex());
    if (project_->getMode() == Owner::Mode_Edit) {
        // Raising tabs is switched off only for this write, and the previous setting is restored,
        // whatever it was.
        const bool raise = project_->raiseTabOnModelChange();
        project_->setRaiseTabOnModelChange(false);
        engineVariable()->write(value);
        project_->setRaiseTabOnModelChange(raise);
        return;
    }
    // Outside edit mode the value goes to the run; without an execution it is dropped.
    if (ExecutionAccess* execution = project_->getExecution())
        execution->write(engineVariable(), value, nullptr);
}

bool GlobalVariable::setValueText(const QString& text, QString* error) {
    // An empty variant marks text that does not parse as the variable's type, and valueFromText
    // has filled error.
    const Variant value = valueFromText(text, typeName().toStdString(), error);
    if (value.isEmpty())
        return false;
    setValue(value);
    return true;
}

} // namespace project
} // namespace wirebench
