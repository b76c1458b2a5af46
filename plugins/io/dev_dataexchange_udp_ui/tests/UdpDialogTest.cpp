// The data-exchange UDP device's dialog, loaded by name on the fake editor: its settings are written at once, the
// listener table withdraws and announces listeners as cells are edited (each change written to "listeners", logged
// and handed to the device as a direct command), and the start/stop button waits for the server's outcome.

#include <iouitest/DialogTest.h>

#include <orvek/core/StringList.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

using orvek::core::StringList;
using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeDeviceHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The type id that the module must serve and that every load of the dialog names.
const char* const typeId = "Orvek GmbH Data Exchange UDP";

// Each test fills the fake host's variables before calling load, so the dialog finds them when it
// is built. The widget pointers are the dialog's children and stay null until load has found them.
class UdpDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.setValue(VariableKind::ConfigVariable, "local_port", Variant(4000));
        host.setValue(VariableKind::ConfigVariable, "sendingInterval", Variant(100));
        host.setValue(VariableKind::ConfigVariable, "message0SendingEnabled", Variant(true));
        host.setValue(VariableKind::ConfigVariable, "message1SendingEnabled", Variant(false));
        host.setValue(VariableKind::ConfigVariable, "listeners", Variant(StringList{"10.0.0.1:5000", "10.0.0.2"}));
    }

    // Each child is looked up by the object name the dialog gives it, so a renamed widget breaks
    // this helper and not the tests.
    void load() {
        dialog = host.loadWidget(uitest::plugin("dev_dataexchange_udp_ui"), typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        port = uitest::child<LabeledSpinBox>(*dialog, "localPort");
        connectButton = uitest::child<QPushButton>(*dialog, "connectButton");
        interval = uitest::child<QSpinBox>(*dialog, "sendingInterval");
        message0 = uitest::child<QCheckBox>(*dialog, "message0SendingEnabled");
        message1 = uitest::child<QCheckBox>(*dialog, "message1SendingEnabled");
        table = uitest::child<QTableWidget>(*dialog, "table");
    }

    /// The table's rows as "address|port".
    QStringList rows() const {
        // This reads both columns of every row, the empty last row included, which shows as "|".
        QStringList result;
        for (int row = 0; row < table->rowCount(); ++row)
            result << table->item(row, 0)->text() + '|' + table->item(row, 1)->text();
        return result;
    }

    /// The user moves into the cell and types the text there.
    void edit(int row, int column, const QString& text) {
        // The current cell is moved first, as a user would do, and only then is the text changed.
        // The dialog sees the change through the item's change signal.
        table->setCurrentCell(row, column);
        table->item(row, column)->setText(text);
    }

    // This reads "listeners" back from the host, so it shows what the dialog last wrote, not what
    // the table shows.
    StringList stored() const { return host.value(VariableKind::ConfigVariable, "listeners").value<StringList>(); }

    FakeDeviceHost host;
    // The test owns the dialog, and the raw widget pointers below belong to it.
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    LabeledSpinBox* port = nullptr;
    QPushButton* connectButton = nullptr;
    QSpinBox* interval = nullptr;
    QCheckBox* message0 = nullptr;
    QCheckBox* message1 = nullptr;
    QTableWidget* table = nullptr;
};

// The module must answer for this one device type and no other.
TEST_F(UdpDialogTest, TheModuleServesTheUdpDevicesDialogOnly) {
    iouitest::expectServesDevice("dev_dataexchange_udp_ui", "Data Exchange UDP", typeId);
}

// After SetUp there are two stored listeners and one empty row, so the table has three rows. The
// port cell of the empty row is editable.
TEST_F(UdpDialogTest, TheSettingsAndListenersAreShownWithAnEmptyRowForANewListener) {
    load();
    EXPECT_EQ(port->value(), 4000);
    EXPECT_EQ(port->spinBox()->maximum(), 65535);
    EXPECT_EQ(interval->value(), 100);
    EXPECT_EQ(interval->maximum(), 1000);
    EXPECT_EQ(interval->singleStep(), 50);
    EXPECT_EQ(interval->suffix(), QStringLiteral("ms"));
    EXPECT_TRUE(message0->isChecked());
    EXPECT_FALSE(message1->isChecked());
    EXPECT_EQ(rows(), (QStringList{"10.0.0.1|5000", "10.0.0.2|", "|"}));
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("IP Address"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Port"));
    EXPECT_TRUE(table->item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(uitest::child<QGroupBox>(*dialog, "listenerGroup")->title(), QStringLiteral("Listeners"));
    EXPECT_EQ(connectButton->text(), QStringLiteral("Start server"));
    // Showing the stored settings writes nothing back and registers nothing.
    EXPECT_TRUE(host.calls().empty()) << "nothing is written or watched";
    uitest::screenshot(*dialog, QStringLiteral("dev_dataexchange_udp_ui"));
}

// Typing an address into the empty last row turns that row into a listener and adds a new empty
// row below it, so there are now four rows.
TEST_F(UdpDialogTest, AListenerTypedIntoTheLastRowIsAddedAndANewEmptyRowFollows) {
    load();
    edit(2, 0, QStringLiteral("10.0.0.3"));
    EXPECT_EQ(rows(), (QStringList{"10.0.0.1|5000", "10.0.0.2|", "10.0.0.3|", "|"}));
    // The whole list is written first, then the direct command 0 announces the new listener. The
    // log shows 0 as the command for "added" and 1 for "removed".
    EXPECT_EQ(host.calls(), (Lines{"write config listeners " + Variant(StringList{"10.0.0.1:5000", "10.0.0.2",
                                                                                  "10.0.0.3"}).toString(),
                                   "direct 0 10.0.0.3"}));
    EXPECT_EQ(iouitest::logEntries(*dialog), (QStringList{"Listener added 10.0.0.3"}));
}

TEST_F(UdpDialogTest, ChangingAPortWithdrawsTheOldListenerAndAnnouncesTheNewOne) {
    load();
    edit(1, 1, QStringLiteral("6000"));
    EXPECT_EQ(host.callsStartingWith("direct"), (Lines{"direct 1 10.0.0.2", "direct 0 10.0.0.2:6000"}));
    EXPECT_EQ(stored(), (StringList{"10.0.0.1:5000", "10.0.0.2:6000"}));
    EXPECT_EQ(iouitest::logEntries(*dialog),
              (QStringList{"Listener removed 10.0.0.2", "Listener added 10.0.0.2:6000"}));
}

TEST_F(UdpDialogTest, ClearingAnAddressRemovesTheRowExceptTheLastOne) {
    load();
    edit(0, 0, QString());
    EXPECT_EQ(rows(), (QStringList{"10.0.0.2|", "|"}));
    EXPECT_EQ(host.callsStartingWith("direct"), (Lines{"direct 1 10.0.0.1:5000"}));
    EXPECT_EQ(stored(), (StringList{"10.0.0.2"}));

    host.clearCalls();
    // A port without an address makes no listener, so nothing is written, no row is added and the
    // port stays in the cell.
    edit(1, 1, QStringLiteral("7000"));  // a port in the empty last row: no listener yet
    EXPECT_EQ(rows(), (QStringList{"10.0.0.2|", "|7000"}));
    EXPECT_TRUE(host.calls().empty());
}

// The same listener is stored twice. Clearing one of its rows removes both entries but sends the
// withdrawal only once.
TEST_F(UdpDialogTest, AListenerStoredTwiceIsRemovedEntirely) {
    host.setValue(VariableKind::ConfigVariable, "listeners", Variant(StringList{"10.0.0.9", "10.0.0.4", "10.0.0.9"}));
    load();
    edit(0, 0, QString());
    EXPECT_EQ(stored(), (StringList{"10.0.0.4"}));
    EXPECT_EQ(host.callsStartingWith("direct"), (Lines{"direct 1 10.0.0.9"}));
}

// The interval shows "auto" at 0. Each change of the interval is logged, 200 as "Transmit interval
// changed to 200 ms" and 0 as "Transmission on data change". The message switches are written but
// not logged.
TEST_F(UdpDialogTest, TheIntervalAndTheMessageSwitchesAreWrittenAndTheIntervalIsLogged) {
    load();
    interval->setValue(200);
    interval->setValue(0);
    message1->setChecked(true);
    message0->setChecked(false);
    EXPECT_EQ(interval->text(), QStringLiteral("auto"));
    EXPECT_EQ(host.calls(), (Lines{"write config sendingInterval 200", "write config sendingInterval 0",
                                   "write config message1SendingEnabled true",
                                   "write config message0SendingEnabled false"}));
    EXPECT_EQ(iouitest::logEntries(*dialog),
              (QStringList{"Transmit interval changed to 200 ms", "Transmission on data change"}));
}

// Whatever setValue itself wrote is cleared before the click. The click then writes the current
// port and asks to connect. The button stays disabled until the outcome comes.
TEST_F(UdpDialogTest, StartingStoresThePortAndThePortStaysLockedWhileTheServerRuns) {
    load();
    port->setValue(4100);
    host.clearCalls();
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"write config local_port 4100", "connect"}));
    EXPECT_FALSE(connectButton->isEnabled());
    EXPECT_FALSE(port->isEnabled());

    // When the server runs, the button is usable again as "Stop server", but the port stays
    // locked. The log holds "Server listening at:" and at least one address after it.
    host.deviceConnected();
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_FALSE(port->isEnabled());
    EXPECT_EQ(connectButton->text(), QStringLiteral("Stop server"));
    const QStringList listening = iouitest::logEntries(*dialog);
    ASSERT_GE(listening.size(), 2);
    EXPECT_EQ(listening.first(), QStringLiteral("Server listening at:"));
    EXPECT_FALSE(listening[1].isEmpty()) << "an address of this computer";

    // With the device connected there is one library action, and it does what the button does.
    const QList<QAction*> actions = dialog->libraryActions(QString(), QString(), true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Stop server"));
    host.clearCalls();
    actions[0]->trigger();
    EXPECT_EQ(host.calls(), (Lines{"disconnect"}));
    EXPECT_FALSE(connectButton->isEnabled());
    // Only the disconnection unlocks the port and gives the button back its "Start server" text.
    host.deviceDisconnected();
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_TRUE(port->isEnabled());
    EXPECT_EQ(connectButton->text(), QStringLiteral("Start server"));
    // A message with role 1000 and a text is logged as "Error: " followed by that text. It comes
    // after the "Server stopped" entry.
    host.postMessage(static_cast<plugin::plugin::DataRole>(1000), Variant(std::string("port in use")));
    const QStringList all = iouitest::logEntries(*dialog);
    EXPECT_TRUE(all.contains(QStringLiteral("Server stopped")));
    EXPECT_EQ(all.last(), QStringLiteral("Error: port in use"));
}

// The fake editor refuses the connection. The port from SetUp is still written, and neither the
// button nor the port is locked.
TEST_F(UdpDialogTest, AStartTheEngineRefusesLeavesButtonAndPortUsable) {
    host.runSide().connectAnswer = false;  // as for a device type without run side
    load();
    host.clearCalls();
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"write config local_port 4000", "connect"}));
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_TRUE(port->isEnabled());
}

// With the German catalogue the button, the port label, the header and the log texts are
// translated, but the interval's "auto" text stays as it is.
TEST_F(UdpDialogTest, TheTextsComeFromTheShippedGermanCatalogue) {
    host.translations = iouitest::germanCatalogue("vanview2/devices/DataExchangeUdp.xml");
    load();
    EXPECT_EQ(connectButton->text(), QStringLiteral("Server starten"));
    EXPECT_EQ(port->labelText(), QStringLiteral("Serverport"));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("IP-Adresse"));
    // Only the dialog's direct child labels are read, and the message of the failure lists them
    // all.
    const auto labels = dialog->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Ausgabe der Nachricht 1 senden"))) << texts.join(", ").toStdString();
    interval->setValue(0);
    EXPECT_EQ(interval->text(), QStringLiteral("auto"));
    edit(2, 0, QStringLiteral("10.0.0.3"));
    EXPECT_EQ(iouitest::logEntries(*dialog),
              (QStringList{"Senden bei Datenänderung", "Zuhörer hinzugefügt 10.0.0.3"}));
}

} // namespace
