// The local camera's device dialog, loaded by name on the fake editor: the cameras and formats it lists come from
// the device's answers to direct commands, and every write, request and command it makes shows in the record.

#include <plugtest/FakeHost.h>
#include <plugtest/PluginModule.h>
#include <visiontest/UiTest.h>

#include <orvek/core/StringList.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <string>

namespace {

using orvek::core::StringList;
using plugtest::FakeDeviceHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

// Must equal the type id that loadDeviceWidget compares against.
const char* const typeId = "Orvek GmbH Local Camera";

QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

class CameraDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        interface = plugtest::loadGuiInterface("dev_localcamera_ui");
        ASSERT_NE(interface, nullptr);
        // Answers are keyed by role number: camera names for 0, format texts for 1, and "not
        // started" for 2, the roles the dialog sends as list cameras, list formats and is-started.
        host.directAnswers["0"] = Variant(StringList{"/dev/video0", "/dev/video2"});
        host.directAnswers["1"] = Variant(StringList{"640x480 YUYV", "320x240 YUYV", "1280x720 MJPG"});
        host.directAnswers["2"] = Variant(false);
    }

    void load() {
        dialog = host.loadWidget(*interface, typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        // These lookups rely on the object names the Dialog constructor sets.
        devices = child<QComboBox>(dialog.get(), "deviceSelector");
        formats = child<QComboBox>(dialog.get(), "resolutionSelector");
        scan = child<QPushButton>(dialog.get(), "scanButton");
        connectButton = child<QPushButton>(dialog.get(), "connectButton");
    }

    /// The device reports that the camera runs.
    void cameraStarted() {
        // The answer must change before deviceConnected, since connected() calls updateButtons,
        // which asks role 2 again.
        host.directAnswers["2"] = Variant(true);
        host.deviceConnected();
    }

    QApplication& app = visiontest::application();
    plugin::gui::Interface* interface = nullptr;
    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    QComboBox* devices = nullptr;
    QComboBox* formats = nullptr;
    QPushButton* scan = nullptr;
    QPushButton* connectButton = nullptr;
};

TEST_F(CameraDialogTest, TheModuleServesTheDeviceDialogOnly) {
    EXPECT_EQ(interface->getPluginInfo().getName(), "Local Camera");
    EXPECT_EQ(interface->getPluginInfo().getVendor(), "Orvek GmbH");
    EXPECT_TRUE(host.serves(*interface, typeId, "dialog"));
    EXPECT_FALSE(host.serves(*interface, typeId, "toolbar"));
    EXPECT_FALSE(host.serves(*interface, "Orvek GmbH Local", "dialog"));
    plugtest::FakeUnitHost unit;
    EXPECT_FALSE(unit.serves(*interface, typeId, "dialog"));
    // Probing through serves builds no dialog, so the record stays empty.
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(CameraDialogTest, TheDialogListsTheDevicesCamerasAndSelectsTheConfiguredOne) {
    host.setValue(VariableKind::ConfigVariable, "selectedCamera", Variant(std::string("/dev/video2")));
    load();
    EXPECT_EQ(items(devices), (QStringList{"(none)", "/dev/video0", "/dev/video2"}));
    EXPECT_EQ(devices->currentIndex(), 2);
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_EQ(scan->text(), QStringLiteral("Scan"));
    EXPECT_FALSE(formats->isEnabled());
    EXPECT_EQ(formats->count(), 0);
    // The constructor's camera query comes first, then the three registrations, then one
    // is-started query from updateButtons.
    EXPECT_EQ(host.calls(), (Lines{"direct 0 <empty>", "register state log 5", "register state cameraIndex 1",
                                   "register config selectedResolution 1", "direct 2 <empty>"}));
    EXPECT_EQ(host.registeredDepth(VariableKind::StateVariable, "log"), 5u);

    devices->setCurrentIndex(0);
    // Setting row 0 goes through on_deviceSelector_currentIndexChanged, which disables the button.
    EXPECT_FALSE(connectButton->isEnabled()) << "\"(none)\" cannot be connected";
}

TEST_F(CameraDialogTest, ConnectingWritesTheChoiceAndTheRunningCameraOffersItsFormats) {
    host.setValue(VariableKind::ConfigVariable, "selectedResolution", Variant(1));
    load();
    devices->setCurrentIndex(1);
    host.clearCalls();
    connectButton->click();
    // Row 1 gives cameraIndex 0. The writes precede the is-started query, whose false answer
    // selects connect.
    EXPECT_EQ(host.calls(), (Lines{"write config selectedCamera /dev/video0", "write state cameraIndex 0",
                                   "direct 2 <empty>", "connect"}));

    host.clearCalls();
    cameraStarted();
    EXPECT_FALSE(devices->isEnabled());
    EXPECT_FALSE(scan->isEnabled());
    EXPECT_EQ(connectButton->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(formats->isEnabled());
    EXPECT_EQ(items(formats), (QStringList{"640x480 YUYV", "320x240 YUYV", "1280x720 MJPG"}));
    // Index 1 comes from the configured selectedResolution and is set under a signal blocker.
    EXPECT_EQ(formats->currentIndex(), 1) << "the configured format";
    EXPECT_EQ(host.callsStartingWith("write"), Lines()) << "showing the formats writes nothing";

    host.clearCalls();
    formats->setCurrentIndex(2);
    // A change from outside a blocker runs the slot: the config write, then command 3 (apply
    // format).
    EXPECT_EQ(host.calls(), (Lines{"write config selectedResolution 2", "direct 3 <empty>"}));

    host.clearCalls();
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"write config selectedCamera /dev/video0", "write state cameraIndex 0",
                                   "direct 2 <empty>", "disconnect"}));
    // The answer flips before deviceDisconnected, so updateButtons sees capture stopped and
    // empties the format selector.
    host.directAnswers["2"] = Variant(false);
    host.deviceDisconnected();
    EXPECT_TRUE(devices->isEnabled());
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(formats->isEnabled());
    EXPECT_EQ(formats->count(), 0);
}

TEST_F(CameraDialogTest, AStoredFormatBeyondTheListIsFetchedOnceMoreAndThenLeftUnselected) {
    host.setValue(VariableKind::ConfigVariable, "selectedResolution", Variant(7));
    load();
    host.clearCalls();
    cameraStarted();
    EXPECT_EQ(formats->count(), 3);
    EXPECT_EQ(formats->currentIndex(), -1);
    // Index 7 exceeds the last index 2, so refreshResolutionList fetches the formats twice before
    // giving up with -1.
    EXPECT_EQ(host.calls(), (Lines{"direct 2 <empty>", "direct 1 <empty>", "direct 1 <empty>"}));
}

TEST_F(CameraDialogTest, ACameraThatIsGoneLeavesNoneSelectedAfterAScan) {
    host.setValue(VariableKind::ConfigVariable, "selectedCamera", Variant(std::string("/dev/video2")));
    load();
    host.directAnswers["0"] = Variant(StringList{"/dev/video0"});
    scan->click();
    EXPECT_EQ(items(devices), (QStringList{"(none)", "/dev/video0"}));
    // "/dev/video2" is no longer listed, so findText fails and the selection falls back to
    // "(none)".
    EXPECT_EQ(devices->currentIndex(), 0);
    EXPECT_FALSE(connectButton->isEnabled());

    host.directAnswers["0"] = Variant(StringList());
    scan->click();
    // An empty camera list leaves only the placeholder, and the connect button stays disabled.
    EXPECT_EQ(items(devices), (QStringList{"(none)"}));
    EXPECT_FALSE(connectButton->isEnabled());
}

TEST_F(CameraDialogTest, TheHistoriesFillTheLogAndFollowTheDevice) {
    host.setValue(VariableKind::ConfigVariable, "selectedCamera", Variant(std::string("/dev/video0")));
    load();
    auto* view = child<orvek::qt::log::View>(dialog.get(), "logView");
    host.addHistory(VariableKind::StateVariable, "log",
                    {Variant(std::string("Camera /dev/video0 started")), Variant(std::string("")),
                     Variant(std::string("Format 640x480 YUYV")), Variant(std::string(""))});
    host.flush();
    // The two empty entries show as empty lines, so nothing is filtered out.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Camera /dev/video0 started\n\nFormat 640x480 YUYV\n"))
        << "every value, the empty ones included";

    // The device gave up on its camera: the list is read anew.
    cameraStarted();
    host.directAnswers["2"] = Variant(false);
    host.clearCalls();
    host.deliver(VariableKind::StateVariable, "cameraIndex", Variant(-1));
    // A delivered -1 re-reads the camera list (0) and the running state (2). Since 2 now answers
    // false, no formats are fetched.
    EXPECT_EQ(host.calls(), (Lines{"direct 0 <empty>", "direct 2 <empty>"}));
    EXPECT_TRUE(devices->isEnabled());

    // The device wrote back the format in use.
    cameraStarted();
    host.clearCalls();
    host.deliver(VariableKind::ConfigVariable, "selectedResolution", Variant(2));
    EXPECT_EQ(formats->currentIndex(), 2);
    visiontest::screenshot(*dialog, QStringLiteral("localcamera_device_dialog"), QSize(560, 300));
    // Index 9 lies beyond the three formats, so after the re-fetch the selection is cleared to -1.
    host.deliver(VariableKind::ConfigVariable, "selectedResolution", Variant(9));
    EXPECT_EQ(formats->currentIndex(), -1);
    EXPECT_EQ(host.callsStartingWith("write"), Lines()) << "following the device writes nothing back";
}

TEST_F(CameraDialogTest, TextsFollowTheLanguage) {
    // The translations are keyed by the English source text that the dialog passes to trans.
    host.translations[QStringLiteral("(none)")] = QStringLiteral("(keine)");
    host.translations[QStringLiteral("Scan")] = QStringLiteral("Suchen");
    host.translations[QStringLiteral("Connect")] = QStringLiteral("Verbinden");
    load();
    EXPECT_EQ(devices->itemText(0), QStringLiteral("(keine)"));
    EXPECT_EQ(scan->text(), QStringLiteral("Suchen"));
    EXPECT_EQ(connectButton->text(), QStringLiteral("Verbinden"));
}

} // namespace
