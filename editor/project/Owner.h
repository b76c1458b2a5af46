#pragma once

#include <engine/sim/ExecutionState.h>

#include <orvek/core/variant/Variant.h>

#include <memory>
#include <mutex>
#include <string>

class QAction;
class QString;
class QUndoCommand;
class QUndoStack;

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
namespace model {
class Program;
class Variable;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {

class GlobalVariable;
class Project;
using GlobalVariablePtr = std::shared_ptr<GlobalVariable>;

/// The values of a project's current run as the editor reaches them: the editor's execution (which
/// owns the run) implements it. Every operation holds the project's execution mutex while it reaches
/// the run.
class ExecutionAccess {
public:
    virtual ~ExecutionAccess();

    /// The value the run holds for the variable (of the device instance, when one is given); an empty
    /// value when no run is active.
    virtual orvek::core::variant::Variant read(const lumgen::model::Variable* variable,
                                               lumgen::device::model::DeviceInstance* device) = 0;
    /// Hands the run a value of the variable; nothing when no run is active.
    virtual void write(const lumgen::model::Variable* variable, const orvek::core::variant::Variant& value,
                       lumgen::device::model::DeviceInstance* device) = 0;
    /// A property of the variable as the run sees it; an empty value without a run.
    virtual orvek::core::variant::Variant getProperty(const lumgen::model::Variable* variable,
                                                      const std::string& name,
                                                      lumgen::device::model::DeviceInstance* device) = 0;
    /// Sets a property through the run; false without a run.
    virtual bool setProperty(lumgen::model::Variable* variable, const std::string& name,
                             const orvek::core::variant::Variant& value,
                             lumgen::device::model::DeviceInstance* device) = 0;
    /// The run's state; Terminated when there is no run.
    virtual lumgen::sim::ExecutionState::State_t getState() const = 0;
};

/// What the editor devices and the editor variables of a project ask of the editor project that holds
/// them: its mode and current run, its undo stack and undo macros, the raise setting of its view, its
/// global variables and their actions. The editor project implements it (Project derives from Owner,
/// so Project::Mode_t names the modes below).
///
/// Threads: the GUI thread, except getMode, getExecutionMutex and getExecution, which the run's
/// notifications may reach on the run thread.
class Owner {
public:
    /// The project's mode: 1 while the project is edited (no run); 2 while a run started in the mode
    /// every project uses goes on; 0 while a run started in the other mode goes on.
    enum Mode_t { Mode_Debug = 0, Mode_Edit = 1, Mode_Run = 2 };

    virtual ~Owner();

    /// The editor project itself (what the project manager announces as active).
    virtual Project* editorProject() = 0;
    virtual Mode_t getMode() const = 0;
    /// True from the end of a run until the project is edited or run again: the views then show the
    /// values the run ended with (greyed) in place of the variables' own values. Any thread.
    virtual bool showsLastRunValues() const { return false; }
    /// A global variable of the project has kept a value that a poll of the run delivered: the views
    /// that show it read it again. Called on the polling thread (the GUI thread in the editor).
    virtual void runValueKept(GlobalVariable& /*variable*/) {}
    /// The recursive mutex held for every access to the project's run.
    virtual std::recursive_mutex& getExecutionMutex() const = 0;
    /// The project's current execution; null while it has none.
    virtual ExecutionAccess* getExecution() const = 0;

    /// The stack every edit of the project is pushed on.
    virtual QUndoStack* undoStack() const = 0;
    /// Pushes the command on the undo stack, which runs its first redo, and answers true; the stack
    /// owns the command then. An exception of that redo leaves push, and the caller still owns the
    /// command. While an undo stack undoes or redoes a command (actions::Action::stackRunning), a
    /// push can only come from a notification of that command's change, which belongs to that
    /// command: the command is deleted without being run and the answer is false.
    bool push(QUndoCommand* command);
    /// Opens an undo macro with the text around an update of the program (none: null); endUndoMacro
    /// closes the macro opened last, ending the update with `update`.
    virtual void beginUndoMacro(lumgen::model::Program* program, const QString& text) = 0;
    virtual void endUndoMacro(lumgen::model::Program* program, bool update) = 0;

    /// The view's setting that brings a program whose model changes to the front; false, and setting it
    /// does nothing, while the project has no view.
    virtual bool raiseTabOnModelChange() const = 0;
    virtual void setRaiseTabOnModelChange(bool raise) = 0;

    /// The editor global variable of an engine variable; empty when the project has none.
    virtual GlobalVariablePtr getGlobalVariable(const lumgen::model::Variable* variable) const = 0;
    /// The editor global variable of that name; empty when there is none.
    virtual GlobalVariablePtr globalVariable(const QString& name) const = 0;
    /// The project's actions that add, remove and rename a global variable (the last two carry the
    /// variable in their data).
    virtual QAction* addGlobalVariableAction() const = 0;
    virtual QAction* removeGlobalVariableAction() const = 0;
    virtual QAction* renameGlobalVariableAction() const = 0;
};

} // namespace project
} // namespace wirebench
