// The mini USB box's dialog, loaded by name on the fake editor: its connect button follows the widget's connection
// state, reset is the device's direct command and possible only while connected, and the device's messages and
// connection events become log lines, in English and from the shipped German catalogue.

#include <iouitest/DialogTest.h>

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

using plugtest::FakeDeviceHost;
using plugtest::Lines;
using plugtest::Variant;

// This must equal the type id passed to DevicePlugin in the dialog's module, because loadWidget
// finds the dialog by it.
const char* const typeId = "Orvek GmbH Brandel Io Mate Mini";

// Turns a plain number into the role type the host posts, for example role(1000) for "not found".
plugin::plugin::DataRole role(int number) { return static_cast<plugin::plugin::DataRole>(number); }

class MiniDialogTest : public ::testing::Test {
protected:
    // Anything the host should show at load time, such as connectedState or translations, must be
    // set before this call. The buttons are found by the object names the dialog gives them.
    void load() {
        dialog = host.loadWidget(uitest::plugin("dev_iomatemini_ui"), typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        connectButton = uitest::child<QPushButton>(*dialog, "connectButton");
        reset = uitest::child<QPushButton>(*dialog, "resetDevButton");
    }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    QPushButton* connectButton = nullptr;
    QPushButton* reset = nullptr;
};

TEST_F(MiniDialogTest, TheModuleServesTheMiniBoxsDialogOnly) {
    iouitest::expectServesDevice("dev_iomatemini_ui", "Iomate Mini", typeId);
}

TEST_F(MiniDialogTest, ConnectingWithoutABoxLogsTheAttemptAndTheFailureAndStaysDisconnected) {
    load();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_EQ(reset->text(), QStringLiteral("Reset"));
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_TRUE(host.calls().empty()) << "the dialog watches no values";

    // The click only reaches the host as "connect". Without deviceConnected the dialog stays in
    // its disconnected state, so the button keeps "Connect" and reset stays disabled.
    connectButton->click();
    host.postMessage(role(0), Variant());
    host.postMessage(role(1000), Variant());
    // Role 1002 matches no case in the dialog, so no log line appears for it.
    host.postMessage(role(1002), Variant(std::string("ignored")));
    EXPECT_EQ(host.calls(), (Lines{"connect"}));
    EXPECT_EQ(iouitest::logEntries(*dialog), (QStringList{"Trying to connect to Iomate Mini", "Iomate Mini not found"}));
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(reset->isEnabled());
    uitest::screenshot(*dialog, QStringLiteral("dev_iomatemini_ui"));
}

TEST_F(MiniDialogTest, AConnectedBoxCanBeResetAndDisconnected) {
    load();
    connectButton->click();
    host.deviceConnected();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(reset->isEnabled());

    // The host records the reset as "direct <empty> <empty>", the direct command with two empty
    // values.
    reset->click();
    host.postMessage(role(1001), Variant());
    // isConnected is now true, so this click asks to disconnect. The label only switches back
    // after deviceDisconnected.
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"connect", "direct <empty> <empty>", "disconnect"}));
    host.deviceDisconnected();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(iouitest::logEntries(*dialog),
              (QStringList{"Successfully connected to Iomate Mini", "Resetting device", "Connection to Iomate Mini closed"}));
}

TEST_F(MiniDialogTest, ADialogOpenedOnAConnectedBoxOffersToDisconnect) {
    // The dialog reads this state when it is translated at load, so the button starts out as
    // "Disconnect".
    host.connectedState = true;
    load();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Disconnect"));
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"disconnect"}));
}

TEST_F(MiniDialogTest, TheTextsComeFromTheShippedGermanCatalogue) {
    // The catalogue maps the English texts to German. The log lines, which are posted in English,
    // therefore show up translated too.
    host.translations = iouitest::germanCatalogue("vanview2/devices/IomateMini.xml");
    load();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Verbinden"));
    EXPECT_EQ(reset->text(), QStringLiteral("Zurücksetzen"));
    host.postMessage(role(0), Variant());
    host.postMessage(role(1000), Variant());
    host.deviceConnected();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Trennen"));
    host.postMessage(role(1001), Variant());
    host.deviceDisconnected();
    EXPECT_EQ(iouitest::logEntries(*dialog),
              (QStringList{"Verbindungsversuch mit Iomate Mini", "Iomate Mini nicht gefunden",
                           "Erfolgreich mit Iomate Mini verbunden", "Gerät wird zurückgesetzt",
                           "Verbindung zu Iomate Mini geschlossen"}));
}

} // namespace
