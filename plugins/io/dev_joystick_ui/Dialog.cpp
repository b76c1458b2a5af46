// The editor-side library of the joystick device: its dialog.

#include "Dialog.h"

#include <deviceframe/DevicePlugin.h>

#include <plugin/gui/HistoryBundle.h>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace joystick {

using orvek::core::Variant;

namespace {

// How often the dialog asks for the attached joysticks.
constexpr int listInterval = 1000;

} // namespace

// The members are built in the order the header declares them. Every widget and the timer get the
// dialog as parent, so Qt deletes them with it.
Dialog::Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : DeviceWidget(delegate, parent), deviceSelector_(new QComboBox(this)), axisCaption_(new QLabel(this)),
      numAxes_(new QLabel(this)), buttonCaption_(new QLabel(this)), numButtons_(new QLabel(this)),
      devListTimer_(new QTimer(this)) {
    // These names let connectSlotsByName find on_deviceSelector_currentIndexChanged and
    // on_devListTimer_timeout, and let the tests find the children.
    deviceSelector_->setObjectName(QStringLiteral("deviceSelector"));
    axisCaption_->setObjectName(QStringLiteral("axisCaption"));
    numAxes_->setObjectName(QStringLiteral("numAxes"));
    buttonCaption_->setObjectName(QStringLiteral("buttonCaption"));
    numButtons_->setObjectName(QStringLiteral("numButtons"));
    devListTimer_->setObjectName(QStringLiteral("devListTimer"));

    // The selector spans both columns of row 0. The stretch on row 2 pushes the rows upward, and
    // column 1 takes the spare width.
    auto* layout = new QGridLayout(this);
    layout->addWidget(deviceSelector_, 0, 0, 1, 2);
    layout->addWidget(axisCaption_, 1, 0);
    layout->addWidget(numAxes_, 1, 1);
    layout->addWidget(buttonCaption_, 2, 0, Qt::AlignTop);
    layout->addWidget(numButtons_, 2, 1, Qt::AlignTop);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);

    // "none" is added here because refreshList skips the rebuild when the first answer is empty:
    // it equals the empty joysticks_, and only this item remains.
    deviceSelector_->addItem(trans(QStringLiteral("none")), QVariant());
    refreshList();
    numAxes_->setText(countText(readStateVariable("numAxes")));
    numButtons_->setText(countText(readStateVariable("numButtons")));
    // By name: the selector's index change and the timer; the rebuild above wrote nothing.
    QMetaObject::connectSlotsByName(this);
    // A repeating timer on the event loop that asks for the list once a second.
    devListTimer_->setSingleShot(false);
    devListTimer_->setInterval(listInterval);
    devListTimer_->start();
}

Dialog::~Dialog() = default;

QString Dialog::countText(const Variant& value) {
    // A count is never negative; a value that is no count shows as 0.
    return QString::number(static_cast<unsigned int>(std::max(0, value.toInt())));
}

// The comparison covers the whole list, order included, so {"Pad","Stick"} and {"Stick","Pad"}
// count as different.
void Dialog::refreshList() {
    const orvek::core::StringList joysticks =
        simulationDirectExec(Variant(), Variant()).value<orvek::core::StringList>();
    if (joysticks == joysticks_)
        return;
    joysticks_ = joysticks;
    rebuildSelector();
}

void Dialog::rebuildSelector() {
    {
        // The blocker hides the index changes from clear and addItem. Setting -1 inside the block
        // makes the final setCurrentIndex a real change, so the slot runs exactly once and writes
        // and connects, once the slots are wired.
        const QSignalBlocker blocker(deviceSelector_);
        deviceSelector_->clear();
        deviceSelector_->addItem(trans(QStringLiteral("none")), QVariant());
        for (const std::string& name : joysticks_)
            deviceSelector_->addItem(QString::fromStdString(name), QVariant());
        deviceSelector_->setCurrentIndex(-1);
    }
    const QString configured = QString::fromStdString(readConfigVariable("name").toString());
    const int found = deviceSelector_->findText(configured, Qt::MatchCaseSensitive);
    // A name that is not found falls back to index 0, "none".
    deviceSelector_->setCurrentIndex(found >= 0 ? found : 0);
}

void Dialog::customEvent(QEvent* event) {
    // QEvent::User has the value 1000. Any other custom event goes to the base class.
    if (event->type() == QEvent::User)
        rebuildSelector();
    else
        DeviceWidget::customEvent(event);
}

void Dialog::on_deviceSelector_currentIndexChanged(int index) {
    // Index 0 ("none") and -1 both give the empty name. Each choice both writes the name and asks
    // the device to connect.
    const std::string name = index > 0 ? deviceSelector_->currentText().toStdString() : std::string();
    writeConfigVariable("name", Variant(name));
    connectDevice();
}

void Dialog::on_devListTimer_timeout() { refreshList(); }

// Only variables present in the bundle are updated, each to the last value of its history.
void Dialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    if (const auto history = bundle.getStateVariableHistory("numAxes"))
        numAxes_->setText(countText(history->last()));
    if (const auto history = bundle.getStateVariableHistory("numButtons"))
        numButtons_->setText(countText(history->last()));
}

void Dialog::translate() {
    // The ": " is appended after translation, so the catalogue entries do not include it.
    axisCaption_->setText(trans(QStringLiteral("Number of axes")) + QStringLiteral(": "));
    buttonCaption_->setText(trans(QStringLiteral("Number of buttons")) + QStringLiteral(": "));
    // Renames the first item in place and keeps the current selection. The check avoids renaming
    // an item that does not exist when the selector is empty.
    if (deviceSelector_->count() > 0)
        deviceSelector_->setItemText(0, trans(QStringLiteral("none")));
}

} // namespace joystick

namespace {

struct PluginGuiInterface : deviceframe::DevicePlugin<joystick::Dialog> {
    // The second string is the type id the editor loads this dialog by.
    PluginGuiInterface() : DevicePlugin("Joystick", "Orvek GmbH Joystick") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
