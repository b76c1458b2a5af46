/*
 * Implements the undo commands for editor devices: renaming, adding and removing device instances,
 * setting variable values and properties, and adding, removing or renaming offered unit variants
 * and dynamic inputs and outputs. Each constructor builds the translated undo text from its
 * arguments and changes nothing else. doRedo records what the undo will need, such as an old name,
 * an old value, removed descriptors, a removed variable or list positions, and then applies the
 * change. doUndo restores from that record, so it depends on the undo stack having run a redo
 * first. Several commands keep the engine objects from their first redo so that a later redo
 * reinserts those same objects instead of making new ones.
 */
#include <editor/project/actions/DeviceActions.h>

#include <editor/project/Exceptions.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/project/actions/CommandIds.h>

#include <engine/model/Project.h>
#include <engine/model/Variable.h>

#include <QCoreApplication>

namespace wirebench {
namespace project {
namespace actions {

using orvek::core::variant::Variant;

namespace {

QString valueText(const Variant& value) { return QString::fromStdString(value.toString()); }

// Engine names are converted to QString only for the undo texts.
QString instanceName(const DeviceInstancePtr& device) { return toQString(device->instanceName()); }

/// One of three texts by kind: input, output, any other.
const char* byKind(VariableKind kind, const char* input, const char* output, const char* other) {
    // Only Input and Output have cases; any other value of the kind falls through to the third
    // text.
    switch (kind) {
    case VariableKind::Input:
        return input;
    case VariableKind::Output:
        return output;
    }
    return other;
}

} // namespace

// ---- the devices themselves ----

RenameDeviceInstance::RenameDeviceInstance(const DevicePtr& device, const QString& name)
    : Action(ids::RenameDeviceInstance, false), device_(device), name_(name) {
    // The device's display name is read here, when the command is made, so the text names the
    // device as it was before any redo.
    setText(QCoreApplication::translate("wirebench::project::actions::RenameDeviceInstance",
                                        "Rename device \"%1\" to \"%2\".")
                .arg(device->name())
                .arg(name));
}

void RenameDeviceInstance::doRedo() {
    // Read again on every redo, so undo returns to the name the device had just before this redo.
    oldName_ = device_->name();
    device_->deviceInstance()->setInstanceName(toXmlString(name_));
    // name_ takes the name the device reports after the set, not the text that was asked for, so
    // each later redo repeats the outcome of the first.
    name_ = device_->name();
}

// oldName_ is only filled by doRedo, so this relies on the stack having redone the command first.
void RenameDeviceInstance::doUndo() { device_->deviceInstance()->setInstanceName(toXmlString(oldName_)); }

AddDeviceInstance::AddDeviceInstance(const DevicePtr& device) : Action(ids::AddDeviceInstance, false), device_(device) {
    setText(QCoreApplication::translate("wirebench::project::actions::AddDeviceInstance", "Add device \"%1\".")
                .arg(device->name()));
}

// Both directions reach the editor project through the device, so the device must still know its
// project when the command runs.
void AddDeviceInstance::doRedo() { device_->project()->editorProject()->addDevice(device_); }

void AddDeviceInstance::doUndo() { device_->project()->editorProject()->removeDevice(device_); }

RemoveDeviceInstance::RemoveDeviceInstance(const DevicePtr& device)
    : Action(ids::RemoveDeviceInstance, false), device_(device) {
    setText(QCoreApplication::translate("wirebench::project::actions::RemoveDeviceInstance", "Remove device \"%1\".")
                .arg(device->name()));
}

void RemoveDeviceInstance::doRedo() {
    Project* project = device_->project()->editorProject();
    // Both positions are taken before the removal, because afterwards the device is no longer in
    // either list.
    const long enginePlace = project->lumgenProject()->indexOfDeviceInstance(device_->deviceInstance());
    const int listPlace = project->devices().indexOf(device_);
    // removeDevice reports false when it refuses, and then nothing has changed.
    const bool removed = project->removeDevice(device_);
    // On a refusal both places become -1, which turns the next undo into a no-op; a place left
    // over from an earlier redo cannot survive a refused one.
    enginePlace_ = removed ? enginePlace : -1;
    listPlace_ = removed ? listPlace : -1;
}

void RemoveDeviceInstance::doUndo() {
    // A redo that removed nothing has nothing to put back.
    if (enginePlace_ < 0)
        return;
    Project* project = device_->project()->editorProject();
    // The engine instance goes back at its old index first, then the editor device at its old list
    // position. Example: removed from engine index 2 and list index 1, the device is reinserted at
    // 2 and added back at 1.
    project->lumgenProject()->reinsertDeviceInstance(device_->deviceInstance(), static_cast<std::size_t>(enginePlace_));
    project->addDevice(device_, listPlace_);
}

// ---- values and properties ----

SetDeviceVariableValue::SetDeviceVariableValue(const DeviceInstancePtr& device, const VariablePtr& variable,
                                               const Variant& value)
    : Action(ids::SetDeviceVariableValue, false), device_(device), variable_(variable), value_(value) {
    // The variable's name and the new value are read when the command is made; the old value is
    // not part of this text.
    setText(QCoreApplication::translate("wirebench::project::actions::SetDeviceVariableValue",
                                        "Set value of variable %1 (device %2) to %3.")
                .arg(QString::fromStdString(variable->getVarName()))
                .arg(instanceName(device))
                .arg(valueText(value)));
}

void SetDeviceVariableValue::doRedo() {
    // The old value is read on every redo, so undo restores the value that was there right before
    // this redo, not the one present when the command was made.
    oldValue_ = variable_->read();
    variable_->write(value_);
}

void SetDeviceVariableValue::doUndo() { variable_->write(oldValue_); }

SetDeviceVariableProperty::SetDeviceVariableProperty(const DeviceInstancePtr& device, const VariablePtr& variable,
                                                     const std::string& property, const Variant& value)
    : Action(ids::SetDeviceVariableProperty, false), device_(device), variable_(variable), property_(property),
      value_(value) {
    // The "from" value in the text is the property's value when the command is made; doRedo reads
    // it again, so the text and the value undo restores can differ if the property changes in
    // between.
    setText(QCoreApplication::translate("wirebench::project::actions::SetDeviceVariableProperty",
                                        "Set property \"%1\" of \"%2\"'s variable \"%3\" from \"%4\" to \"%5\".")
                .arg(QString::fromStdString(property))
                .arg(instanceName(device))
                .arg(QString::fromStdString(variable->getVarName()))
                .arg(valueText(variable->getProperty(property)))
                .arg(valueText(value)));
}

void SetDeviceVariableProperty::doRedo() {
    // Same rule as the value command: the previous value is taken at each redo.
    oldValue_ = variable_->getProperty(property_);
    variable_->setProperty(property_, value_);
}

void SetDeviceVariableProperty::doUndo() { variable_->setProperty(property_, oldValue_); }

// ---- offered unit variants ----

AddDeviceDynamicActorVariant::AddDeviceDynamicActorVariant(const DevicePtr& device, const QString& name,
                                                           const QString& unitType, bool showDisplayName,
                                                           bool allowRename, const QString& actorName,
                                                           const QString& displayName)
    : Action(ids::AddDeviceDynamicActorVariant, false), device_(device), name_(name), unitType_(unitType),
      showDisplayName_(showDisplayName), allowRename_(allowRename), actorName_(actorName), displayName_(displayName) {
    setText(QCoreApplication::translate("wirebench::project::actions::AddDeviceDynamicActorVariant", "Add unit \"%1\".")
                .arg(name));
}

void AddDeviceDynamicActorVariant::doRedo() {
    auto& instance = *device_->deviceInstance();
    // A non-empty variants_ means the first redo has already run, so the same descriptors, with
    // their ids, go back instead of new ones being made.
    if (!variants_.empty()) {
        instance.reinsertDynamicActorVariant(variants_, nullptr);
        return;
    }
    // The list the engine returns is kept; if it comes back empty, the next redo takes this path
    // again and adds afresh.
    variants_ = instance.addDynamicActorVariant(toXmlString(name_), toXmlString(unitType_), showDisplayName_,
                                                allowRename_, toXmlString(actorName_), toXmlString(displayName_), 0,
                                                nullptr);
}

// Removal is by name; the list removeDynamicActorVariant returns is not kept here, because
// variants_ from the first redo is what a later redo reinserts.
void AddDeviceDynamicActorVariant::doUndo() { device_->deviceInstance()->removeDynamicActorVariant(toXmlString(name_)); }

RemoveDeviceDynamicActorVariant::RemoveDeviceDynamicActorVariant(const DevicePtr& device, const QString& name)
    : Action(ids::RemoveDeviceDynamicActorVariant, false), device_(device), name_(name) {
    setText(QCoreApplication::translate("wirebench::project::actions::RemoveDeviceDynamicActorVariant",
                                        "Remove unit \"%1\".")
                .arg(name));
}

void RemoveDeviceDynamicActorVariant::doRedo() {
    // Keeps exactly the descriptors that were removed, which undo then puts back.
    variants_ = device_->deviceInstance()->removeDynamicActorVariant(toXmlString(name_));
}

void RemoveDeviceDynamicActorVariant::doUndo() { device_->deviceInstance()->reinsertDynamicActorVariant(variants_, nullptr); }

SetDeviceDynamicActorVariantDisplayName::SetDeviceDynamicActorVariantDisplayName(const DevicePtr& device,
                                                                                 const QString& name,
                                                                                 const QString& displayName)
    : Action(ids::SetDeviceDynamicActorVariantDisplayName, false), device_(device), name_(name),
      displayName_(displayName) {
    // Both at once, so that a "%2" in the first stays as it is.
    setText(QCoreApplication::translate("wirebench::project::actions::SetDeviceDynamicActorVariantDisplayName",
                                        "Rename unit \"%1\" to \"%2\".")
                .arg(name, displayName));
}

void SetDeviceDynamicActorVariantDisplayName::doRedo() {
    // The engine writes the display name it replaces into oldDisplayName_ on every redo, so undo
    // always restores the name from just before the latest redo.
    device_->deviceInstance()->setDynamicActorVariantDisplayName(toXmlString(name_), toXmlString(displayName_),
                                                                 &oldDisplayName_);
}

void SetDeviceDynamicActorVariantDisplayName::doUndo() {
    // Undo passes nullptr because nothing needs recording about the name it overwrites.
    device_->deviceInstance()->setDynamicActorVariantDisplayName(toXmlString(name_), oldDisplayName_, nullptr);
}

// ---- dynamic inputs and outputs ----

AddDeviceDynamicVariable::AddDeviceDynamicVariable(const DevicePtr& device, const QString& name, const QString& type,
                                                   VariableKind kind)
    : Action(ids::AddDeviceDynamicVariable, false), device_(device), name_(name), type_(type), kind_(kind) {
    const char* context = "wirebench::project::actions::AddDeviceDynamicVariable";
    // QT_TRANSLATE_NOOP only marks the three texts for extraction and yields them unchanged;
    // byKind picks one, and translate looks it up under the same context at run time.
    setText(QCoreApplication::translate(
                context, byKind(kind, QT_TRANSLATE_NOOP("wirebench::project::actions::AddDeviceDynamicVariable",
                                                         "Add input \"%1\"."),
                                QT_TRANSLATE_NOOP("wirebench::project::actions::AddDeviceDynamicVariable",
                                                  "Add output \"%1\"."),
                                QT_TRANSLATE_NOOP("wirebench::project::actions::AddDeviceDynamicVariable",
                                                  "Add variable \"%1\".")))
                .arg(name));
}

void AddDeviceDynamicVariable::doRedo() {
    auto& instance = *device_->deviceInstance();
    // A variable from the first redo goes back as the same object, so its value survives undo and
    // redo.
    if (variable_) {
        instance.reinsertDynamicVariable(variable_, kind_);
        return;
    }
    variable_ = instance.addDynamicVariable(name_.toStdString(), toXmlString(type_), kind_);
    // A null result means the engine made no variable; the exception carries the instance name,
    // the variable name, whether it is an output and the type. variable_ stays null, so a retry
    // goes through addDynamicVariable again.
    if (!variable_)
        throw UnknownDeviceVariableType(instance.instanceName().toStdString(), name_.toStdString(),
                                        kind_ == VariableKind::Output, type_.toStdString());
}

void AddDeviceDynamicVariable::doUndo() { device_->deviceInstance()->removeDynamicVariable(name_.toStdString(), kind_); }

RemoveDeviceDynamicVariable::RemoveDeviceDynamicVariable(const DevicePtr& device, const QString& name, VariableKind kind)
    : Action(ids::RemoveDeviceDynamicVariable, false), device_(device), name_(name), kind_(kind) {
    const char* context = "wirebench::project::actions::RemoveDeviceDynamicVariable";
    setText(QCoreApplication::translate(
                context, byKind(kind, QT_TRANSLATE_NOOP("wirebench::project::actions::RemoveDeviceDynamicVariable",
                                                         "Remove input \"%1\"."),
                                QT_TRANSLATE_NOOP("wirebench::project::actions::RemoveDeviceDynamicVariable",
                                                  "Remove output \"%1\"."),
                                QT_TRANSLATE_NOOP("wirebench::project::actions::RemoveDeviceDynamicVariable",
                                                  "Remove variable \"%1\".")))
                .arg(name));
}

void RemoveDeviceDynamicVariable::doRedo() {
    // Keeps the removed variable object so that undo reinserts it with its value.
    variable_ = device_->deviceInstance()->removeDynamicVariable(name_.toStdString(), kind_);
}

void RemoveDeviceDynamicVariable::doUndo() { device_->deviceInstance()->reinsertDynamicVariable(variable_, kind_); }

RenameDeviceDynamicVariable::RenameDeviceDynamicVariable(const DevicePtr& device, const QString& oldName,
                                                         const QString& newName, VariableKind kind)
    : Action(ids::RenameDeviceDynamicVariable, false), device_(device), oldName_(oldName), newName_(newName),
      kind_(kind) {
    const char* context = "wirebench::project::actions::RenameDeviceDynamicVariable";
    setText(QCoreApplication::translate(
                context, byKind(kind, QT_TRANSLATE_NOOP("wirebench::project::actions::RenameDeviceDynamicVariable",
                                                         "Rename input \"%1\" to \"%2\"."),
                                QT_TRANSLATE_NOOP("wirebench::project::actions::RenameDeviceDynamicVariable",
                                                  "Rename output \"%1\" to \"%2\"."),
                                QT_TRANSLATE_NOOP("wirebench::project::actions::RenameDeviceDynamicVariable",
                                                  "Rename variable \"%1\" to \"%2\".")))
                .arg(oldName)
                .arg(newName));
}

void RenameDeviceDynamicVariable::doRedo() {
    // Both pointers go in as out-parameters in old-then-new order; undo passes the names and the
    // pointers swapped, so the roles of old and new reverse.
    device_->deviceInstance()->renameDynamicVariable(oldName_.toStdString(), newName_.toStdString(), kind_,
                                                     &oldVariable_, &newVariable_);
}

void RenameDeviceDynamicVariable::doUndo() {
    device_->deviceInstance()->renameDynamicVariable(newName_.toStdString(), oldName_.toStdString(), kind_,
                                                     &newVariable_, &oldVariable_);
}

} // namespace actions
} // namespace project
} // namespace wirebench
