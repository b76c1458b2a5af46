#pragma once

// Callbacks and interfaces for the tests: the run-side callbacks record every call (the recording
// callbacks of the run-side base tests); the editor-side ones pass their value access to a
// recording callback of their own (`data`), so a test sees which side a call reached.

#include <plugin/gui/DeviceCallback.h>
#include <plugin/gui/DeviceInterface.h>
#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitCallback.h>
#include <plugin/gui/UnitInterface.h>

#include <RecordingCallback.h>

#include <QIcon>
#include <QString>

namespace plugtest {

/// The texts, help, icon, language and files of an editor-side callback; translations are marked.
template <class Base>
class EditorTexts : public Base {
public:
    QString trans(const QString& text) const override { return "<" + text + ">"; }
    QAction* helpAction(const QString& context) const override {
        helpContexts.push_back(context);
        return nullptr;
    }
    QIcon icon() const override { return QIcon(); }
    QString currentLanguage() const override { return QStringLiteral("de"); }
    QString basePath() const override { return QStringLiteral("/editor/base"); }

    mutable std::vector<QString> helpContexts;
};

/// The editor side of a unit: value access goes to `data`.
class EditorUnit : public EditorTexts<plugin::gui::UnitCallback> {
public:
    PLUGIN_SIMULATION_DATA_FORWARDING

    plugtest::UnitCallback data;

private:
    plugin::simulation::DataCallback* dataCallback() const { return const_cast<plugtest::UnitCallback*>(&data); }
};

/// The editor side of a device: value access goes to `data`; the device operations are recorded
/// in `calls`.
class EditorDevice : public EditorTexts<plugin::gui::DeviceCallback> {
public:
    PLUGIN_SIMULATION_DATA_FORWARDING

    plugtest::DeviceCallback data;
    mutable std::vector<std::string> calls;
    bool connectedState = false;

    Variant simulationDirectExec(const Variant& key, const Variant& value) override {
        calls.push_back("simulationDirectExec " + key.toString() + " " + value.toString());
        return Variant(std::string("answer"));
    }
    bool isConnected() const override { return connectedState; }
    bool isExecutionRunning() const override { return true; }
    bool addActorVariant(const char* name, const char* unitType, bool, bool, const char*, const char*) override {
        calls.push_back(std::string("addActorVariant ") + name + " " + unitType);
        return true;
    }
    void removeActorVariant(const char* name) override { calls.push_back(std::string("removeActorVariant ") + name); }
    void setActorVariantDisplayName(const char* name, const char* displayName, bool undoable) override {
        calls.push_back(std::string("setActorVariantDisplayName ") + name + " " + displayName +
                        (undoable ? " undoable" : ""));
    }
    bool hasActorVariant(const char* name) const override {
        calls.push_back(std::string("hasActorVariant ") + name);
        return false;
    }
    void getActorVariants(char***, char***, int* count) const override {
        calls.push_back("getActorVariants");
        *count = 0;
    }
    int getActorVariantGlobalUseCount(const char*) const override { return 3; }
    bool addInput(const char* name, const char* type) override {
        calls.push_back(std::string("addInput ") + name + " " + type);
        return true;
    }
    void removeInput(const char* name) override { calls.push_back(std::string("removeInput ") + name); }
    void renameInput(const char*, const char*) override {}
    bool hasInput(const char*) const override { return false; }
    void getInputs(char***, int* count) const override { *count = 0; }
    bool addOutput(const char* name, const char* type) override {
        calls.push_back(std::string("addOutput ") + name + " " + type);
        return true;
    }
    void removeOutput(const char* name) override { calls.push_back(std::string("removeOutput ") + name); }
    void renameOutput(const char*, const char*) override {}
    bool hasOutput(const char*) const override { return false; }
    void getOutputs(char***, int* count) const override { *count = 0; }

private:
    plugin::simulation::DataCallback* dataCallback() const { return const_cast<plugtest::DeviceCallback*>(&data); }
};

/// What an interface received through its update: the last value of each history it was given,
/// by "kind name", and how many updates came.
struct Received {
    int updates = 0;
    std::map<std::string, std::vector<Variant>> values;
    std::map<std::string, plugin::gui::PropertyBuffer> properties;

    void take(const plugin::gui::HistoryBundle& bundle) {
        ++updates;
        values.clear();
        properties.clear();
        static const char* const kinds[] = {"input", "output", "state", "config"};
        for (int k = 0; k < 4; ++k) {
            const auto kind = static_cast<plugin::gui::VariableKind>(k);
            for (const auto& [name, history] : bundle.histories(kind))
                values[std::string(kinds[k]) + " " + name].assign(history->begin(), history->end());
            for (const auto& [name, buffer] : bundle.propertyHistories(kind))
                properties[std::string(kinds[k]) + " " + name] = *buffer;
        }
    }
};

} // namespace plugtest
