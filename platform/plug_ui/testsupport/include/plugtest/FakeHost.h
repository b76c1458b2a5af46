#pragma once

// A fake editor for tests of editor-side plug-ins: it loads a plug-in's widgets on delegates of its
// own, answers every read of a widget from a table of values, records every write, property change,
// transaction, registration, direct command and device operation as one line of text, and lets the
// test play the editor's part (deliver value histories, pass on connection events and messages,
// change the language).
//
//     plugtest::FakeDeviceHost host;
//     host.setValue(VariableKind::ConfigVariable, "ipAddress", Variant(std::string("10.0.0.1")));
//     auto widget = host.loadWidget(*interface, "Orvek GmbH Vantro", "toolbar");
//     ... act on the widget ...
//     EXPECT_EQ(host.calls(), (Lines{"begin Set IP Address", "write config ipAddress 10.0.0.2", "end"}));
//
// Lines of the record (values in their text form, an empty value as "<empty>"):
//     write <kind> <name> <value>              a value written (kind: input, output, state, config)
//     set <kind> <name> <property> <value>     a property set
//     begin <text> / end / valueChangedAsync   transactions and the asynchronous-change notice
//     register <kind> <name> <depth>           a history asked for (deregister <kind> <name>)
//     direct <command> <argument>              a direct command
//     connect / disconnect                     the widget asked to connect or disconnect the device
//     addInput <name> <type>, removeInput <name>, renameInput <old> <new>, the same for outputs
//     addActorVariant <name> <unit type> <show display name> <allow rename> <unit name> <display name>
//     removeActorVariant <name>, setActorVariantDisplayName <name> <display name> <undoable>
//
// A write also stores the value in the table, so that a later read gives it back, as the editor does.
// Reads are not recorded.
//
// Threads: one thread (the test's); nothing here locks.

#include <plugin/gui/DeviceCallback.h>
#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceWidget.h>
#include <plugin/gui/ExecutionMode.h>
#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/Interface.h>
#include <plugin/gui/UnitCallback.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitWidget.h>
#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/UnitCallback.h>
#include <plugin/simulation/detail/DataForwarding.h>

#include <orvek/core/variant/Variant.h>

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class QAction;

namespace plugtest {

using Variant = orvek::core::variant::Variant;
using VariableKind = plugin::gui::VariableKind;
/// Lines of the record.
using Lines = std::vector<std::string>;

/// The text of a value in the record: its text form, "<empty>" for an empty value.
std::string valueText(const Variant& value);
/// "input", "output", "state" or "config".
const char* kindName(VariableKind kind);

/// The depth requests and the base path of a fake run side, declared in both run sides.
#define PLUGTEST_RUN_SIDE_OVERRIDES                                                                          \
    void registerInputBufferSize(const char* name, unsigned int depth) override;                             \
    void registerOutputBufferSize(const char* name, unsigned int depth) override;                            \
    void registerStateVariableBufferSize(const char* name, unsigned int depth) override;                     \
    void registerConfigVariableBufferSize(const char* name, unsigned int depth) override;                    \
    void deregisterInputBufferSize(const char* name, unsigned int depth) override;                           \
    void deregisterOutputBufferSize(const char* name, unsigned int depth) override;                          \
    void deregisterStateVariableBufferSize(const char* name, unsigned int depth) override;                   \
    void deregisterConfigVariableBufferSize(const char* name, unsigned int depth) override;                  \
    const char* basePath() const override;

/// What the unit and device hosts share: the value and property tables, the record and the texts of
/// the plug-in's type.
class HostState {
public:
    HostState();
    ~HostState();
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    /// Sets the value that reads of the variable give (an empty value until then).
    void setValue(VariableKind kind, const std::string& name, const Variant& value);
    Variant value(VariableKind kind, const std::string& name) const;
    /// Sets the value that property reads of the variable give.
    void setProperty(VariableKind kind, const std::string& name, const std::string& property, const Variant& value);
    Variant property(VariableKind kind, const std::string& name, const std::string& property) const;

    /// The record, oldest line first; clearCalls forgets it.
    const Lines& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// The record's lines that begin with `prefix` (for example "write config").
    Lines callsStartingWith(const std::string& prefix) const;
    /// Appends a line to the record.
    void record(std::string line) { calls_.push_back(std::move(line)); }

    /// Translations that trans applies; any other text comes back unchanged.
    std::map<QString, QString> translations;
    /// The language currentLanguage names ("en" at first).
    QString language = QStringLiteral("en");
    /// The directory basePath names.
    std::string typeDirectory;
    /// The help contexts asked for through helpAction, in order.
    mutable std::vector<QString> helpContexts;

    /// The work of the value operations of both sides.
    Variant read(VariableKind kind, const char* name) const;
    void write(VariableKind kind, const char* name, const Variant& value);
    Variant readProperty(VariableKind kind, const char* name, const char* property) const;
    bool writeProperty(VariableKind kind, const char* name, const char* property, const Variant& value);
    QString translated(const QString& text) const;
    /// The one help action (owned here); records the context, and its text names it.
    QAction* help(const QString& context) const;

private:
    std::map<std::pair<VariableKind, std::string>, Variant> values_;
    std::map<std::tuple<VariableKind, std::string, std::string>, Variant> properties_;
    Lines calls_;
    mutable std::unique_ptr<QAction> helpAction_;
};

/// The run side of a fake host: what the delegate hands the depth requests to, and what connect and
/// disconnect reach. Value access answers from the host's table as well.
class FakeDeviceRunSide : public plugin::simulation::DeviceCallback {
public:
    explicit FakeDeviceRunSide(HostState& state) : state_(state) {}

    PLUGIN_SIMULATION_DATA_FORWARDING
    PLUGTEST_RUN_SIDE_OVERRIDES
    plugin::simulation::DeviceCallback* getParent() const override { return nullptr; }
    bool connect() override;
    bool disconnect() override;
    void connected() override {}
    void disconnected() override {}
    void postMessage(plugin::plugin::DataRole, const Variant&) override {}
    bool hasActorVariant(const char*) const override { return false; }
    void getActorVariants(char*** names, char*** unitTypes, int* count) const override;
    int getActorVariantGlobalUseCount(const char*) const override { return -1; }
    bool hasInput(const char*) const override { return false; }
    void getInputs(char*** names, int* count) const override;
    bool hasOutput(const char*) const override { return false; }
    void getOutputs(char*** names, int* count) const override;

    /// What connect answers (true at first).
    bool connectAnswer = true;

private:
    HostState& state_;
};

/// The delegate of a fake device host: the editor's operations on a delegate made reachable.
class FakeDeviceDelegate : public plugin::gui::DeviceDelegate {
public:
    using plugin::gui::DeviceDelegate::DeviceDelegate;
    using plugin::gui::DeviceDelegate::connected;
    using plugin::gui::DeviceDelegate::disconnected;
    using plugin::gui::DeviceDelegate::getHistoryBundle;
    using plugin::gui::DeviceDelegate::getRegistrations;
    using plugin::gui::DeviceDelegate::messageReceived;
    using plugin::gui::DeviceDelegate::translate;
};

/// The editor as a device's widgets see it.
class FakeDeviceHost : public plugin::gui::DeviceCallback, public HostState {
public:
    FakeDeviceHost();
    ~FakeDeviceHost() override;

    // ---- playing the editor ----
    /// The delegate that widgets are built on; its editor side is this host.
    FakeDeviceDelegate& delegate() { return delegate_; }
    FakeDeviceRunSide& runSide() { return runSide_; }
    /// Builds the plug-in's widget of that kind on the delegate and has it set its texts, as the
    /// editor does; null when the plug-in serves no such widget.
    std::unique_ptr<plugin::gui::DeviceWidget> loadWidget(const plugin::gui::Interface& interface,
                                                          const char* typeId, const char* kind);
    /// Whether the plug-in answers the probe for that type id and kind (nothing is built).
    bool serves(const plugin::gui::Interface& interface, const char* typeId, const char* kind);
    /// Adds values to the pending history of a variable (oldest first; depth: the number of values),
    /// or properties to its pending property buffer.
    void addHistory(VariableKind kind, const std::string& name, const std::vector<Variant>& values);
    void addProperty(VariableKind kind, const std::string& name, const std::string& property, const Variant& value);
    /// Hands the pending histories to the widgets (cut to their registered depths).
    void flush() { delegate_.flush(); }
    /// addHistory with one value, then flush.
    void deliver(VariableKind kind, const std::string& name, const Variant& value);
    /// The device connected or disconnected (isConnected follows), a message of the run-side device,
    /// a change of the language: passed to the widgets.
    void deviceConnected();
    void deviceDisconnected();
    void postMessage(plugin::plugin::DataRole role, const Variant& value);
    void translate() { delegate_.translate(); }
    /// The history depth a widget registered for the variable; 0 when it registered none.
    unsigned int registeredDepth(VariableKind kind, const std::string& name) const;

    /// Answers of the device operations.
    bool connectedState = false;
    bool executionRunning = false;
    /// What the add operations answer (true at first).
    bool addAnswer = true;
    /// The answer to a direct command, by the command's text form; an empty value for others.
    std::map<std::string, Variant> directAnswers;
    /// The unit variants (name, unit type) that getActorVariants lists; the add and remove operations
    /// keep it up to date when they succeed.
    std::vector<std::pair<std::string, std::string>> actorVariants;
    /// The dynamic inputs and outputs that getInputs and getOutputs list; kept up to date alike.
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    /// The use counts getActorVariantGlobalUseCount gives, by variant name (-1 for others).
    std::map<std::string, int> useCounts;

    // ---- plugin::gui::DeviceCallback ----
    PLUGIN_SIMULATION_DATA_FORWARDING
    QString trans(const QString& text) const override { return translated(text); }
    QAction* helpAction(const QString& context) const override;
    QIcon icon() const override;
    QString currentLanguage() const override { return language; }
    QString basePath() const override { return QString::fromStdString(typeDirectory); }
    Variant simulationDirectExec(const Variant& command, const Variant& argument) override;
    bool isConnected() const override { return connectedState; }
    bool isExecutionRunning() const override { return executionRunning; }
    bool addActorVariant(const char* name, const char* unitType, bool showDisplayName, bool allowRename,
                         const char* actorName, const char* displayName) override;
    void removeActorVariant(const char* name) override;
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

private:
    /// Text arrays handed out by the list operations, kept until the next call of the same kind.
    struct NameArray {
        std::vector<std::string> texts;
        std::vector<char*> pointers;
        char** fill(const std::vector<std::string>& names);
    };

    FakeDeviceRunSide runSide_;
    FakeDeviceDelegate delegate_;
    mutable NameArray variantNames_;
    mutable NameArray variantTypes_;
    mutable NameArray inputNames_;
    mutable NameArray outputNames_;
};

/// The run side of a fake unit host.
class FakeUnitRunSide : public plugin::simulation::UnitCallback {
public:
    explicit FakeUnitRunSide(HostState& state) : state_(state) {}

    PLUGIN_SIMULATION_DATA_FORWARDING
    PLUGTEST_RUN_SIDE_OVERRIDES
    plugin::simulation::DeviceCallback* getDeviceCallback() const override { return nullptr; }
    const char* getVariantName() const override { return variantName.c_str(); }
    bool isGuiVisible() const override { return true; }

    /// The unit's variant name.
    std::string variantName;

private:
    HostState& state_;
};

/// The delegate of a fake unit host: the editor's operations made reachable, the execution mode
/// settable.
class FakeUnitDelegate : public plugin::gui::UnitDelegate {
public:
    using plugin::gui::UnitDelegate::attachedInterfaces;
    using plugin::gui::UnitDelegate::getHistoryBundle;
    using plugin::gui::UnitDelegate::getRegistrations;
    using plugin::gui::UnitDelegate::UnitDelegate;

    plugin::gui::ExecutionMode_t executionMode() const override { return mode; }

    plugin::gui::ExecutionMode_t mode = plugin::gui::ExecutionMode_Simulation;
};

/// The editor as a unit's widgets see it.
class FakeUnitHost : public plugin::gui::UnitCallback, public HostState {
public:
    FakeUnitHost();
    ~FakeUnitHost() override;

    // ---- playing the editor ----
    FakeUnitDelegate& delegate() { return delegate_; }
    FakeUnitRunSide& runSide() { return runSide_; }
    /// Builds the plug-in's widget of that kind and has it set its texts; null when none is served.
    std::unique_ptr<plugin::gui::UnitWidget> loadWidget(const plugin::gui::Interface& interface, const char* typeId,
                                                        const char* kind);
    bool serves(const plugin::gui::Interface& interface, const char* typeId, const char* kind);
    void addHistory(VariableKind kind, const std::string& name, const std::vector<Variant>& values);
    void addProperty(VariableKind kind, const std::string& name, const std::string& property, const Variant& value);
    void flush() { delegate_.flush(); }
    void deliver(VariableKind kind, const std::string& name, const Variant& value);
    /// Sets the execution mode the delegate reports and tells every widget built here.
    void setExecutionMode(plugin::gui::ExecutionMode_t mode);
    unsigned int registeredDepth(VariableKind kind, const std::string& name) const;

    // ---- plugin::gui::UnitCallback ----
    PLUGIN_SIMULATION_DATA_FORWARDING
    QString trans(const QString& text) const override { return translated(text); }
    QAction* helpAction(const QString& context) const override;
    QIcon icon() const override;
    QString currentLanguage() const override { return language; }
    QString basePath() const override { return QString::fromStdString(typeDirectory); }

private:
    FakeUnitRunSide runSide_;
    FakeUnitDelegate delegate_;
};

} // namespace plugtest
