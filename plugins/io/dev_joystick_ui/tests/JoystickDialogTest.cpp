// The joystick device's dialog, loaded by name on the fake editor: the joysticks it offers are the device's answer
// to the direct command, asked for once a second; a changed list re-selects the configured joystick, writes it again
// and asks for a connection, while an unchanged one changes nothing; the counts follow the state variables.

#include <iouitest/DialogTest.h>

#include <orvek/core/StringList.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

using orvek::core::StringList;
using plugtest::FakeDeviceHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// This must match the type id given to DevicePlugin in the joystick module.
const char* const typeId = "Orvek GmbH Joystick";

class JoystickDialogTest : public ::testing::Test {
protected:
    // The constructor reads both counts directly, so they must exist before load().
    void SetUp() override {
        host.setValue(VariableKind::StateVariable, "numAxes", Variant(4));
        host.setValue(VariableKind::StateVariable, "numButtons", Variant(12));
    }

    // Sets the host's answer to the direct command with two empty values. The dialog sees it at
    // the next load() or poll().
    void attached(StringList joysticks) { host.directAnswers["<empty>"] = Variant(std::move(joysticks)); }

    void load(const std::string& configured) {
        // The constructor's rebuild looks this name up in the list, so it must be set before
        // loading.
        host.setValue(VariableKind::ConfigVariable, "name", Variant(configured));
        dialog = host.loadWidget(uitest::plugin("dev_joystick_ui"), typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        selector = uitest::child<QComboBox>(*dialog, "deviceSelector");
    }

    /// What the dialog's timer does once a second.
    void poll() { ASSERT_TRUE(QMetaObject::invokeMethod(dialog.get(), "on_devListTimer_timeout")); }

    // Finds the label by its object name. A missing name would give a null pointer.
    QString label(const char* name) const { return uitest::child<QLabel>(*dialog, name)->text(); }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    QComboBox* selector = nullptr;
};

TEST_F(JoystickDialogTest, TheModuleServesTheJoystickDialogOnly) {
    iouitest::expectServesDevice("dev_joystick_ui", "Joystick", typeId);
}

TEST_F(JoystickDialogTest, TheConfiguredJoystickIsSelectedFromTheDevicesListWithoutWritingAnything) {
    attached({"Pad", "Stick"});
    load("Pad");
    EXPECT_EQ(iouitest::itemTexts(*selector), (QStringList{"none", "Pad", "Stick"}));
    EXPECT_EQ(selector->currentText(), QStringLiteral("Pad"));
    EXPECT_EQ(label("numAxes"), QStringLiteral("4"));
    EXPECT_EQ(label("numButtons"), QStringLiteral("12"));
    EXPECT_EQ(label("axisCaption"), QStringLiteral("Number of axes: "));
    EXPECT_EQ(label("buttonCaption"), QStringLiteral("Number of buttons: "));
    EXPECT_EQ(host.calls(), (Lines{"direct <empty> <empty>"}));
    uitest::screenshot(*dialog, QStringLiteral("dev_joystick_ui"));

    host.clearCalls();
    // Index 2 is "Stick". Index 0 is "none", which writes the empty name, shown as "write config
    // name " with nothing after the space.
    selector->setCurrentIndex(2);
    selector->setCurrentIndex(0);
    EXPECT_EQ(host.calls(), (Lines{"write config name Stick", "connect", "write config name ", "connect"}));
}

TEST_F(JoystickDialogTest, WithoutJoysticksOnlyNoneIsOffered) {
    // With no answer set, the list reads as empty and equals the dialog's initial empty list. No
    // rebuild happens, so only the "none" item added in the constructor remains.
    load("Pad");
    EXPECT_EQ(iouitest::itemTexts(*selector), (QStringList{"none"}));
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_EQ(host.calls(), (Lines{"direct <empty> <empty>"})) << "the name stays until the list changes";
}

TEST_F(JoystickDialogTest, AChangedListSelectsTheConfiguredJoystickAgainAndAsksForAConnection) {
    attached({"Pad", "Stick"});
    load("Pad");
    host.clearCalls();
    // The list is identical, so refreshList returns before rebuilding.
    poll();
    EXPECT_EQ(host.calls(), (Lines{"direct <empty> <empty>"})) << "the same list twice: no rebuild";

    attached({"Pad", "Stick", "Wheel"});
    host.clearCalls();
    // A list that differs by one entry rebuilds the selector. The index jump from -1 to "Pad" then
    // fires the slot, which writes the name and connects.
    poll();
    EXPECT_EQ(iouitest::itemTexts(*selector), (QStringList{"none", "Pad", "Stick", "Wheel"}));
    EXPECT_EQ(selector->currentText(), QStringLiteral("Pad"));
    EXPECT_EQ(host.calls(), (Lines{"direct <empty> <empty>", "write config name Pad", "connect"}));

    attached({"Stick"});
    host.clearCalls();
    // "Pad" is no longer listed, so index 0 is chosen and the empty name is written.
    poll();
    EXPECT_EQ(selector->currentIndex(), 0) << "Pad is gone";
    EXPECT_EQ(host.calls(), (Lines{"direct <empty> <empty>", "write config name ", "connect"}));
}

TEST_F(JoystickDialogTest, ANameIsMatchedWithItsLetterCaseAndAMissingOneShowsNone) {
    attached({"Stick"});
    // "stick" does not exactly match "Stick" because the letter case differs, so "none" is shown.
    load("stick");
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_EQ(host.callsStartingWith("write"), Lines()) << "at construction nothing is written";
}

TEST_F(JoystickDialogTest, AnEventOfTheFirstUserTypeRebuildsTheSelector) {
    attached({"Pad"});
    load("Pad");
    host.clearCalls();
    QEvent event(QEvent::User);
    // sendEvent delivers the event at once, so the rebuild and its writes happen before the check,
    // even though the list is unchanged.
    QCoreApplication::sendEvent(dialog.get(), &event);
    EXPECT_EQ(selector->currentText(), QStringLiteral("Pad"));
    EXPECT_EQ(host.calls(), (Lines{"write config name Pad", "connect"}));
}

TEST_F(JoystickDialogTest, TheCountsFollowTheirHistories) {
    load("");
    host.addHistory(VariableKind::StateVariable, "numAxes", {Variant(6)});
    // A count of -1 is clamped to 0 by the dialog.
    host.addHistory(VariableKind::StateVariable, "numButtons", {Variant(-1)});
    host.flush();
    EXPECT_EQ(label("numAxes"), QStringLiteral("6"));
    EXPECT_EQ(label("numButtons"), QStringLiteral("0"));
}

TEST_F(JoystickDialogTest, AJoystickPluggedInWhileTheDialogIsOpenIsListedWithinAboutASecond) {
    load("");
    const auto* timer = uitest::child<QTimer>(*dialog, "devListTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 1000);

    attached({"Pad"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Runs the event loop for up to 3 s so the 1000 ms timer can fire and the new list can arrive.
    while (selector->count() < 2 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(iouitest::itemTexts(*selector), (QStringList{"none", "Pad"}));
}

TEST_F(JoystickDialogTest, TheTextsComeFromTheShippedGermanCatalogue) {
    host.translations = iouitest::germanCatalogue("vanview2/devices/Joystick.xml");
    attached({"Pad"});
    load("");
    // Item 0 is translated too, so "none" shows up as "keiner".
    EXPECT_EQ(iouitest::itemTexts(*selector), (QStringList{"keiner", "Pad"}));
    EXPECT_EQ(label("axisCaption"), QStringLiteral("Anzahl der Achsen: "));
    EXPECT_EQ(label("buttonCaption"), QStringLiteral("Anzahl der Tasten: "));
}

} // namespace
