#pragma once

// A stand-in for the editor project in tests of the editor's devices and variables: the Owner they ask
// for the mode, the run, the undo stack, undo macros, the view's raise setting and the global
// variables. A run is an engine run session that the test drives pass by pass (SessionExecution), the
// way the engine's device-run tests drive one.

#include <editor/project/GlobalVariable.h>
#include <editor/project/Owner.h>

#include <engine/model/Observer.h>
#include <engine/sim/ExecutionState.h>

#include <QAction>
#include <QString>
#include <QUndoStack>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumgen {
namespace model {
class Project;
} // namespace model
namespace sim {
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim
} // namespace lumgen

namespace editor_test {

/// The run of a ProjectDouble: an engine run session of the engine project, announced to it as a
/// run's execution announces it (ExecutionSessionChanged 49), and the passes of a cycle over its
/// devices, which the test calls one by one.
class SessionExecution : public wirebench::project::ExecutionAccess {
public:
    /// Makes the run's session and announces it; `mutex` is the project's execution mutex.
    SessionExecution(const std::shared_ptr<lumgen::model::Project>& project, std::recursive_mutex& mutex);
    /// Withdraws the session (ends the run).
    ~SessionExecution() override;

    orvek::core::variant::Variant read(const lumgen::model::Variable* variable,
                                       lumgen::device::model::DeviceInstance* device) override;
    void write(const lumgen::model::Variable* variable, const orvek::core::variant::Variant& value,
               lumgen::device::model::DeviceInstance* device) override;
    orvek::core::variant::Variant getProperty(const lumgen::model::Variable* variable, const std::string& name,
                                              lumgen::device::model::DeviceInstance* device) override;
    bool setProperty(lumgen::model::Variable* variable, const std::string& name,
                     const orvek::core::variant::Variant& value, lumgen::device::model::DeviceInstance* device) override;
    lumgen::sim::ExecutionState::State_t getState() const override { return state; }

    /// The devices' start, read and write passes, in the project's order.
    void startDevices();
    void readDevices();
    void writeDevices();
    /// Copies the run's values into the observed variables, as the editor's refresh does.
    void poll();

    const std::shared_ptr<lumgen::sim::session::ExecutionSession>& session() const { return session_; }

    lumgen::sim::ExecutionState::State_t state = lumgen::sim::ExecutionState::Running;

private:
    template <class Pass>
    void pass();

    std::shared_ptr<lumgen::model::Project> project_;
    std::recursive_mutex& mutex_;
    lumgen::observer::Observable announcer_;
    std::shared_ptr<lumgen::sim::session::ExecutionSession> session_;
};

/// The editor project as its devices and global variables see it.
class ProjectDouble : public wirebench::project::Owner {
public:
    ProjectDouble();
    ~ProjectDouble() override;

    /// Starts a run of the engine project (mode 2) and ends it (mode 1).
    SessionExecution& startRun(const std::shared_ptr<lumgen::model::Project>& project);
    void endRun();

    /// Wraps the engine variable as an editor global variable of this project (getGlobalVariable and
    /// globalVariable find it).
    wirebench::project::GlobalVariablePtr addGlobalVariable(lumgen::model::Variable* variable);

    /// Only an identity: the double is no editor project, and the pointer is never followed.
    wirebench::project::Project* editorProject() override;
    Mode_t getMode() const override { return mode; }
    std::recursive_mutex& getExecutionMutex() const override { return mutex_; }
    wirebench::project::ExecutionAccess* getExecution() const override { return execution_.get(); }
    QUndoStack* undoStack() const override { return &stack_; }
    /// Opens and closes a macro of the stack; each call is recorded in `macros` ("begin <text>", "end").
    void beginUndoMacro(lumgen::model::Program* program, const QString& text) override;
    void endUndoMacro(lumgen::model::Program* program, bool update) override;
    bool raiseTabOnModelChange() const override { return raise; }
    /// Records every change in `raiseChanges`.
    void setRaiseTabOnModelChange(bool raise) override;
    wirebench::project::GlobalVariablePtr getGlobalVariable(const lumgen::model::Variable* variable) const override;
    wirebench::project::GlobalVariablePtr globalVariable(const QString& name) const override;
    QAction* addGlobalVariableAction() const override { return &addAction_; }
    QAction* removeGlobalVariableAction() const override { return &removeAction_; }
    QAction* renameGlobalVariableAction() const override { return &renameAction_; }

    /// The texts of the stack's commands, oldest first.
    QStringList commandTexts() const;

    Mode_t mode = Mode_Edit;
    bool raise = true;
    std::vector<bool> raiseChanges;
    std::vector<std::string> macros;

private:
    mutable std::recursive_mutex mutex_;
    mutable QUndoStack stack_;
    std::unique_ptr<SessionExecution> execution_;
    std::map<const lumgen::model::Variable*, wirebench::project::GlobalVariablePtr> globals_;
    mutable QAction addAction_;
    mutable QAction removeAction_;
    mutable QAction renameAction_;
};

} // namespace editor_test
