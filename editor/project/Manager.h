#pragma once

#include <editor/project/Project.h>

#include <QObject>

namespace wirebench {
namespace project {

/// The editor's process-wide registry of open projects: the active project, the application's save
/// actions, and the upload of the active project to the robot.
///
/// So far it holds no projects: the editor project arrives with the next steps of the editor, and
/// with it creating, opening and activating projects. What stands here already is what the start-up
/// and the application-wide actions need: the manager's life cycle, the enabling of the save actions
/// and the signal and slot that the actions connect to.
///
/// Threads: GUI thread only.
class Manager : public QObject {
    Q_OBJECT

public:
    /// The manager, made on first use.
    static Manager& singleton();
    /// Deletes the manager; the next singleton() makes a new one. Run at shut-down.
    static void done();
    ~Manager() override;

    /// Sets the enabling of the save actions (updateActions). Run once at start-up.
    void init();

    /// The active project; null when none is active.
    Project* activeProject() const { return activeProject_; }

    /// Enables "&Save" when the active project is modified and "Save &As..." when a project is active.
    void updateActions();

public slots:
    /// Uploads the active project to the robot; does nothing without an active project.
    void on_uploadCurrentProgram_triggered();

signals:
    /// The active project changed (null: none is active).
    void activeProjectChanged(wirebench::project::Project* project);

private:
    Manager();

    Project* activeProject_ = nullptr;
};

} // namespace project
} // namespace wirebench
