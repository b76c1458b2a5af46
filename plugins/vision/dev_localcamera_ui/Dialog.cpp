/*
 * Builds the local camera device dialog and keeps its widgets in step with the run-side device.
 * Each question to the device goes through command, which sends a SimulationDirectExecRole value
 * with an empty argument and returns the answer. The constructor builds the widgets, fills the
 * camera list and registers the histories that update follows, and Qt's connectSlotsByName binds
 * the on_<objectName>_<signal> slots through the object names set here. updateButtons asks whether
 * capture runs and switches the widgets between their running and idle states. User actions write
 * configuration or state variables and request connect or disconnect, while update follows the
 * device without writing anything back.
 */
#include "Dialog.h"

#include <localcamera/SimulationDirectExecRole.h>

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/HistoryBundle.h>

#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace localcamera {

using orvek::core::Variant;

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString text(const std::string& value) { return QString::fromStdString(value); }

} // namespace

Dialog::Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent) : DeviceWidget(delegate, parent) {
    deviceSelector_ = new QComboBox(this);
    deviceSelector_->setObjectName(QStringLiteral("deviceSelector"));
    deviceSelector_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    scanButton_ = new QPushButton(this);
    scanButton_->setObjectName(QStringLiteral("scanButton"));
    connectButton_ = new QPushButton(this);
    connectButton_->setObjectName(QStringLiteral("connectButton"));
    resolutionSelector_ = new QComboBox(this);
    resolutionSelector_->setObjectName(QStringLiteral("resolutionSelector"));
    resolutionSelector_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    log_ = new orvek::qt::log::Log(this);
    logView_ = new orvek::qt::log::View(log_, this);
    logView_->setObjectName(QStringLiteral("logView"));
    logView_->setHelpAction(helpAction(QString()));

    auto* row = new QHBoxLayout;
    row->addWidget(deviceSelector_);
    row->addWidget(scanButton_);
    row->addWidget(connectButton_);
    row->addWidget(resolutionSelector_);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(logView_);
    layout->addStretch();
    // This must come after every child is created and named, because slots are matched by object
    // name; a renamed widget silently loses its slot.
    QMetaObject::connectSlotsByName(this);

    // The camera list is read before the variables are registered, so "direct 0" comes first in
    // the host's record.
    refreshCameraList();
    // The second argument is the history depth; the test reads 5 back through registeredDepth.
    getDelegate().registerStateVariable("log", 5);
    // The dialog follows these two as well (see update); without a registration their histories need not reach it.
    getDelegate().registerStateVariable("cameraIndex", 1);
    // Registering this makes the device's write-backs of the chosen format reach update.
    getDelegate().registerConfigVariable("selectedResolution", 1);
}

Dialog::~Dialog() = default;

void Dialog::translate() {
    scanButton_->setText(trans(QStringLiteral("Scan")));
    // Item 0 is always the "(none)" placeholder that refreshCameraList puts first.
    if (deviceSelector_->count() > 0)
        deviceSelector_->setItemText(0, trans(QStringLiteral("(none)")));
    // The connect button's text depends on whether capture runs, so it is relabelled through
    // updateButtons, which queries the device again.
    updateButtons();
}

void Dialog::connected() { updateButtons(); }

void Dialog::disconnected() { updateButtons(); }

// The role is the first argument and the second stays empty, which the host records as "direct
// <role> <empty>".
Variant Dialog::command(int role) { return simulationDirectExec(Variant(role), Variant()); }

// Nothing is cached: every call asks the device again.
bool Dialog::isCameraStarted() { return command(SimulationDirectExecRole_IsStarted).toBool(); }

void Dialog::updateButtons() {
    if (isCameraStarted()) {
        deviceSelector_->setEnabled(false);
        scanButton_->setEnabled(false);
        connectButton_->setText(trans(QStringLiteral("Disconnect")));
        resolutionSelector_->setEnabled(true);
        // The formats are fetched anew on each pass while capture runs.
        refreshResolutionList();
    } else {
        deviceSelector_->setEnabled(true);
        scanButton_->setEnabled(true);
        connectButton_->setText(trans(QStringLiteral("Connect")));
        resolutionSelector_->setEnabled(false);
        // Without the blocker, clear would emit currentIndexChanged(-1), write selectedResolution
        // -1 and send ApplyResolution.
        const QSignalBlocker blocker(resolutionSelector_);
        resolutionSelector_->clear();
    }
}

void Dialog::refreshCameraList() {
    const orvek::core::StringList names = command(SimulationDirectExecRole_ListCameras).value<orvek::core::StringList>();
    if (names != cameraNames_)
        cameraNames_ = names;
    {
        const QSignalBlocker blocker(deviceSelector_);
        deviceSelector_->clear();
        deviceSelector_->addItem(trans(QStringLiteral("(none)")));
        for (const std::string& name : cameraNames_)
            deviceSelector_->addItem(text(name));
        deviceSelector_->setCurrentIndex(0);
    }
    // The match is exact and case-sensitive, so a stored camera missing from a new scan falls back
    // to index 0. For example, stored "/dev/video2" with list {"/dev/video0"} gives found -1, so
    // index 0 and the connect button is disabled.
    const QString selected = text(readConfigVariable("selectedCamera").toString());
    const int found = deviceSelector_->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive);
    deviceSelector_->setCurrentIndex(found >= 0 ? found : 0);
    // This is set explicitly because setCurrentIndex emits nothing when the index stays 0.
    connectButton_->setEnabled(deviceSelector_->currentIndex() > 0);
}

void Dialog::fetchResolutions() {
    // Clearing first keeps a repeated fetch from appending duplicates.
    resolutionSelector_->clear();
    const orvek::core::StringList formats = command(SimulationDirectExecRole_ListFormats).value<orvek::core::StringList>();
    for (const std::string& format : formats)
        resolutionSelector_->addItem(text(format));
}

void Dialog::refreshResolutionList() {
    // The one blocker covers both fetches and the final setCurrentIndex, so showing the stored
    // format writes nothing and applies nothing.
    const QSignalBlocker blocker(resolutionSelector_);
    fetchResolutions();
    int index = readConfigVariable("selectedResolution").toInt();
    // An index beyond the list triggers one more fetch and is then left unselected. For example,
    // stored 7 with three formats: 7 > 2, fetch again, still three, so index becomes -1.
    if (index > resolutionSelector_->count() - 1) {
        fetchResolutions();
        if (index > resolutionSelector_->count() - 1)
            index = -1;
    }
    resolutionSelector_->setCurrentIndex(index);
}

void Dialog::on_scanButton_clicked() { refreshCameraList(); }

void Dialog::on_connectButton_clicked() {
    // Both variables are written before the device is asked whether it runs. cameraIndex is the
    // selector index minus 1, so "/dev/video0" at row 1 gives 0.
    writeConfigVariable("selectedCamera", Variant(deviceSelector_->currentText().toStdString()));
    writeStateVariable("cameraIndex", Variant(deviceSelector_->currentIndex() - 1));
    if (isCameraStarted())
        disconnectDevice();
    else
        connectDevice();
}

// Row 0 ("(none)") and -1 (empty selector) both disable the button.
void Dialog::on_deviceSelector_currentIndexChanged(int index) { connectButton_->setEnabled(index > 0); }

void Dialog::on_resolutionSelector_currentIndexChanged(int index) {
    // Only user changes reach this point, since every programmatic change to this selector is made
    // under a QSignalBlocker.
    writeConfigVariable("selectedResolution", Variant(index));
    command(SimulationDirectExecRole_ApplyResolution);
}

void Dialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    if (const auto history = bundle.getStateVariableHistory("log")) {
        // Every entry is appended, empty ones included.
        for (const Variant& entry : *history)
            log_->log(text(entry.toString()));
    }
    if (const auto history = bundle.getStateVariableHistory("cameraIndex")) {
        // Only the newest value counts. A -1 means the device dropped its camera, so the list is
        // read anew and the buttons follow.
        if (history->last().toInt() == -1) {
            refreshCameraList();
            updateButtons();
        }
    }
    if (const auto history = bundle.getConfigVariableHistory("selectedResolution")) {
        int index = history->last().toInt();
        if (index > resolutionSelector_->count() - 1) {
            refreshResolutionList();
            if (index > resolutionSelector_->count() - 1)
                index = -1;
        }
        // Blocked so following the device writes nothing back.
        const QSignalBlocker blocker(resolutionSelector_);
        resolutionSelector_->setCurrentIndex(index);
    }
}

} // namespace localcamera
