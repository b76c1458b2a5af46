// The editor-side library of the data-exchange client: its dialog.

#include "Dialog.h"

#include <deviceframe/DevicePlugin.h>

#include <plugin/gui/HistoryBundle.h>

#include <orvek/dataexchange/configuration/Configuration.h>
#include <orvek/qt/gui/widgets/LabeledLineEdit.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdint>
#include <set>

namespace dataexchangeclient {

using orvek::core::Variant;
using orvek::dataexchange::configuration::Configuration;
using orvek::dataexchange::configuration::Item;

namespace {

// The roles of the client's messages.
constexpr int ErrorMessage = 1000;
// The two roles on_messageReceived acts on; messages with any other role are ignored.
constexpr int NewConfiguration = 1001;

QString text(const std::string& value) { return QString::fromStdString(value); }

} // namespace

// Every child is parented to the dialog, so Qt deletes them with it. The object names set below
// are what connectSlotsByName matches the on_<name>_<signal> slots against, so they must be set
// before it runs.
Dialog::Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : DeviceWidget(delegate, parent), log_(new orvek::qt::log::Log(this)),
      logView_(new orvek::qt::log::View(log_, this)), addItemMenu_(new QMenu(this)), addAllItems_(new QAction(this)),
      removeItemAction_(new QAction(this)), connectAction_(new QAction(this)), table_(new QTableWidget(this)),
      configuration_(new Configuration(this)), address_(new orvek::qt::gui::widgets::LabeledLineEdit(this)),
      connectButton_(new QPushButton(this)), autoReconnect_(new QCheckBox(this)),
      sendingInterval_(new orvek::qt::gui::widgets::LabeledSpinBox(this)) {
    logView_->setObjectName(QStringLiteral("logView"));
    logView_->setHelpAction(helpAction(QString()));
    addItemMenu_->setObjectName(QStringLiteral("addItemMenu"));
    addAllItems_->setObjectName(QStringLiteral("addAllItems"));
    removeItemAction_->setObjectName(QStringLiteral("removeItemAction"));
    connectAction_->setObjectName(QStringLiteral("connectAction"));
    table_->setObjectName(QStringLiteral("table"));
    table_->setColumnCount(2);
    configuration_->setObjectName(QStringLiteral("configuration"));
    address_->setObjectName(QStringLiteral("address"));
    connectButton_->setObjectName(QStringLiteral("connectButton"));
    autoReconnect_->setObjectName(QStringLiteral("autoReconnect"));
    sendingInterval_->setObjectName(QStringLiteral("sendingInterval"));
    // Steps of 20 within 0 to 10000; the value is written to config as an unsigned 32-bit integer.
    sendingInterval_->setRange(0, 10000);
    sendingInterval_->setSingleStep(20);

    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(address_);
    addressRow->addWidget(connectButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addressRow);
    layout->addWidget(autoReconnect_);
    layout->addWidget(sendingInterval_);
    layout->addWidget(table_);
    layout->addWidget(logView_);

    // These initial values are loaded before connectSlotsByName, so the change signals they emit
    // reach no slot and nothing is written back to config.
    address_->setText(text(readConfigVariable("address").toString()));
    autoReconnect_->setChecked(readConfigVariable("autoReconnect").toBool());
    sendingInterval_->setValue(readConfigVariable("queuedSendingInterval").toInt());

    QMetaObject::connectSlotsByName(this);
    // No on_ slot matches this action's name, so it is connected by hand to the button's handler;
    // the library menu entry then toggles the connection the same way.
    connect(connectAction_, &QAction::triggered, this, &Dialog::on_connectButton_clicked);
    getDelegate().registerConfigVariable("address", 1);
    getDelegate().registerConfigVariable("autoReconnect", 1);
    getDelegate().registerConfigVariable("queuedSendingInterval", 1);
}

Dialog::~Dialog() = default;

void Dialog::log(const QString& entry) { log_->postLog(entry, orvek::qt::log::Log::Plain); }

// Copies the engine's parallel arrays of variant ids and unit types into pairs; a null entry
// becomes an empty string, and if either array is null, nothing is copied.
Variants Dialog::variants() const {
    char** names = nullptr;
    char** unitTypes = nullptr;
    int count = 0;
    getActorVariants(&names, &unitTypes, &count);
    Variants result;
    for (int i = 0; i < count && names && unitTypes; ++i)
        result.emplace_back(names[i] ? names[i] : "", unitTypes[i] ? unitTypes[i] : "");
    return result;
}

// Creates both variants of a channel and their ports in one transaction. Nothing happens if the
// configuration has no item of that name or its type has no channel kind. For "speed" of Float32:
// writer variant "speedw" with output "speedw", then reader variant "speed" with input "speed",
// both ports of type "float".
void Dialog::addChannel(const std::string& name) {
    const std::optional<Item> item = configuration_->item(name);
    if (!item)
        return;
    const std::optional<ChannelKind> kind = channelKind(item->type());
    if (!kind)
        return;
    const std::string writer = writerId(name);
    const std::string writerName = name + " " + trans(QStringLiteral("Writer")).toStdString();
    const std::string readerName = name + " " + trans(QStringLiteral("Reader")).toStdString();
    beginTransaction(QString());
    addActorVariant(writer.c_str(), kind->writerType, true, false, name.c_str(), writerName.c_str());
    addOutput(writer.c_str(), kind->portType);
    addActorVariant(name.c_str(), kind->readerType, true, false, name.c_str(), readerName.c_str());
    addInput(name.c_str(), kind->portType);
    endTransaction();
}

void Dialog::on_addItemMenu_triggered(QAction* action) { addChannel(action->text().toStdString()); }

// Items whose name is already a reader variant id are skipped, so running this twice adds no
// channel twice.
void Dialog::on_addAllItems_triggered() {
    std::set<std::string> readers;
    for (const auto& [id, unitType] : variants())
        if (isReaderType(unitType))
            readers.insert(id);
    for (const Item& item : configuration_->items())
        if (readers.count(item.name()) == 0)
            addChannel(item.name());
}

// The entry id comes from the action's data, set by libraryActions. Whichever variant was clicked,
// both are removed: entry "speedw" gives channel "speed", which removes "speedw" and "speed" with
// their output and input.
void Dialog::on_removeItemAction_triggered() {
    const std::string channel = channelOfEntry(removeItemAction_->data().toString().toStdString(), variants());
    const std::string writer = writerId(channel);
    beginTransaction(QString());
    removeActorVariant(writer.c_str());
    removeOutput(writer.c_str());
    removeActorVariant(channel.c_str());
    removeInput(channel.c_str());
    endTransaction();
}

// clear() drops the header labels too, so the column count and labels are set again; every cell is
// made read-only.
void Dialog::on_configuration_changed() {
    table_->clear();
    table_->setColumnCount(2);
    table_->setHorizontalHeaderLabels({trans(QStringLiteral("name")), trans(QStringLiteral("type"))});
    const std::vector<Item> items = configuration_->items();
    table_->setRowCount(static_cast<int>(items.size()));
    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        const Item& item = items[static_cast<std::size_t>(row)];
        const QString cells[] = {text(item.name()), text(orvek::dataexchange::dataTypeName(item.type()))};
        for (int column = 0; column < 2; ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            table_->setItem(row, column, cell);
        }
    }
}

// The button stays disabled until connected() or disconnected() re-enables it. Whitespace is
// stripped from the address before it is stored, so spaces typed into the field never reach the
// config.
void Dialog::on_connectButton_clicked() {
    connectButton_->setEnabled(false);
    bool asked = false;
    if (isConnected()) {
        asked = disconnectDevice();
    } else {
        QString address = address_->text();
        address.remove(QRegularExpression(QStringLiteral("\\s")));
        writeConfigVariable("address", Variant(address.toStdString()));
        asked = connectDevice();
    }
    // A request the engine refuses (a device without run side) brings no answer to wait for.
    if (!asked)
        connectButton_->setEnabled(true);
}

void Dialog::on_autoReconnect_stateChanged(int state) {
    // Only a fully checked state counts as true.
    writeConfigVariable("autoReconnect", Variant(state == Qt::Checked));
}

void Dialog::on_sendingInterval_valueChanged(int value) {
    writeConfigVariable("queuedSendingInterval", Variant(static_cast<std::uint32_t>(value)));
}

void Dialog::connected() {
    log(trans(QStringLiteral("Connected")));
    connectButton_->setEnabled(true);
    // Run again so the button text and the address field's enabled state follow the new connection
    // state.
    translate();
}

void Dialog::disconnected() {
    log(trans(QStringLiteral("Disconnected")));
    connectButton_->setEnabled(true);
    translate();
}

void Dialog::on_messageReceived(plugin::plugin::DataRole role, const Variant& value) {
    switch (static_cast<int>(role)) {
    case ErrorMessage:
        log(QStringLiteral("%1: %2").arg(trans(QStringLiteral("Error")), text(value.toString())));
        break;
    // A value that holds no Configuration resets the dialog's configuration to an empty one.
    case NewConfiguration:
        log(trans(QStringLiteral("New configuration")));
        if (const auto* configuration = value.get<Configuration>())
            *configuration_ = *configuration;
        else
            *configuration_ = Configuration();
        break;
    default:
        break;
    }
}

void Dialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    if (const auto history = bundle.getConfigVariableHistory("autoReconnect")) {
        // Blocking signals keeps the on_ slots from writing the history's values back as new
        // config writes.
        const QSignalBlocker blocker(autoReconnect_);
        autoReconnect_->setChecked(history->last().toBool());
    }
    if (const auto history = bundle.getConfigVariableHistory("queuedSendingInterval")) {
        const QSignalBlocker blocker(sendingInterval_);
        sendingInterval_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getConfigVariableHistory("address")) {
        const QSignalBlocker blocker(address_);
        address_->setText(text(history->last().toString()));
    }
}

void Dialog::translate() {
    addItemMenu_->setTitle(trans(QStringLiteral("Add channel")));
    addAllItems_->setText(trans(QStringLiteral("Add all channels")));
    removeItemAction_->setText(trans(QStringLiteral("Remove channel")));
    address_->setLabelText(trans(QStringLiteral("Server address")));
    const bool connectedNow = isConnected();
    address_->setEnabled(!connectedNow);
    const QString connectText = connectedNow ? trans(QStringLiteral("Disconnect")) : trans(QStringLiteral("Connect"));
    connectButton_->setText(connectText);
    connectAction_->setText(connectText);
    autoReconnect_->setText(trans(QStringLiteral("Auto reconnect")));
    table_->setHorizontalHeaderLabels({trans(QStringLiteral("name")), trans(QStringLiteral("type"))});
    sendingInterval_->setLabelText(trans(QStringLiteral("Sending interval")));

    const QString writer = trans(QStringLiteral("Writer"));
    const QString reader = trans(QStringLiteral("Reader"));
    // Rebuilds each variant's display name in the current language. A reader shows its id plus
    // "Reader"; a writer shows its id without the last letter plus "Writer", so "speedw" shows as
    // "speed Writer".
    for (const auto& [id, unitType] : variants()) {
        const QString name = isReaderType(unitType) ? text(id) + ' ' + reader
                                                    : text(id.substr(0, id.empty() ? 0 : id.size() - 1)) + ' ' + writer;
        setActorVariantDisplayName(id.c_str(), name.toStdString().c_str(), false);
    }
}

// Records the clicked entry for on_removeItemAction_triggered and disables removal while a run
// executes. Channel entries get remove and connect; the device entry gets the add menu, add all
// and connect. The menu is rebuilt only from a non-empty configuration; when the configuration is
// empty, the old entries stay but the menu is disabled.
QList<QAction*> Dialog::libraryActions(const QString& entryName, const QString&, bool deviceEntry) {
    const bool running = isExecutionRunning();
    removeItemAction_->setEnabled(!running);
    removeItemAction_->setData(entryName);
    if (!deviceEntry)
        return {removeItemAction_, connectAction_};
    if (!configuration_->isEmpty()) {
        addItemMenu_->clear();
        for (const Item& item : configuration_->items())
            addItemMenu_->addAction(text(item.name()));
    }
    const bool menuEnabled = !configuration_->isEmpty() && !running;
    addItemMenu_->setEnabled(menuEnabled);
    addAllItems_->setEnabled(menuEnabled);
    return {addItemMenu_->menuAction(), addAllItems_, connectAction_};
}

} // namespace dataexchangeclient

namespace {

// Registers the dialog as the editor side of the device type "Orvek GmbH Data Exchange Client".
struct PluginGuiInterface : deviceframe::DevicePlugin<dataexchangeclient::Dialog> {
    PluginGuiInterface() : DevicePlugin("Data Exchange Client", "Orvek GmbH Data Exchange Client") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
