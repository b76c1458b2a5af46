// The editor-side library of the input/output box on a serial port: its dialog.

#include "Dialog.h"

#include <deviceframe/DevicePlugin.h>

#include <plugin/gui/HistoryBundle.h>

#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace iomate {

using orvek::core::Variant;

namespace {

// "auto" is both the first item's stored data and the key that translate passes to trans. Only the
// item's shown text is translated.
const QString automatic = QStringLiteral("auto");

} // namespace

// The widgets and the layout come first, then the stored port is selected, and only after that are
// the slots connected.
Dialog::Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : DeviceWidget(delegate, parent), portSelector_(new QComboBox(this)), connectButton_(new QPushButton(this)),
      log_(new orvek::qt::log::Log(this)), logView_(new orvek::qt::log::View(log_, this)) {
    portSelector_->setObjectName(QStringLiteral("portSelector"));
    portSelector_->setEditable(false);
    // Each item's data is the name "portName" stores; its text is what the user reads.
    portSelector_->addItem(automatic, automatic);
    for (int port = 1; port <= 8; ++port) {
        const QString name = QStringLiteral("COM") + QString::number(port);
        portSelector_->addItem(name, name);
    }
    connectButton_->setObjectName(QStringLiteral("connectButton"));
    logView_->setObjectName(QStringLiteral("logView"));

    auto* row = new QHBoxLayout;
    row->addWidget(portSelector_);
    row->addWidget(connectButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(logView_);

    // findData compares the stored text exactly with the items' data. "COM3" finds index 3, while
    // "com3", "COM9" and the empty name match no item.
    const QString stored = QString::fromStdString(readConfigVariable("portName").toString());
    const int found = portSelector_->findData(stored);
    if (found >= 0) {
        portSelector_->setCurrentIndex(found);
    } else {
        // The empty name is written, not "auto", and the first item is shown.
        writeConfigVariable("portName", Variant(std::string()));
        portSelector_->setCurrentIndex(0);
    }
    // The slots are connected after the first selection, so choosing the stored port does not
    // write "portName" again.
    QMetaObject::connectSlotsByName(this);
    // Depth 10 is the history of "infoMessage" that update later receives in its bundle.
    getDelegate().registerStateVariable("infoMessage", 10);
}

Dialog::~Dialog() = default;

// Each call reads the state variable again, so the button follows the device's state and not the
// callbacks.
bool Dialog::boxConnected() { return readStateVariable("isConnected").toBool(); }

// Only the text of item 0 changes, and its data stays "auto". The button text and whether the
// selector is enabled both follow boxConnected.
void Dialog::translate() {
    portSelector_->setItemText(0, trans(automatic));
    if (boxConnected()) {
        connectButton_->setText(trans(QStringLiteral("Disconnect")));
        portSelector_->setEnabled(false);
    } else {
        connectButton_->setText(trans(QStringLiteral("Connect")));
        portSelector_->setEnabled(true);
    }
}

void Dialog::connected() { translate(); }

void Dialog::disconnected() { translate(); }

// The history is absent when there is nothing new, and then nothing is logged. Otherwise every
// entry is logged in its order.
void Dialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    if (const auto history = bundle.getStateVariableHistory("infoMessage"))
        for (const Variant& entry : *history)
            log_->postLog(QString::fromStdString(entry.toString()), orvek::qt::log::Log::Plain);
}

// The item's data, never its translated text, is written. In German "automatisch" is shown but
// "auto" is stored.
void Dialog::on_portSelector_currentIndexChanged(int index) {
    writeConfigVariable("portName", Variant(portSelector_->itemData(index).toString().toStdString()));
}

// The state variable decides between disconnecting and connecting.
void Dialog::on_connectButton_clicked() {
    if (boxConnected())
        disconnectDevice();
    else
        connectDevice();
}

} // namespace iomate

namespace {

// This ties the shown name "Iomate" and the type id to the Dialog class.
struct PluginGuiInterface : deviceframe::DevicePlugin<iomate::Dialog> {
    PluginGuiInterface() : DevicePlugin("Iomate", "Orvek GmbH Brandel Io Mate") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
