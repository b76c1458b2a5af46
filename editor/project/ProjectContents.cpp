// The editor project's contents: the models of its programs, its devices and global variables with the
// commands that change them, the engine project's notifications, the copy buffer of the diagram editors
// and the refresh of the device widgets.

#include <editor/project/Project.h>

#include <editor/device/DeviceTypeRegistry.h>
#include <editor/gui/CreateVariableDialog.h>
#include <editor/gui/RenameDialog.h>
#include <editor/project/Texts.h>
#include <editor/project/ViewAccess.h>
#include <editor/project/actions/DeviceActions.h>
#include <editor/project/actions/GlobalVariableActions.h>
#include <editor/project/actions/ProgramActions.h>
#include <editor/sdf/model/Model.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/actions/SetData.h>
#include <editor/variablemanager/NameValidator.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCSimple.h>

#include <lumutil/Log.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace wirebench {
namespace project {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

// ---- programs ----

QList<Project::DiagramPtr> Project::sdfModels() const {
    // Walks the engine project's data-flow programs in its iterator order and maps each one to its
    // editor model through getModelController; a program with no editor model is appended as a
    // null pointer, not skipped.
    QList<DiagramPtr> models;
    // With no engine project the list is empty.
    if (!engineProject_)
        return models;
    for (auto it = engineProject_->getSDFModelsBegin(); it != engineProject_->getSDFModelsEnd(); ++it)
        models.append(getModelController(
            std::static_pointer_cast<lumgen::sdf::Model>(lumgen::model::Project::sdfModelFromIterator(it))));
    return models;
}

Project::DiagramPtr Project::getModelController(const DataFlowProgramPtr& program) const {
    // Looks up by the engine program's pointer with find, so an unknown program gives null and
    // adds no entry, unlike the operator[] in addModel.
    const auto found = sdfModels_.find(program);
    return found == sdfModels_.end() ? DiagramPtr() : found->second;
}

ProgramPtr Project::getModelController(const std::shared_ptr<lumgen::sfc::Model>& chart) const {
    // Only one chart model is held; it is returned only when it wraps this very chart, otherwise
    // null.
    return sfcModel_ && sfcModel_->program() == std::static_pointer_cast<lumgen::model::Program>(chart) ? sfcModel_
                                                                                                       : ProgramPtr();
}

void Project::setActiveProgram(const ProgramPtr& program) {
    // Nothing is pushed for undo, and the signal goes out even when the same program is set again.
    activeProgram_ = program;
    emit activeProgramChanged(program);
}

void Project::addSDFModel(const DataFlowProgramPtr& program) { push(new actions::AddSDFModel(program, view_)); }

// Adds a program and names a chart step after it; when there is no chart or the step index finds
// no item, it falls back to the plain add and no step is renamed.
void Project::addSDFModel(const DataFlowProgramPtr& program, sfc::model::ModelIndex step) {
    const auto chart = chartModel();
    const auto stepItem = chart ? chart->item(step) : sfc::model::ModelItemPtr();
    if (!stepItem) {
        addSDFModel(program);
        return;
    }
    const QString name = toQString(program->getName());
    const QString text = tr("Set subprogram name to \"%1\"").arg(name);
    // The add and the step's SubprogramRole change are grouped in one undo macro on the chart's
    // model, labelled with the same text, so one undo reverses both.
    beginUndoMacro(chart->sfcModel().get(), text);
    addSDFModel(program);
    chart->push(new sfc::model::actions::SetData(chart.get(), stepItem, name, sfc::model::SubprogramRole, text));
    endUndoMacro(chart->sfcModel().get(), true);
}

std::shared_ptr<sfc::model::Model> Project::chartModel() const {
    // Gives null when no chart model is held or when the held program is not an sfc::model::Model.
    return std::dynamic_pointer_cast<sfc::model::Model>(sfcModel_);
}

void Project::addModel(const std::shared_ptr<lumgen::sfc::Model>& chart) {
    // The same chart added again keeps its existing model; a different chart replaces the held
    // model.
    if (sfcModel_ && sfcModel_->program() == std::static_pointer_cast<lumgen::model::Program>(chart))
        return;
    sfcModel_ = sfc::model::Model::create(chart, this);
}

void Project::setExecutionState(const std::shared_ptr<lumgen::sfc::SFCSimple>& step, bool executing) {
    const auto chart = chartModel();
    // Highlighting is skipped while a stop is requested, without a chart or for a null step; a
    // step the chart has not registered is also skipped.
    if (!chart || !step || stopRequested_)
        return;
    if (const auto item = chart->registeredItem(step.get()))
        chart->setData(item->id(), executing, sfc::model::ActiveRole);
}

void Project::removeSDFModel(const DataFlowProgramPtr& program, bool raise) {
    push(new actions::RemoveSDFModel(program, raise, view_));
}

void Project::renameSDFModel(const DataFlowProgramPtr& program, const QString& name) {
    push(new actions::RenameSDFModel(program, name));
}

void Project::connectModel(const DiagramPtr& model) {
    // These four connections must match those in disconnectModel: the project's mode,
    // last-run-values and execution-mode changes flow into the model, and the model's global
    // variable reference changes are passed on by the project.
    connect(this, &Project::modeChanged, model.get(), &sdf::model::Model::on_project_modeChanged);
    connect(this, &Project::lastRunValuesShownChanged, model.get(), &sdf::model::Model::on_project_lastRunValuesShownChanged);
    connect(this, &Project::executionModeChanged, model.get(), &sdf::model::Model::on_project_executionModeChanged);
    connect(model.get(), &sdf::model::Model::globalVariableRefsChanged, this, &Project::globalVariableRefsChanged);
}

void Project::disconnectModel(const DiagramPtr& model) {
    disconnect(this, &Project::modeChanged, model.get(), &sdf::model::Model::on_project_modeChanged);
    disconnect(this, &Project::lastRunValuesShownChanged, model.get(),
               &sdf::model::Model::on_project_lastRunValuesShownChanged);
    disconnect(this, &Project::executionModeChanged, model.get(),
               &sdf::model::Model::on_project_executionModeChanged);
    disconnect(model.get(), &sdf::model::Model::globalVariableRefsChanged, this, &Project::globalVariableRefsChanged);
}

void Project::addModel(const DataFlowProgramPtr& program) {
    // operator[] inserts a null entry for a new program, which is then filled; removeModel never
    // erases the entry.
    DiagramPtr& model = sdfModels_[program];
    // A program removed earlier and added again by undo keeps its model.
    if (!model)
        model = sdf::model::Model::create(program, this);
    connectModel(model);
    // Attaches the model's actors here and detaches them in removeModel. The signal lets listeners
    // recount references once the program is present.
    model->attachActors(true);
    emit globalVariableRefsChanged();
}

void Project::removeModel(const DataFlowProgramPtr& program) {
    // For a program with no model, only the signal is emitted. The view is removed only when one
    // is set.
    if (const DiagramPtr model = getModelController(program)) {
        disconnectModel(model);
        if (view_)
            view_->removeSDFView(model.get());
        model->attachActors(false);
    }
    emit globalVariableRefsChanged();
}

// ---- devices ----

DevicePtr Project::addDevice(const DeviceTypeId& typeId) {
    // An unknown type id returns null and creates nothing. The instance is named after the type's
    // display name and is added to the engine project before the undoable action is pushed.
    const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getById(typeId);
    if (!type)
        return DevicePtr();
    const QString name = device::DeviceTypeRegistry::singleton().deviceTypeDisplayName(typeId);
    const auto instance = type->createDeviceInstance(engineProject_.get(), toXmlString(name));
    engineProject_->addDeviceInstance(instance);
    const DevicePtr device = Device::create(instance, this);
    push(new actions::AddDeviceInstance(device));
    return device;
}

void Project::addDevice(const DevicePtr& device, int place) {
    // Unlike appendDevice alone, this also puts the instance into the engine project and passes
    // the device's name changes on.
    engineProject_->addDeviceInstance(device->deviceInstance());
    connect(device.get(), &Device::nameChanged, this, &Project::deviceNameChanged);
    appendDevice(device, place);
}

void Project::appendDevice(const DevicePtr& device, int place) {
    // Emitted on the thread that tells of the loss, which may be the run's.
    connect(device.get(), &Device::disconnected, this, &Project::on_deviceDisconnected,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // A negative place or one past the end appends; with 3 devices, place -1 or 5 appends at index
    // 3, and place 3 also lands at the end.
    if (place < 0 || place > devices_.size())
        devices_.append(device);
    else
        devices_.insert(place, device);
    emit deviceAdded(device.get(), this);
}

void Project::addInitialDeviceInstance(const util::XmlString& typeId) {
    // The type is looked up by its XML id; if it is missing, the error is logged and nothing is
    // added. The instance is named by the type id, and no undo action is pushed.
    const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(typeId);
    if (!type) {
        lumutil::Log::singleton() << lumutil::Log::Error << "Unable to retrieve " << typeId.toStdString()
                                  << " device type! " << "Make sure the device library provides a toplevel device with the name \""
                                  << typeId.toStdString() << "\"!\n";
        return;
    }
    const auto instance = type->createDeviceInstance(engineProject_.get(), typeId);
    engineProject_->addDeviceInstance(instance);
    appendDevice(Device::create(instance, this));
}

// Wraps the engine project's own variable device; unlike the other adds, it does not call
// addDeviceInstance on the engine project.
void Project::addVariableDeviceInstance() { appendDevice(Device::create(engineProject_->variableDevice(), this)); }

bool Project::removeDevice(const DevicePtr& device) {
    // If the engine project refuses, nothing else changes and false is returned.
    if (!engineProject_->removeDeviceInstance(device->deviceInstance()))
        return false;
    if (QWidget* dialog = device->widget("dialog", false))
        dialog->close();
    devices_.removeAll(device);
    // Drops every connection from the device to the project, both nameChanged and disconnected.
    disconnect(device.get(), nullptr, this, nullptr);
    emit deviceRemoved(device.get(), this);
    return true;
}

DevicePtr Project::findDevice(const lumgen::device::model::DeviceInstance* instance) const {
    for (const DevicePtr& device : devices_)
        if (device->deviceInstance().get() == instance)
            return device;
    return DevicePtr();
}

void Project::on_deviceUpdateTimer_timeout() {
    // Iterates a copy, so the loop is unaffected if an update changes devices_.
    const QList<DevicePtr> devices = devices_;
    for (const DevicePtr& device : devices)
        device->updateGui();
}

// ---- global variables ----

GlobalVariablePtr Project::getGlobalVariable(const QString& name) const {
    // Linear search, returning the first wrapper whose name matches.
    for (const auto& entry : globalVariables_)
        if (entry.second->name() == name)
            return entry.second;
    return GlobalVariablePtr();
}

// Matches by the engine variable's address, the key of globalVariables_.
GlobalVariablePtr Project::getGlobalVariable(const lumgen::model::Variable* variable) const {
    for (const auto& entry : globalVariables_)
        if (entry.first.get() == variable)
            return entry.second;
    return GlobalVariablePtr();
}

QStringList Project::globalVariableNames() const {
    QStringList names;
    // The names come out sorted, because globalVariables sorts them.
    for (const GlobalVariablePtr& variable : globalVariables())
        names.append(variable->name());
    return names;
}

QList<GlobalVariablePtr> Project::globalVariables() const {
    QList<GlobalVariablePtr> variables;
    for (const auto& entry : globalVariables_)
        variables.append(entry.second);
    // The map is keyed by pointer: the list takes the engine project's order, by name.
    std::stable_sort(variables.begin(), variables.end(),
                     [](const GlobalVariablePtr& a, const GlobalVariablePtr& b) { return a->name() < b->name(); });
    return variables;
}

void Project::on_addGlobalVariable() {
    // The dialog's line edit takes the validator over.
    auto* validator = new variablemanager::NameValidator(this, GlobalVariablePtr(), nullptr);
    gui::CreateVariableDialog dialog(QApplication::activeWindow(), validator);
    dialog.setWindowTitle(tr("Add variable"));
    // A cancelled dialog adds nothing.
    if (orvek::qt::execDialog(dialog) != QDialog::Accepted)
        return;
    // A name already held by the engine project is dropped silently, with no message.
    if (engineProject_->globalVariableByName(dialog.name().toStdString()))
        return;
    push(new actions::AddGlobalVariable(dialog.name(), dialog.type().toStdString(), this));
}

void Project::on_removeGlobalVariable() {
    // The target travels in the action's data; it is cleared at once, so a later trigger without
    // fresh data finds null and does nothing.
    const auto variable = removeGlobalVariableAction_->data().value<GlobalVariablePtr>();
    removeGlobalVariableAction_->setData(QVariant::fromValue(GlobalVariablePtr()));
    if (!variable)
        return;
    const auto engineVariable = variable->lumgenVariable();
    if (!engineVariable)
        return;
    // A variable still referenced by a subprogram is kept, and the user is told why.
    if (engineProject_->isGlobalVariableReferenced(engineVariable)) {
        orvek::qt::MessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                                        tr("Variable can not be removed because it is used in at least one subprogram."),
                                        QMessageBox::Ok);
        return;
    }
    push(new actions::RemoveGlobalVariable(engineVariable, this));
}

void Project::on_renameGlobalVariable() {
    // Same pattern as removal: the action's data is read and then cleared.
    const auto variable = renameGlobalVariableAction_->data().value<GlobalVariablePtr>();
    renameGlobalVariableAction_->setData(QVariant::fromValue(GlobalVariablePtr()));
    if (!variable)
        return;
    auto* validator = new variablemanager::NameValidator(this, GlobalVariablePtr(), nullptr);
    gui::RenameDialog dialog(QApplication::activeWindow(), false, QString(), validator);
    dialog.setWindowTitle(tr("Rename variable"));
    if (orvek::qt::execDialog(dialog) != QDialog::Accepted)
        return;
    // Any name the engine project already holds, including the variable's current one, ends the
    // rename with no change.
    if (engineProject_->globalVariableByName(dialog.name().toStdString()))
        return;
    // The engine variable is found again by the wrapper's current name.
    const auto engineVariable = engineProject_->globalVariableByName(variable->name().toStdString());
    if (engineVariable)
        push(new actions::RenameGlobalVariable(engineVariable, dialog.name()));
}

// ---- the engine project's notifications ----

void Project::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                        const Variant& payload) {
    // Program notices use the source object and ignore the payload; ProgramAdded handles both
    // data-flow and chart programs, while ProgramRemoved handles only data-flow ones.
    switch (role) {
    case roles::ProgramAdded:
        if (auto* program = dynamic_cast<lumgen::sdf::Model*>(source))
            addModel(program->SharedForThisEnabled<lumgen::sdf::Model>::getPtr());
        else if (auto* chart = dynamic_cast<lumgen::sfc::Model*>(source))
            addModel(chart->SharedForThisEnabled<lumgen::sfc::Model>::getPtr());
        return;
    case roles::ProgramRemoved:
        if (auto* program = dynamic_cast<lumgen::sdf::Model*>(source))
            removeModel(program->SharedForThisEnabled<lumgen::sdf::Model>::getPtr());
        return;
    default:
        break;
    }
    // Every other role needs a non-null GlobalVariable shared pointer as payload, or it is
    // ignored.
    const auto* variable = payload.get<std::shared_ptr<lumgen::model::GlobalVariable>>();
    if (!variable || !*variable)
        return;
    if (QThread::currentThread() != thread()) {
        // Values of a run may be reported on another thread: the signals go out on the GUI thread.
        const auto engineVariable = *variable;
        // The call is queued with a null source, which the variable branches never read; the
        // lambda holds the shared pointer, so the variable lives until the call runs.
        QMetaObject::invokeMethod(
            this,
            [this, role, engineVariable] { on_notify(role, nullptr, Variant(engineVariable)); },
            Qt::QueuedConnection);
        return;
    }
    switch (role) {
    case roles::GlobalVariableAdded: {
        // A new wrapper is made for the engine variable and keyed by its shared pointer; a second
        // add for the same variable replaces the wrapper.
        const GlobalVariablePtr added = GlobalVariable::create(this, variable->get());
        globalVariables_[*variable] = added;
        emit variableAdded(added);
        return;
    }
    case roles::GlobalVariableRemoved: {
        const auto found = globalVariables_.find(*variable);
        // variableRemoved is emitted before the erase, so receivers can still look the variable
        // up; an unknown variable is reported as null.
        emit variableRemoved(found == globalVariables_.end() ? GlobalVariablePtr() : found->second);
        globalVariables_.erase(*variable);
        return;
    }
    case roles::VariableRenamed:
        // getGlobalVariable gives null for a variable not in the map, and the signal carries that
        // null.
        emit variableNameChanged(getGlobalVariable(variable->get()));
        return;
    case roles::ValueChanged:
        emit variableValueChanged(getGlobalVariable(variable->get()));
        return;
    case roles::TypeChanged:
        emit variableTypeChanged(getGlobalVariable(variable->get()));
        return;
    default:
        return;
    }
}

// ---- copy buffer ----

void Project::copy(const ItemList& units, const ItemList& nets, const LineParameters& lines, const ItemList& texts) {
    // Each call replaces the whole buffer, including parts passed empty.
    copiedUnits_ = units;
    copiedNets_ = nets;
    copiedLines_ = lines;
    copiedTexts_ = texts;
}

void Project::getClipboard(ItemList* units, ItemList* nets, LineParameters* lines, ItemList* texts) const {
    // A null out-pointer skips that part, so callers fetch only what they need.
    if (units)
        *units = copiedUnits_;
    if (nets)
        *nets = copiedNets_;
    if (lines)
        *lines = copiedLines_;
    if (texts)
        *texts = copiedTexts_;
}

bool Project::isClipboardEmpty() const {
    // Only units, nets and texts are checked; the line parameters are not consulted.
    return copiedUnits_.isEmpty() && copiedNets_.isEmpty() && copiedTexts_.isEmpty();
}

} // namespace project
} // namespace wirebench
