// The editor-side library of the mini USB box: its dialog.

#include "Dialog.h"

#include <deviceframe/DevicePlugin.h>

#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace iomatemini {

namespace {

// The roles of the box's messages.
constexpr int Connecting = 0;
// The role numbers are compared with the role cast to int in on_messageReceived. A number that no
// case names, such as 1002, falls through to default and logs nothing.
constexpr int NotFound = 1000;
constexpr int Resetting = 1001;

} // namespace

// The buttons, the log and the view all get the dialog as parent, so Qt deletes them with it. log_
// is declared before logView_, so it already exists when the view is built from it.
Dialog::Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : DeviceWidget(delegate, parent), connectButton_(new QPushButton(this)), resetDevButton_(new QPushButton(this)),
      log_(new orvek::qt::log::Log(this)), logView_(new orvek::qt::log::View(log_, this)) {
    // These object names are what connectSlotsByName uses to wire on_connectButton_clicked and
    // on_resetDevButton_clicked, and what the tests search for. Renaming a button silently unhooks
    // its slot.
    connectButton_->setObjectName(QStringLiteral("connectButton"));
    resetDevButton_->setObjectName(QStringLiteral("resetDevButton"));
    // Reset stays disabled until connected() runs. The button texts are left empty here, and
    // translate() fills them.
    resetDevButton_->setEnabled(false);
    logView_->setObjectName(QStringLiteral("logView"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(connectButton_);
    buttons->addWidget(resetDevButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(logView_);
    // This must come after the object names are set, or no slot is connected.
    QMetaObject::connectSlotsByName(this);
}

Dialog::~Dialog() = default;

// The text is translated when it is posted, using the English text as the key. A line already in
// the log keeps its language.
void Dialog::log(const char* text) { log_->postLog(trans(QString::fromUtf8(text)), orvek::qt::log::Log::Plain); }

void Dialog::translate() {
    // This reads the widget's connection state, so a dialog opened on a box that is already
    // connected offers "Disconnect".
    connectButton_->setText(isConnected() ? trans(QStringLiteral("Disconnect")) : trans(QStringLiteral("Connect")));
    resetDevButton_->setText(trans(QStringLiteral("Reset")));
}

void Dialog::connected() {
    connectButton_->setText(trans(QStringLiteral("Disconnect")));
    resetDevButton_->setEnabled(true);
    log("Successfully connected to Iomate Mini");
}

void Dialog::disconnected() {
    connectButton_->setText(trans(QStringLiteral("Connect")));
    resetDevButton_->setEnabled(false);
    log("Connection to Iomate Mini closed");
}

// The value that comes with a message is not used.
void Dialog::on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant&) {
    switch (static_cast<int>(role)) {
    case Connecting:
        log("Trying to connect to Iomate Mini");
        break;
    case NotFound:
        log("Iomate Mini not found");
        break;
    case Resetting:
        log("Resetting device");
        break;
    default:
        break;
    }
}

// Each click asks isConnected again. The label only changes in connected() or disconnected(), so
// after a click on "Connect" it stays until the device reports the connection.
void Dialog::on_connectButton_clicked() {
    if (isConnected())
        disconnectDevice();
    else
        connectDevice();
}

// The answer of the direct command is ignored.
void Dialog::on_resetDevButton_clicked() { simulationDirectExec(orvek::core::Variant(), orvek::core::Variant()); }

} // namespace iomatemini

namespace {

struct PluginGuiInterface : deviceframe::DevicePlugin<iomatemini::Dialog> {
    // The second string is the type id the editor loads this dialog by. It must match the tests'
    // typeId.
    PluginGuiInterface() : DevicePlugin("Iomate Mini", "Orvek GmbH Brandel Io Mate Mini") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
