#pragma once

// The engine's device delegate first: inside lumgen::device, its namespace plugin hides the global one
// that the other engine headers name.
#include <engine/device/plugin/DeviceDelegateImpl.h>

#include <editor/VariantMetaType.h>
#include <editor/project/Owner.h>

#include <engine/model/Observer.h>
#include <engine/model/UniqueId.h>

#include <lumutil/Plugin.h>
#include <lumutil/SharedForThisEnabled.h>
#include <plugin/gui/DeviceCallback.h>
#include <plugin/gui/DeviceWidget.h>
#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/Interface.h>
#include <plugin/simulation/detail/DataForwarding.h>

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QUndoCommand;
class QWidget;

namespace lumgen {
namespace sdf {
class ActorVariantDescriptor;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace project {

class Device;
using DevicePtr = std::shared_ptr<Device>;
/// The id of a unit variant that a device offers.
using ActorVariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;

/// The editor's side of one engine device instance of an open project.
///
/// It loads the editor-side plug-in of the device type ("dialog" library of its plug-in description)
/// and builds, caches and refreshes that plug-in's widgets, one per kind: the device dialog (kind
/// "dialog", shown in a DeviceDialog window) and any other kind a caller asks for ("toolbar"). Each widget
/// gets a delegate of its own over the engine instance, whose editor side is this device.
///
/// As the plug-in widgets' editor callback it reads and changes the device's variables: while the
/// project is edited (mode 1) every change is an undo command on the project's stack; while a program
/// runs, reads and most writes go to the project's run. Changes of the device itself (unit variants,
/// dynamic inputs and outputs) are commands as well and refused while a program runs.
///
/// It turns the instance's notifications (DeviceConnected 5, DeviceDisconnected 6, DeviceMessage 7,
/// DeviceInstanceRenamed 8, ActorVariantAdded 9, ActorVariantRemoved 10, ActorVariantChanged 11,
/// ActorVariantUseCount 12) into Qt signals and into calls on the widgets' delegates.
///
/// Made only by create and held as DevicePtr by its project. A device of the robot type keeps the
/// application's upload action enabled exactly while the robot is connected.
///
/// Threads: on_notify runs on the thread that notifies the instance, which may be the run thread. The
/// signals are emitted there directly; everything that touches a widget or a delegate
/// (on_connected, on_disconnected, on_messageReceived) is queued to the device's thread, the GUI
/// thread. Everything else, the plug-in callback included, runs on the GUI thread; reads and writes of
/// a run go through the project's execution, which takes the project's execution mutex.
class Device : public QObject,
               public lumgen::observer::Observer,
               public util::SharedForThisEnabled<Device>,
               public plugin::gui::DeviceCallback,
               public util::Plugin<plugin::gui::Interface, plugin::gui::DeviceWidget, util::NoDestroy> {
    Q_OBJECT

public:
    using DeviceInstancePtr = std::shared_ptr<lumgen::device::model::DeviceInstance>;
    using Variant = orvek::core::variant::Variant;

    /// The editor device of the instance in the project: loads the type's editor plug-in (a type
    /// without one, or a library that does not load, leaves the device without plug-in; the loader
    /// logs why), observes the instance and sets its texts.
    static DevicePtr create(const DeviceInstancePtr& instance, Owner* project);
    /// Deletes the cached widgets with their delegates, then lets the instance go and the plug-in
    /// interface end (deinit).
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const DeviceInstancePtr& deviceInstance() const { return instance_; }
    Owner* project() const { return project_; }
    /// The id of the instance's device type; an id no type has (the highest number) when it has none.
    util::UniqueId<lumgen::device::model::DeviceType> deviceTypeId() const;
    /// The display name: "Variables" (translated) for the project's variables device, the translated
    /// type name for the types "Generic" and "MyFuncBlocks", the instance name for every other device.
    QString name() const;

    /// The plug-in widget of the kind: the cached one, or with `create` a new one (a "dialog" comes
    /// wrapped in a DeviceDialog window); null for a device without type or plug-in, without `create`, or when
    /// the plug-in serves no such widget (nothing is cached then, so a later call asks again).
    QWidget* widget(const std::string& kind, bool create);
    /// The context-menu actions for a component-library entry of this device (its name and id, and
    /// whether it is the device itself): the project's global-variable actions for the variables
    /// device, otherwise what the plug-in's dialog answers (none without one).
    QList<QAction*> libraryActions(const QString& entryName, const QString& entryId, bool deviceEntry);
    /// Hands every cached widget the value histories gathered since the last call, in kind order.
    void updateGui();

    /// Nothing to make: the widgets are made by widget().
    void loadPlugin() override {}

    /// The instance's notifications (see the class comment); other roles are ignored.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const Variant& payload) override;

    // ---- plugin::gui::DeviceCallback: value access ----
    // While the project is edited, reads and property reads ask the instance; writes and property sets
    // push undoable commands. During a run they go to the run, except that writeInput does nothing
    // there and writeConfigVariable also pushes the command (the configuration is the project's). A
    // name the device lacks is warned about as the run warns; a configuration variable it lacks is
    // logged as an error. beginTransaction opens an undo macro named by its argument or, when that
    // is empty, "Device <name>: plugin transaction"; endTransaction closes it; setValueChangedAsync
    // does nothing.
    PLUGIN_SIMULATION_DATA_FORWARDING

    // ---- the texts and files of the device type ----
    QString trans(const QString& text) const override;
    /// The help action of the help key "<type xml id>/dialog[/<context>]"; null before the help system
    /// starts.
    QAction* helpAction(const QString& context) const override;
    /// The type's icon from its directory; a null icon without type or when the file does not load.
    QIcon icon() const override;
    QString currentLanguage() const override;
    /// The directory of the type's plug-in description; the null text without one.
    QString basePath() const override;

    // ---- the device itself ----
    Variant simulationDirectExec(const Variant& key, const Variant& value) override;
    bool isConnected() const override;
    /// Whether the project has an execution that has not terminated.
    bool isExecutionRunning() const override;
    /// The operations that change the device are undoable commands; during a run they log "This is not
    /// permitted when the program is running!" and do nothing (the adding ones answer false). An
    /// engine refusal is logged as an error; the adding ones then answer false.
    bool addActorVariant(const char* name, const char* unitType, bool showDisplayName, bool allowRename,
                         const char* actorName, const char* displayName) override;
    void removeActorVariant(const char* name) override;
    /// Undoable as a command, or set directly on the instance; allowed during a run.
    void setActorVariantDisplayName(const char* name, const char* displayName, bool undoable) override;
    bool hasActorVariant(const char* name) const override;
    void getActorVariants(char*** names, char*** unitTypes, int* count) const override;
    int getActorVariantGlobalUseCount(const char* name) const override;
    bool addInput(const char* name, const char* type) override;
    void removeInput(const char* name) override;
    void renameInput(const char* oldName, const char* newName) override;
    bool hasInput(const char* name) const override;
    void getInputs(char*** names, int* count) const override;
    bool addOutput(const char* name, const char* type) override;
    void removeOutput(const char* name) override;
    void renameOutput(const char* oldName, const char* newName) override;
    bool hasOutput(const char* name) const override;
    void getOutputs(char*** names, int* count) const override;

signals:
    void connected();
    void disconnected();
    void messageReceived(plugin::plugin::DataRole dataRole, orvek::core::variant::Variant value);
    void nameChanged(wirebench::project::DevicePtr device);
    void variantInserted(wirebench::project::DevicePtr device, wirebench::project::ActorVariantId id);
    void variantRemoved(wirebench::project::DevicePtr device, wirebench::project::ActorVariantId id);
    void variantRenamed(wirebench::project::DevicePtr device, wirebench::project::ActorVariantId id);
    void useCountChanged(wirebench::project::DevicePtr device, int count);

public slots:
    /// Has every delegate set its widget's texts again.
    void translate();
    /// Forgets the cache entry of a widget destroyed elsewhere; the next request builds a new one.
    void on_widgetDestroyed(QObject* widget);

public:
    /// The device connected or disconnected, or its plug-in posted a message: passed to every cached
    /// widget's delegate. Queued here from on_notify; the connection changes are logged as notes.
    Q_INVOKABLE void on_connected();
    Q_INVOKABLE void on_disconnected();
    Q_INVOKABLE void on_messageReceived(plugin::plugin::DataRole dataRole, orvek::core::variant::Variant value);

private:
    Device(const DeviceInstancePtr& instance, Owner* project);

    /// One cached widget with the delegate made for it.
    struct Entry {
        QWidget* widget = nullptr;
        std::unique_ptr<lumgen::device::plugin::DeviceDelegateImpl> delegate;
    };

    bool editing() const;
    /// The instance's variable of that kind and name; empty when it has none.
    std::shared_ptr<lumgen::model::Variable> variable(plugin::gui::VariableKind kind, const char* name) const;
    /// The value operations of the four kinds.
    Variant read(plugin::gui::VariableKind kind, const char* name) const;
    void write(plugin::gui::VariableKind kind, const char* name, const Variant& value);
    Variant property(plugin::gui::VariableKind kind, const char* name, const char* property) const;
    bool setProperty(plugin::gui::VariableKind kind, const char* name, const char* property, const Variant& value);
    /// Pushes an undoable change of the value of the variable of that kind and name.
    void pushValue(plugin::gui::VariableKind kind, const char* name, const Variant& value);
    /// Pushes an undoable change of the variable's value. A write of a value equal to the one the variable holds
    /// (a dialog writing back what it shows) is no change: nothing is pushed and the project stays unmodified.
    void pushValue(const std::shared_ptr<lumgen::model::Variable>& variable, const Variant& value);
    /// Refuses with the logged error while a program runs.
    bool refusedWhileRunning() const;
    /// Pushes a command that changes the device (Owner::push); false when it was not pushed, with the
    /// engine's message logged when the engine refused it.
    bool pushDeviceCommand(QUndoCommand* command);
    /// The dialog plug-in widget inside the cached "dialog" wrapper; null when there is none.
    plugin::gui::DeviceWidget* pluginDialog();
    /// Frees the delegates of widgets destroyed elsewhere.
    Q_INVOKABLE void releaseRetiredDelegates();

    DeviceInstancePtr instance_;
    Owner* project_;
    std::map<std::string, Entry> widgets_;
    std::vector<std::unique_ptr<lumgen::device::plugin::DeviceDelegateImpl>> retired_;
};

} // namespace project
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::project::DevicePtr)
Q_DECLARE_METATYPE(wirebench::project::ActorVariantId)
