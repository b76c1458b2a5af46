/*
 * Keeps the editor's list of open projects in a lazily made singleton and tracks the active
 * project and device. It forwards each project's signals under the manager's own names and keeps
 * the save actions in step with the active project. Projects enter only through addProject, which
 * also makes them active, and leave through on_project_destroyed when they are deleted. The upload
 * finds a robot device in the active project, gzip-compresses the project serialized to memory and
 * asks the device for the robot's HTTP address. It then PUTs a JSON body there; the manager's
 * finished signal and each reply's error signal log the outcome.
 */
#include <editor/project/Manager.h>

#include <editor/Actions.h>
#include <editor/project/Device.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/model/ProjectFile.h>

#include <lumutil/Log.h>
#include <orvek/core/ByteArray.h>

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>
#include <QtDebug>

namespace wirebench {
namespace project {

using lumutil::Log;
using orvek::core::variant::Variant;

namespace {

// singleton and done share this one pointer; done resets it to null so a later singleton call
// builds a fresh manager.
Manager*& instance() {
    static Manager* manager = nullptr;
    return manager;
}

/// The device type of the robot, whose devices answer the upload's question for the robot's address.
const util::XmlString robotType("Orvek GmbH Vantro");

} // namespace

// The network manager is a child of this object and is deleted with it; the one finished
// connection serves every upload.
Manager::Manager() : netManager_(new QNetworkAccessManager(this)) {
    connect(netManager_, &QNetworkAccessManager::finished, this, &Manager::on_netManager_finished);
}

Manager::~Manager() {
    // The projects go first, while the manager still hears their destruction.
    const QList<Project*> projects = projects_;
    for (Project* project : projects)
        delete project;
}

Manager& Manager::singleton() {
    Manager*& manager = instance();
    if (!manager)
        manager = new Manager();
    return *manager;
}

void Manager::done() {
    // Deleting a null pointer does nothing, so calling done before singleton is harmless.
    delete instance();
    instance() = nullptr;
}

void Manager::init() { updateActions(); }

// ---- projects ----

Project* Manager::createNewProject() {
    auto* project = new Project(this);
    project->createPlainProject();
    addProject(project);
    return project;
}

Project* Manager::createProjectFromFile(const QFileInfo& file, Project::TabMap* tabs, int* activeTab) {
    auto* project = new Project(this);
    // On a failed load the project was never appended, so projects_ and the active project stay
    // untouched.
    if (!project->createExistingProject(file, tabs, activeTab)) {
        // Not announced yet: its destruction is no news to anyone.
        disconnect(project, nullptr, this, nullptr);
        delete project;
        return nullptr;
    }
    addProject(project);
    return project;
}

void Manager::addProject(Project* project) {
    // Unlike setActiveProject, this neither clears the active device nor updates the save actions.
    activeProject_ = project;
    projects_.append(project);
    connect(project, &Project::destroyed, this, &Manager::on_project_destroyed);
    connect(project, &Project::projectWasModified, this, &Manager::on_project_wasModified);
    connect(project, &Project::deviceAdded, this, &Manager::on_project_deviceAdded);
    connect(project, &Project::deviceRemoved, this, &Manager::on_project_deviceRemoved);
    connect(project, &Project::displayNameChanged, this, &Manager::on_project_displayNameChanged);
    // The last three connections forward signal to signal; projectWasModified reaches both the
    // slot and the manager's own signal.
    connect(project, &Project::activeProgramChanged, this, &Manager::activeProgramChanged);
    connect(project, &Project::projectWasModified, this, &Manager::projectWasModified);
    connect(project, &Project::deviceNameChanged, this, &Manager::deviceNameChanged);
    emit projectAdded(project);
    emit activeProjectChanged(project);
}

void Manager::setActiveProject(Project* project) {
    activeProject_ = project;
    emit activeProjectChanged(project);
    activeDevice_ = nullptr;
    emit activeDeviceChanged(nullptr);
    updateActions();
}

void Manager::setActiveDevice(Device* device) {
    activeDevice_ = device;
    emit activeDeviceChanged(device);
}

void Manager::terminateExecutions() {
    for (Project* project : projects_)
        project->terminateAction()->trigger();
}

void Manager::updateActions() {
    Actions& actions = Actions::singleton();
    actions.saveAction->setEnabled(activeProject_ && activeProject_->isModified());
    actions.saveAsAction->setEnabled(activeProject_ != nullptr);
}

void Manager::on_project_destroyed(Project* project) {
    qDebug().noquote() << "on_project_destroyed " + project->displayName();
    // removeOne drops the first match, and addProject appends each project once.
    projects_.removeOne(project);
    if (project == activeProject_) {
        activeProject_ = nullptr;
        emit activeProjectChanged(nullptr);
        activeDevice_ = nullptr;
        emit activeDeviceChanged(nullptr);
        updateActions();
    }
    // projectRemove is emitted for every destroyed project, active or not, after the active state
    // has been cleared.
    emit projectRemove(project);
}

void Manager::on_project_wasModified(Project* project) {
    if (project == activeProject_)
        updateActions();
}

void Manager::on_project_deviceAdded(Device* device, Project* project) { emit projectDeviceAdded(device, project); }

void Manager::on_project_deviceRemoved(Device* device, Project* project) {
    emit projectDeviceRemoved(device, project);
}

void Manager::on_project_displayNameChanged(const QString& name, Project* project) {
    emit projectDisplayNameChanged(name, project);
}

// ---- the upload ----

QString Manager::uploadName(const QString& displayName) {
    // For example, "demo.proj" gives "demo" plus the suffix and "a.b.c" gives "a.b" plus the
    // suffix. ".hidden" has its dot at 0, so the whole name is kept and the suffix appended.
    const int dot = displayName.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? displayName.left(dot) : displayName) + QLatin1String(lumgen::model::ProjectFile::COMPRESSED_SUFFIX);
}

QByteArray Manager::uploadBody(const QString& name, const QByteArray& compressed) {
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("size"), static_cast<qint64>(compressed.size()));
    // Base64 lets the gzip bytes travel in a JSON string; "size" is the compressed byte count, not
    // the Base64 length.
    body.insert(QStringLiteral("data"), QString::fromLatin1(compressed.toBase64()));
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

void Manager::on_uploadCurrentProgram_triggered() {
    if (!activeProject_)
        return;
    DevicePtr robot;
    // Only the first device whose type id matches robotType is used, and devices without a type
    // are skipped.
    for (const DevicePtr& device : activeProject_->devices()) {
        const auto& type = device->deviceInstance()->deviceType();
        if (type && type->getXmlId() == robotType) {
            robot = device;
            break;
        }
    }
    if (!robot)
        return;
    const std::string document = activeProject_->saveToMem().toStdString();
    const QByteArray compressed = QByteArray::fromStdString(lumgen::model::ProjectFile::gzipCompress(document));
    // A non-string answer leaves address null, and the URL's host part is then empty.
    const Variant answer =
        robot->simulationDirectExec(Variant(std::string("GET_HTTP_ADDRESS")), Variant(orvek::core::ByteArray()));
    const std::string* address = answer.get<std::string>();
    const QString name = uploadName(activeProject_->displayName());
    const QUrl url(QStringLiteral("http://%1/data/uploadProgram").arg(address ? QString::fromStdString(*address) : QString()));
    QNetworkReply* reply = netManager_->put(QNetworkRequest(url), uploadBody(name, compressed));
    // Errors are connected per reply so on_netManager_error can find the URL through sender();
    // finished arrives through the manager for every reply.
    connect(reply, &QNetworkReply::errorOccurred, this, &Manager::on_netManager_error);
    Log::singleton() << "Uploading " << name.toStdString() << " with " << compressed.size() << " bytes to "
                     << url.toString().toStdString() << '\n';
}

void Manager::on_netManager_finished(QNetworkReply* reply) {
    QJsonParseError error{};
    // An answer that is not valid JSON logs nothing; valid JSON without "message" logs an empty
    // line.
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error == QJsonParseError::NoError)
        Log::singleton() << answer.object().value(QStringLiteral("message")).toString().toLatin1().toStdString()
                         << '\n';
    // deleteLater is used because the reply is still in use while its finished signal is being
    // delivered.
    reply->deleteLater();
}

void Manager::on_netManager_error(QNetworkReply::NetworkError code) {
    // sender() is the reply when the error came through the per-reply connection; otherwise only
    // the numeric code is logged.
    if (auto* reply = qobject_cast<QNetworkReply*>(sender())) {
        Log::singleton() << Log::Error << "Error uploading to " << reply->url().toString().toLatin1().toStdString()
                         << " : " << reply->errorString().toLatin1().toStdString() << '\n';
        return;
    }
    Log::singleton() << Log::Error << "NetworkManager " << static_cast<int>(code) << '\n';
}

} // namespace project
} // namespace wirebench
