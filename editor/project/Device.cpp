/*
 * Wraps one engine device instance for the editor. It loads the plug-in's widgets for the
 * instance, passes the instance's notifications on to them and to Qt signals, and answers the
 * plug-in's calls for values, properties, actor variants and dynamic inputs and outputs. on_notify
 * can be called on any thread: it reaches the widgets' delegates through queued calls on the
 * device's own thread and emits its signals directly. Each value call branches on the project's
 * mode: in edit mode it asks the instance or pushes an undo command; otherwise it goes through the
 * project's execution access. widgets_ maps a widget kind to its widget and delegate, and retired_
 * keeps the delegates of destroyed widgets until a queued release frees them.
 */
#include <editor/project/Device.h>

#include <editor/Actions.h>
#include <editor/Detail.h>
#include <editor/HelpSystem.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/project/DeviceDialog.h>
#include <editor/project/GlobalVariable.h>
#include <editor/project/Texts.h>
#include <editor/project/actions/DeviceActions.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/VariableDevice.h>
#include <engine/device/plugin/DeviceDelegateImpl.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/VariableAccess.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QCoreApplication>
#include <QPixmap>
#include <QUndoStack>
#include <QVariant>

#include <limits>
#include <mutex>

namespace wirebench {
namespace project {

using lumgen::device::model::DeviceInstance;
using lumgen::device::plugin::DeviceDelegateImpl;
using plugin::gui::VariableKind;
namespace roles = lumgen::observer;
namespace session = lumgen::sim::session;

namespace {

// Xml id of the one device type whose connection turns the program upload action on and off in the
// constructor.
const char* const robotTypeId = "Orvek GmbH Vantro";

// Turns a null C string from the plug-in into an empty string, because std::string cannot be built
// from a null pointer.
std::string text(const char* name) { return name ? std::string(name) : std::string(); }

/// How the run's warnings name the variables of a kind.
const char* kindText(VariableKind kind) {
    // The trailing space lets the warning append the variable's name; a value outside the four
    // kinds falls through to the generic "variable ".
    switch (kind) {
    case VariableKind::Input:
        return "input connector ";
    case VariableKind::Output:
        return "output connector ";
    case VariableKind::StateVariable:
        return "state variable ";
    case VariableKind::ConfigVariable:
        return "configuration variable ";
    }
    return "variable ";
}

// Starts a log message at the given level on the shared log, so callers can stream straight into
// it.
lumutil::Log& log(lumutil::Log::LogMessageVerbosity level) { return lumutil::Log::singleton() << level; }

// Registers the types carried by queued calls and cross-thread signals once per process: a
// function-local static's initializer runs only on the first call, and C++ makes that run
// thread-safe.
void registerDeviceMetaTypes() {
    static const bool registered = [] {
        qRegisterMetaType<DevicePtr>("wirebench::project::DevicePtr");
        qRegisterMetaType<ActorVariantId>("wirebench::project::ActorVariantId");
        qRegisterMetaType<plugin::plugin::DataRole>("plugin::plugin::DataRole");
        qRegisterMetaType<orvek::core::variant::Variant>("orvek::core::variant::Variant");
        return true;
    }();
    (void)registered;
}

} // namespace

// ---- life cycle ----

Device::Device(const DeviceInstancePtr& instance, Owner* project)
    : Plugin(DeviceInstance::getPluginId(instance.get()), DeviceInstance::getPluginInfo(instance.get()),
             util::XmlString(plugin::gui::interfaceEntrySymbol), util::XmlString("dialog")),
      instance_(instance), project_(project) {
    // One walk through the instance and its units for all the roles.
    instance_->registerObserver({roles::DeviceConnected, roles::DeviceDisconnected, roles::DeviceMessage,
                                 roles::DeviceInstanceRenamed, roles::ActorVariantAdded, roles::ActorVariantRemoved,
                                 roles::ActorVariantChanged, roles::ActorVariantUseCount},
                                this);

    // Only a device of the robot type drives the upload action, which stays disabled until that
    // robot reports a connection.
    if (instance_->deviceType() && toQString(instance_->deviceType()->getXmlId()) == QLatin1String(robotTypeId)) {
        // The program upload needs the robot: its action follows the robot's connection. The signals may
        // come on the run thread; the action (and the buttons that show it) is changed on its own thread.
        QAction* upload = Actions::singleton().uploadCurrentProgramAction;
        upload->setEnabled(false);
        // Because the action is the context object, the lambdas run in the action's thread (queued
        // when the signal comes from the run thread), and the connections go away with the action.
        connect(this, &Device::connected, upload, [upload] { upload->setEnabled(true); });
        connect(this, &Device::disconnected, upload, [upload] { upload->setEnabled(false); });
    }

    // Plug-in texts follow each language switch, because translate re-translates the delegate of
    // every widget loaded so far.
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Device::translate);
    translate();
}

// The only way to make a device: the meta types are registered first, so queued arguments and
// signals carrying DevicePtr can be delivered from the first notification on.
DevicePtr Device::create(const DeviceInstancePtr& instance, Owner* project) {
    registerDeviceMetaTypes();
    return DevicePtr(new Device(instance, project));
}

Device::~Device() {
    // No notification may reach a device that is half gone (the run thread may notify at any time).
    instance_->deregisterObserverAllRoles(this);
    // Each widget's destroyed connection is cut before the widget is deleted, so
    // on_widgetDestroyed cannot erase from widgets_ while this loop walks it; the delegate is
    // freed only after its widget.
    for (auto& [kind, entry] : widgets_) {
        disconnect(entry.widget, &QObject::destroyed, this, &Device::on_widgetDestroyed);
        delete entry.widget;
        entry.delegate.reset();
    }
    widgets_.clear();
    // Delegates still waiting for the queued release are freed now, because Qt drops calls still
    // queued for an object that is being destroyed.
    retired_.clear();
    disconnect(this, nullptr, this, nullptr);
    // The instance is released last, after its observer link and the delegates built on it are
    // gone.
    instance_.reset();
    // The plug-in base ends the interface (deinit).
}

util::UniqueId<lumgen::device::model::DeviceType> Device::deviceTypeId() const {
    using Id = lumgen::device::model::DeviceTypeId;
    const auto& type = instance_->deviceType();
    // Device types have no null id; ids count up from 0, so the last number stands for none.
    return type ? type->getId() : Id::fromValue(std::numeric_limits<Id::value_type>::max());
}

QString Device::name() const {
    // The variable container gets a fixed translated name, the "Generic" and "MyFuncBlocks" types
    // get their type's translated name, and any other device shows its instance name.
    if (dynamic_cast<lumgen::device::model::VariableDevice*>(instance_.get()))
        return QCoreApplication::translate("wirebench::project::Device", "Variables");
    if (const auto& type = instance_->deviceType()) {
        const QString xmlId = toQString(type->getXmlId());
        if (xmlId == QLatin1String("Generic") || xmlId == QLatin1String("MyFuncBlocks"))
            return device::DeviceTypeRegistry::singleton().translateForDeviceType(type->getId(), xmlId);
    }
    return toQString(instance_->instanceName());
}

// ---- widgets ----

QWidget* Device::widget(const std::string& kind, bool create) {
    // A device without a type returns null even when a widget of this kind is cached.
    const auto& type = instance_->deviceType();
    if (!type)
        return nullptr;
    // Each kind is loaded once; later calls get the cached widget whether or not create is set.
    const auto cached = widgets_.find(kind);
    if (cached != widgets_.end())
        return cached->second.widget;
    // With create false, or with no plug-in interface loaded, a missing widget stays missing and
    // nothing is cached.
    if (!create || !getInterface())
        return nullptr;

    Entry entry;
    // Each widget gets its own delegate over the instance, with this device as its GUI callback.
    entry.delegate = std::make_unique<DeviceDelegateImpl>(instance_);
    entry.delegate->setGuiCallback(this);
    const std::string xmlId = type->getXmlId().toStdString();
    plugin::gui::DeviceWidget* pluginWidget =
        getInterface()->loadDeviceWidget(xmlId.c_str(), kind.c_str(), *entry.delegate, false);
    // When the plug-in has no widget of this kind, the new delegate is dropped along with entry
    // and nothing is cached, so a later call asks the plug-in again.
    if (!pluginWidget)
        return nullptr;
    // The "dialog" kind is wrapped in a DeviceDialog; the wrapper is then the widget that is
    // cached, returned and watched for destruction.
    entry.widget = kind == "dialog" ? DeviceDialog::create(this, pluginWidget) : pluginWidget;
    entry.delegate->translate();
    // The pointer is taken before entry is moved into the map, so it never depends on the
    // moved-from entry.
    QWidget* result = entry.widget;
    widgets_.emplace(kind, std::move(entry));
    // When the widget is deleted anywhere else, on_widgetDestroyed removes its cache entry, and
    // the next call loads a fresh one.
    connect(result, &QObject::destroyed, this, &Device::on_widgetDestroyed);
    return result;
}

void Device::on_widgetDestroyed(QObject* widget) {
    // The entry is found by widget pointer; a widget that is not cached is ignored.
    for (auto it = widgets_.begin(); it != widgets_.end(); ++it) {
        if (it->second.widget != widget)
            continue;
        // The widget's children may still detach from the delegate while they go: it is freed later.
        retired_.push_back(std::move(it->second.delegate));
        widgets_.erase(it);
        // The release is queued, so the delegate outlives the whole teardown that emitted
        // destroyed; each destroyed widget queues one call, and each call clears all of retired_.
        QMetaObject::invokeMethod(this, "releaseRetiredDelegates", Qt::QueuedConnection);
        return;
    }
}

void Device::releaseRetiredDelegates() { retired_.clear(); }

plugin::gui::DeviceWidget* Device::pluginDialog() {
    // Loads the dialog on demand and returns the plug-in widget inside its wrapper; the result is
    // null when there is no dialog or the widget is not a wrapper.
    auto* wrapper = dynamic_cast<DeviceDialog*>(widget("dialog", true));
    return wrapper ? dynamic_cast<plugin::gui::DeviceWidget*>(wrapper->pluginWidget()) : nullptr;
}

QList<QAction*> Device::libraryActions(const QString& entryName, const QString& entryId, bool deviceEntry) {
    // Devices other than the variable container leave their library entries' actions to their
    // plug-in dialog, with none when it cannot be loaded.
    if (!dynamic_cast<lumgen::device::model::VariableDevice*>(instance_.get())) {
        plugin::gui::DeviceWidget* dialog = pluginDialog();
        return dialog ? dialog->libraryActions(entryName, entryId, deviceEntry) : QList<QAction*>();
    }
    // The container's own entry offers only the action that adds a global variable.
    if (deviceEntry)
        return {project_->addGlobalVariableAction()};
    // A reader or writer entry: the global variable's name followed by " reader" or " writer".
    const QVariant variable = QVariant::fromValue(project_->globalVariable(entryName.left(entryName.size() - 7)));
    // Both actions carry the variable as their data, so their handlers know which variable to
    // remove or rename.
    project_->removeGlobalVariableAction()->setData(variable);
    project_->renameGlobalVariableAction()->setData(variable);
    return {project_->removeGlobalVariableAction(), project_->renameGlobalVariableAction()};
}

void Device::updateGui() {
    for (auto& [kind, entry] : widgets_)
        entry.delegate->flush();
}

// Runs at construction and on every language change, and reaches only widgets already loaded;
// widget translates each new widget's delegate when it loads it.
void Device::translate() {
    for (auto& [kind, entry] : widgets_)
        entry.delegate->translate();
}

// ---- notifications ----

void Device::on_notify(const roles::DataRole& role, roles::Observable*, const Variant& payload) {
    // This may run on the run thread. The delegates are reached through queued calls on the
    // device's thread, while the signals go out at once in the notifying thread, and each
    // connection's type decides where its receivers run.
    switch (role) {
    case roles::DeviceConnected:
        QMetaObject::invokeMethod(this, "on_connected", Qt::QueuedConnection);
        emit connected();
        break;
    case roles::DeviceDisconnected:
        QMetaObject::invokeMethod(this, "on_disconnected", Qt::QueuedConnection);
        emit disconnected();
        break;
    case roles::DeviceMessage: {
        // The payload holds a plug-in data role and a value; both travel as queued arguments,
        // which needs the meta types that create registered.
        const auto [dataRole, value] = detail::anyCastDataRoleMessage(payload);
        QMetaObject::invokeMethod(this, "on_messageReceived", Qt::QueuedConnection,
                                  Q_ARG(plugin::plugin::DataRole, dataRole),
                                  Q_ARG(orvek::core::variant::Variant, value));
        emit messageReceived(dataRole, value);
        break;
    }
    case roles::DeviceInstanceRenamed:
        if (const DevicePtr self = getPtr())
            emit nameChanged(self);
        break;
    case roles::ActorVariantAdded:
    case roles::ActorVariantRemoved:
    case roles::ActorVariantChanged: {
        const ActorVariantId id = detail::anyCastUniqueId(payload);
        const DevicePtr self = getPtr();
        // A null variant id is ignored for all three roles, as is a device for which getPtr gives
        // no pointer.
        if (id == ActorVariantId::null() || !self)
            break;
        if (role == roles::ActorVariantAdded)
            emit variantInserted(self, id);
        else if (role == roles::ActorVariantRemoved)
            emit variantRemoved(self, id);
        else
            emit variantRenamed(self, id);
        break;
    }
    case roles::ActorVariantUseCount:
        if (const DevicePtr self = getPtr())
            emit useCountChanged(self, payload.toInt());
        break;
    default:
        break;
    }
}

// Reached through the queued call from on_notify, so every loaded widget's delegate hears of the
// connection on the device's thread before the note is logged.
void Device::on_connected() {
    for (auto& [kind, entry] : widgets_)
        entry.delegate->connected();
    log(lumutil::Log::Note) << "Connected to device \"" << instance_->instanceName() << "\".\n";
}

void Device::on_disconnected() {
    for (auto& [kind, entry] : widgets_)
        entry.delegate->disconnected();
    log(lumutil::Log::Note) << "Disconnected from device \"" << instance_->instanceName() << "\".\n";
}

// Queued from on_notify like the connection calls; each loaded delegate gets the same role and
// value.
void Device::on_messageReceived(plugin::plugin::DataRole dataRole, orvek::core::variant::Variant value) {
    for (auto& [kind, entry] : widgets_)
        entry.delegate->messageReceived(dataRole, value);
}

// ---- value access ----

bool Device::editing() const { return project_->getMode() == Owner::Mode_Edit; }

// Maps the kind to the instance's lookup, with a null name turned into the empty name; callers
// treat an empty result as an unknown variable.
std::shared_ptr<lumgen::model::Variable> Device::variable(VariableKind kind, const char* name) const {
    const std::string variableName = text(name);
    switch (kind) {
    case VariableKind::Input:
        return instance_->getInput(variableName);
    case VariableKind::Output:
        return instance_->getOutput(variableName);
    case VariableKind::StateVariable:
        return instance_->getStateVar(variableName);
    case VariableKind::ConfigVariable:
        return instance_->getConfigVar(variableName);
    }
    return nullptr;
}

Device::Variant Device::read(VariableKind kind, const char* name) const {
    // In edit mode the instance answers by name. During a run the variable is looked up first, a
    // missing one is warned about, and the value is read through the execution access, or is empty
    // when there is none.
    if (editing()) {
        switch (kind) {
        case VariableKind::Input:
            return instance_->readInput(name);
        case VariableKind::Output:
            return instance_->readOutput(name);
        case VariableKind::StateVariable:
            return instance_->readStateVariable(name);
        case VariableKind::ConfigVariable:
            return instance_->readConfigVariable(name);
        }
        // A value outside the four kinds reads as an empty Variant.
        return Variant();
    }
    const auto found = variable(kind, name);
    if (!found) {
        session::warnMissingRead(kindText(kind), name, {"device", instance_->instanceName()});
        return Variant();
    }
    ExecutionAccess* execution = project_->getExecution();
    return execution ? execution->read(found.get(), instance_.get()) : Variant();
}

void Device::pushValue(VariableKind kind, const char* name, const Variant& value) {
    const auto found = variable(kind, name);
    // In edit mode an unknown variable is warned about and nothing is pushed.
    if (!found) {
        session::warnMissingWrite(kindText(kind), name, {"device", instance_->instanceName()});
        return;
    }
    pushValue(found, value);
}

void Device::pushValue(const std::shared_ptr<lumgen::model::Variable>& variable, const Variant& value) {
    // An unchanged value pushes nothing, so writing the same value again leaves the undo stack
    // alone.
    if (variable->read() == value)
        return;
    // The undo stack gets a command for this one change, so each differing write is undoable on
    // its own unless a transaction groups them.
    project_->push(new actions::SetDeviceVariableValue(instance_, variable, value));
}

void Device::write(VariableKind kind, const char* name, const Variant& value) {
    // In edit mode every kind, inputs included, becomes an undo command.
    if (editing()) {
        pushValue(kind, name, value);
        return;
    }
    // During a run, writes to inputs are dropped without a warning, while outputs, state and
    // configuration variables go to the execution when there is one.
    if (kind == VariableKind::Input)
        return;
    const auto found = variable(kind, name);
    if (!found) {
        session::warnMissingWrite(kindText(kind), name, {"device", instance_->instanceName()});
        return;
    }
    if (ExecutionAccess* execution = project_->getExecution())
        execution->write(found.get(), value, instance_.get());
}

Device::Variant Device::property(VariableKind kind, const char* name, const char* property) const {
    // Follows the same split as read: the instance answers in edit mode, and the execution answers
    // during a run once the variable is found.
    if (editing()) {
        switch (kind) {
        case VariableKind::Input:
            return instance_->getInputProperty(name, property);
        case VariableKind::Output:
            return instance_->getOutputProperty(name, property);
        case VariableKind::StateVariable:
            return instance_->getStateVariableProperty(name, property);
        case VariableKind::ConfigVariable:
            return instance_->getConfigVariableProperty(name, property);
        }
        return Variant();
    }
    const auto found = variable(kind, name);
    if (!found) {
        session::warnMissingGetProperty(kindText(kind), name, property, {"device", instance_->instanceName()});
        return Variant();
    }
    ExecutionAccess* execution = project_->getExecution();
    return execution ? execution->getProperty(found.get(), text(property), instance_.get()) : Variant();
}

bool Device::setProperty(VariableKind kind, const char* name, const char* property, const Variant& value) {
    // Unlike read and write, the variable is looked up, and warned about when missing, in both
    // modes.
    const auto found = variable(kind, name);
    if (!found) {
        session::warnMissingSetProperty(kindText(kind), name, property, {"device", instance_->instanceName()});
        return false;
    }
    if (editing()) {
        // In edit mode the change is an undo command and counts as done; during a run the result
        // is the execution's answer, or false when there is none.
        project_->push(new actions::SetDeviceVariableProperty(instance_, found, text(property), value));
        return true;
    }
    ExecutionAccess* execution = project_->getExecution();
    return execution && execution->setProperty(found.get(), text(property), value, instance_.get());
}

// The per-kind entry points of the plug-in interface, each of which only fixes the kind for the
// shared methods above.
Device::Variant Device::readInput(const char* name) const { return read(VariableKind::Input, name); }
void Device::writeInput(const char* name, const Variant& value) { write(VariableKind::Input, name, value); }
Device::Variant Device::getInputProperty(const char* name, const char* property) const {
    return this->property(VariableKind::Input, name, property);
}
bool Device::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setProperty(VariableKind::Input, name, property, value);
}
Device::Variant Device::readOutput(const char* name) const { return read(VariableKind::Output, name); }
void Device::writeOutput(const char* name, const Variant& value) { write(VariableKind::Output, name, value); }
Device::Variant Device::getOutputProperty(const char* name, const char* property) const {
    return this->property(VariableKind::Output, name, property);
}
bool Device::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setProperty(VariableKind::Output, name, property, value);
}
Device::Variant Device::readStateVariable(const char* name) const { return read(VariableKind::StateVariable, name); }
void Device::writeStateVariable(const char* name, const Variant& value) {
    write(VariableKind::StateVariable, name, value);
}
Device::Variant Device::getStateVariableProperty(const char* name, const char* property) const {
    return this->property(VariableKind::StateVariable, name, property);
}
bool Device::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    return setProperty(VariableKind::StateVariable, name, property, value);
}
Device::Variant Device::readConfigVariable(const char* name) const { return read(VariableKind::ConfigVariable, name); }

void Device::writeConfigVariable(const char* name, const Variant& value) {
    // During a run the value first goes to the execution, silently skipped when there is none or
    // no such variable. In both modes it then becomes an undo command, and an unknown name logs an
    // error there.
    if (!editing()) {
        if (ExecutionAccess* execution = project_->getExecution())
            if (const auto found = variable(VariableKind::ConfigVariable, name))
                execution->write(found.get(), value, instance_.get());
    }
    // The configuration is the project's: a run's change of it is kept, and undoable.
    const auto found = variable(VariableKind::ConfigVariable, name);
    if (!found) {
        log(lumutil::Log::Error) << "Config variable with name \"" << text(name) << "\" is not defined\n";
        return;
    }
    pushValue(found, value);
}

Device::Variant Device::getConfigVariableProperty(const char* name, const char* property) const {
    return this->property(VariableKind::ConfigVariable, name, property);
}
bool Device::setConfigVariableProperty(const char* name, const char* property, const Variant& value) {
    return setProperty(VariableKind::ConfigVariable, name, property, value);
}

// An empty name gets a default made from the device's name, for example "Device Variables: plugin
// transaction" for the variable container.
void Device::beginTransaction(const QString& name) {
    project_->beginUndoMacro(nullptr, name.isEmpty() ? QStringLiteral("Device ") + this->name() +
                                                           QStringLiteral(": plugin transaction")
                                                     : name);
}

// Closes the undo macro opened by beginTransaction, so every begin needs a matching end.
void Device::endTransaction() { project_->endUndoMacro(nullptr, true); }

void Device::setValueChangedAsync() {}

// ---- texts and files ----

QString Device::trans(const QString& text) const {
    // A device without a type passes the out-of-range id that deviceTypeId returns for none.
    return device::DeviceTypeRegistry::singleton().translateForDeviceType(deviceTypeId(), text);
}

QAction* Device::helpAction(const QString& context) const {
    // Without a help system there is no help action.
    if (!HelpSystem::_impl)
        return nullptr;
    // Help keys read "<type xml id>/dialog", with "/<context>" appended when a context is given,
    // for example "Generic/dialog/settings".
    QString key = device::DeviceTypeRegistry::singleton().deviceTypeXmlId(instance_.get()) + QStringLiteral("/dialog");
    if (!context.isEmpty())
        key += QLatin1Char('/') + context;
    return HelpSystem::_impl->helpAction(key);
}

QIcon Device::icon() const {
    const auto& type = instance_->deviceType();
    if (!type)
        return QIcon();
    // The icon file lies relative to the type's directory; a missing or unreadable file gives an
    // empty icon.
    const QPixmap pixmap(QString::fromStdString((type->getDirectory() / type->guiInfo().iconFile).string()));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QString Device::currentLanguage() const {
    return orvek::qt::translation::Manager::singleton().currentLanguageString();
}

QString Device::basePath() const {
    const auto info = DeviceInstance::getPluginInfo(instance_.get());
    // The plug-in's directory, or an empty string when the instance has no plug-in info.
    return info ? QString::fromStdString(info->getDirectory()) : QString();
}

// ---- the device itself ----

Device::Variant Device::simulationDirectExec(const Variant& key, const Variant& value) {
    // Passed to the instance unchanged, in either mode.
    return instance_->simulationDirectExec(key, value);
}

bool Device::isConnected() const { return instance_->isConnected(); }

bool Device::isExecutionRunning() const {
    const ExecutionAccess* execution = project_->getExecution();
    // Any state other than Terminated counts as running; a project with no execution is not
    // running.
    return execution && execution->getState() != lumgen::sim::ExecutionState::Terminated;
}

// Structural changes call this first: during a run they log one error and are refused.
bool Device::refusedWhileRunning() const {
    if (!isExecutionRunning())
        return false;
    log(lumutil::Log::Error) << "This is not permitted when the program is running!\n";
    return true;
}

bool Device::pushDeviceCommand(QUndoCommand* command) {
    // Takes ownership of the command: it is deleted here when push throws, so callers pass a fresh
    // command and never use it afterwards.
    try {
        return project_->push(command);
    } catch (const util::Exception& error) {
        // The first redo failed: the stack did not take the command.
        delete command;
        log(lumutil::Log::Error) << error.getMessage() << '\n';
        return false;
    }
}

bool Device::addActorVariant(const char* name, const char* unitType, bool showDisplayName, bool allowRename,
                             const char* actorName, const char* displayName) {
    if (refusedWhileRunning())
        return false;
    // Plug-in strings are read as Latin-1 for this and the other structural commands.
    return pushDeviceCommand(new actions::AddDeviceDynamicActorVariant(
        getPtr(), QString::fromLatin1(name), QString::fromLatin1(unitType), showDisplayName, allowRename,
        QString::fromLatin1(actorName), QString::fromLatin1(displayName)));
}

void Device::removeActorVariant(const char* name) {
    // Refused during a run, and otherwise undoable, like adding.
    if (!refusedWhileRunning())
        pushDeviceCommand(new actions::RemoveDeviceDynamicActorVariant(getPtr(), QString::fromLatin1(name)));
}

void Device::setActorVariantDisplayName(const char* name, const char* displayName, bool undoable) {
    // With undoable true the change is a command on the undo stack; with undoable false the
    // instance is changed directly and a failure is only logged. Neither path is refused during a
    // run.
    if (undoable) {
        pushDeviceCommand(new actions::SetDeviceDynamicActorVariantDisplayName(getPtr(), QString::fromLatin1(name),
                                                                               QString::fromLatin1(displayName)));
        return;
    }
    try {
        instance_->setDynamicActorVariantDisplayName(util::XmlString(text(name)), util::XmlString(text(displayName)),
                                                     nullptr);
    } catch (const util::Exception& error) {
        log(lumutil::Log::Error) << error.getMessage() << '\n';
    }
}

// Queries about variants and their use are answered by the instance directly, in either mode.
bool Device::hasActorVariant(const char* name) const { return instance_->hasActorVariant(name); }

void Device::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    instance_->getActorVariants(names, unitTypes, count);
}

int Device::getActorVariantGlobalUseCount(const char* name) const {
    return instance_->getActorVariantGlobalUseCount(name);
}

bool Device::addInput(const char* name, const char* type) {
    if (refusedWhileRunning())
        return false;
    // Dynamic inputs and outputs use the same undo commands, told apart by DeviceInstance::Input
    // or DeviceInstance::Output.
    return pushDeviceCommand(new actions::AddDeviceDynamicVariable(getPtr(), QString::fromLatin1(name),
                                                                   QString::fromLatin1(type), DeviceInstance::Input));
}

void Device::removeInput(const char* name) {
    if (!refusedWhileRunning())
        pushDeviceCommand(
            new actions::RemoveDeviceDynamicVariable(getPtr(), QString::fromLatin1(name), DeviceInstance::Input));
}

// A rename is a single undo command and is refused during a run, like adding and removing.
void Device::renameInput(const char* oldName, const char* newName) {
    if (!refusedWhileRunning())
        pushDeviceCommand(new actions::RenameDeviceDynamicVariable(getPtr(), QString::fromLatin1(oldName),
                                                                   QString::fromLatin1(newName),
                                                                   DeviceInstance::Input));
}

bool Device::hasInput(const char* name) const { return instance_->hasInput(name); }

void Device::getInputs(char*** names, int* count) const { instance_->getInputs(names, count); }

// Mirrors addInput with DeviceInstance::Output as the direction.
bool Device::addOutput(const char* name, const char* type) {
    if (refusedWhileRunning())
        return false;
    return pushDeviceCommand(new actions::AddDeviceDynamicVariable(getPtr(), QString::fromLatin1(name),
                                                                   QString::fromLatin1(type), DeviceInstance::Output));
}

void Device::removeOutput(const char* name) {
    if (!refusedWhileRunning())
        pushDeviceCommand(
            new actions::RemoveDeviceDynamicVariable(getPtr(), QString::fromLatin1(name), DeviceInstance::Output));
}

// Mirrors renameInput for outputs; it is refused during a run and otherwise undoable.
void Device::renameOutput(const char* oldName, const char* newName) {
    if (!refusedWhileRunning())
        pushDeviceCommand(new actions::RenameDeviceDynamicVariable(getPtr(), QString::fromLatin1(oldName),
                                                                   QString::fromLatin1(newName),
                                                                   DeviceInstance::Output));
}

// Queries about outputs go straight to the instance, also during a run.
bool Device::hasOutput(const char* name) const { return instance_->hasOutput(name); }

void Device::getOutputs(char*** names, int* count) const { instance_->getOutputs(names, count); }

} // namespace project
} // namespace wirebench
