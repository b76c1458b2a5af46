// The editor-side library of the OPC UA server device: its dialog.

#include "Dialog.h"

#include <deviceframe/DevicePlugin.h>

#include <plugin/gui/HistoryBundle.h>

#include <orvek/core/StringList.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace opcuaserver {

using orvek::core::Variant;

namespace {

/// The text limited to Latin-1 characters, as UTF-8.
std::string latin1(const QString& text) { return QString::fromLatin1(text.toLatin1()).toStdString(); }

} // namespace

// Every child gets this dialog as parent, so Qt deletes them with it. log_ is declared before
// logView_, so it already exists when the view is given it.
Dialog::Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : DeviceWidget(delegate, parent), portLabel_(new QLabel(this)), portSelector_(new QSpinBox(this)),
      urlLabel_(new QLabel(this)), discoveryUrl_(new QLineEdit(this)), connectButton_(new QPushButton(this)),
      log_(new orvek::qt::log::Log(this)), logView_(new orvek::qt::log::View(log_, this)) {
    // connectSlotsByName matches the on_<name>_<signal> slots by these names, and the tests find
    // the children by them; renaming one silently drops its connection.
    portSelector_->setObjectName(QStringLiteral("portSelector"));
    // 0 is the minimum, so it shows the special value text set in translate instead of a number.
    portSelector_->setRange(0, 65535);
    discoveryUrl_->setObjectName(QStringLiteral("discoveryUrl"));
    connectButton_->setObjectName(QStringLiteral("connectButton"));
    logView_->setObjectName(QStringLiteral("logView"));

    auto* form = new QFormLayout;
    form->addRow(portLabel_, portSelector_);
    form->addRow(urlLabel_, discoveryUrl_);
    form->addRow(connectButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(logView_);

    // The stored values are shown before the slots are connected, so filling the fields writes
    // nothing back.
    portSelector_->setValue(readConfigVariable("portName").toInt());
    discoveryUrl_->setText(QString::fromStdString(readConfigVariable("discoveryUrl").toString()));
    // By name: the spin box's valueChanged(int), the field's textEdited (edits by the user only) and the button.
    QMetaObject::connectSlotsByName(this);
    getDelegate().registerStateVariable("infoMessage", 10);
    getDelegate().registerStateVariable("numMessages", 1);
    showMessages();
}

Dialog::~Dialog() = default;

bool Dialog::serverRunning() { return readStateVariable("running").toBool(); }

void Dialog::showMessages() {
    // The direct command with two empty values answers with the messages; an answer that is no
    // list of texts gives an empty list and posts nothing.
    const orvek::core::StringList messages =
        simulationDirectExec(Variant(), Variant()).value<orvek::core::StringList>();
    // Each call posts the whole list again, so earlier messages repeat in the log.
    for (const std::string& message : messages)
        log_->postLog(QString::fromStdString(message), orvek::qt::log::Log::Plain);
}

// valueChanged also fires when the program sets the value, so every change after construction is
// written at once.
void Dialog::on_portSelector_valueChanged(int value) { writeConfigVariable("portName", Variant(value)); }

void Dialog::on_discoveryUrl_textEdited(const QString& text) {
    writeConfigVariable("discoveryUrl", Variant(latin1(text)));
}

// A running server is only stopped. Otherwise both values are written again before connecting,
// since a URL set by the program never passed through textEdited.
void Dialog::on_connectButton_clicked() {
    if (serverRunning()) {
        disconnectDevice();
        return;
    }
    writeConfigVariable("portName", Variant(portSelector_->value()));
    writeConfigVariable("discoveryUrl", Variant(latin1(discoveryUrl_->text())));
    connectDevice();
}

// This also locks port and URL while the server runs; connected and disconnected call it for that.
void Dialog::translate() {
    const bool running = serverRunning();
    connectButton_->setText(running ? trans(QStringLiteral("Stop")) : trans(QStringLiteral("Start")));
    portSelector_->setEnabled(!running);
    discoveryUrl_->setEnabled(!running);
    portSelector_->setSpecialValueText(trans(QStringLiteral("auto")));
    portLabel_->setText(trans(QStringLiteral("Listening port:")));
    urlLabel_->setText(trans(QStringLiteral("Discovery URL:")));
}

void Dialog::connected() { translate(); }

void Dialog::disconnected() { translate(); }

// Only a history of numMessages reposts the messages; news of infoMessage alone changes nothing.
void Dialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    if (bundle.getStateVariableHistory("numMessages"))
        showMessages();
}

} // namespace opcuaserver

namespace {

struct PluginGuiInterface : deviceframe::DevicePlugin<opcuaserver::Dialog> {
    PluginGuiInterface() : DevicePlugin("OpcUaServer", "Orvek GmbH OPC UA Server") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
