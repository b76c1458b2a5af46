/*
 * Runs the software update page. A tool bar starts refresh, update or force update; while one
 * runs, a progress widget takes the table's place; and a log list is fed by the signals of a shell
 * session. Each action begins with beginProgress, which asks for the main window's controls to be
 * disabled, and ends with endAction, on cancel or on a session error, which asks for them to be
 * enabled again. action_ records what runs and blocks automatic refreshes. pendingCommand_ holds
 * the shell command to send at the next root prompt. The package files named in the settings are
 * read once, in the constructor.
 */
#include <app/robottasks/UpdateView.h>

#include <app/robottasks/LogList.h>
#include <app/robottasks/Resources.h>
#include <app/robottasks/Robot.h>
#include <app/updates/Status.h>
#include <app/updates/Telnet.h>

#include <editor/HelpSystem.h>

#include <orvek/qt/gui/widgets/Progress.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace vanview::updater {

namespace {

/// The markers that the robot's package tools print, with the text shown for each (translated).
const char* const progressMarkers[][2] = {
    {"Reading package lists", QT_TRANSLATE_NOOP("vanview::updater::View", "Reading package lists")},
    {"Building dependency tree", QT_TRANSLATE_NOOP("vanview::updater::View", "Building dependency tree")},
    {"Reading state information", QT_TRANSLATE_NOOP("vanview::updater::View", "Reading state information")},
    {"[Working]", QT_TRANSLATE_NOOP("vanview::updater::View", "Working")},
    {"Setting up", QT_TRANSLATE_NOOP("vanview::updater::View", "Setting up")},
    {"Processing triggers", QT_TRANSLATE_NOOP("vanview::updater::View", "Processing triggers")},
    {"ldconfig deferred processing", QT_TRANSLATE_NOOP("vanview::updater::View", "ldconfig deferred processing")},
    {"lpc21isp", QT_TRANSLATE_NOOP("vanview::updater::View", "Programming new firmware")},
    {"Unpacking", QT_TRANSLATE_NOOP("vanview::updater::View", "Unpacking")},
    {"Preconfiguring packages", QT_TRANSLATE_NOOP("vanview::updater::View", "Preconfiguring packages")},
};

/// The prompt of the robot's root shell in the robot user's home directory (the robot's host is "vantro").
const char* const rootPrompt = "root@vantro:/home/vantro#";

// An unopenable file gives an empty array and a debug line, not an error. This includes the empty
// path produced by a missing setting.
QByteArray readAll(const QString& path, const char* failure) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << failure;
        return QByteArray();
    }
    return file.readAll();
}

} // namespace

View::View(QAction* pageAction, QWidget* parent)
    : QWidget(parent), pageAction_(pageAction), updateAction_(new QAction(this)), refreshAction_(new QAction(this)),
      forceUpdateAction_(new QAction(this)), helpAction_(new QAction(this)),
      toolBar_(new QToolBar(QStringLiteral("Tools"), this)), table_(new Status(this)), logList_(new LogList(this)),
      splitter_(new QSplitter(Qt::Vertical, this)) {
    initRobotTaskResources();
    refreshAction_->setIcon(QIcon(QStringLiteral(":/images/page_refresh.png")));
    updateAction_->setIcon(QIcon(QStringLiteral(":/images/refresh.png")));
    forceUpdateAction_->setIcon(QIcon(QStringLiteral(":/images/forcerefresh.png")));
    helpAction_->setIcon(QIcon(QStringLiteral(":/images/help.png")));

    auto* updateMenu = new QMenu(this);
    updateMenu->addAction(forceUpdateAction_);
    // Force update is reachable only from the update action's drop-down menu, not from the tool
    // bar itself.
    updateAction_->setMenu(updateMenu);
    toolBar_->addAction(refreshAction_);
    toolBar_->addAction(updateAction_);
    toolBar_->addAction(helpAction_);
    splitter_->addWidget(table_);
    splitter_->addWidget(logList_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar_);
    layout->addWidget(splitter_, 1);

    connect(helpAction_, &QAction::triggered, this, &View::on_helpAction_triggered);
    connect(refreshAction_, &QAction::triggered, this, &View::on_refreshAction_triggered);
    connect(updateAction_, &QAction::triggered, this, &View::on_updateAction_triggered);
    connect(forceUpdateAction_, &QAction::triggered, this, &View::on_forceUpdateAction_triggered);

    const QSettings settings;
    // For example, a packages_dir of "/srv/pkg" reads "/srv/pkg/Packages.gz". A missing pkgtools
    // setting leaves packageTools_ empty.
    packageTools_ = readAll(settings.value(QStringLiteral("pkgtools")).toString(), "Error reading pkginstall script");
    packagesIndex_ = readAll(settings.value(QStringLiteral("packages_dir")).toString() + QStringLiteral("/Packages.gz"),
                             "Error reading Packages.gz script");

    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &View::translate);
    translate();
}

View::~View() = default;

void View::translate() {
    updateAction_->setToolTip(tr("Update Vantro"));
    forceUpdateAction_->setToolTip(tr("Force Update Vantro"));
    refreshAction_->setToolTip(tr("Refresh package informate"));
    helpAction_->setToolTip(tr("Help"));
    forceUpdateAction_->setText(tr("Force Update"));
    // The map is rebuilt on each language change. Its keys stay the untranslated marker text that
    // the robot prints, and only the shown texts change.
    progressTexts_.clear();
    for (const auto& marker : progressMarkers)
        progressTexts_.insert(QString::fromLatin1(marker[0]), tr(marker[1]));
}

void View::log(int level, const QString& text) { logList_->addMessage({level, text}); }

void View::setToolsEnabled(bool enabled) {
    toolBar_->setEnabled(enabled);
    // helpAction_ is deliberately left out, so help stays available during an action.
    for (QAction* tool : {updateAction_, refreshAction_, forceUpdateAction_})
        tool->setEnabled(enabled);
}

// ---- the robot's address ----

void View::on_invalidIPAddress(const QString& address) { log(LogList::Warning, tr("Invalid IP address: %1").arg(address)); }

void View::on_ipAddressChanged(const QString& address) {
    // A repeated address is ignored, so finishing an edit without changing the field neither drops
    // the session nor refreshes.
    if (address == address_)
        return;
    // The session is deleted at once, since it belongs to the old address. A null telnet_ makes
    // this a no-op.
    delete telnet_.data();
    telnet_ = nullptr;
    address_ = address;
    log(LogList::Accept, tr("New IP address: %1").arg(address));
    // There is no refresh while the page is hidden or an action runs. showEvent catches up later
    // by comparing lastRefreshAddress_.
    if (isVisible() && action_ == None)
        refresh(false);
}

void View::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (pageAction_)
        pageAction_->setChecked(true);
    // For example, with address_ and lastRefreshAddress_ both empty, showing the page does not
    // refresh.
    if (lastRefreshAddress_ != address_ && action_ == None)
        refresh(false);
}

// ---- actions ----

void View::beginProgress(const QString& title) {
    // A second action while one is in progress only retitles the existing widget.
    // controlsEnabledRequested(false) is therefore emitted once per run of actions.
    if (progress_) {
        progress_->setTitle(title);
        return;
    }
    emit controlsEnabledRequested(false);
    progress_ = new orvek::qt::gui::widgets::Progress(this, true, title);
    progress_->show();
    connect(progress_, &orvek::qt::gui::widgets::Progress::cancel, this, &View::on_progressWidget_cancel);
    table_->hide();
    // The progress widget replaces the hidden table at splitter position 0, and endAction puts the
    // table back there.
    splitter_->insertWidget(0, progress_);
}

void View::endAction() {
    action_ = None;
    // deleteLater is used because endAction can run from the widget's own cancel signal.
    if (progress_)
        progress_->deleteLater();
    progress_ = nullptr;
    splitter_->insertWidget(0, table_);
    table_->show();
    emit controlsEnabledRequested(true);
}

void View::refresh(bool thenUpdate) {
    // RefreshThenUpdate records that an update was asked for while the package information
    // belonged to another address.
    action_ = thenUpdate ? RefreshThenUpdate : Refresh;
    beginProgress(tr("Refreshing"));
    // An FTP path is relative to the login folder (the robot user's home): "/.packages" is ".packages" there.
    ftpUrl_ = robot::ftpUrl(address_, QStringLiteral("/.packages"));
}

void View::startUpdate(const QStringList& packages) {
    packages_ = packages;
    fileNames_ = table_->fileNames();
    // The stored index bytes are opened read-only. If that fails, the failure is logged, but the
    // action continues and stays in progress.
    QBuffer index(&packagesIndex_);
    if (!index.open(QIODevice::ReadOnly))
        log(LogList::Cancel, tr("Error opening Packages.gz"));
    // No transport sends the index and the package files yet.
}

void View::on_refreshAction_triggered() { refresh(false); }

void View::on_forceUpdateAction_triggered() {
    // Force update skips the check, made in on_updateAction_triggered, of whether the current
    // address has been refreshed.
    action_ = ForceUpdate;
    beginProgress(tr("Force update"));
    startUpdate(table_->selectedPackages());
}

void View::on_updateAction_triggered() {
    // For example, if the address changed after the last read, a refresh is started with
    // thenUpdate and action_ becomes RefreshThenUpdate.
    if (lastRefreshAddress_ != address_) {
        refresh(true);
        return;
    }
    const QStringList updatable = table_->updatablePackages();
    // With nothing to install, the action ends at once. endAction still emits
    // controlsEnabledRequested(true) and puts the table back at position 0.
    if (updatable.isEmpty()) {
        log(LogList::Info, tr("All packages are up to date."));
        endAction();
        return;
    }
    action_ = Update;
    beginProgress(tr("Update"));
    startUpdate(updatable);
}

void View::on_progressWidget_cancel() {
    // telnet_ is cleared first, so the handlers that check it send no further commands to the
    // session.
    dropTelnet();
    QString name;
    switch (action_) {
    case Refresh:
        name = tr("Refresh");
        break;
    case Update:
    // RefreshThenUpdate began from the update action, so it is named Update in the log.
    case RefreshThenUpdate:
        name = tr("Update");
        break;
    case ForceUpdate:
        name = tr("Force update");
        break;
    case None:
        break;
    }
    log(LogList::Warning, tr("%1 action cancel by user").arg(name));
    endAction();
}

void View::on_helpAction_triggered() {
    // Help opens only when a help system exists.
    if (wirebench::HelpSystem::_impl)
        wirebench::HelpSystem::_impl->helpAction(QStringLiteral("update_vantro"))->trigger();
}

// ---- a shell session ----

void View::dropTelnet() {
    // deleteLater is used because dropTelnet runs from the session's own signal, as in
    // on_telnet_packageInfoFinished.
    if (telnet_)
        telnet_->deleteLater();
    telnet_ = nullptr;
}

void View::setTelnet(Telnet* session, PendingCommand pending) {
    // The previous session is deleted at once. A null session only clears telnet_ and stores the
    // pending command.
    delete telnet_.data();
    telnet_ = session;
    pendingCommand_ = pending;
    if (!session)
        return;
    // With the page as parent, the session goes with the page, and the QPointer telnet_ becomes
    // null when the session is deleted.
    session->setParent(this);
    connect(session, &Telnet::loggedIn, this, &View::on_telnet_loggedIn);
    connect(session, &Telnet::message, this, &View::on_telnet_message);
    connect(session, &Telnet::packageInfoFinished, this, &View::on_telnet_packageInfoFinished);
    connect(session, &Telnet::packageInstallFinished, this, &View::on_telnet_packageInstallFinished);
    connect(session, &Telnet::packageRemoveFinished, this, &View::on_telnet_packageRemoveFinished);
    connect(session, &Telnet::promptReceived, this, &View::on_telnet_promptReceived);
    connect(session, &Telnet::openvantro1Started, this, &View::on_telnet_openvantro1Started);
    connect(session, &Telnet::errorMessage, this, &View::on_telnet_errorMessage);
}

void View::on_telnet_loggedIn() { log(LogList::Accept, tr("Logged in")); }

void View::on_telnet_message(const QString& text) {
    // The pending command is sent once, at the first root prompt after it was set. It is then
    // cleared, so later prompts send nothing.
    if (telnet_ && text.contains(QLatin1String(rootPrompt))) {
        switch (pendingCommand_) {
        case PackageInfo:
            telnet_->sendCommand(telnet_->packageInfo(table_->packageNames()));
            break;
        case PackageInstall:
            telnet_->sendCommand(telnet_->packageInstall(packages_));
            break;
        case PackageRemove:
            telnet_->sendCommand(telnet_->packageRemove(packages_));
            break;
        case NoCommand:
            break;
        }
        pendingCommand_ = NoCommand;
    }
    // Each marker found in a message logs its shown text as a new entry, unless the last entry
    // already starts with that text. For example, a run of "Unpacking" lines logs "Unpacking "
    // once, and each later line only adds a dot.
    for (auto it = progressTexts_.cbegin(); it != progressTexts_.cend(); ++it)
        if (text.contains(it.key()) && !logList_->lastText().startsWith(it.value()))
            log(LogList::Accept, it.value() + QLatin1Char(' '));
    // Every message, marker or not, adds a dot to the last entry as a sign of activity.
    logList_->appendToLast(QStringLiteral("."));
}

void View::on_telnet_packageInfoFinished() {
    dropTelnet();
    log(LogList::Info, tr("Telnet session closed."));
}

// The session's commands follow a chain: install, then start the daemons, whose start asks for
// package information again, and the end of that information drops the session.
void View::on_telnet_packageInstallFinished() {
    log(LogList::Info, tr("Installation complete."));
    if (telnet_)
        telnet_->sendCommand(telnet_->startDaemons());
}

// A removal is followed by installing the same packages. pendingCommand_ is cleared so the next
// prompt sends no second command.
void View::on_telnet_packageRemoveFinished() {
    log(LogList::Info, tr("Removed packages."));
    if (telnet_)
        telnet_->sendCommand(telnet_->packageInstall(packages_));
    pendingCommand_ = NoCommand;
}

void View::on_telnet_promptReceived() {}

void View::on_telnet_openvantro1Started() {
    log(LogList::Info, tr("vantro-daemons started."));
    if (telnet_)
        telnet_->sendCommand(telnet_->packageInfo(table_->packageNames()));
}

void View::on_telnet_errorMessage(const QString& text) {
    // A session error ends the running action, but the session itself stays attached.
    log(LogList::Cancel, text);
    endAction();
}

// ---- file transfers ----

void View::on_ftpReply_putFile_started(const QString&) {}

void View::on_ftpReply_putFile_finished(const QString&) {
    // The note is appended to the last log entry rather than logged as a new one.
    logList_->appendToLast(QStringLiteral("  ... ") + tr("finished"));
}

void View::on_ftpReply_finished() {}

void View::on_ftpReply_error(QNetworkReply::NetworkError) {}

} // namespace vanview::updater
