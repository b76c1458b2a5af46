#pragma once

#include <app/updates/Telnet.h>

#include <orvek/qt/gui/widgets/Progress.h>

#include <orvek/core/Version.h>

#include <QByteArray>
#include <QMap>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QSplitter;

namespace wirebench::project {
class Project;
} // namespace wirebench::project

namespace vanview {
class LogList;
} // namespace vanview

namespace vanview::uploader {

class Debug;

/// The "Upload" tab of the robot task page. It prepares the active project for running on the robot's
/// own computer: it checks that the project's devices can run there, makes an in-memory copy of the
/// project in which the robot, joystick and camera devices point at the robot's local resources
/// (RobotLocalValues), and composes the FTP address under which the copy is to be stored. It also holds
/// what a remote run needs: a shell session (Telnet) that starts the robot-side interpreter on a stored
/// project, the table of the global variables that the interpreter prints, and a log of the progress.
///
/// Nothing leaves the program from this page: it prepares the bytes, the addresses and the command line
/// of a transfer, but holds no transport. A refresh or an upload therefore stays busy (actions disabled,
/// progress shown) until the user cancels it, and a remote run ends with the session's login time-out.
///
/// Threads: GUI thread only.
class View : public QWidget {
    Q_OBJECT
public:
    /// `pageAction` (the GUI program's "Upload project" action, may be null) is checked whenever the page
    /// is shown; it is not owned.
    explicit View(QAction* pageAction = nullptr, QWidget* parent = nullptr);
    ~View() override;

    /// The text that names a device the robot cannot run with the others, or empty when the project's
    /// devices suit the robot: at most one robot, one local camera and one joystick, no OPC client; devices
    /// without type and of the type "Generic" are skipped. Of several unsuitable devices the last is named.
    static QString checkDevices(const wirebench::project::Project& project);
    /// Whether the robot-side interpreter of this version is too old to run projects (older than 3.0.15).
    static bool isOutOfDate(const orvek::core::Version& version);
    /// The command line that runs the project at the robot-side path with the interpreter, the path
    /// quoted for the shell.
    static QString remoteRunCommand(const QString& path);

    /// Starts a remote run of the project at the robot-side path: disconnects the active project's robot
    /// devices that address the same host as this page, so the robot is free for its own interpreter, then
    /// opens a session for the run (createTelnet) unless the path is empty.
    void runProgram(const QString& path);
    /// Replaces the session by a new one for a run of the project at the path: composes the run command,
    /// starts the login supervision, shows "Execute <file>" and empties the variable table.
    void createTelnet(const QString& path);
    /// Shows the progress widget with the title, making it when there is none.
    void setProgressTitle(const QString& title);

    LogList* logList() const { return logList_; }
    Debug* debugTable() const { return debugTable_; }
    QAction* uploadAction() const { return uploadAction_; }
    QAction* refreshAction() const { return refreshAction_; }
    QAction* helpAction() const { return helpAction_; }
    /// The session of the current run; null without one.
    Telnet* telnet() const { return telnet_; }
    /// The progress widget of the current action; null while idle.
    orvek::qt::gui::widgets::Progress* progress() const { return progress_; }
    /// The robot address last announced.
    const QString& address() const { return address_; }
    /// The robot-side directory that refresh and upload address.
    const QString& remoteDirectory() const { return remoteDirectory_; }
    /// The project bytes prepared by the last upload.
    const QByteArray& projectData() const { return projectData_; }
    /// The command line of the current remote run.
    const QString& remoteCommand() const { return remoteCommand_; }
    /// The FTP address that the last refresh or upload composed (what a transfer would use).
    const QUrl& ftpUrl() const { return ftpUrl_; }

public slots:
    void on_invalidIPAddress(const QString& address);
    /// Takes a new robot address (a repeated one changes nothing) and, while the page is shown and no run
    /// is going on, refreshes.
    void on_ipAddressChanged(const QString& address);
    void translate();
    /// Prepares the active project for the robot (see the class comment); an unsuitable device is named
    /// in an information box and nothing is prepared. A copy that cannot be made is logged as an error.
    void on_uploadAction_triggered();
    /// Composes the address of the robot-side directory and shows "Refreshing".
    void on_refreshAction_triggered();
    void on_telnet_loggedIn();
    void on_telnet_errorMessage(const QString& text);
    /// Shows the interpreter's progress lines; each received text adds one dot.
    void on_telnet_message(const QString& text);
    void on_telnet_globalVariableReceived(const QString& name, const QString& value);
    /// Logs the version; an out-of-date interpreter ends the run with a warning box unless the setting
    /// "ignoreInterpreterOutOfDate" is set.
    void on_telnet_interpreterVersionReceived(const orvek::core::Version& version);
    void on_telnet_interpreterStopped();
    /// For a view of the robot-side directories (none exists yet).
    void on_ftpView_dirClicked(const QUrl& url);
    void on_ftpView_programClicked(const QUrl& url);
    /// For a transfer's reply (none is made yet).
    void on_ftpReply_finished();
    void on_ftpReply_error(QNetworkReply::NetworkError code);
    void on_progressWidget_cancel();
    void on_helpAction_triggered();

protected:
    /// Checks the page's action and refreshes when the address was not listed yet and no run goes on.
    void showEvent(QShowEvent* event) override;

private:
    void log(int level, const QString& text);
    /// Ends the current action or run: session and progress widget go, the actions are enabled again.
    void endSession();
    void setActionsEnabled(bool enabled);

    QAction* pageAction_;
    LogList* logList_;
    QAction* uploadAction_;
    QAction* refreshAction_;
    QAction* helpAction_;
    QPointer<Telnet> telnet_;
    QString address_;
    QByteArray projectData_;
    QString remoteDirectory_;
    QString remoteCommand_;
    QMap<QString, QString> progressTexts_; ///< English progress line of the interpreter -> shown text
    QPointer<orvek::qt::gui::widgets::Progress> progress_;
    QSplitter* splitter_;
    Debug* debugTable_;
    QPointer<QNetworkReply> ftpReply_; ///< the transfer in flight; no transport makes one yet
    QString refreshedAddress_;         ///< the address of the last completed listing; none completes yet
    QUrl ftpUrl_;
};

} // namespace vanview::uploader
