#pragma once

#include <plugin/gui/PluginCallback.h>

namespace plugin {
namespace gui {

/// The editor side of a device, as its editor-side widgets reach it (the editor's device): beyond
/// PluginCallback, direct commands to the run side, the connection and run state, and the
/// device's own unit variants and dynamic inputs and outputs. Changes of the device are
/// undoable edits of the project.
///
/// Slot order is part of the binary contract: these follow PluginCallback's in the order declared.
/// The arrays that getActorVariants, getInputs and getOutputs hand out belong to the callee.
class DeviceCallback : public PluginCallback {
public:
    DeviceCallback() = default;
    DeviceCallback(const DeviceCallback&) = default;
    DeviceCallback(DeviceCallback&&) = default;
    DeviceCallback& operator=(const DeviceCallback&) = default;
    DeviceCallback& operator=(DeviceCallback&&) = default;
    ~DeviceCallback() override;

    /// Passes a command and its argument to the run-side device and returns its answer.
    virtual orvek::core::Variant simulationDirectExec(const orvek::core::Variant& key,
                                                      const orvek::core::Variant& value) = 0;
    virtual bool isConnected() const = 0;
    /// Whether a program of the device's project is running.
    virtual bool isExecutionRunning() const = 0;

    /// Offers a unit variant of the device: its name, the XML id of its unit type, whether the
    /// display name is shown, whether units of it may be renamed, the unit name and the display
    /// name. False when it could not be added.
    virtual bool addActorVariant(const char* name, const char* unitType, bool showDisplayName, bool allowRename,
                                 const char* actorName, const char* displayName) = 0;
    virtual void removeActorVariant(const char* name) = 0;
    /// Renames the variant for display; as an undoable edit when `undoable` is set.
    virtual void setActorVariantDisplayName(const char* name, const char* displayName, bool undoable) = 0;
    virtual bool hasActorVariant(const char* name) const = 0;
    /// Parallel arrays of the variant names and the XML ids of their unit types.
    virtual void getActorVariants(char*** names, char*** unitTypes, int* count) const = 0;
    /// How many units of the project use the variant.
    virtual int getActorVariantGlobalUseCount(const char* name) const = 0;

    /// Adds a dynamic input of a type (by type name); false when it could not be added.
    virtual bool addInput(const char* name, const char* type) = 0;
    virtual void removeInput(const char* name) = 0;
    virtual void renameInput(const char* oldName, const char* newName) = 0;
    virtual bool hasInput(const char* name) const = 0;
    virtual void getInputs(char*** names, int* count) const = 0;
    virtual bool addOutput(const char* name, const char* type) = 0;
    virtual void removeOutput(const char* name) = 0;
    virtual void renameOutput(const char* oldName, const char* newName) = 0;
    virtual bool hasOutput(const char* name) const = 0;
    virtual void getOutputs(char*** names, int* count) const = 0;
};

} // namespace gui
} // namespace plugin
