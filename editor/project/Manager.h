#pragma once

#include <editor/project/Project.h>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace wirebench {
namespace project {

/// The editor's process-wide registry of open projects. It makes new projects and opens project files
/// (each project a QObject child of the manager, which owns it), knows the active project and the
/// active device, passes the projects' signals on to the views, keeps the application's save actions
/// enabled or disabled, stops every run when the application ends and uploads the active project to
/// the robot.
///
/// The upload is an HTTP PUT to "http://<robot's address>/data/uploadProgram" of a JSON object with
/// the program's "name" (the project's display name with ".tbpx" in place of its suffix), "size" (the
/// number of bytes of the compressed project) and "data" (the compressed project in Base64): the
/// project's document gzip-compressed as a ".tbpx" file holds it. The robot's address is asked from
/// the project's first robot device ("GET_HTTP_ADDRESS"). The robot's answer, a JSON object, has its
/// "message" written to the log; a failed upload is logged as an error with the network's reason.
///
/// Threads: GUI thread only; replies arrive through the event loop.
class Manager : public QObject {
    Q_OBJECT

public:
    /// The manager, made on first use.
    static Manager& singleton();
    /// Deletes the manager with its projects; the next singleton() makes a new one. Run at shut-down.
    static void done();
    ~Manager() override;

    /// Sets the enabling of the save actions (updateActions). Run once at start-up.
    void init();

    /// The open projects in the order they were added.
    QList<Project*> projects() const { return projects_; }
    /// The active project; null when none is active.
    Project* activeProject() const { return activeProject_; }
    /// The active device; null when none is active.
    Device* activeDevice() const { return activeDevice_; }

    /// A new project (createPlainProject), added and made active: projectAdded, then
    /// activeProjectChanged. The active device stays.
    Project* createNewProject();
    /// A project read from the file (Project::createExistingProject, with the tab map and the active
    /// tab passed on), added and made active as a new one. Null when the file does not load: the
    /// project is deleted, and the open projects and the active one stay as they were.
    Project* createProjectFromFile(const QFileInfo& file, Project::TabMap* tabs = nullptr, int* activeTab = nullptr);
    /// Makes the project active (activeProjectChanged), clears the active device (activeDeviceChanged
    /// with null) and updates the save actions.
    void setActiveProject(Project* project);
    /// Makes the device active (activeDeviceChanged).
    void setActiveDevice(Device* device);
    /// Triggers every open project's terminate action.
    void terminateExecutions();

    /// The network access of the uploads (its proxy, for one, may be set).
    QNetworkAccessManager* networkAccessManager() const { return netManager_; }

    /// Enables "&Save" when the active project is modified and "Save &As..." when a project is active.
    void updateActions();

    /// The name under which a project of that display name is uploaded: everything from its last "."
    /// (unless that is its first character) replaced by ".tbpx".
    static QString uploadName(const QString& displayName);
    /// The upload's body for the compressed project: the indented JSON text of "name", "size" and "data".
    static QByteArray uploadBody(const QString& name, const QByteArray& compressed);

public slots:
    /// Uploads the active project to the robot of its first robot device; does nothing without an
    /// active project or without a robot device.
    void on_uploadCurrentProgram_triggered();

signals:
    void projectAdded(wirebench::project::Project* project);
    void projectRemove(wirebench::project::Project* project);
    /// The active project changed (null: none is active).
    void activeProjectChanged(wirebench::project::Project* project);
    void activeProgramChanged(wirebench::project::ProgramPtr program);
    void projectDeviceAdded(wirebench::project::Device* device, wirebench::project::Project* project);
    void projectDeviceRemoved(wirebench::project::Device* device, wirebench::project::Project* project);
    void activeDeviceChanged(wirebench::project::Device* device);
    void projectDisplayNameChanged(const QString& name, wirebench::project::Project* project);
    void projectWasModified(wirebench::project::Project* project);
    void deviceNameChanged(wirebench::project::DevicePtr device);

private slots:
    /// Writes a debug line, forgets the project and, when it was the active one, clears the active
    /// project and device (both announced) and updates the save actions; then projectRemove.
    void on_project_destroyed(wirebench::project::Project* project);
    /// Updates the save actions when the project is the active one.
    void on_project_wasModified(wirebench::project::Project* project);
    void on_project_deviceAdded(wirebench::project::Device* device, wirebench::project::Project* project);
    void on_project_deviceRemoved(wirebench::project::Device* device, wirebench::project::Project* project);
    void on_project_displayNameChanged(const QString& name, wirebench::project::Project* project);
    /// Logs the "message" of the robot's JSON answer and lets the reply go.
    void on_netManager_finished(QNetworkReply* reply);
    /// Logs a failed upload as an error.
    void on_netManager_error(QNetworkReply::NetworkError code);

private:
    Manager();
    /// Appends the project, connects its signals, makes it active and announces it.
    void addProject(Project* project);

    QList<Project*> projects_;
    Project* activeProject_ = nullptr;
    Device* activeDevice_ = nullptr;
    QNetworkAccessManager* netManager_;
};

} // namespace project
} // namespace wirebench
