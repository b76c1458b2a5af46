// The editor-side library of the data-exchange UDP device: its dialog.

#include "Dialog.h"

#include "Listeners.h"

#include <deviceframe/DevicePlugin.h>

#include <orvek/core/StringList.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace dataexchangeudp {

using orvek::core::StringList;
using orvek::core::Variant;

namespace {

// The direct commands that tell the device of a change of its listeners.
constexpr int ListenerAdded = 0;
constexpr int ListenerRemoved = 1;
// The role of the device's error messages.
constexpr int ErrorMessage = 1000;

/// The addresses at which other computers reach this one: those of its network interfaces, loopback addresses
/// left out (only they remain when there is nothing else).
QList<QHostAddress> ownAddresses() {
    QList<QHostAddress> reachable;
    QList<QHostAddress> loopback;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        (address.isLoopback() ? loopback : reachable).append(address);
    return reachable.isEmpty() ? loopback : reachable;
}

} // namespace

Dialog::Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : DeviceWidget(delegate, parent), localPort_(new orvek::qt::gui::widgets::LabeledSpinBox(this)),
      connectButton_(new QPushButton(this)), connectAction_(new QAction(this)), intervalLabel_(new QLabel(this)),
      sendingInterval_(new QSpinBox(this)), message0Label_(new QLabel(this)),
      message0SendingEnabled_(new QCheckBox(this)), message1Label_(new QLabel(this)),
      message1SendingEnabled_(new QCheckBox(this)), listenerGroup_(new QGroupBox(this)),
      listeners_(new Listeners(listenerGroup_)), log_(new orvek::qt::log::Log(this)),
      logView_(new orvek::qt::log::View(log_, this)) {
    localPort_->setObjectName(QStringLiteral("localPort"));
    localPort_->setRange(0, 65535);
    connectButton_->setObjectName(QStringLiteral("connectButton"));
    connectAction_->setObjectName(QStringLiteral("connectAction"));
    sendingInterval_->setObjectName(QStringLiteral("sendingInterval"));
    sendingInterval_->setRange(0, 1000);
    sendingInterval_->setSingleStep(50);
    sendingInterval_->setSuffix(QStringLiteral("ms"));
    message0SendingEnabled_->setObjectName(QStringLiteral("message0SendingEnabled"));
    message1SendingEnabled_->setObjectName(QStringLiteral("message1SendingEnabled"));
    listenerGroup_->setObjectName(QStringLiteral("listenerGroup"));
    listeners_->setObjectName(QStringLiteral("listeners"));
    logView_->setObjectName(QStringLiteral("logView"));
    logView_->setHelpAction(helpAction(QString()));

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(localPort_);
    portRow->addWidget(connectButton_);
    auto* form = new QFormLayout;
    form->addRow(intervalLabel_, sendingInterval_);
    form->addRow(message0Label_, message0SendingEnabled_);
    form->addRow(message1Label_, message1SendingEnabled_);
    auto* groupLayout = new QVBoxLayout(listenerGroup_);
    groupLayout->addWidget(listeners_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(portRow);
    layout->addLayout(form);
    layout->addWidget(listenerGroup_);
    layout->addWidget(logView_);

    localPort_->setValue(readConfigVariable("local_port").toInt());
    localPort_->setEnabled(!isConnected());
    sendingInterval_->setValue(readConfigVariable("sendingInterval").toInt());
    message0SendingEnabled_->setChecked(readConfigVariable("message0SendingEnabled").toBool());
    message1SendingEnabled_->setChecked(readConfigVariable("message1SendingEnabled").toBool());
    listeners_->setListeners(readConfigVariable("listeners").value<StringList>());

    QMetaObject::connectSlotsByName(this);
    connect(connectAction_, &QAction::triggered, this, &Dialog::on_connectButton_clicked);
}

Dialog::~Dialog() = default;

void Dialog::log(const QString& text) { log_->postLog(text, orvek::qt::log::Log::Plain); }

void Dialog::on_connectButton_clicked() {
    connectButton_->setEnabled(false);
    localPort_->setEnabled(false);
    const bool running = isConnected();
    bool asked = false;
    if (running) {
        asked = disconnectDevice();
    } else {
        writeConfigVariable("local_port", Variant(localPort_->value()));
        asked = connectDevice();
    }
    // A request the engine refuses (a device without run side) brings no answer to wait for.
    if (!asked) {
        connectButton_->setEnabled(true);
        localPort_->setEnabled(!running);
    }
}

void Dialog::on_sendingInterval_valueChanged(int value) {
    if (value != 0)
        log(trans(QStringLiteral("Transmit interval changed to %1 ms")).arg(value));
    else
        log(trans(QStringLiteral("Transmission on data change")));
    writeConfigVariable("sendingInterval", Variant(value));
}

void Dialog::on_message0SendingEnabled_stateChanged(int state) {
    writeConfigVariable("message0SendingEnabled", Variant(state == Qt::Checked));
}

void Dialog::on_message1SendingEnabled_stateChanged(int state) {
    writeConfigVariable("message1SendingEnabled", Variant(state == Qt::Checked));
}

void Dialog::on_listeners_added(const QString& listener) {
    StringList listeners = readConfigVariable("listeners").value<StringList>();
    listeners.push_back(listener.toStdString());
    writeConfigVariable("listeners", Variant(listeners));
    log(trans(QStringLiteral("Listener added ")) + listener);
    simulationDirectExec(Variant(ListenerAdded), Variant(listener.toStdString()));
}

void Dialog::on_listeners_removed(const QString& listener) {
    const std::string gone = listener.toStdString();
    StringList kept;
    for (const std::string& entry : readConfigVariable("listeners").value<StringList>())
        if (entry != gone)
            kept.push_back(entry);
    writeConfigVariable("listeners", Variant(kept));
    log(trans(QStringLiteral("Listener removed ")) + listener);
    simulationDirectExec(Variant(ListenerRemoved), Variant(gone));
}

void Dialog::connected() {
    translate();
    connectButton_->setEnabled(true);
    QString text = trans(QStringLiteral("Server listening at:"));
    for (const QHostAddress& address : ownAddresses())
        text += '\n' + address.toString();
    log(text + '\n');
}

void Dialog::disconnected() {
    translate();
    connectButton_->setEnabled(true);
    localPort_->setEnabled(true);
    log(trans(QStringLiteral("Server stopped")) + '\n');
}

void Dialog::on_messageReceived(plugin::plugin::DataRole role, const Variant& value) {
    if (static_cast<int>(role) == ErrorMessage)
        log(QStringLiteral("%1: %2").arg(trans(QStringLiteral("Error")), QString::fromStdString(value.toString())));
}

void Dialog::update(const plugin::gui::DeviceHistoryBundle&) {}

void Dialog::translate() {
    const QString startStop = isConnected() ? trans(QStringLiteral("Stop server")) : trans(QStringLiteral("Start server"));
    connectButton_->setText(startStop);
    connectAction_->setText(startStop);
    localPort_->setLabelText(trans(QStringLiteral("Server port")));
    intervalLabel_->setText(trans(QStringLiteral("Interval")));
    sendingInterval_->setSpecialValueText(trans(QStringLiteral("auto")));
    const QString enable = trans(QStringLiteral("Enable sending message %1 output"));
    message0Label_->setText(enable.arg(0));
    message1Label_->setText(enable.arg(1));
    listenerGroup_->setTitle(trans(QStringLiteral("Listeners")));
    listeners_->setHeaders(trans(QStringLiteral("IP Address")), trans(QStringLiteral("Port")));
}

QList<QAction*> Dialog::libraryActions(const QString&, const QString&, bool) { return {connectAction_}; }

} // namespace dataexchangeudp

namespace {

struct PluginGuiInterface : deviceframe::DevicePlugin<dataexchangeudp::Dialog> {
    PluginGuiInterface() : DevicePlugin("Data Exchange UDP", "Orvek GmbH Data Exchange UDP") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
