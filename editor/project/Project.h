#pragma once

#include <editor/project/Device.h>
#include <editor/project/GlobalVariable.h>
#include <editor/project/Owner.h>
#include <editor/project/Program.h>

#include <engine/model/Observer.h>
#include <engine/model/UniqueId.h>
#include <engine/sim/ExecutionState.h>

#include <lumutil/ExecutionMode.h>
#include <lumutil/XmlString.h>

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <xercesc/util/XercesDefs.hpp>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QAction;
class QUndoCommand;
class QUndoStack;

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen
namespace device {
namespace model {
class DeviceInstance;
class DeviceType;
} // namespace model
} // namespace device
namespace model {
class GlobalVariable;
class Program;
class ProgramRef;
class Project;
} // namespace model
namespace sdf {
class Model;
} // namespace sdf
namespace sfc {
class Model;
class SFCSimple;
} // namespace sfc
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {
class EngineEdges;
class Model;
class ModelItem;
} // namespace model
} // namespace sdf
namespace sfc {
namespace model {
class Model;
} // namespace model
} // namespace sfc

namespace project {

class Execution;
class ViewAccess;

namespace settings {
class Skill;
} // namespace settings

/// The editor's side of one open project. It wraps the engine project and adds what only the editor
/// has: an editor model per program (a diagram model per data-flow program, kept for undo when the
/// program is removed; the chart model of the sequence chart), an editor device per device instance,
/// an editor global variable per global variable, the undo stack with its undo and redo actions, the
/// state of the project's run, the copy buffer of the diagram editors and the project password.
///
/// Every edit is an undo command pushed on the project's stack (push). Undo macros bracket an update
/// of an engine program (beginUndoMacro, endUndoMacro). The undo and redo actions follow the stack
/// and the permission rule: while undo and redo are switched off (setUndoRedoEnabled) both are
/// refused, "Action is currently not permitted"; while a program runs (mode 2) undoing or redoing a
/// command that adds or removes a device, a device's unit variant or a device's dynamic variable (ids
/// 6, 7, 10, 11, 13, 14, 15, also inside a macro) is refused, "Action not permitted while program is
/// running". Pushing is never refused.
///
/// It observes the engine project (ProgramAdded 0, ProgramRemoved 1, GlobalVariableAdded 15,
/// GlobalVariableRemoved 16, VariableRenamed 17, TypeChanged 33, ValueChanged 30, VariableHistory 51)
/// and re-emits the changes as its signals; a new data-flow program gets its diagram model.
///
/// The project file holds the engine's part and the editor's layout (ProjectFile.cpp); subprograms of
/// other files can be imported (ProjectImport.cpp). Runs go on in the editor's own process: the start
/// actions make a Simulation, which owns the run and refreshes its values every 40 ms
/// (ProjectExecution.cpp).
///
/// The mode is 1 while the project is edited and the start mode (2) while a run goes on; the state
/// table of on_executionStateChanged switches it and the execution actions. The password is the engine
/// project's settings value "password", compared as plain text: it keeps programs from casual edits in
/// a classroom and is no protection of the file.
///
/// Threads: the GUI thread, except getMode, getExecutionMutex and getExecution (see Owner). The device
/// refresh runs every 200 ms on the GUI thread.
class Project : public QObject, public lumgen::observer::Observer, public Owner {
    Q_OBJECT

public:
    using DiagramPtr = std::shared_ptr<sdf::model::Model>;
    using EngineProjectPtr = std::shared_ptr<lumgen::model::Project>;
    using DataFlowProgramPtr = std::shared_ptr<lumgen::sdf::Model>;
    using ItemPtr = std::shared_ptr<sdf::model::ModelItem>;
    using ItemList = QList<ItemPtr>;
    /// Production, consumption and delay of a copied connection line.
    using EdgeParameters = std::array<unsigned, 3>;
    using LineParameters = QMap<ItemPtr, EdgeParameters>;
    using DeviceTypeId = util::UniqueId<lumgen::device::model::DeviceType>;

    /// A project without content; createPlainProject (or loading a file) fills it.
    explicit Project(QObject* parent = nullptr);
    /// Stops a run, drops the active program, emits destroyed(this), then lets devices, undo stack,
    /// models and the engine project go, in that order.
    ~Project() override;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // ---- the project as a whole ----
    /// A new project: a chart Init - "true" - Step1 - "false" - jump to Init, a subprogram "Step1" run by
    /// Step1, the "Generic" device and the "Variables" device. The project stays empty (isEmpty).
    void createPlainProject();
    /// The engine project; empty before the content is made.
    const EngineProjectPtr& lumgenProject() const { return engineProject_; }
    const QFileInfo& fileInfo() const { return fileInfo_; }
    /// Stores the file, hands its name to the engine project and emits displayNameChanged.
    void setFileInfo(const QFileInfo& fileInfo);
    /// The file's name; "Unnamed" (translated) without one.
    QString displayName() const;
    /// Stores the flag and emits projectWasModified.
    void setLayoutModified(bool modified);
    bool isLayoutModified() const { return layoutModified_; }
    /// Whether the layout was changed or the undo stack is not clean.
    bool isModified() const;
    /// True for a new project until the undo stack's clean state first changes.
    bool isEmpty() const { return empty_; }
    /// The project's skill levels, made with its content (null before); a child of the project.
    settings::Skill* skill() const { return skill_; }

    // ---- password ----
    /// The engine project's password (Latin-1).
    QString password() const;
    /// Sets the password (as Latin-1). A non-empty one counts as validated; an empty one clears the
    /// validation and lifts the protection of every program.
    void setPassword(const QString& password);
    /// Whether the text is the password (plain comparison); remembered as the validation.
    bool validatePassword(const QString& password);
    bool passwordValidated() const { return passwordValidated_; }

    // ---- execution mode and run state ----
    /// A changed mode goes to the engine project and is announced (executionModeChanged); in every case
    /// the start mode becomes 2.
    void setExecutionMode(lumutil::ExecutionMode_t mode);
    lumutil::ExecutionMode_t getExecutionMode() const { return executionMode_; }
    Project* editorProject() override { return this; }
    Mode_t getMode() const override { return mode_.load(); }
    /// True from the end of a run (mode back to 1) until the next edit (a change of the undo stack's index)
    /// or the next run; announced by lastRunValuesShownChanged.
    bool showsLastRunValues() const override { return lastRunShown_.load(); }
    /// Emits variableValueChanged for the variable (on the GUI thread).
    void runValueKept(GlobalVariable& variable) override;
    std::recursive_mutex& getExecutionMutex() const override { return executionMutex_; }
    /// The current run's execution; null while there is none.
    ExecutionAccess* getExecution() const override;
    /// The same as the execution itself.
    Execution* execution() const { return execution_.get(); }
    lumgen::sim::ExecutionState::State_t executionState() const { return executionState_; }
    /// The mode a run puts the project in; start current is enabled exactly with 2.
    void setStartMode(Mode_t mode);
    Mode_t startMode() const { return startMode_; }
    bool isStartAll() const { return startAll_; }
    QAction* startAllAction() const { return startAllAction_; }
    QAction* startAction() const { return startAction_; }
    QAction* suspendAction() const { return suspendAction_; }
    QAction* terminateAction() const { return terminateAction_; }
    /// The execution actions as anyone may make them (the GUI program makes its own): disabled, with
    /// the disabled-state and normal-state pictures of the action.
    static QAction* createStartAllAction(QObject* parent);
    static QAction* createStartAction(QObject* parent);
    static QAction* createSuspendAction(QObject* parent);
    static QAction* createTerminateAction(QObject* parent);
    /// A QAction whose icon shows the first picture when disabled and the second otherwise.
    static QAction* createAction(QObject* parent, const QString& disabledImage, const QString& normalImage, bool enabled);

    // ---- view ----
    /// Attaches the view (null: none); the project does not own it. The view hears the state of the runs
    /// from then on (ViewAccess::on_executionStateChanged).
    void setView(ViewAccess* view) { view_ = view; }
    ViewAccess* view() const { return view_; }
    bool raiseTabOnModelChange() const override;
    void setRaiseTabOnModelChange(bool raise) override;
    void setFollowActiveProgram(bool follow) { followActiveProgram_ = follow; }
    bool followActiveProgram() const { return followActiveProgram_; }

    // ---- undo ----
    QUndoStack* undoStack() const override { return undoStack_; }
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    /// Opens a macro of the stack with the text and pushes BeginUndoMacro for the program (may be null).
    /// While the stack undoes or redoes a command (see Owner::push) nothing is opened, and the matching
    /// endUndoMacro closes nothing.
    void beginUndoMacro(lumgen::model::Program* program, const QString& text) override;
    /// Pushes EndUndoMacro and closes the macro.
    void endUndoMacro(lumgen::model::Program* program, bool update) override;
    /// false switches undo and redo off (counted), true back on once every false has its true.
    void setUndoRedoEnabled(bool enabled);

    // ---- programs ----
    /// The diagram models in the engine project's program order (an empty pointer for a program
    /// without one).
    QList<DiagramPtr> sdfModels() const;
    DiagramPtr getModelController(const DataFlowProgramPtr& program) const;
    /// The chart model when it wraps that chart.
    ProgramPtr getModelController(const std::shared_ptr<lumgen::sfc::Model>& chart) const;
    /// The chart model; empty until the project has its chart.
    const ProgramPtr& sfcModel() const { return sfcModel_; }
    /// The same as the chart model's own class.
    std::shared_ptr<sfc::model::Model> chartModel() const;
    /// Marks the step's chart item as executing or not (ActiveRole); nothing for a step the chart
    /// model does not know, and nothing while a stop of the run was requested (suspend, terminate).
    void setExecutionState(const std::shared_ptr<lumgen::sfc::SFCSimple>& step, bool executing);
    const ProgramPtr& activeProgram() const { return activeProgram_; }
    /// Stores the program of the current tab and emits activeProgramChanged.
    void setActiveProgram(const ProgramPtr& program);
    /// Pushes AddSDFModel for the program ("Add subprogram ..."), which adds it and raises its tab.
    void addSDFModel(const DataFlowProgramPtr& program);
    /// The same for a new subprogram of the chart step of that id, in one undo macro "Set subprogram
    /// name to "%1"" with the chart's SetData of the step's SubprogramRole; without such a step just
    /// the adding.
    void addSDFModel(const DataFlowProgramPtr& program, unsigned int step);
    /// Pushes RemoveSDFModel; with `raise`, undo brings the program's tab back to the front.
    void removeSDFModel(const DataFlowProgramPtr& program, bool raise);
    /// Pushes RenameSDFModel.
    void renameSDFModel(const DataFlowProgramPtr& program, const QString& name);

    // ---- devices ----
    /// A new device of the type named by the type's translated display name, pushed as AddDeviceInstance;
    /// empty (nothing added) for an unknown type.
    DevicePtr addDevice(const DeviceTypeId& typeId);
    /// Adds the device's instance to the engine project (when not held yet) and the device to the list
    /// (at `place`, or at the end for a place outside the list), relays its nameChanged and emits
    /// deviceAdded.
    void addDevice(const DevicePtr& device, int place = -1);
    /// An instance of the type named by the type's id, added without undo; an unknown type is logged.
    void addInitialDeviceInstance(const util::XmlString& typeId);
    /// The device of the engine project's "Variables" device.
    void addVariableDeviceInstance();
    /// Removes the device's instance from the engine project; when the engine did (no unit uses it),
    /// closes its dialog, takes it out of the list and emits deviceRemoved. The engine's answer.
    bool removeDevice(const DevicePtr& device);
    DevicePtr findDevice(const lumgen::device::model::DeviceInstance* instance) const;
    QList<DevicePtr> devices() const { return devices_; }

    // ---- global variables ----
    /// The first editor variable (in map order) of that name; empty when there is none.
    GlobalVariablePtr getGlobalVariable(const QString& name) const;
    GlobalVariablePtr getGlobalVariable(const lumgen::model::Variable* variable) const override;
    GlobalVariablePtr globalVariable(const QString& name) const override { return getGlobalVariable(name); }
    /// The names of globalVariables(), in its order.
    QStringList globalVariableNames() const;
    /// The editor's global variables in the engine project's order (by name).
    QList<GlobalVariablePtr> globalVariables() const;
    QAction* addGlobalVariableAction() const override { return addGlobalVariableAction_; }
    QAction* removeGlobalVariableAction() const override { return removeGlobalVariableAction_; }
    QAction* renameGlobalVariableAction() const override { return renameGlobalVariableAction_; }
    static QAction* createAddGlobalVariableAction(QObject* parent);
    static QAction* createRemoveGlobalVariableAction(QObject* parent);
    static QAction* createRenameGlobalVariableAction(QObject* parent);

    // ---- the project file (ProjectFile.cpp) ----
    /// A project's data-flow programs by the index of their tabs.
    using TabMap = QMap<int, DataFlowProgramPtr>;
    /// Fills this new project from a project file: the engine's part, then the editor's layout (the
    /// chart's and each diagram's model, the tabs), the editor devices (deviceAdded for each) and the
    /// editor global variables (variableAdded for each). With both `tabs` and `activeTab` given, they
    /// receive the diagrams' tab indexes (1 and more) and the index of the current tab (0 the chart, -1
    /// none). ".tbp2" is plain XML, ".tbpx" gzip-compressed, both in any case; another suffix is refused.
    /// Any failure (a file that cannot be read, a fault of the engine's part, a missing "md:layout") is
    /// logged as "Error loading file "<path>": " with the reason and its place in the file, and the result
    /// is false; the project must then be thrown away (the project manager does).
    bool createExistingProject(const QFileInfo& file, TabMap* tabs = nullptr, int* activeTab = nullptr);
    /// saveAs with the project's file.
    bool save();
    /// Writes the project to the file: plain for ".tbp2" (in any case), gzip-compressed (level 6) for
    /// every other name. The file is replaced only once it is written whole. On success the file becomes
    /// the project's, the undo stack clean and the layout unmodified (projectWasModified); a failure is
    /// logged as "Error writing to file "<path>"" with the reason, and nothing of the project changes.
    bool saveAs(const QFileInfo& file);
    /// The project's document as plain XML (what the program upload sends, compressed).
    QByteArray saveToMem();
    /// Fills a document whose root "md:model" exists: the namespace declarations, the engine's part and
    /// the editor's "md:layout", with ids from one new serialisation-id session. Diagrams are written in
    /// the engine project's program order; programs removed from the project (kept for undo) are not.
    void generateDOMTree(XERCES_CPP_NAMESPACE::DOMDocument* document);

    // ---- importing subprograms of another project file (ProjectImport.cpp) ----
    /// What the file offers: each data-flow program with the device instances its units use, and each
    /// such device instance with its type id. False for a null map (the other is left alone) and for a
    /// file that cannot be read ("Error loading file ..." logged).
    bool getSDFsAndDevs(const QFileInfo& file, QMap<QString, QStringList>* programs, QMap<QString, QString>* devices);
    /// Imports the named data-flow programs of the file as one undo entry "Add subprograms": first the
    /// global variables they use that the project lacks (with the file's default values), then each
    /// program with its diagram layout and the devices of its units replaced as `devices` says (file
    /// device name to project device name); each gets its tab. An error is logged as "Error loading
    /// file ..."; what was pushed before it stays in the closed macro.
    void importSDFsIntoProject(const QFileInfo& file, const QStringList& names, const QMap<QString, QString>& devices);

    // ---- the copy buffer of the diagram editors ----
    /// Replaces the four parts.
    void copy(const ItemList& units, const ItemList& nets, const LineParameters& lines, const ItemList& texts);
    /// Copies each part into the place given for it (null: not wanted).
    void getClipboard(ItemList* units, ItemList* nets, LineParameters* lines, ItemList* texts) const;
    /// Whether no unit, net or text is held (the line parameters do not count).
    bool isClipboardEmpty() const;

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

signals:
    void destroyed(wirebench::project::Project* project);
    void displayNameChanged(const QString& name, wirebench::project::Project* project);
    void projectWasModified(wirebench::project::Project* project);
    void deviceAdded(wirebench::project::Device* device, wirebench::project::Project* project);
    void deviceRemoved(wirebench::project::Device* device, wirebench::project::Project* project);
    void deviceNameChanged(wirebench::project::DevicePtr device);
    void variableAdded(wirebench::project::GlobalVariablePtr variable);
    void variableRemoved(wirebench::project::GlobalVariablePtr variable);
    void variableNameChanged(wirebench::project::GlobalVariablePtr variable);
    void variableTypeChanged(wirebench::project::GlobalVariablePtr variable);
    void variableValueChanged(wirebench::project::GlobalVariablePtr variable);
    void globalVariableRefsChanged();
    void executionModeChanged();
    void modeChanged(wirebench::project::Owner::Mode_t mode);
    /// showsLastRunValues changed: the views show their values again (emitted before modeChanged when a run
    /// ends, and on the thread that changes the mode).
    void lastRunValuesShownChanged(bool shown);
    void activeProgramChanged(wirebench::project::ProgramPtr program);
    void undoRedoPerformed();

public slots:
    /// Sets the texts of the execution and global-variable actions in the current language.
    void translate();

    // ---- runs (ProjectExecution.cpp) ----
    /// Starts all: the start-all flag set, the four execution actions disabled, start.
    void on_startAll();
    /// Starts the current program: the four actions disabled, the start-all flag cleared, start.
    void on_start();
    /// With an execution: the four actions disabled, stop requested, the run suspended.
    void on_suspend();
    /// With an execution: the four actions disabled, no stop requested, the run resumed.
    void on_resume();
    /// With an execution: stop requested, the four actions disabled, the run terminated; then the view
    /// brings the tab of a changed model to the front again.
    void on_terminate();
    /// Starts a run: while editing, a new simulation (refresh every 40 ms) replaces the previous
    /// execution when the start mode is 2 or 0 (another start mode starts nothing); a run that exists
    /// already (a suspended one) is kept and resumed. The execution starts the main program with the
    /// start-all flag, else the active program. A start that found nothing to run enables the actions
    /// as they were.
    void start();
    /// A chart step the run entered or left is marked as executing or not (unless a stop was requested).
    void on_executionEnterProgramRef(std::shared_ptr<lumgen::model::ProgramRef> reference);
    void on_executionLeaveProgramRef(std::shared_ptr<lumgen::model::ProgramRef> reference);
    /// The tab of a program the run entered or left is shown as running or not (unless a stop was
    /// requested).
    void on_executionEnterProgram(std::shared_ptr<lumgen::model::Program> program);
    void on_executionLeaveProgram(std::shared_ptr<lumgen::model::Program> program);
    /// The run's state: the execution actions, the mode and the undo and redo actions follow it.
    void on_executionStateChanged(lumgen::sim::ExecutionState::State_t state);
    void on_undoStackCleanChanged(bool clean);
    void on_undoStack_indexChanged(int index);
    /// Asks for the name and type of a new global variable and pushes AddGlobalVariable.
    void on_addGlobalVariable();
    /// Pushes RemoveGlobalVariable for the variable in the remove action's data, unless a program uses
    /// it (then a message says so).
    void on_removeGlobalVariable();
    /// Asks for a new name of the variable in the rename action's data and pushes RenameGlobalVariable.
    void on_renameGlobalVariable();
    /// Every device refreshes its open widgets.
    void on_deviceUpdateTimer_timeout();
    /// A device of the project disconnected (queued from Device::disconnected, the sender): a run that
    /// uses it (holds a session of its instance) is ended as by Stop, with the note "A device has been
    /// disconnected. Program will be terminated.".
    void on_deviceDisconnected();

private:
    friend class Execution;

    /// Switches the mode (announced by modeChanged) without bringing a tab to the front. On another
    /// thread than the project's (a run withdrawing its session) only the mode changes and modeChanged
    /// is emitted there (queued to the models); the view is left alone.
    void setMode(Mode_t mode);
    /// Sets showsLastRunValues and announces a change.
    void setLastRunShown(bool shown);
    /// Observes the new engine project (ProgramAdded 0, ProgramRemoved 1, GlobalVariableAdded 15,
    /// GlobalVariableRemoved 16, VariableRenamed 17, TypeChanged 33, ValueChanged 30; the run values of a
    /// global variable are announced by the variable once kept, runValueKept),
    /// takes its execution mode over (announced when it differs) and makes the start mode 2.
    void observeEngineProject();
    /// Disables start all, start, suspend and terminate.
    void disableExecutionActions();
    /// Parses a project file of either form (by its suffix in any case); null, logged, for another
    /// suffix. Throws util::Exception naming the file (and the place in it) when it cannot be read.
    std::shared_ptr<XERCES_CPP_NAMESPACE::DOMDocument> load(const QFileInfo& file);
    /// The steps of createExistingProject after the document was read; throws what the readers throw.
    void readProject(XERCES_CPP_NAMESPACE::DOMDocument& document, TabMap* tabs, int* activeTab);
    /// The diagram model of a program read from its layout element, unless the program has one; the nets' edges
    /// are looked up in `edges`, shared by the layouts of one document.
    void addModel(const DataFlowProgramPtr& program, const XERCES_CPP_NAMESPACE::DOMElement* element,
                  sdf::model::EngineEdges& edges);
    /// The engine's data-flow program of that object; empty when the project has none such.
    DataFlowProgramPtr sdfProgram(const lumgen::sdf::Model* program) const;
    /// The permission rule for a command, and for the stack's command at an index.
    bool isActionPermitted(const QUndoCommand* command, QString* reason) const;
    bool isActionPermitted(int index, QString* reason) const;
    /// Enables the undo or the redo action by the rule, with the reason as its tool tip.
    void applyPermission(QAction* action, const QUndoCommand* command, bool possible);
    /// The diagram model of a new or re-added program: made once, connected, its units announced.
    void addModel(const DataFlowProgramPtr& program);
    /// The chart model of the project's chart (the project has one chart model).
    void addModel(const std::shared_ptr<lumgen::sfc::Model>& chart);
    /// Disconnects the program's model, closes its tab and announces its units as leaving.
    void removeModel(const DataFlowProgramPtr& program);
    void connectModel(const DiagramPtr& model);
    void disconnectModel(const DiagramPtr& model);
    /// Puts the device into the list (at the end for a place outside it) and emits deviceAdded.
    void appendDevice(const DevicePtr& device, int place = -1);

    // The engine project goes last: models, devices and commands hold its parts.
    EngineProjectPtr engineProject_;
    bool passwordValidated_;
    QFileInfo fileInfo_;
    std::map<DataFlowProgramPtr, DiagramPtr> sdfModels_;
    ProgramPtr sfcModel_;
    /// Set while a file is loaded, listed or imported.
    std::shared_ptr<lumgen::gen::session::SerializationIdSession> session_;
    std::unique_ptr<Execution> execution_;
    mutable std::recursive_mutex executionMutex_;
    QUndoStack* undoStack_;
    QAction* undoAction_;
    QAction* redoAction_;
    QAction* startAllAction_;
    QAction* startAction_;
    QAction* suspendAction_;
    QAction* terminateAction_;
    QAction* addGlobalVariableAction_;
    QAction* removeGlobalVariableAction_;
    QAction* renameGlobalVariableAction_;
    ProgramPtr activeProgram_;
    QList<DevicePtr> devices_;
    std::map<std::shared_ptr<lumgen::model::GlobalVariable>, GlobalVariablePtr> globalVariables_;
    ItemList copiedUnits_;
    ItemList copiedNets_;
    LineParameters copiedLines_;
    ItemList copiedTexts_;
    lumutil::ExecutionMode_t executionMode_;
    std::atomic<Mode_t> mode_;
    std::atomic<bool> lastRunShown_{false};
    lumgen::sim::ExecutionState::State_t executionState_;
    Mode_t startMode_;
    bool startAll_;
    bool layoutModified_;
    bool stopRequested_;
    bool empty_;
    ViewAccess* view_;
    settings::Skill* skill_;
    int undoDisabled_;
    bool followActiveProgram_;
    QTimer deviceUpdateTimer_;
    /// Per open macro: whether it was left out because the stack was undoing or redoing.
    std::vector<bool> macrosLeftOut_;
};

} // namespace project
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::project::Owner::Mode_t)
