// The test plug-in module test_ui, loaded by name, on the fake editor of plug_ui_testsupport: the way
// every test of an editor-side plug-in goes. The widgets read from the host's table, and everything
// they write, register and ask of the device shows in the host's record.

#include <plugtest/FakeHost.h>
#include <plugtest/PluginModule.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <string>

using plugtest::FakeDeviceHost;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

namespace {

// Builds the one QApplication on the first call and returns it on later calls. Widgets cannot be
// made without it, and Qt allows only one per process. argc and argv are static because
// QApplication keeps a reference to argc for its whole lifetime.
QApplication& application() {
    static int argc = 1;
    static char name[] = "plug_ui_testplugin_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// These are whole ids. The first test shows that a shorter prefix of the device id is not served.
const char* const deviceId = "Orvek GmbH Test UI Device";
const char* const unitId = "Orvek GmbH Test UI Unit";

// Each test loads the module by name. Because a second load returns the same interface object, the
// tests share one interface and only their hosts are fresh.
class TestPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        // A module that cannot be found gives nullptr. The fatal assertion in SetUp keeps the test
        // body from running on it.
        interface = plugtest::loadGuiInterface("test_ui");
        ASSERT_NE(interface, nullptr);
    }

    template <class Widget>
    static Widget* child(QWidget* parent, const char* name) {
        // A missing child is reported by its name as a non-fatal failure, and nullptr is returned
        // to the caller.
        auto* widget = parent->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Row texts are collected in list order so that a whole expected list can be compared at once.
    static QStringList items(QListWidget* list) {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    plugin::gui::Interface* interface = nullptr;
};

// Probing with serves() must not build widgets, which the empty call record shows. Loading a kind
// that is not served gives nullptr.
TEST_F(TestPluginTest, TheModuleServesItsDeviceWidgetsAndItsUnitDialogOnly) {
    EXPECT_EQ(interface->getPluginInfo().getName(), "test_ui");
    EXPECT_EQ(interface, plugtest::loadGuiInterface("test_ui")) << "one interface object per module";
    FakeDeviceHost device;
    FakeUnitHost unit;
    EXPECT_TRUE(device.serves(*interface, deviceId, "dialog"));
    EXPECT_TRUE(device.serves(*interface, deviceId, "toolbar"));
    EXPECT_FALSE(device.serves(*interface, deviceId, "schematic"));
    EXPECT_FALSE(device.serves(*interface, "Orvek GmbH Test UI", "dialog")) << "ids compare whole";
    EXPECT_TRUE(unit.serves(*interface, unitId, "dialog"));
    EXPECT_FALSE(unit.serves(*interface, unitId, "schematic"));
    EXPECT_FALSE(unit.serves(*interface, deviceId, "dialog"));
    EXPECT_TRUE(device.calls().empty()) << "a probe builds nothing";
    EXPECT_EQ(device.loadWidget(*interface, deviceId, "schematic"), nullptr);
}

// The host's table, translations and direct answers are seeded before the load because the dialog
// reads them while it is built. The register lines give the history depth each variable asks for,
// for example depth 3 for the input value.
TEST_F(TestPluginTest, TheDeviceDialogReadsWritesAndAsksThroughTheHost) {
    FakeDeviceHost host;
    host.setValue(VariableKind::ConfigVariable, "period", Variant(25));
    host.translations[QStringLiteral("Test device")] = QStringLiteral("Testgerät");
    host.directAnswers["post"] = Variant(std::string("posted"));
    auto dialog = host.loadWidget(*interface, deviceId, "dialog");
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(child<QLabel>(dialog.get(), "title")->text(), QStringLiteral("Testgerät")) << "translated on load";
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "period")->value(), 25) << "read from the table";
    EXPECT_EQ(host.calls(), (Lines{"register input value 3", "register output command 1", "register state status 1",
                                   "register config period 1"}));
    EXPECT_EQ(host.registeredDepth(VariableKind::Input, "value"), 3u);
    // Clearing here leaves only the calls made by the edits below.
    host.clearCalls();

    // Each spin-box change is written at once. Apply wraps its writes in a single begin/end pair,
    // and post sends a direct request that the host answers from directAnswers.
    child<QSpinBox>(dialog.get(), "period")->setValue(30);
    child<QSpinBox>(dialog.get(), "command")->setValue(-4);
    child<QPushButton>(dialog.get(), "apply")->click();
    child<QPushButton>(dialog.get(), "post")->click();
    EXPECT_EQ(host.calls(), (Lines{"write config period 30", "write output command -4", "begin Apply test settings",
                                   "write config period 30", "write state status 0", "end", "direct post hello"}));
    EXPECT_EQ(host.value(VariableKind::ConfigVariable, "period").toInt(), 30) << "a write is read back";

    // The editor's side: histories cut to the registered depth, connection events and messages.
    host.addHistory(VariableKind::Input, "value", {Variant(1), Variant(2), Variant(3), Variant(4)});
    // Four values pushed into a history registered with depth 3 keep only the last three.
    host.deliver(VariableKind::ConfigVariable, "period", Variant(12));
    EXPECT_EQ(child<QLabel>(dialog.get(), "value")->text(), QStringLiteral("2 3 4"));
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "period")->value(), 12);
    // The four writes all come from the edits above. Delivering 12 and showing the history add
    // none.
    EXPECT_EQ(host.callsStartingWith("write").size(), 4u) << "showing a history writes nothing back";
    host.deviceConnected();
    // The role 42 has no meaning here; the dialog lists it by its number.
    host.postMessage(static_cast<plugin::plugin::DataRole>(42), Variant(std::string("x")));
    host.deviceDisconnected();
    EXPECT_EQ(items(child<QListWidget>(dialog.get(), "events")),
              (QStringList{"answer posted", "connected", "message 42 x", "disconnected"}));

    // The action carries the entry it was made for as its data.
    const auto actions = dialog->libraryActions(QStringLiteral("entry"), QStringLiteral("id"), true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->data().toString(), QStringLiteral("entry"));
}

// The state label follows the host's connection events, not the button click. The second click,
// made while connected, is recorded as a disconnect.
TEST_F(TestPluginTest, TheToolbarConnectsAndFollowsTheConnection) {
    FakeDeviceHost host;
    auto toolbar = host.loadWidget(*interface, deviceId, "toolbar");
    ASSERT_NE(toolbar, nullptr);
    auto* state = child<QLabel>(toolbar.get(), "state");
    EXPECT_EQ(state->text(), QStringLiteral("Not connected"));

    child<QToolButton>(toolbar.get(), "connect")->click();
    host.deviceConnected();
    EXPECT_EQ(state->text(), QStringLiteral("Connected"));
    child<QToolButton>(toolbar.get(), "connect")->click();
    EXPECT_EQ(host.calls(), (Lines{"connect", "disconnect"}));
    EXPECT_EQ(toolbar->helpContext(), QStringLiteral("toolbar"));
}

// The input is seeded before the load because the dialog reads it on construction.
TEST_F(TestPluginTest, TheUnitDialogEditsItsInputAndShowsItsOutput) {
    FakeUnitHost host;
    host.setValue(VariableKind::Input, "in", Variant(1.5f));
    auto dialog = host.loadWidget(*interface, unitId, "dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Test unit"));
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog.get(), "in")->value(), 1.5);

    child<QDoubleSpinBox>(dialog.get(), "in")->setValue(2.5);
    // Four outputs go into a history of depth 3, and the label shows only the last one, 7. Nothing
    // reaches the dialog until flush. The mode label shows the execution mode as a number.
    host.addHistory(VariableKind::Output, "out", {Variant(4.0f), Variant(5.0f), Variant(6.0f), Variant(7.0f)});
    host.flush();
    host.setExecutionMode(plugin::gui::ExecutionMode_Interpretation);
    EXPECT_EQ(child<QLabel>(dialog.get(), "out")->text(), QStringLiteral("7"));
    EXPECT_EQ(child<QLabel>(dialog.get(), "mode")->text(), QStringLiteral("1"));
    // The edit to 2.5 is written once, after the two registrations made at load.
    EXPECT_EQ(host.calls(), (Lines{"register input in 1", "register output out 3", "write input in 2.5"}));
}

} // namespace
