// The robot device's dialog on the fake editor: its eight tabs with their texts, and the base page: the camera's
// image size (offered sizes follow "connectedToSimulator", filling the selector writes nothing), its frame rate,
// the drive switch, the device's messages in the log, and the page's own address field and connect button.

#include "RobotUiTest.h"

#include <orvek/core/StringList.h>
#include <orvek/core/Vector.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using plugtest::FakeDeviceHost;
using robotuitest::Lines;
using robotuitest::role;
using robotuitest::typeId;
using robotuitest::Variant;
using robotuitest::VariableKind;
using Resolution = orvek::core::Vector<unsigned int>;

// Each test gets its own fake host. The host's values are set before load(), and changes
// afterwards reach the pages through deliver().
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.setValue(VariableKind::ConfigVariable, "ipAddress", Variant(std::string("127.0.0.1")));
        host.setValue(VariableKind::ConfigVariable, "num_pos_max", Variant(2));
    }

    // An ASSERT inside this helper returns only from load(), so a test goes on with null pointers
    // when the dialog or page is missing.
    void load() {
        dialog = robotuitest::loadDialog(host);
        ASSERT_NE(dialog, nullptr);
        base = robotuitest::page(*dialog, 0);
        ASSERT_NE(base, nullptr);
        // The base page's controls are found by object name.
        selector = uitest::child<QComboBox>(*base, "resolutionSelector");
        driveSwitch = uitest::child<QCheckBox>(*base, "disableDriveSystem");
        frequency = uitest::child<QLabel>(*base, "frequency");
    }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    plugin::gui::DeviceWidget* base = nullptr;
    QComboBox* selector = nullptr;
    QCheckBox* driveSwitch = nullptr;
    QLabel* frequency = nullptr;
};

TEST_F(DialogTest, TheDialogHasItsEightTabsAtTheBottom) {
    // One translated word reaches three tab texts, each with its number appended.
    host.translations[QStringLiteral("Charger")] = QStringLiteral("Ladeger\u00e4t");
    load();
    auto* tabs = uitest::child<QTabWidget>(*dialog, "tabs");
    ASSERT_EQ(tabs->count(), 8);
    QStringList texts;
    for (int tab = 0; tab < tabs->count(); ++tab)
        texts << tabs->tabText(tab);
    EXPECT_EQ(texts, (QStringList{"Base", "Manipulator", "Laser rangefinder", QStringLiteral("Ladeger\u00e4t 1"),
                                  QStringLiteral("Ladeger\u00e4t 2"), QStringLiteral("Ladeger\u00e4t 3"), "Vantro XT",
                                  "Jobs"}));
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_EQ(tabs->tabShape(), QTabWidget::Triangular);
    const QStringList pages{"base", "manipulator", "laserRangeFinder", "charger0", "charger1", "charger2", "vantroXT",
                            "jobs"};
    for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_EQ(tabs->widget(tab)->objectName(), pages[tab]);
    // Each depth shows what the dialog registered when it loaded. A depth of 0 means the variable
    // was not registered at all.
    EXPECT_EQ(host.registeredDepth(VariableKind::StateVariable, "connectedToSimulator"), 1u);
    EXPECT_EQ(host.registeredDepth(VariableKind::Input, "cameraFrequency0"), 1u);
    EXPECT_EQ(host.registeredDepth(VariableKind::ConfigVariable, "disableDriveSystem"), 1u);
    EXPECT_EQ(host.registeredDepth(VariableKind::ConfigVariable, "camera0_resolution"), 0u)
        << "the base page does not follow the stored size";
    // Loading may register variables but must write none.
    EXPECT_TRUE(host.callsStartingWith("write").empty()) << "opening the dialog writes nothing";
    uitest::screenshot(*tabs, QStringLiteral("robot_dialog_base"));
}

TEST_F(DialogTest, TheSizeSelectorOffersTheSimulatorsSizeOnlyWhileConnectedToIt) {
    load();
    // Without the simulator, three sizes are offered.
    EXPECT_EQ(iouitest::itemTexts(*selector), (QStringList{"320x240", "640x480", "800x600"}));
    EXPECT_EQ(selector->currentIndex(), 0) << "no stored size counts as 320x240";

    selector->setCurrentIndex(2);
    EXPECT_EQ(host.callsStartingWith("write"), (Lines{"write config camera0_resolution (800 600)"}));

    host.clearCalls();
    // setValue changes what the host stores; deliver then tells the pages. Together they stand for
    // a change made elsewhere.
    host.setValue(VariableKind::StateVariable, "connectedToSimulator", Variant(true));
    host.deliver(VariableKind::StateVariable, "connectedToSimulator", Variant(true));
    // While connected to the simulator, the refill adds 1024x768 and selects 800x600 again.
    EXPECT_EQ(iouitest::itemTexts(*selector), (QStringList{"320x240", "640x480", "800x600", "1024x768"}));
    EXPECT_EQ(selector->currentText(), QStringLiteral("800x600"));
    selector->setCurrentIndex(3);
    EXPECT_EQ(host.calls(), (Lines{"write config camera0_resolution (1024 768)"}));

    host.clearCalls();
    host.setValue(VariableKind::StateVariable, "connectedToSimulator", Variant(false));
    host.deliver(VariableKind::StateVariable, "connectedToSimulator", Variant(false));
    EXPECT_EQ(selector->count(), 3);
    // After the refill 1024x768 is no longer offered, so the first size is selected and nothing is
    // written.
    EXPECT_EQ(selector->currentText(), QStringLiteral("320x240")) << "the stored size is not offered now";
    EXPECT_TRUE(host.calls().empty()) << "refilling writes nothing";
}

TEST_F(DialogTest, AStoredSizeIsSelectedWhenOfferedAndAChangeMadeElsewhereWaitsForTheNextRefill) {
    host.setValue(VariableKind::ConfigVariable, "camera0_resolution", Variant(Resolution{640, 480}));
    load();
    EXPECT_EQ(selector->currentText(), QStringLiteral("640x480"));
    // The delivered size is ignored, since the page does not follow "camera0_resolution".
    host.setValue(VariableKind::ConfigVariable, "camera0_resolution", Variant(Resolution{800, 600, 7}));
    host.deliver(VariableKind::ConfigVariable, "camera0_resolution", Variant(Resolution{800, 600, 7}));
    EXPECT_EQ(selector->currentText(), QStringLiteral("640x480")) << "not followed";
    // A delivered "connectedToSimulator" refills the selector, and only then does it pick up the
    // stored 800x600.
    host.deliver(VariableKind::StateVariable, "connectedToSimulator", Variant(false));
    EXPECT_EQ(selector->currentText(), QStringLiteral("800x600")) << "the first two entries count";

    host.setValue(VariableKind::ConfigVariable, "camera0_resolution", Variant(Resolution{640}));
    host.deliver(VariableKind::StateVariable, "connectedToSimulator", Variant(false));
    // A size with one entry matches no offered size, so the refill falls back to the first item.
    EXPECT_EQ(selector->currentText(), QStringLiteral("320x240")) << "a size of one entry matches none";
    EXPECT_TRUE(host.callsStartingWith("write").empty());
}

TEST_F(DialogTest, TheDriveSwitchAndTheFrameRateFollowTheDevice) {
    host.setValue(VariableKind::ConfigVariable, "disableDriveSystem", Variant(true));
    load();
    EXPECT_TRUE(driveSwitch->isChecked());
    // No frequency has arrived yet, so the label shows 0 Hz.
    EXPECT_EQ(frequency->text(), QStringLiteral("0 Hz"));
    host.clearCalls();
    driveSwitch->click();
    // Clicking the checked switch writes false.
    EXPECT_EQ(host.calls(), (Lines{"write config disableDriveSystem false"}));

    host.clearCalls();
    // A delivered value only updates the switch; the test checks that it writes nothing back.
    host.deliver(VariableKind::ConfigVariable, "disableDriveSystem", Variant(true));
    EXPECT_TRUE(driveSwitch->isChecked()) << "an undo elsewhere shows";
    // The float 15.0 is shown as "15 Hz".
    host.deliver(VariableKind::Input, "cameraFrequency0", Variant(15.0f));
    EXPECT_EQ(frequency->text(), QStringLiteral("15 Hz"));
    EXPECT_TRUE(host.calls().empty()) << "following the device writes nothing back";
}

TEST_F(DialogTest, TheLogShowsTheDevicesConnectionMessages) {
    load();
    host.postMessage(role(1000), Variant(std::string("Connection refused")));
    host.postMessage(role(1004), Variant(std::string("Robot shuts down")));
    host.postMessage(role(1000), Variant(5));
    host.postMessage(role(1001), Variant(std::string("for the arm page")));
    // Four messages give five entries. The message with the number gives an empty line, and the
    // text posted under 1001 does not appear.
    EXPECT_EQ(iouitest::logEntries(*base), (QStringList{"Connection refused", "", "Robot shuts down", "", ""}))
        << "a message without text gives an empty line";
}

TEST_F(DialogTest, TheBasePageHasItsOwnAddressFieldAndButtonAndItsTexts) {
    host.translations[QStringLiteral("Resolution")] = QStringLiteral("Aufl\u00f6sung");
    // The direct state command answers -1, so the button counts as not connected.
    host.directAnswers["1005"] = Variant(-1);
    load();
    auto* field = uitest::child<QComboBox>(*base, "addressInput");
    auto* button = uitest::child<QToolButton>(*base, "Orvek GmbH Vantro ConnectButton");
    ASSERT_TRUE(field && button);
    EXPECT_EQ(field->parentWidget(), base) << "laid out on the page";
    EXPECT_EQ(button->size(), QSize(40, 40));
    EXPECT_EQ(field->currentText(), QStringLiteral("127.0.0.1"));
    host.clearCalls();
    button->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "begin Set IP Address",
                                   "write config ipAddressHistory (\"127.0.0.1\")", "end", "connect"}));

    EXPECT_EQ(uitest::child<QGroupBox>(*base, "camera")->title(), QStringLiteral("Camera"));
    QStringList captions;
    // Labels without an object name are the captions; their texts carry a trailing colon.
    for (auto* label : base->findChildren<QLabel*>())
        if (label->objectName().isEmpty())
            captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Aufl\u00f6sung:")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Frequency:")));
    EXPECT_EQ(driveSwitch->text(), QStringLiteral("Disable drive system"));
}

} // namespace

namespace {

TEST(DialogTextsTest, TheTypeFileCarriesTheGermanTextsOfToolbarAndDialog) {
    plugtest::FakeDeviceHost host;
    // The translations come from the device's type file rather than from single test entries.
    host.translations = iouitest::germanCatalogue("vanview2/devices/robot/Vantro.xml");
    auto dialog = robotuitest::loadDialog(host);
    ASSERT_NE(dialog, nullptr);
    auto* tabs = uitest::child<QTabWidget>(*dialog, "tabs");
    QStringList texts;
    for (int tab = 0; tab < tabs->count(); ++tab)
        texts << tabs->tabText(tab);
    EXPECT_EQ(texts, (QStringList{"Basis", "Manipulator", "Laserscanner", QStringLiteral("Ladeger\u00e4t 1"),
                                  QStringLiteral("Ladeger\u00e4t 2"), QStringLiteral("Ladeger\u00e4t 3"), "Vantro XT",
                                  QStringLiteral("Auftr\u00e4ge")}));
    auto* base = robotuitest::page(*dialog, 0);
    EXPECT_EQ(uitest::child<QCheckBox>(*base, "disableDriveSystem")->text(), QStringLiteral("Antrieb abschalten"));
    // The fake host has no direct answer, so the state counts as -1 and the tool tip reads "Not
    // connected." in German.
    EXPECT_EQ(uitest::child<QToolButton>(*base, "Orvek GmbH Vantro ConnectButton")->toolTip(),
              QStringLiteral("Nicht verbunden."));
    QStringList captions;
    // Page 2 is the laser rangefinder page, whose captions are checked.
    for (auto* label : robotuitest::page(*dialog, 2)->findChildren<QLabel*>())
        if (label->objectName().isEmpty())
            captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Minimaler Winkel [Grad]:")));
    auto* positions = uitest::child<QTableView>(*robotuitest::page(*dialog, 1), "positions");
    // Column 1 of the manipulator's positions table has a translated header.
    EXPECT_EQ(positions->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Achse1"));
    uitest::screenshot(*tabs, QStringLiteral("robot_dialog_base_german"));
}

} // namespace
