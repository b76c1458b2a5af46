#pragma once

#include <editor/project/actions/Action.h>

#include <QString>

#include <memory>

namespace lumgen {
namespace sdf {
class Model;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace project {

class ViewAccess;

namespace actions {

using DataFlowProgramPtr = std::shared_ptr<lumgen::sdf::Model>;

/// Id 2: adds a data-flow program to its engine project ("Add subprogram "%1"."); with a view, redo
/// then shows the program's tab and makes it current. Undo removes the program again.
class AddSDFModel : public Action {
public:
    AddSDFModel(const DataFlowProgramPtr& program, ViewAccess* view);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DataFlowProgramPtr program_;
    ViewAccess* view_;
};

/// Id 3: removes a data-flow program ("Remove subprogram "%1"."); undo adds the same program back at
/// the place it had among the project's programs and, with `raise` and a view, shows its tab and makes
/// it current.
class RemoveSDFModel : public Action {
public:
    RemoveSDFModel(const DataFlowProgramPtr& program, bool raise, ViewAccess* view);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DataFlowProgramPtr program_;
    bool raise_;
    ViewAccess* view_;
    long place_ = -1; // among the engine project's programs, taken by the redo
};

/// Id 4: renames a data-flow program ("Rename subprogram "%1" to "%2"."). Redo records the current
/// name first; the engine makes the name unique, and the command keeps the name it was asked for.
class RenameSDFModel : public Action {
public:
    RenameSDFModel(const DataFlowProgramPtr& program, const QString& name);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DataFlowProgramPtr program_;
    QString name_;
    QString oldName_;
};

} // namespace actions
} // namespace project
} // namespace wirebench
