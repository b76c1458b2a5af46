// The data-exchange client's dialog, loaded by name on the fake editor: its settings are written at once and
// followed through their histories, the connect button cleans the address and waits for the connection's outcome,
// the server's channels fill the table, and the library entries add and remove the unit variants and ports of
// channels in one transaction each.

#include <iouitest/DialogTest.h>

#include <orvek/dataexchange/configuration/Configuration.h>
#include <orvek/qt/gui/widgets/LabeledLineEdit.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cstdint>

namespace {

using orvek::dataexchange::DataType;
using orvek::dataexchange::configuration::Configuration;
using orvek::qt::gui::widgets::LabeledLineEdit;
using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeDeviceHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The type id under which the dialog is loaded, and which the UI module must report as the device
// type it serves.
const char* const typeId = "Orvek GmbH Data Exchange Client";

// Turns a plain number into a data role; these tests use 1000 for error texts, 1001 for announced
// configurations and 1002 for a role the dialog ignores.
plugin::plugin::DataRole role(int number) { return static_cast<plugin::plugin::DataRole>(number); }

/// A configuration of the channels (name, type).
Variant configuration(std::initializer_list<std::pair<const char*, int>> channels) {
    // The numbers are cast straight to DataType and the pairs are added in the order given; the
    // table test shows 1 as U32, 3 as Float32, 9 as Float Array and 7 as "Unknown (7)".
    Configuration made;
    for (const auto& [name, type] : channels)
        made.addItem(name, static_cast<DataType>(type));
    return Variant(made);
}

// Collects the texts of the actions in their order, so a whole action list can be compared with
// one string list.
QStringList texts(const QList<QAction*>& actions) {
    QStringList result;
    for (const QAction* action : actions)
        result << action->text();
    return result;
}

class ClientDialogTest : public ::testing::Test {
protected:
    // Seeds the three settings the dialog reads when it loads; loading is left to each test so it
    // can change the host first, as the refused-connect and translation tests do.
    void SetUp() override {
        host.setValue(VariableKind::ConfigVariable, "address", Variant(std::string("10.0.0.5:9300")));
        host.setValue(VariableKind::ConfigVariable, "autoReconnect", Variant(true));
        host.setValue(VariableKind::ConfigVariable, "queuedSendingInterval", Variant(std::uint32_t(100)));
    }

    void load() {
        // Loads the dialog from the client UI module by type id; the child lookups below depend on
        // the object names the dialog gives its widgets.
        dialog = host.loadWidget(uitest::plugin("dev_dataexchange_client_ui"), typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        address = uitest::child<LabeledLineEdit>(*dialog, "address");
        connectButton = uitest::child<QPushButton>(*dialog, "connectButton");
        autoReconnect = uitest::child<QCheckBox>(*dialog, "autoReconnect");
        interval = uitest::child<LabeledSpinBox>(*dialog, "sendingInterval");
        table = uitest::child<QTableWidget>(*dialog, "table");
    }

    /// The table's rows as "name type".
    QStringList rows() const {
        QStringList result;
        // Joins the name and type columns of each row with one space, for example "count U32".
        for (int row = 0; row < table->rowCount(); ++row)
            result << table->item(row, 0)->text() + ' ' + table->item(row, 1)->text();
        return result;
    }

    // Finds an action of the dialog by object name, such as "connectAction".
    QAction* action(const char* name) { return uitest::child<QAction>(*dialog, name); }

    FakeDeviceHost host;
    // Owns the loaded dialog; the widget pointers below stay null until load runs and then point
    // into it.
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    LabeledLineEdit* address = nullptr;
    QPushButton* connectButton = nullptr;
    QCheckBox* autoReconnect = nullptr;
    LabeledSpinBox* interval = nullptr;
    QTableWidget* table = nullptr;
};

TEST_F(ClientDialogTest, TheModuleServesTheClientsDialogOnly) {
    // Checks that the UI module serves this type under the display name "Data Exchange Client".
    iouitest::expectServesDevice("dev_dataexchange_client_ui", "Data Exchange Client", typeId);
}

TEST_F(ClientDialogTest, TheSettingsAreShownWrittenAtOnceAndFollowedWithoutWritingBack) {
    load();
    EXPECT_EQ(address->text(), QStringLiteral("10.0.0.5:9300"));
    EXPECT_TRUE(autoReconnect->isChecked());
    EXPECT_EQ(interval->value(), 100);
    EXPECT_EQ(interval->spinBox()->maximum(), 10000);
    EXPECT_EQ(interval->spinBox()->singleStep(), 20);
    // Loading registers the three config variables and writes none of them, so showing the stored
    // values causes no write.
    EXPECT_EQ(host.calls(), (Lines{"register config address 1", "register config autoReconnect 1",
                                   "register config queuedSendingInterval 1"}));

    host.clearCalls();
    // Each widget change writes its variable at once, one write per change, in the order the
    // changes were made.
    autoReconnect->setChecked(false);
    interval->setValue(40);
    EXPECT_EQ(host.calls(), (Lines{"write config autoReconnect false", "write config queuedSendingInterval 40"}));
    // The interval must be stored as an unsigned 32-bit value, the type SetUp stored, not as the
    // spin box's int.
    EXPECT_TRUE(host.value(VariableKind::ConfigVariable, "queuedSendingInterval").is<std::uint32_t>());

    host.clearCalls();
    host.addHistory(VariableKind::ConfigVariable, "autoReconnect", {Variant(true)});
    host.addHistory(VariableKind::ConfigVariable, "queuedSendingInterval", {Variant(std::uint32_t(260))});
    host.addHistory(VariableKind::ConfigVariable, "address", {Variant(std::string("robot.local:9300"))});
    // The three histories arrive in one flush; the dialog must set its widgets from them without
    // its change handlers firing, or the check box and spin box would write the values back.
    host.flush();
    EXPECT_TRUE(autoReconnect->isChecked());
    EXPECT_EQ(interval->value(), 260);
    EXPECT_EQ(address->text(), QStringLiteral("robot.local:9300"));
    EXPECT_TRUE(host.calls().empty()) << "a refresh writes nothing back";
}

TEST_F(ClientDialogTest, ConnectingStoresTheAddressWithoutBlanksAndTheButtonWaitsForTheOutcome) {
    load();
    // Blanks around the colon and the trailing tab are all removed before the address is written.
    address->setText(QStringLiteral(" 10.0.0.7 : 9300\t"));
    host.clearCalls();
    connectButton->click();
    // The cleaned address is written before the connect request, so the engine connects to what
    // was entered.
    EXPECT_EQ(host.calls(), (Lines{"write config address 10.0.0.7:9300", "connect"}));
    // The button stays disabled until the host reports the connection's outcome.
    EXPECT_FALSE(connectButton->isEnabled());

    host.deviceConnected();
    EXPECT_TRUE(connectButton->isEnabled());
    // Once connected, both the button and the connect action offer to disconnect, and the address
    // can no longer be edited.
    EXPECT_EQ(connectButton->text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(action("connectAction")->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(address->isEnabled());

    host.clearCalls();
    // While connected the connect action sends a disconnect and disables the button just as a
    // click would.
    action("connectAction")->trigger();
    EXPECT_EQ(host.calls(), (Lines{"disconnect"}));
    EXPECT_FALSE(connectButton->isEnabled());
    host.deviceDisconnected();
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(address->isEnabled());

    // Role 1000 is logged with an "Error: " prefix; role 1002 adds no entry, so the log holds only
    // the two connection changes and the error.
    host.postMessage(role(1000), Variant(std::string("Connection refused")));
    host.postMessage(role(1002), Variant(std::string("ignored")));
    EXPECT_EQ(iouitest::logEntries(*dialog), (QStringList{"Connected", "Disconnected", "Error: Connection refused"}));
}

TEST_F(ClientDialogTest, ARequestTheEngineRefusesLeavesTheButtonUsable) {
    // With the run side refusing, the request fails at once and no connected or disconnected
    // follows.
    host.runSide().connectAnswer = false;  // as for a device type without run side
    load();
    host.clearCalls();
    connectButton->click();
    EXPECT_EQ(host.calls(), (Lines{"write config address 10.0.0.5:9300", "connect"}));
    // Because the engine refused, the button is enabled again right away and still reads Connect.
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_EQ(connectButton->text(), QStringLiteral("Connect"));
}

TEST_F(ClientDialogTest, TheServersChannelsFillTheTableAndAPayloadOfAnotherTypeEmptiesIt) {
    load();
    host.postMessage(role(1001), configuration({{"speed", 3}, {"count", 1}, {"odd", 7}, {"path", 9}}));
    // Rows are sorted by name rather than kept in announced order, and an unknown type shows its
    // number in the "Unknown (n)" form.
    EXPECT_EQ(rows(), (QStringList{"count U32", "odd Unknown (7)", "path Float Array", "speed Float32"}));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("name"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("type"));
    // Both cells of a row are read-only.
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    uitest::screenshot(*dialog, QStringLiteral("dev_dataexchange_client_ui"));

    // A 1001 payload that is not a configuration counts as the empty configuration and clears the
    // table.
    host.postMessage(role(1001), Variant(std::string("no configuration")));
    EXPECT_EQ(table->rowCount(), 0);
    // Every 1001 message logs "New configuration", whatever it carries.
    EXPECT_EQ(iouitest::logEntries(*dialog), (QStringList{"New configuration", "New configuration"}));
    // Announced channels never create variants or ports on their own; only the library actions do.
    EXPECT_EQ(host.callsStartingWith("add"), Lines()) << "the channels make no variants by themselves";
}

TEST_F(ClientDialogTest, AddAllMakesEachNewChannelsVariantsAndPortsInOneTransaction) {
    load();
    host.postMessage(role(1001), configuration({{"a", 1}, {"b", 9}}));
    host.clearCalls();
    // The device's own entry gets three actions in this fixed order, which later tests index as 0
    // (menu), 1 (add all) and 2 (connect).
    const QList<QAction*> actions = dialog->libraryActions(QStringLiteral("Data exchange client"), "", true);
    EXPECT_EQ(texts(actions), (QStringList{"Add channel", "Add all channels", "Connect"}));
    ASSERT_TRUE(actions[0]->menu());
    // The add menu lists the channels in the configuration's order, here a then b.
    EXPECT_EQ(texts(actions[0]->menu()->actions()), (QStringList{"a", "b"}));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isEnabled());

    // Add all opens one transaction per channel; in it the writer variant (channel name plus "w")
    // and its output come before the reader variant and its input, and the port type follows the
    // channel type (U32 as uint32, Float Array as floatvector).
    actions[1]->trigger();
    EXPECT_EQ(host.calls(),
              (Lines{"begin ",
                     "addActorVariant aw Orvek GmbH Data Exchange Writer U32 true false a a Writer",
                     "addOutput aw uint32",
                     "addActorVariant a Orvek GmbH Data Exchange Reader U32 true false a a Reader",
                     "addInput a uint32",
                     "end",
                     "begin ",
                     "addActorVariant bw Orvek GmbH Data Exchange Writer Float Array true false b b Writer",
                     "addOutput bw floatvector",
                     "addActorVariant b Orvek GmbH Data Exchange Reader Float Array true false b b Reader",
                     "addInput b floatvector",
                     "end"}));
    host.clearCalls();
    actions[1]->trigger();
    // A second add-all skips channels whose variants exist, so it makes no calls at all.
    EXPECT_TRUE(host.calls().empty()) << "every channel is there already";
}

TEST_F(ClientDialogTest, TheMenuAddsOneChannelAndIgnoresATypeThatCarriesNoValues) {
    load();
    host.postMessage(role(1001), configuration({{"level", 4}, {"odd", 7}}));
    const QList<QAction*> actions = dialog->libraryActions(QString(), QString(), true);
    const QList<QAction*> channels = actions[0]->menu()->actions();
    ASSERT_EQ(channels.size(), 2);
    host.clearCalls();
    // The odd channel's entry makes no calls, not even an empty transaction.
    channels[1]->trigger();
    EXPECT_TRUE(host.calls().empty()) << "odd has no reader or writer";
    channels[0]->trigger();
    EXPECT_EQ(host.callsStartingWith("add"),
              (Lines{"addActorVariant levelw Orvek GmbH Data Exchange Writer String true false level level Writer",
                     "addOutput levelw string",
                     "addActorVariant level Orvek GmbH Data Exchange Reader String true false level level Reader",
                     "addInput level string"}));

    // A later configuration without the channel keeps the menu's actions until it has channels again.
    host.postMessage(role(1001), configuration({}));
    // The empty configuration does not rebuild the menu, so its old entries remain, but the menu
    // and add-all are disabled while no channel is announced.
    const QList<QAction*> later = dialog->libraryActions(QString(), QString(), true);
    EXPECT_EQ(texts(later[0]->menu()->actions()), (QStringList{"level", "odd"}));
    EXPECT_FALSE(later[0]->isEnabled());
    EXPECT_FALSE(later[1]->isEnabled());
    // Only the two variants of level exist; an announcement without the channel removes nothing.
    EXPECT_EQ(host.actorVariants.size(), 2u) << "the channel stays on the device";
}

TEST_F(ClientDialogTest, RemovingFromTheEntryOfEitherVariantRemovesTheWholeChannel) {
    load();
    host.postMessage(role(1001), configuration({{"a", 1}, {"flow", 2}}));
    // Add all creates both channels, including flow, whose reader name already ends in "w".
    dialog->libraryActions(QString(), QString(), true)[1]->trigger();
    for (const char* entry : {"aw", "a", "flow", "floww"}) {
        SCOPED_TRACE(entry);
        // aw and a belong to channel a; flow and floww both belong to flow, so the reader named
        // flow must not be taken for the writer of a channel "flo".
        const std::string channel = std::string(entry) == "aw" || std::string(entry) == "a" ? "a" : "flow";
        const QList<QAction*> actions = dialog->libraryActions(QString::fromLatin1(entry), QString(), false);
        // The entry of a unit variant offers only removal and connect.
        EXPECT_EQ(texts(actions), (QStringList{"Remove channel", "Connect"}));
        host.clearCalls();
        actions[0]->trigger();
        // Removal takes writer variant, writer output, reader variant and reader input in one
        // transaction, whichever of the two entries was used.
        EXPECT_EQ(host.calls(), (Lines{"begin ", "removeActorVariant " + channel + "w", "removeOutput " + channel + "w",
                                       "removeActorVariant " + channel, "removeInput " + channel, "end"}));
        // Add all restores only the removed channel, so each pass starts with both channels
        // present.
        dialog->libraryActions(QString(), QString(), true)[1]->trigger();  // back for the next entry
    }
}

TEST_F(ClientDialogTest, WhileAProgramRunsChannelsCanBeNeitherAddedNorRemoved) {
    load();
    host.postMessage(role(1001), configuration({{"a", 1}}));
    // The flag is read each time libraryActions builds its actions, so clearing it below enables
    // them again on the next call.
    host.executionRunning = true;
    const QList<QAction*> device = dialog->libraryActions(QString(), QString(), true);
    EXPECT_FALSE(device[0]->isEnabled());
    EXPECT_FALSE(device[1]->isEnabled());
    EXPECT_TRUE(device[2]->isEnabled()) << "connect stays";
    // Remove is disabled on a variant's entry too while a program runs.
    EXPECT_FALSE(dialog->libraryActions(QStringLiteral("a"), QString(), false)[0]->isEnabled());

    host.executionRunning = false;
    EXPECT_TRUE(dialog->libraryActions(QString(), QString(), true)[0]->isEnabled());
    EXPECT_TRUE(dialog->libraryActions(QStringLiteral("a"), QString(), false)[0]->isEnabled());
}

TEST_F(ClientDialogTest, TranslatingNamesEveryVariantAfterItsChannelInTheLanguage) {
    // Two variants exist before load, so the dialog names them while loading.
    host.actorVariants = {{"aw", "Orvek GmbH Data Exchange Writer U32"}, {"a", "Orvek GmbH Data Exchange Reader U32"}};
    host.translations = iouitest::germanCatalogue("vanview2/devices/DataExchangeClient.xml");
    load();
    EXPECT_EQ(host.callsStartingWith("setActorVariantDisplayName"),
              (Lines{"setActorVariantDisplayName aw a Schreiber false", "setActorVariantDisplayName a a Leser false"}));
    EXPECT_EQ(connectButton->text(), QStringLiteral("Verbinden"));
    EXPECT_EQ(autoReconnect->text(), QStringLiteral("Automatisch neu verbinden"));
    EXPECT_EQ(address->labelText(), QStringLiteral("Serveradresse"));
    EXPECT_EQ(interval->labelText(), QStringLiteral("Sendeintervall"));
    const QList<QAction*> actions = dialog->libraryActions(QString(), QString(), true);
    EXPECT_EQ(texts(actions), (QStringList{"Kanal hinzufügen", "Alle Kanäle hinzufügen", "Verbinden"}));
    host.deviceConnected();
    host.postMessage(role(1000), Variant(std::string("timeout")));
    host.postMessage(role(1001), configuration({}));
    // Log entries are translated too, including the error prefix; the connected entry comes from
    // deviceConnected.
    EXPECT_EQ(iouitest::logEntries(*dialog), (QStringList{"Verbunden", "Fehler: timeout", "Neue Konfiguration"}));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
}

} // namespace
