/*
 * Implements the editor project's life cycle and its run-state handling. The constructor makes the
 * undo stack and the undo, redo, execution and global-variable actions, wires them to the
 * project's slots, and primes them through the Terminated case of on_executionStateChanged. Every
 * later run-state change goes through that same state table, which enables the actions, switches
 * the mode with setMode and re-applies the undo permission. The mode and the last-run flag are
 * atomics, so setMode and setLastRunShown may run on another thread, and runValueKept queues its
 * announcement back to the project's thread. The destructor ends a run first and releases the
 * project's parts before the engine project.
 */
#include <editor/project/Project.h>

#include <editor/device/DeviceTypeRegistry.h>
#include <editor/project/Execution.h>
#include <editor/project/Texts.h>
#include <editor/project/ViewAccess.h>
#include <editor/project/settings/Skill.h>
#include <editor/sdf/model/Model.h>
#include <editor/sfc/model/Model.h>

#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <lumutil/XTime.h>
#include <orvek/qt/UndoAction.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QIcon>
#include <QSettings>
#include <QThread>
#include <QUndoStack>
#include <QtDebug>

namespace wirebench {
namespace project {

namespace roles = lumgen::observer;
using lumgen::sim::ExecutionState;

namespace {

// The static local's initializer runs once per process, so every constructor may call this. Mode_t
// is registered under both the Owner and the Project spelling, so queued signals naming either
// type can be delivered.
void registerProjectMetaTypes() {
    static const bool registered = [] {
        qRegisterMetaType<Owner::Mode_t>("wirebench::project::Owner::Mode_t");
        qRegisterMetaType<Owner::Mode_t>("wirebench::project::Project::Mode_t");
        qRegisterMetaType<ProgramPtr>("wirebench::project::ProgramPtr");
        qRegisterMetaType<ExecutionState::State_t>("lumgen::sim::ExecutionState::State_t");
        return true;
    }();
    (void)registered;
}

} // namespace

// ---- life cycle ----

Project::Project(QObject* parent)
    : QObject(parent), passwordValidated_(false), undoStack_(new QUndoStack(this)),
      executionMode_(lumutil::ExecutionMode_Simulation), mode_(Mode_Edit), executionState_(ExecutionState::Terminated),
      startMode_(Mode_Run), startAll_(true), layoutModified_(false), stopRequested_(false), empty_(true), view_(nullptr), skill_(nullptr),
      undoDisabled_(0), followActiveProgram_(false) {
    registerProjectMetaTypes();
    // The undo and redo actions follow the stack through the helper; only their icons are set
    // here.
    undoAction_ = orvek::qt::UndoAction::createUndoAction(undoStack_, this);
    undoAction_->setIcon(QIcon(QStringLiteral(":/wirebench_lib/icons/undo16.png")));
    redoAction_ = orvek::qt::UndoAction::createRedoAction(undoStack_, this);
    redoAction_->setIcon(QIcon(QStringLiteral(":/wirebench_lib/icons/redo16.png")));
    // The execution actions start disabled; the Terminated call below enables those that apply.
    startAllAction_ = createStartAllAction(this);
    startAction_ = createStartAction(this);
    suspendAction_ = createSuspendAction(this);
    terminateAction_ = createTerminateAction(this);
    addGlobalVariableAction_ = createAddGlobalVariableAction(this);
    removeGlobalVariableAction_ = createRemoveGlobalVariableAction(this);
    renameGlobalVariableAction_ = createRenameGlobalVariableAction(this);

    // Slots connected to the same signal run in connection order, so the undo permission is
    // re-applied before the last-run display ends.
    connect(undoStack_, &QUndoStack::indexChanged, this, &Project::on_undoStack_indexChanged);
    // An edit ends the display of the last run's values.
    connect(undoStack_, &QUndoStack::indexChanged, this, [this] { setLastRunShown(false); });
    connect(undoStack_, &QUndoStack::cleanChanged, this, &Project::on_undoStackCleanChanged);
    connect(startAllAction_, &QAction::triggered, this, &Project::on_startAll);
    connect(startAction_, &QAction::triggered, this, &Project::on_start);
    connect(suspendAction_, &QAction::triggered, this, &Project::on_suspend);
    connect(terminateAction_, &QAction::triggered, this, &Project::on_terminate);
    connect(addGlobalVariableAction_, &QAction::triggered, this, &Project::on_addGlobalVariable);
    connect(removeGlobalVariableAction_, &QAction::triggered, this, &Project::on_removeGlobalVariable);
    connect(renameGlobalVariableAction_, &QAction::triggered, this, &Project::on_renameGlobalVariable);
    // At construction this enables start all, and enables start because the start mode is
    // Mode_Run. Suspend and terminate stay off, and undo and redo stay off on the empty stack. The
    // mode is already Mode_Edit, so no modeChanged is emitted; without a view, the raise setting
    // is untouched.
    on_executionStateChanged(ExecutionState::Terminated);

    // A repeating 200 ms timer that runs for the project's whole life and drives the devices'
    // widget refresh.
    deviceUpdateTimer_.setInterval(200);
    deviceUpdateTimer_.setSingleShot(false);
    connect(&deviceUpdateTimer_, &QTimer::timeout, this, &Project::on_deviceUpdateTimer_timeout);
    deviceUpdateTimer_.start();

    // translate is connected to language changes and called once here, so the actions have texts
    // from the start.
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Project::translate);
    translate();
}

Project::~Project() {
    qDebug().noquote() << "~Project() " + displayName();
    // Triggered before the execution is reset, so on_terminate, if it runs, still finds the
    // execution.
    terminateAction_->trigger();
    execution_.reset();
    setActiveProgram(ProgramPtr());
    // Listeners hear of the end while devices, models and the engine project still exist.
    emit destroyed(this);
    // Deregistering first keeps engine notifications from reaching on_notify while the project is
    // being torn down.
    if (engineProject_)
        engineProject_->deregisterObserver(this);
    devices_.clear();
    // The stack is a child of the project. Deleting it here destroys its commands before the
    // models they refer to, and also removes it from the children, so QObject's destructor does
    // not delete it again.
    delete undoStack_;
    undoStack_ = nullptr;
    // The models go before the engine project (declared first); the chart model's steps and the
    // devices' instances belong to it.
    globalVariables_.clear();
    sdfModels_.clear();
    sfcModel_.reset();
    copiedUnits_.clear();
    copiedNets_.clear();
    copiedLines_.clear();
    copiedTexts_.clear();
}

// Registration comes first, so the chart and programs that createPlainProject adds are already
// reported to on_notify. A differing engine execution mode is taken over, written back to the
// engine and announced. In every case the start mode becomes Mode_Run.
void Project::observeEngineProject() {
    for (auto role : {roles::ProgramAdded, roles::ProgramRemoved, roles::GlobalVariableAdded, roles::GlobalVariableRemoved,
                      roles::VariableRenamed, roles::TypeChanged, roles::ValueChanged})
        engineProject_->registerObserver(role, this);
    if (engineProject_->executionMode() != executionMode_) {
        executionMode_ = engineProject_->executionMode();
        engineProject_->setExecutionMode(executionMode_);
        emit executionModeChanged();
    }
    setStartMode(Mode_Run);
}

void Project::createPlainProject() {
    engineProject_ = lumgen::model::Project::create();
    observeEngineProject();
    // Any earlier skill object is replaced by one bound to the new engine project's settings.
    delete skill_;
    skill_ = new settings::Skill(this, *engineProject_->settings());

    const auto chart = lumgen::sfc::Model::create(engineProject_.get());
    engineProject_->addSFCModel(chart);

    // Each step gets the model's default time slice.
    const auto init = lumgen::sfc::SFCSimple::create(chart.get(), sfc::model::defaultTimeSlice());
    std::static_pointer_cast<lumgen::sfc::SFCSimple>(init)->setName(util::XmlString("Init"));
    chart->setRootItem(init);
    const auto always = lumgen::sfc::SFCTransition::create(chart.get());
    std::static_pointer_cast<lumgen::sfc::SFCTransition>(always)->setExprStr(util::XmlString("true"));
    const auto step = lumgen::sfc::SFCSimple::create(chart.get(), sfc::model::defaultTimeSlice());
    const auto stepOne = std::static_pointer_cast<lumgen::sfc::SFCSimple>(step);
    stepOne->setName(util::XmlString("Step1"));
    const auto never = lumgen::sfc::SFCTransition::create(chart.get());
    const auto back = lumgen::sfc::SFCJump::create(chart.get(), init);
    // Each insertAfter links the next item behind the previous one, building the chain Init,
    // "true", Step1, second transition, then the jump back to Init.
    init->insertAfter(always);
    always->insertAfter(step);
    step->insertAfter(never);
    never->insertAfter(back);

    // The program is added to the engine project before Step1 refers to it; the ProgramAdded
    // notification gives it its diagram model.
    const auto program = lumgen::sdf::Model::create(engineProject_.get(), util::XmlString("Step1"));
    engineProject_->addSDFModel(program);
    stepOne->setSDFModel(program);

    // Both devices are added without undo, so the stack stays clean and isEmpty stays true.
    addInitialDeviceInstance(util::XmlString("Generic"));
    addVariableDeviceInstance();
}

// ---- file, name and modification ----

void Project::setFileInfo(const QFileInfo& fileInfo) {
    fileInfo_ = fileInfo;
    // The engine receives only the file name, not the path.
    if (engineProject_)
        engineProject_->setFilename(fileInfo_.fileName().toStdString());
    // Emitted even when the name is unchanged.
    emit displayNameChanged(displayName(), this);
}

QString Project::displayName() const {
    return fileInfo_.fileName().isEmpty() ? tr("Unnamed") : fileInfo_.fileName();
}

void Project::setLayoutModified(bool modified) {
    layoutModified_ = modified;
    // Emits even when the flag keeps its value.
    emit projectWasModified(this);
}

bool Project::isModified() const { return layoutModified_ || !undoStack_->isClean(); }

void Project::on_undoStackCleanChanged(bool) {
    // Any change of the clean state, in either direction, ends isEmpty for good; the flag's value
    // is not used.
    empty_ = false;
    emit projectWasModified(this);
}

// ---- password ----

QString Project::password() const {
    // Converted to and from Latin-1; with no engine project the password is empty.
    return engineProject_ ? QString::fromLatin1(engineProject_->password().c_str()) : QString();
}

void Project::setPassword(const QString& password) {
    // Without an engine project nothing changes, not even the validation.
    if (!engineProject_)
        return;
    engineProject_->setPassword(password.toLatin1().toStdString());
    if (!password.isEmpty()) {
        passwordValidated_ = true;
        return;
    }
    // Clearing the password also clears the validation and lifts the protection of every diagram's
    // engine program and of every chart. Empty entries of sdfModels are skipped.
    passwordValidated_ = false;
    for (const DiagramPtr& model : sdfModels())
        if (model)
            model->engine()->setProtection(lumgen::Protection_None);
    for (auto it = engineProject_->getSFCModelsBegin(); it != engineProject_->getSFCModelsEnd(); ++it)
        std::static_pointer_cast<lumgen::sfc::Model>(lumgen::model::Project::sfcModelFromIterator(it))
            ->setProtection(lumgen::Protection_None);
}

bool Project::validatePassword(const QString& password) {
    // A plain comparison whose result replaces the earlier validation, so a wrong text also
    // revokes an earlier success. For example, with no password set, an empty text validates.
    passwordValidated_ = password == this->password();
    return passwordValidated_;
}

// ---- execution mode, mode and run state ----

void Project::setExecutionMode(lumutil::ExecutionMode_t mode) {
    if (mode != executionMode_) {
        executionMode_ = mode;
        if (engineProject_)
            engineProject_->setExecutionMode(mode);
        emit executionModeChanged();
    }
    // The start mode is reset to Mode_Run even when the execution mode did not change.
    setStartMode(Mode_Run);
}

void Project::setStartMode(Mode_t mode) {
    startMode_ = mode;
    // Start current is enabled only for Mode_Run; Mode_Debug and Mode_Edit disable it.
    startAction_->setEnabled(mode == Mode_Run);
}

ExecutionAccess* Project::getExecution() const { return execution_.get(); }

void Project::setMode(Mode_t mode) {
    // On another thread only the atomic mode and the last-run flag change and the signals are
    // emitted there; the view belongs to the GUI thread and is left alone.
    if (QThread::currentThread() != thread()) {
        if (mode_.exchange(mode) != mode) {
            setLastRunShown(mode == Mode_Edit);
            emit modeChanged(mode);
        }
        return;
    }
    // The raise setting is switched off around the change and restored afterwards, so views
    // reacting to modeChanged do not pull tabs to the front. For example, Mode_Run to Mode_Edit
    // shows the last run's values and emits modeChanged(Mode_Edit), while Mode_Edit to Mode_Edit
    // emits nothing.
    const bool raise = raiseTabOnModelChange();
    setRaiseTabOnModelChange(false);
    if (mode_.exchange(mode) != mode) {
        // A run that ends leaves its values in sight; a run that starts shows its own.
        setLastRunShown(mode == Mode_Edit);
        emit modeChanged(mode);
    }
    setRaiseTabOnModelChange(raise);
}

void Project::runValueKept(GlobalVariable& variable) {
    // Called on the polling thread: the project's list of variables is read on its own thread only.
    const GlobalVariablePtr kept = variable.getPtr();
    // An empty pointer from getPtr ends the call without an announcement.
    if (!kept)
        return;
    // The lambda holds the shared pointer, keeping the variable alive until a queued call runs. It
    // announces only when the variable is still the project's editor variable for its engine
    // variable, so one removed or replaced in the meantime is skipped.
    const auto announce = [this, kept] {
        if (getGlobalVariable(kept->engineVariable()) == kept)
            emit variableValueChanged(kept);
    };
    if (QThread::currentThread() != thread()) {
        // The call is queued to the project's thread, where the map of global variables is read.
        QMetaObject::invokeMethod(this, announce, Qt::QueuedConnection);
        return;
    }
    announce();
}

void Project::setLastRunShown(bool shown) {
    // The atomic exchange makes only a real change emit, on whichever thread calls.
    if (lastRunShown_.exchange(shown) != shown)
        emit lastRunValuesShownChanged(shown);
}

void Project::on_executionStateChanged(ExecutionState::State_t state) {
    // The state is stored before the actions and the mode react, so code reached from here sees
    // the new state.
    executionState_ = state;
    switch (state) {
    // While running only suspend and terminate are enabled. The mode becomes the start mode, and
    // the undo permission is re-applied afterwards so it sees that mode.
    case ExecutionState::Running:
        startAllAction_->setEnabled(false);
        startAction_->setEnabled(false);
        suspendAction_->setEnabled(true);
        terminateAction_->setEnabled(true);
        setMode(startMode_);
        on_undoStack_indexChanged(undoStack_->index());
        break;
    // A suspended run offers one way to continue: start all if it was started as start all, start
    // current otherwise. The mode stays as it was.
    case ExecutionState::Suspended:
        startAllAction_->setEnabled(startAll_);
        startAction_->setEnabled(!startAll_);
        suspendAction_->setEnabled(false);
        terminateAction_->setEnabled(true);
        break;
    // After a run, undo and redo follow only the stack and the switch-off counter. The permission
    // tool tips are cleared, and the mode returns to Mode_Edit.
    case ExecutionState::Terminated:
        startAllAction_->setEnabled(true);
        startAction_->setEnabled(startMode_ == Mode_Run);
        suspendAction_->setEnabled(false);
        terminateAction_->setEnabled(false);
        setMode(Mode_Edit);
        undoAction_->setEnabled(undoDisabled_ == 0 && undoStack_->canUndo());
        redoAction_->setEnabled(undoDisabled_ == 0 && undoStack_->canRedo());
        undoAction_->setToolTip(QString());
        redoAction_->setToolTip(QString());
        break;
    }
}

QAction* Project::createAction(QObject* parent, const QString& disabledImage, const QString& normalImage, bool enabled) {
    // The action gets no text here; translate sets it, and the parent owns the action.
    QIcon icon;
    icon.addPixmap(QPixmap(disabledImage), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(QPixmap(normalImage), QIcon::Normal, QIcon::Off);
    auto* action = new QAction(icon, QString(), parent);
    action->setEnabled(enabled);
    return action;
}

QAction* Project::createStartAllAction(QObject* parent) {
    // The four execution actions are made disabled with their disabled and normal pictures.
    return createAction(parent, QStringLiteral(":/wirebench_lib/icons/start_disabled.png"),
                        QStringLiteral(":/wirebench_lib/icons/start_normal.png"), false);
}

QAction* Project::createStartAction(QObject* parent) {
    return createAction(parent, QStringLiteral(":/wirebench_lib/icons/startcur_disabled.png"),
                        QStringLiteral(":/wirebench_lib/icons/startcur_normal.png"), false);
}

QAction* Project::createSuspendAction(QObject* parent) {
    return createAction(parent, QStringLiteral(":/wirebench_lib/icons/pause_disabled.png"),
                        QStringLiteral(":/wirebench_lib/icons/pause_normal.png"), false);
}

QAction* Project::createTerminateAction(QObject* parent) {
    return createAction(parent, QStringLiteral(":/wirebench_lib/icons/stop_disabled.png"),
                        QStringLiteral(":/wirebench_lib/icons/stop_normal.png"), false);
}

// The global-variable actions have no icon; translate gives them their texts.
QAction* Project::createAddGlobalVariableAction(QObject* parent) { return new QAction(parent); }

QAction* Project::createRemoveGlobalVariableAction(QObject* parent) { return new QAction(parent); }

QAction* Project::createRenameGlobalVariableAction(QObject* parent) { return new QAction(parent); }

void Project::translate() {
    startAllAction_->setText(tr("Start &all"));
    startAllAction_->setToolTip(tr("Start main program."));
    startAction_->setText(tr("&Start"));
    startAction_->setToolTip(tr("Start current subprogram."));
    suspendAction_->setText(tr("S&uspend"));
    suspendAction_->setToolTip(tr("Suspend current subprogram."));
    terminateAction_->setText(tr("&Stop"));
    terminateAction_->setToolTip(tr("Stop current program."));
    addGlobalVariableAction_->setText(tr("A&dd"));
    addGlobalVariableAction_->setToolTip(tr("Add global variable."));
    removeGlobalVariableAction_->setText(tr("&Remove"));
    removeGlobalVariableAction_->setToolTip(tr("Remove global variable."));
    renameGlobalVariableAction_->setText(tr("Re&name"));
    renameGlobalVariableAction_->setToolTip(tr("Rename global variable."));
}

// ---- view ----

bool Project::raiseTabOnModelChange() const { return view_ && view_->raiseTabOnModelChange(); }

void Project::setRaiseTabOnModelChange(bool raise) {
    // Without a view the setting is dropped, and raiseTabOnModelChange answers false.
    if (view_)
        view_->setRaiseTabOnModelChange(raise);
}

} // namespace project
} // namespace wirebench
