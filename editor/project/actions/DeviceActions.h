#pragma once

#include <editor/project/Device.h>
#include <editor/project/actions/Action.h>

#include <engine/device/model/DeviceInstance.h>

#include <orvek/core/variant/Variant.h>

#include <QString>

#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Variable;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {
namespace actions {

using DeviceInstancePtr = std::shared_ptr<lumgen::device::model::DeviceInstance>;
using VariablePtr = std::shared_ptr<lumgen::model::Variable>;
/// The kind of a dynamic device variable: 0 input, 1 output.
using VariableKind = lumgen::device::model::DeviceInstance::VarT;

// The commands of the editor devices (Device's plug-in callback pushes them). Each sets its text when
// it is made; the engine's refusals (util::Exception) pass through redo and undo unchanged, and an
// engine operation that throws changes nothing.

/// Id 4: renames a device ("Rename device "%1" to "%2"."). Redo records the device's display name, sets
/// the instance's name and keeps the name the engine actually gave (it makes names unique), so that a
/// later redo gives the same; undo sets the recorded name.
class RenameDeviceInstance : public Action {
public:
    RenameDeviceInstance(const DevicePtr& device, const QString& name);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    QString name_;
    QString oldName_;
};

/// Id 6: adds a device to its project ("Add device "%1"."): redo is Project::addDevice, undo
/// Project::removeDevice of the device's project.
class AddDeviceInstance : public Action {
public:
    explicit AddDeviceInstance(const DevicePtr& device);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
};

/// Id 7: removes a device from its project ("Remove device "%1"."); undo adds the same device back at
/// the places it had among the engine project's device instances and the project's devices. A device
/// that a unit still uses is not removed, and its undo changes nothing.
class RemoveDeviceInstance : public Action {
public:
    explicit RemoveDeviceInstance(const DevicePtr& device);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    long enginePlace_ = -1; // taken by the redo; -1 when it removed nothing
    int listPlace_ = -1;
};

/// Id 8: sets a device variable's value; undo writes the value it had before the redo.
class SetDeviceVariableValue : public Action {
public:
    SetDeviceVariableValue(const DeviceInstancePtr& device, const VariablePtr& variable,
                           const orvek::core::variant::Variant& value);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DeviceInstancePtr device_;
    VariablePtr variable_;
    orvek::core::variant::Variant value_;
    orvek::core::variant::Variant oldValue_;
};

/// Id 9: sets a property of a device variable; undo sets the value it had before the redo.
class SetDeviceVariableProperty : public Action {
public:
    SetDeviceVariableProperty(const DeviceInstancePtr& device, const VariablePtr& variable, const std::string& property,
                              const orvek::core::variant::Variant& value);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DeviceInstancePtr device_;
    VariablePtr variable_;
    std::string property_;
    orvek::core::variant::Variant value_;
    orvek::core::variant::Variant oldValue_;
};

/// Id 10: offers a unit variant on the device. The first redo makes it; undo withdraws it; a later redo
/// puts back the very descriptors (with their ids) the first one made.
class AddDeviceDynamicActorVariant : public Action {
public:
    AddDeviceDynamicActorVariant(const DevicePtr& device, const QString& name, const QString& unitType,
                                 bool showDisplayName, bool allowRename, const QString& actorName,
                                 const QString& displayName);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    QString name_;
    QString unitType_;
    bool showDisplayName_;
    bool allowRename_;
    QString actorName_;
    QString displayName_;
    lumgen::device::model::DeviceInstance::ActorVariantList variants_;
};

/// Id 11: withdraws an offered unit variant; undo puts the withdrawn descriptors back.
class RemoveDeviceDynamicActorVariant : public Action {
public:
    RemoveDeviceDynamicActorVariant(const DevicePtr& device, const QString& name);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    QString name_;
    lumgen::device::model::DeviceInstance::ActorVariantList variants_;
};

/// Id 12: changes the display name of an offered unit variant; undo restores the previous one.
class SetDeviceDynamicActorVariantDisplayName : public Action {
public:
    SetDeviceDynamicActorVariantDisplayName(const DevicePtr& device, const QString& name, const QString& displayName);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    QString name_;
    QString displayName_;
    util::XmlString oldDisplayName_;
};

/// Id 13: adds a dynamic input or output. The first redo makes the variable (UnknownDeviceVariableType,
/// with nothing changed, for a type the type list lacks); undo takes it out; a later redo puts the same
/// variable object back, with its value.
class AddDeviceDynamicVariable : public Action {
public:
    AddDeviceDynamicVariable(const DevicePtr& device, const QString& name, const QString& type, VariableKind kind);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    QString name_;
    QString type_;
    VariableKind kind_;
    VariablePtr variable_;
};

/// Id 14: takes a dynamic input or output out; undo puts the same variable object back.
class RemoveDeviceDynamicVariable : public Action {
public:
    RemoveDeviceDynamicVariable(const DevicePtr& device, const QString& name, VariableKind kind);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    QString name_;
    VariableKind kind_;
    VariablePtr variable_;
};

/// Id 15: renames a dynamic input or output. After the first redo each name keeps its own variable
/// object through every later undo and redo.
class RenameDeviceDynamicVariable : public Action {
public:
    RenameDeviceDynamicVariable(const DevicePtr& device, const QString& oldName, const QString& newName,
                                VariableKind kind);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    DevicePtr device_;
    QString oldName_;
    QString newName_;
    VariableKind kind_;
    VariablePtr oldVariable_;
    VariablePtr newVariable_;
};

} // namespace actions
} // namespace project
} // namespace wirebench
