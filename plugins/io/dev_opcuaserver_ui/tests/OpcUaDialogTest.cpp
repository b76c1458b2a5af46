// The OPC UA server device's dialog, loaded by name on the fake editor: port and URL are written as the user edits
// them and again at every start, the state variable "running" decides the button and locks the fields, and the
// device's messages (its answer to the direct command) are logged when the dialog opens and whenever an update
// brings news of "numMessages".

#include <iouitest/DialogTest.h>

#include <orvek/core/StringList.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using orvek::core::StringList;
using plugtest::FakeDeviceHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// Must equal the id the plug-in serves exactly; a trailing space or other case is refused.
const char* const typeId = "Orvek GmbH OPC UA Server";

class OpcUaDialogTest : public ::testing::Test {
protected:
    // Port 0 shows as the special text, and running false makes the button Start. The fake host
    // lists an empty value as "<empty>", so this key answers the direct command with two empty
    // values.
    void SetUp() override {
        host.setValue(VariableKind::ConfigVariable, "portName", Variant(0));
        host.setValue(VariableKind::ConfigVariable, "discoveryUrl", Variant(std::string("opc.tcp://lab:4840")));
        host.setValue(VariableKind::StateVariable, "running", Variant(false));
        host.directAnswers["<empty>"] = Variant(StringList{"Server created", "Endpoint opc.tcp://lab:4840"});
    }

    // The children are found by the object names the dialog gives them.
    void load() {
        dialog = host.loadWidget(uitest::plugin("dev_opcuaserver_ui"), typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        port = uitest::child<QSpinBox>(*dialog, "portSelector");
        url = uitest::child<QLineEdit>(*dialog, "discoveryUrl");
        connectButton = uitest::child<QPushButton>(*dialog, "connectButton");
    }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    QSpinBox* port = nullptr;
    QLineEdit* url = nullptr;
    QPushButton* connectButton = nullptr;
};

TEST_F(OpcUaDialogTest, TheModuleServesTheServersDialogOnly) {
    iouitest::expectServesDevice("dev_opcuaserver_ui", "OpcUaServer", typeId);
}

// Only registrations and the direct command appear among the calls: reading the settings is not
// recorded, and filling the fields writes nothing.
TEST_F(OpcUaDialogTest, OpeningShowsTheSettingsAndTheDevicesMessages) {
    load();
    EXPECT_EQ(port->text(), QStringLiteral("auto"));
    EXPECT_EQ(port->maximum(), 65535);
    EXPECT_EQ(url->text(), QStringLiteral("opc.tcp://lab:4840"));
    EXPECT_EQ(connectButton->text(), QStringLiteral("Start"));
    EXPECT_EQ(host.calls(), (Lines{"register state infoMessage 10", "register state numMessages 1",
                                   "direct <empty> <empty>"}));
    EXPECT_EQ(iouitest::logEntries(*dialog), (QStringList{"Server created", "Endpoint opc.tcp://lab:4840"}));
    uitest::screenshot(*dialog, QStringLiteral("dev_opcuaserver_ui"));
}

TEST_F(OpcUaDialogTest, StartingStoresTheValuesShownAndARunningServerLocksThem) {
    load();
    host.clearCalls();
    // Unedited values are still written before the connect, since a start stores what the fields
    // show.
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"write config portName 0", "write config discoveryUrl opc.tcp://lab:4840", "connect"}));

    // The dialog asks the state variable, so it must change before the connect notice makes it
    // redraw.
    host.setValue(VariableKind::StateVariable, "running", Variant(true));
    host.deviceConnected();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(port->isEnabled());
    EXPECT_FALSE(url->isEnabled());
    host.clearCalls();
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"disconnect"}));

    host.setValue(VariableKind::StateVariable, "running", Variant(false));
    host.deviceDisconnected();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Start"));
    EXPECT_TRUE(port->isEnabled());
    EXPECT_TRUE(url->isEnabled());
}

// The spin box writes even when the program sets it, while setText and clear write nothing. Each
// typed key writes the whole text so far: h, hé, then '€', which Latin-1 lacks, as '?'.
TEST_F(OpcUaDialogTest, UserEditsAreWrittenAtOnceAndProgramChangesAreNot) {
    load();
    host.clearCalls();
    port->setValue(4841);
    url->setText(QStringLiteral("opc.tcp://other"));
    url->clear();
    // With an unknown key code the event's text is inserted, one character per event.
    for (const QChar typed : QStringLiteral("hé€"))
        QTest::sendKeyEvent(QTest::Click, url, Qt::Key_unknown, QString(typed), Qt::NoModifier);
    EXPECT_EQ(host.calls(), (Lines{"write config portName 4841", "write config discoveryUrl h",
                                   "write config discoveryUrl hé", "write config discoveryUrl hé?"}))
        << "a character outside Latin-1 is stored as '?'";
}

TEST_F(OpcUaDialogTest, OnlyNewsOfTheMessageCountBringsTheMessagesAgain) {
    load();
    host.clearCalls();
    // A delivery of infoMessage leads to no call and leaves the two entries alone.
    host.deliver(VariableKind::StateVariable, "infoMessage", Variant(std::string("ignored")));
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(iouitest::logEntries(*dialog).size(), 2);

    host.directAnswers["<empty>"] = Variant(StringList{"Server created", "Endpoint opc.tcp://lab:4840", "Client 1"});
    // News of numMessages runs the direct command again and posts the new list after the old
    // entries: 2 plus 3 gives 5, the first two repeated.
    host.deliver(VariableKind::StateVariable, "numMessages", Variant(3));
    EXPECT_EQ(host.calls(), (Lines{"direct <empty> <empty>"}));
    EXPECT_EQ(iouitest::logEntries(*dialog),
              (QStringList{"Server created", "Endpoint opc.tcp://lab:4840", "Server created",
                           "Endpoint opc.tcp://lab:4840", "Client 1"}));
}

TEST_F(OpcUaDialogTest, AnAnswerThatIsNoListOfTextsPostsNothing) {
    // Set before load, because the messages are fetched while the dialog is built.
    host.directAnswers["<empty>"] = Variant(std::string("Server created"));
    load();
    EXPECT_TRUE(iouitest::logEntries(*dialog).isEmpty());
}

TEST_F(OpcUaDialogTest, TheTextsComeFromTheShippedGermanCatalogue) {
    // The translations must be in place before loading, as the texts are checked right after it.
    host.translations = iouitest::germanCatalogue("vanview2/devices/OpcUaServer.xml");
    load();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Starten"));
    EXPECT_EQ(port->text(), QStringLiteral("automatisch"));
    QStringList labels;
    // findChildren gives the labels in creation order, so the port's label comes first.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Empfangsport:", "Discovery-URL:"}));
}

} // namespace
