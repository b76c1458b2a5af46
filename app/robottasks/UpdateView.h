#pragma once

#include <app/updates/Telnet.h>

#include <orvek/qt/gui/widgets/Progress.h>

#include <QByteArray>
#include <QMap>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QAction;
class QSplitter;
class QToolBar;

namespace vanview {
class LogList;
} // namespace vanview

namespace vanview::updater {

class Status;

/// The "Update" tab of the robot task page, from which the user brings the robot's software up to date:
/// the package table (Status) above a log list, and the actions Refresh, Update, Force update (in the
/// Update action's menu) and Help in a tool bar. An action shows a progress widget with Cancel in place of
/// the table and asks for the rest of the main window to be disabled (controlsEnabledRequested) until it
/// ends.
///
/// The page prepares what a transfer to the robot would use: the FTP address of the robot user's
/// ".packages" folder, the bytes of "Packages.gz" and of the package tools archive (setting "pkgtools"),
/// the file names of all packages and the names of the packages to install; and it reacts to a shell
/// session's signals (Telnet) and to file-transfer events. It holds no transport: nothing leaves the
/// program, so a started refresh or update stays in progress until the user cancels it.
///
/// Threads: GUI thread only.
class View : public QWidget {
    Q_OBJECT
public:
    /// What runs: none, refresh, update, force update, refresh followed by update.
    enum Action { None = 0, Refresh = 1, Update = 2, ForceUpdate = 3, RefreshThenUpdate = 4 };
    /// The command to give the session at its next shell prompt.
    enum PendingCommand { NoCommand = 0, PackageInfo = 1, PackageInstall = 2, PackageRemove = 3 };

    /// `pageAction` (the GUI program's "Software update" action, may be null) is checked whenever the page
    /// is shown; it is not owned. Reads the package index and the package tools archive once, here.
    explicit View(QAction* pageAction = nullptr, QWidget* parent = nullptr);
    ~View() override;

    /// Enables or disables the tool bar and the refresh, update and force update actions (not help).
    void setToolsEnabled(bool enabled);

    /// Attaches the session of a transport (the page becomes its parent) with the command to give it at
    /// its first shell prompt; the page reacts to its signals until the session goes.
    void setTelnet(Telnet* session, PendingCommand pending = NoCommand);

    Status* table() const { return table_; }
    LogList* logList() const { return logList_; }
    QAction* updateAction() const { return updateAction_; }
    QAction* refreshAction() const { return refreshAction_; }
    QAction* forceUpdateAction() const { return forceUpdateAction_; }
    QAction* helpAction() const { return helpAction_; }
    QToolBar* toolBar() const { return toolBar_; }
    Telnet* telnet() const { return telnet_; }
    orvek::qt::gui::widgets::Progress* progress() const { return progress_; }
    Action action() const { return action_; }
    const QString& address() const { return address_; }
    const QByteArray& packagesIndex() const { return packagesIndex_; }
    const QByteArray& packageTools() const { return packageTools_; }
    /// The file names of all packages and the packages to install, as the last update took them.
    const QStringList& fileNames() const { return fileNames_; }
    const QStringList& packages() const { return packages_; }
    /// The FTP address that the last refresh composed (what a transfer would use).
    const QUrl& ftpUrl() const { return ftpUrl_; }

signals:
    /// Asks the main window to enable (true, an action ended) or disable (false, an action began) its tool
    /// bar, task view and menu bar (vanview::MainWindow::setControlsEnabled).
    void controlsEnabledRequested(bool enabled);

public slots:
    void on_invalidIPAddress(const QString& address);
    /// Takes a new robot address (a repeated one changes nothing): drops a session at once and, while the
    /// page is shown and nothing runs, refreshes.
    void on_ipAddressChanged(const QString& address);
    void translate();
    void on_refreshAction_triggered();
    /// Installs the ticked packages regardless of their versions.
    void on_forceUpdateAction_triggered();
    /// Installs the ticked packages that need it, once the package information of this address is known;
    /// otherwise refreshes first.
    void on_updateAction_triggered();
    void on_telnet_loggedIn();
    /// Gives the pending command at the shell prompt and shows the package tools' progress markers.
    void on_telnet_message(const QString& text);
    void on_telnet_packageInfoFinished();
    void on_telnet_packageInstallFinished();
    void on_telnet_packageRemoveFinished();
    void on_telnet_promptReceived();
    void on_telnet_openvantro1Started();
    void on_telnet_errorMessage(const QString& text);
    /// For the file transfers of a transport (none exists yet).
    void on_ftpReply_putFile_started(const QString& fileName);
    void on_ftpReply_putFile_finished(const QString& fileName);
    void on_ftpReply_finished();
    void on_ftpReply_error(QNetworkReply::NetworkError code);
    /// Ends the running action, naming it in the log.
    void on_progressWidget_cancel();
    void on_helpAction_triggered();

protected:
    /// Checks the page's action and refreshes when this address was not refreshed and nothing runs.
    void showEvent(QShowEvent* event) override;

private:
    void log(int level, const QString& text);
    void beginProgress(const QString& title);
    void endAction();
    /// Composes the address of the package folder; with `thenUpdate` an update follows.
    void refresh(bool thenUpdate);
    void startUpdate(const QStringList& packages);
    void dropTelnet();

    QAction* pageAction_;
    QAction* updateAction_;
    QAction* refreshAction_;
    QAction* forceUpdateAction_;
    QAction* helpAction_;
    QToolBar* toolBar_;
    Status* table_;
    LogList* logList_;
    QPointer<Telnet> telnet_;
    QByteArray packagesIndex_;
    QByteArray packageTools_;
    QString address_;
    QStringList fileNames_;
    QStringList packages_;
    PendingCommand pendingCommand_ = NoCommand;
    QMap<QString, QString> progressTexts_; ///< marker in a line of the package tools -> shown text
    QPointer<orvek::qt::gui::widgets::Progress> progress_;
    Action action_ = None;
    QSplitter* splitter_;
    QString lastRefreshAddress_; ///< where the package information was last read; no transport reads it yet
    QUrl ftpUrl_;
};

} // namespace vanview::updater
