#pragma once

#include <engine/sim/ExecutionState.h>

#include <QByteArray>

#include <memory>

namespace lumgen {
namespace model {
class Program;
} // namespace model
namespace sdf {
class Model;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {
class Model;
} // namespace model
} // namespace sdf

namespace project {

class Program;

/// What the editor project and its program models ask of the project's view (the tab widget that shows
/// one tab per program). The view implements it; a project without view asks nothing.
///
/// Threads: GUI thread.
class ViewAccess {
public:
    virtual ~ViewAccess();

    /// Closes the tab of the program's diagram model, if it has one.
    virtual void removeSDFView(sdf::model::Model* model) = 0;
    /// When the view's raise setting is on: opens a tab for the program if it has none and, with
    /// `activate`, makes it the current tab; otherwise nothing.
    virtual void on_raiseView(const std::shared_ptr<lumgen::sdf::Model>& program, bool activate) = 0;
    /// The setting that brings the tab of a program whose model changed to the front.
    virtual bool raiseTabOnModelChange() const = 0;
    virtual void setRaiseTabOnModelChange(bool raise) = 0;

    // What the project file and the runs ask; a view without tabs of its own keeps the answers below.
    /// The index of the tab of the program's model (diagram or chart); -1 without a tab.
    virtual int getTab(const Program* model) const;
    /// Whether the tab of the program's model is the current tab; false.
    virtual bool isActive(const Program* model) const;
    /// The window state of the diagram's tab (QMainWindow::saveState, version 0); empty without a tab.
    virtual QByteArray sdfViewState(const sdf::model::Model* model) const;
    /// Shows the program's tab as running or not; nothing.
    virtual void setTabActive(const std::shared_ptr<lumgen::model::Program>& program, bool running);
    /// The state of the project's run changed; nothing.
    virtual void on_executionStateChanged(lumgen::sim::ExecutionState::State_t state);
};

} // namespace project
} // namespace wirebench
