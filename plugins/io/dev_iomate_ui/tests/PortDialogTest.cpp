// The dialog of the input/output box on a serial port, loaded by name on the fake editor: the port selector keeps
// "portName" in step (a stored name that is no item is replaced by the empty one), the state variable
// "isConnected" decides what the button does, and the "infoMessage" history becomes log lines.

#include <iouitest/DialogTest.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

namespace {

using plugtest::FakeDeviceHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The type id that every load in these tests names.
const char* const typeId = "Orvek GmbH Brandel Io Mate";

class PortDialogTest : public ::testing::Test {
protected:
    // "isConnected" is false before the dialog is built, because translate reads it when the
    // button text is set.
    void load(const std::string& portName) {
        host.setValue(VariableKind::ConfigVariable, "portName", Variant(portName));
        host.setValue(VariableKind::StateVariable, "isConnected", Variant(false));
        dialog = host.loadWidget(uitest::plugin("dev_iomate_ui"), typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        ports = uitest::child<QComboBox>(*dialog, "portSelector");
        connectButton = uitest::child<QPushButton>(*dialog, "connectButton");
    }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    QComboBox* ports = nullptr;
    QPushButton* connectButton = nullptr;
};

TEST_F(PortDialogTest, TheModuleServesTheBoxsDialogOnly) {
    iouitest::expectServesDevice("dev_iomate_ui", "Iomate", typeId);
}

// "COM3" is an item, so the only call is the registration. Index 5 is COM5, and index 0 writes
// "auto", not the empty name.
TEST_F(PortDialogTest, AStoredPortIsSelectedAndAChoiceIsWrittenAtOnce) {
    load("COM3");
    EXPECT_EQ(iouitest::itemTexts(*ports), (QStringList{"auto", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    EXPECT_FALSE(ports->isEditable());
    EXPECT_EQ(ports->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(host.calls(), (Lines{"register state infoMessage 10"})) << "a port that exists is not written";
    host.clearCalls();
    ports->setCurrentIndex(5);
    ports->setCurrentIndex(0);
    EXPECT_EQ(host.calls(), (Lines{"write config portName COM5", "write config portName auto"}));
    uitest::screenshot(*dialog, QStringLiteral("dev_iomate_ui"));
}

TEST_F(PortDialogTest, AStoredNameThatIsNoItemIsReplacedByTheEmptyNameAndAutoIsShown) {
    // Each name uses a fresh host, so the calls seen are those of the constructor alone. "com3"
    // differs in case, "COM9" lies beyond COM8, and no item has the empty name as its data. The
    // write comes before the registration, in the constructor's order.
    for (const char* stored : {"com3", "COM9", ""}) {
        SCOPED_TRACE(stored);
        FakeDeviceHost fresh;
        fresh.setValue(VariableKind::ConfigVariable, "portName", Variant(std::string(stored)));
        const auto shown = fresh.loadWidget(uitest::plugin("dev_iomate_ui"), typeId, "dialog");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(uitest::child<QComboBox>(*shown, "portSelector")->currentIndex(), 0);
        EXPECT_EQ(fresh.calls(), (Lines{"write config portName ", "register state infoMessage 10"}));
    }
}

// Before any notification "isConnected" is false, so a click connects.
TEST_F(PortDialogTest, TheStateVariableDecidesWhetherTheButtonConnectsOrDisconnects) {
    load("auto");
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(ports->isEnabled());
    host.clearCalls();
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"connect"}));

    // The state is set before the notification, because connected() only calls translate, which
    // reads the state variable.
    host.setValue(VariableKind::StateVariable, "isConnected", Variant(true));
    host.deviceConnected();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(ports->isEnabled());
    host.clearCalls();
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"disconnect"}));

    host.setValue(VariableKind::StateVariable, "isConnected", Variant(false));
    host.deviceDisconnected();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(ports->isEnabled());
}

// Three entries in one history become three log lines in their order. The second flush brings no
// history, so the count stays at 3.
TEST_F(PortDialogTest, EveryEntryOfTheMessageHistoryIsLoggedInItsOrder) {
    load("COM1");
    host.addHistory(VariableKind::StateVariable, "infoMessage",
                    {Variant(std::string("opening COM1")), Variant(std::string("box answers")),
                     Variant(std::string("firmware 2.1"))});
    host.flush();
    EXPECT_EQ(iouitest::logEntries(*dialog), (QStringList{"opening COM1", "box answers", "firmware 2.1"}));
    host.flush();
    EXPECT_EQ(iouitest::logEntries(*dialog).size(), 3) << "an update without news logs nothing";
}

// The first item's text is translated, but choosing it still writes the untranslated "auto".
TEST_F(PortDialogTest, InGermanTheTextsAreTranslatedButTheStoredNameIsNot) {
    host.translations = iouitest::germanCatalogue("vanview2/devices/Iomate.xml");
    load("COM2");
    EXPECT_EQ(ports->itemText(0), QStringLiteral("automatisch"));
    EXPECT_EQ(connectButton->text(), QStringLiteral("Verbinden"));
    host.clearCalls();
    ports->setCurrentIndex(0);
    EXPECT_EQ(host.calls(), (Lines{"write config portName auto"}));
}

} // namespace
