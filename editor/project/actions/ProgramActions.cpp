/*
 * Commands that add, remove and rename a data-flow program in its engine project. Each command
 * reaches the project through the program itself (getProject) rather than holding it, builds its
 * translated text from the program's name at construction, and may ask a view to bring the
 * program's tab forward.
 */
#include <editor/project/actions/ProgramActions.h>

#include <editor/project/Texts.h>
#include <editor/project/ViewAccess.h>
#include <editor/project/actions/CommandIds.h>

#include <engine/model/Project.h>
#include <engine/sdf/Model.h>

#include <QCoreApplication>

namespace wirebench {
namespace project {
namespace actions {

namespace {

// Program names are XML strings in the engine; the command texts and the stored old name are
// QStrings, converted here.
QString nameOf(const DataFlowProgramPtr& program) { return toQString(program->getName()); }

} // namespace

AddSDFModel::AddSDFModel(const DataFlowProgramPtr& program, ViewAccess* view)
    : Action(ids::AddSDFModel, false), program_(program), view_(view) {
    setText(QCoreApplication::translate("wirebench::project::actions::AddSDFModel", "Add subprogram \"%1\".")
                .arg(nameOf(program)));
}

void AddSDFModel::doRedo() {
    program_->getProject()->addSDFModel(program_);
    if (view_)
        view_->on_raiseView(program_, true);
}

void AddSDFModel::doUndo() { program_->getProject()->removeSDFModel(program_); }

RemoveSDFModel::RemoveSDFModel(const DataFlowProgramPtr& program, bool raise, ViewAccess* view)
    : Action(ids::RemoveSDFModel, false), program_(program), raise_(raise), view_(view) {
    setText(QCoreApplication::translate("wirebench::project::actions::RemoveSDFModel", "Remove subprogram \"%1\".")
                .arg(nameOf(program)));
}

void RemoveSDFModel::doRedo() {
    // The place is taken before the removal so that undo can put the program back where it stood;
    // each redo takes it anew.
    place_ = program_->getProject()->indexOfSDFModel(program_);
    program_->getProject()->removeSDFModel(program_);
}

void RemoveSDFModel::doUndo() {
    // A negative place (still the initial -1 or given as such by indexOfSDFModel) appends the
    // program instead of reinserting it at an index.
    if (place_ < 0)
        program_->getProject()->addSDFModel(program_);
    else
        program_->getProject()->reinsertSDFModel(program_, static_cast<std::size_t>(place_));
    if (raise_ && view_)
        view_->on_raiseView(program_, true);
}

RenameSDFModel::RenameSDFModel(const DataFlowProgramPtr& program, const QString& name)
    : Action(ids::RenameSDFModel, false), program_(program), name_(name) {
    setText(QCoreApplication::translate("wirebench::project::actions::RenameSDFModel",
                                        "Rename subprogram \"%1\" to \"%2\".")
                .arg(nameOf(program))
                .arg(name));
}

void RenameSDFModel::doRedo() {
    // The name is read on each redo, not at construction, so undo restores the name as it stood
    // just before this redo, even if commands between construction and redo changed it.
    oldName_ = nameOf(program_);
    program_->setName(toXmlString(name_));
}

void RenameSDFModel::doUndo() { program_->setName(toXmlString(oldName_)); }

} // namespace actions
} // namespace project
} // namespace wirebench
