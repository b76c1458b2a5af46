/*
 * Drives the upload page. The refresh and upload actions compose an FTP address (and, for upload,
 * the project bytes) and show a progress widget. runProgram and createTelnet start a shell session
 * whose signals feed the log, the variable table and the version check. The disabled actions, the
 * progress widget and the session make one busy state: setActionsEnabled(false) and
 * setProgressTitle begin it, and endSession ends it after a cancel, a session error, an
 * interpreter stop or an out-of-date interpreter. progressTexts_ is built again on each language
 * change and maps the interpreter's English output to the lines shown in the log.
 */
#include <app/robottasks/UploadView.h>

#include <app/robottasks/LogList.h>
#include <app/robottasks/Resources.h>
#include <app/robottasks/Robot.h>
#include <app/robottasks/RobotLocalValues.h>
#include <app/robottasks/UploadDebug.h>
#include <app/updates/Telnet.h>

#include <editor/HelpSystem.h>
#include <editor/project/Device.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>

#include <orvek/qt/MessageBox.h>
#include <orvek/qt/gui/widgets/Progress.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QBuffer>
#include <QDebug>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>
#include <map>
#include <string>

namespace vanview::uploader {

namespace {

using wirebench::project::DevicePtr;

/// The type id of a device; empty when it has none.
std::string typeOf(const DevicePtr& device) {
    // The device instance and its type can each be null; either case gives the empty id that
    // checkDevices skips.
    const auto& instance = device->deviceInstance();
    return instance && instance->deviceType() ? instance->deviceType()->getXmlId().toStdString() : std::string();
}

/// The progress lines of the robot-side interpreter, in English.
const char* const progressLines[] = {
    QT_TRANSLATE_NOOP("vanview::uploader::View", "Loading types"),
    QT_TRANSLATE_NOOP("vanview::uploader::View", "Loading actor types"),
    QT_TRANSLATE_NOOP("vanview::uploader::View", "Loading devices"),
    QT_TRANSLATE_NOOP("vanview::uploader::View", "Loading project"),
    QT_TRANSLATE_NOOP("vanview::uploader::View", "Successfully connected to all devices"),
    QT_TRANSLATE_NOOP("vanview::uploader::View", "Starting program"),
    QT_TRANSLATE_NOOP("vanview::uploader::View", "Disconnecting devices")};

} // namespace

// splitter_ and debugTable_ get no parent here; they become children when added to the vertical
// splitter and to splitter_ below.
View::View(QAction* pageAction, QWidget* parent)
    : QWidget(parent), pageAction_(pageAction), logList_(new LogList(this)), uploadAction_(new QAction(this)),
      refreshAction_(new QAction(this)), helpAction_(new QAction(this)), remoteDirectory_(QLatin1String(robot::home)),
      splitter_(new QSplitter(Qt::Horizontal)), debugTable_(new Debug) {
    initRobotTaskResources();
    uploadAction_->setIcon(QIcon(QStringLiteral(":/images/application_go.png")));
    refreshAction_->setIcon(QIcon(QStringLiteral(":/images/page_refresh.png")));
    helpAction_->setIcon(QIcon(QStringLiteral(":/images/help.png")));

    auto* tools = new QToolBar(QStringLiteral("Tools"), this);
    tools->addAction(refreshAction_);
    tools->addAction(uploadAction_);
    tools->addAction(helpAction_);
    splitter_->addWidget(debugTable_);
    auto* vertical = new QSplitter(Qt::Vertical, this);
    vertical->addWidget(splitter_);
    vertical->addWidget(logList_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(vertical, 1);

    connect(uploadAction_, &QAction::triggered, this, &View::on_uploadAction_triggered);
    connect(refreshAction_, &QAction::triggered, this, &View::on_refreshAction_triggered);
    connect(helpAction_, &QAction::triggered, this, &View::on_helpAction_triggered);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &View::translate);
    translate();
}

View::~View() = default;

void View::translate() {
    uploadAction_->setToolTip(tr("Upload current project"));
    refreshAction_->setToolTip(tr("Refresh FTP view"));
    helpAction_->setToolTip(tr("Help"));
    // The map is cleared first so it holds only the current language's texts. The keys stay the
    // English lines, because on_telnet_message searches the interpreter output for them.
    progressTexts_.clear();
    for (const char* line : progressLines)
        progressTexts_.insert(QString::fromLatin1(line), tr(line));
}

void View::log(int level, const QString& text) { logList_->addMessage({level, text}); }

void View::setActionsEnabled(bool enabled) {
    uploadAction_->setEnabled(enabled);
    refreshAction_->setEnabled(enabled);
}

void View::endSession() {
    // deleteLater is used because endSession runs from the session's own signals and from the
    // progress widget's cancel. The QPointer fields are set to null so that telnet() and
    // progress() return null at once.
    if (telnet_)
        telnet_->deleteLater();
    telnet_ = nullptr;
    if (progress_)
        progress_->deleteLater();
    progress_ = nullptr;
    setActionsEnabled(true);
}

// ---- the robot's address ----

void View::on_invalidIPAddress(const QString& address) { log(LogList::Warning, tr("Invalid IP address: %1").arg(address)); }

void View::on_ipAddressChanged(const QString& address) {
    // A repeated address keeps the current remote directory; a new one sets it back to the robot's
    // home.
    if (address == address_)
        return;
    address_ = address;
    remoteDirectory_ = QLatin1String(robot::home);
    log(LogList::Accept, tr("New IP address: %1").arg(address));
    // There is no refresh while the page is hidden; showEvent starts one later because
    // refreshedAddress_ then differs from address_.
    if (isVisible() && !telnet_)
        on_refreshAction_triggered();
}

void View::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (pageAction_)
        pageAction_->setChecked(true);
    // While refreshedAddress_ is empty, any non-empty address differs from it, so each show with
    // no session running starts a refresh.
    if (refreshedAddress_ != address_ && !telnet_)
        on_refreshAction_triggered();
}

// ---- refresh and upload ----

void View::on_refreshAction_triggered() {
    // A reply left from an earlier refresh is dropped before the new address is composed.
    if (ftpReply_)
        ftpReply_->deleteLater();
    ftpReply_ = nullptr;
    setActionsEnabled(false);
    // The directory must lie under the home folder, slash included. With home H, "H/proj" stays,
    // while "H" itself or "Hx/proj" becomes "H/".
    const QString homeFolder = QLatin1String(robot::home) + QLatin1Char('/');
    if (!remoteDirectory_.startsWith(homeFolder))
        remoteDirectory_ = homeFolder;
    ftpUrl_ = robot::ftpUrl(address_, remoteDirectory_);
    setProgressTitle(tr("Refreshing"));
}

QString View::checkDevices(const wirebench::project::Project& project) {
    // Each count is how many more devices of that type may still come; 0 allows none. E.g. with
    // two robots, the first takes 1 down to 0 and the second finds 0 and sets failure.
    std::map<std::string, int> allowances = {
        {robot::vantroType, 1}, {robot::localCameraType, 1}, {robot::joystickType, 1}, {robot::opcClientType, 0}};
    QString failure;
    for (const DevicePtr& device : project.devices()) {
        const std::string type = typeOf(device);
        if (type.empty() || type == robot::genericType)
            continue;
        const auto allowance = allowances.find(type);
        // Types that are not in the map are not limited.
        if (allowance == allowances.end())
            continue;
        // failure is overwritten, not appended, so the last unsuitable device is the one named;
        // the loop goes on, so every device is counted.
        if (allowance->second == 0)
            failure = tr("Please remove %1 from the current project.").arg(device->name());
        else
            --allowance->second;
    }
    return failure;
}

void View::on_uploadAction_triggered() {
    wirebench::project::Project* project = wirebench::project::Manager::singleton().activeProject();
    if (!project)
        return;
    const QString failure = checkDevices(*project);
    if (!failure.isEmpty()) {
        orvek::qt::MessageBox::information(this, tr("Improper device configuration"), failure);
        return;
    }
    try {
        QList<RobotLocalValues::Instance> instances;
        for (const DevicePtr& device : project->devices())
            instances.append(device->deviceInstance());
        // saveToMem has to run while robotLocal exists, so that the saved bytes carry the
        // robot-side values it set.
        const RobotLocalValues robotLocal(instances);
        projectData_ = project->saveToMem();
    } catch (const std::exception& error) { // the user's action is the boundary
        log(LogList::Cancel, tr("The project cannot be prepared: %1").arg(QString::fromLocal8Bit(error.what())));
        return;
    } // either way the project on the PC has its own values again

    QString fileName = project->fileInfo().fileName();
    // A project that was never saved has no file name, so the upload uses "Unnamed.tbpx".
    if (fileName.isEmpty())
        fileName = QStringLiteral("Unnamed.tbpx");
    ftpUrl_ = robot::ftpUrl(address_, QStringLiteral("%1/%2").arg(remoteDirectory_, fileName));

    auto* buffer = new QBuffer(&projectData_, this);
    // The page becomes busy only when the buffer opens; otherwise the actions and the progress
    // widget stay as they were.
    if (buffer->open(QIODevice::ReadOnly)) {
        setActionsEnabled(false);
        setProgressTitle(tr("Upload %1").arg(fileName));
    }
    // No transport sends the bytes yet: the read buffer goes again at once.
    delete buffer;
}

void View::setProgressTitle(const QString& title) {
    // An existing widget is reused, so an upload after a refresh changes the title of the same
    // widget instead of adding a second one.
    if (progress_) {
        progress_->setTitle(title);
        return;
    }
    progress_ = new orvek::qt::gui::widgets::Progress(this, true, title);
    progress_->show();
    connect(progress_, &orvek::qt::gui::widgets::Progress::cancel, this, &View::on_progressWidget_cancel);
    // At index 0 the progress widget sits left of the variable table in the horizontal splitter.
    splitter_->insertWidget(0, progress_);
}

void View::on_progressWidget_cancel() {
    log(LogList::Warning, tr("Current action terminated"));
    endSession();
}

void View::on_helpAction_triggered() {
    // When _impl is null, the click does nothing.
    if (wirebench::HelpSystem::_impl)
        wirebench::HelpSystem::_impl->helpAction(QStringLiteral("upload_project"))->trigger();
}

// ---- remote runs ----

QString View::remoteRunCommand(const QString& path) {
    // Reads the same key and default (500) that the options page writes; 0 is passed on as 0. E.g.
    // an interval of 500 gives "--global-variable-output-interval 500 -f " followed by the quoted
    // path.
    const int interval = QSettings().value(QStringLiteral("remote-execution-debug-interval"), 500).toInt();
    return QStringLiteral("sudo /usr/bin/vanview_interpreter --global-variable-output-interval %1 -f %2")
        .arg(interval)
        .arg(Telnet::shellQuote(path));
}

void View::runProgram(const QString& path) {
    if (wirebench::project::Project* project = wirebench::project::Manager::singleton().activeProject()) {
        for (const DevicePtr& device : project->devices()) {
            // Only robot devices whose configured "ipAddress" is the same host as address_, as
            // robot::sameHost judges, are disconnected; the project's other devices keep their
            // connections.
            if (typeOf(device) != robot::vantroType)
                continue;
            const auto& instance = device->deviceInstance();
            if (robot::sameHost(QString::fromStdString(instance->readConfigVariable("ipAddress").toString()), address_))
                instance->disconnect();
        }
    }
    // An empty path still disconnects the devices but starts no session.
    if (!path.isEmpty())
        createTelnet(path);
}

void View::createTelnet(const QString& path) {
    qDebug().noquote() << "createTelnet " + path;
    // Any earlier session is destroyed at once, so none of its signals reach this run's slots.
    delete telnet_.data();
    telnet_ = new Telnet(this, false);
    connect(telnet_, &Telnet::loggedIn, this, &View::on_telnet_loggedIn);
    connect(telnet_, &Telnet::errorMessage, this, &View::on_telnet_errorMessage);
    connect(telnet_, &Telnet::message, this, &View::on_telnet_message);
    connect(telnet_, &Telnet::globalVariableReceived, this, &View::on_telnet_globalVariableReceived);
    connect(telnet_, &Telnet::interpreterVersionReceived, this, &View::on_telnet_interpreterVersionReceived);
    connect(telnet_, &Telnet::interpreterStopped, this, &View::on_telnet_interpreterStopped);
    // The command is composed before login and sent only in on_telnet_loggedIn, so the interval
    // setting is read when the session starts.
    remoteCommand_ = remoteRunCommand(path);
    telnet_->startLoginTimer();
    // The title shows only what follows the last slash, e.g. "/home/r/a.tbpx" gives "a.tbpx". A
    // path with no slash stays whole, because lastIndexOf gives -1 and mid(0) returns the full
    // string.
    setProgressTitle(tr("Execute %1").arg(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)));
    log(LogList::Info, tr("Telnet session started"));
    setActionsEnabled(false);
    // Emptying the table here drops any earlier run's variables before this run's values arrive.
    debugTable_->clear();
}

void View::on_telnet_loggedIn() {
    log(LogList::Accept, tr("Logged in."));
    // telnet_ is a QPointer and may be null here; the command is then not sent.
    if (telnet_)
        telnet_->sendCommand(remoteCommand_);
}

void View::on_telnet_errorMessage(const QString& text) {
    log(LogList::Cancel, text);
    endSession();
}

void View::on_telnet_message(const QString& text) {
    // Each English progress line found in the text logs its translation, unless the last log line
    // already starts with it, so repeated output adds no duplicate entry. The trailing space keeps
    // the entry apart from the dots appended after it.
    for (auto it = progressTexts_.cbegin(); it != progressTexts_.cend(); ++it)
        if (text.contains(it.key()) && !logList_->lastText().startsWith(it.value()))
            log(LogList::Accept, it.value() + QLatin1Char(' '));
    logList_->appendToLast(QStringLiteral("."));
}

void View::on_telnet_globalVariableReceived(const QString& name, const QString& value) {
    debugTable_->setValue(name, value);
}

// E.g. 3.0.14 is out of date, while 3.0.15 and later are not.
bool View::isOutOfDate(const orvek::core::Version& version) { return version < orvek::core::Version(3, 0, 15); }

void View::on_telnet_interpreterVersionReceived(const orvek::core::Version& version) {
    log(LogList::Info, tr("Interpreter version %1").arg(QString::fromStdString(version.toString())));
    if (!isOutOfDate(version))
        return;
    log(LogList::Cancel, tr("Interpreter out of date."));
    // With the setting on, the run goes on and only the log line above marks the old version.
    if (QSettings().value(QStringLiteral("ignoreInterpreterOutOfDate"), false).toBool())
        return;
    // The session ends before the modal box opens, so the run stops while the warning is shown.
    endSession();
    orvek::qt::MessageBox::warning(this, tr("Vantro View Interpreter"),
                                   tr("Interpreter is out of date. Please update vanview%1 package.").arg(4));
}

void View::on_telnet_interpreterStopped() {
    log(LogList::Cancel, tr("Interpreter stopped."));
    endSession();
}

// ---- for a directory view and a transfer, which do not exist yet ----

void View::on_ftpView_dirClicked(const QUrl& url) {
    // The fully decoded path becomes the new directory, and the refresh then checks that it lies
    // under the home folder.
    remoteDirectory_ = url.path(QUrl::FullyDecoded);
    on_refreshAction_triggered();
}

void View::on_ftpView_programClicked(const QUrl& url) { runProgram(url.path(QUrl::FullyDecoded)); }

void View::on_ftpReply_finished() {}

void View::on_ftpReply_error(QNetworkReply::NetworkError) {
    // Only a live reply ends the session; an error arriving after ftpReply_ was dropped is
    // ignored.
    if (!ftpReply_)
        return;
    setActionsEnabled(true);
    endSession();
}

} // namespace vanview::uploader
