// The robot device's dialog and its base page.

#include "Dialog.h"

#include "ChargerDialog.h"
#include "Commands.h"
#include "LaserRangeFinderDialog.h"
#include "ManipulatorDialog.h"
#include "Vantro.h"
#include "VantroXTDialog.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/HistoryBundle.h>

#include <orvek/core/Vector.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantroui {

using orvek::core::Variant;
using Resolution = orvek::core::Vector<unsigned int>;

namespace {

// These are the variable names the page uses. The resolution and the drive switch are
// configuration variables, the simulator flag is a state variable, and the frequency is an input,
// as the constructor registers them.
const char* const resolutionKey = "camera0_resolution";
const char* const frequencyKey = "cameraFrequency0";
const char* const simulatorKey = "connectedToSimulator";
const char* const driveKey = "disableDriveSystem";

/// The sizes offered, by index.
constexpr unsigned int sizes[4][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}};

// The resolution needs at least two entries, and any extra entries are ignored; for example, (640
// 480) matches index 1. The index must be 0 to 3.
bool isSize(const Resolution& resolution, int index) {
    return resolution.size() >= 2 && resolution[0] == sizes[index][0] && resolution[1] == sizes[index][1];
}

// For example, 15 gives "15 Hz".
QString frequencyText(unsigned int hertz) { return QStringLiteral("%1 Hz").arg(hertz); }

} // namespace

// ---- the dialog ----

Dialog::Dialog(plugin::gui::DeviceDelegate& delegate) : DeviceWidget(delegate, nullptr) {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->setTabShape(QTabWidget::Triangular);

    // Tabs get no text here. translate() names them by position, 0 to 7, so adding or reordering a
    // tab must change translate() too.
    tabs_->addTab(new BaseDialog(delegate, this), QString());
    tabs_->addTab(new ManipulatorDialog(delegate, this), QString());
    tabs_->addTab(new LaserRangeFinderDialog(delegate, this), QString());
    // The three charger pages take tab positions 3 to 5.
    for (int charger = 0; charger < 3; ++charger)
        tabs_->addTab(new ChargerDialog(delegate, this, charger), QString());
    tabs_->addTab(new VantroXTDialog(delegate, this), QString());
    tabs_->addTab(new JobView(delegate, this), QString());
}

Dialog::~Dialog() = default;

void Dialog::translate() {
    tabs_->setTabText(0, trans(QStringLiteral("Base")));
    tabs_->setTabText(1, trans(QStringLiteral("Manipulator")));
    tabs_->setTabText(2, trans(QStringLiteral("Laser rangefinder")));
    for (int charger = 0; charger < 3; ++charger)
        tabs_->setTabText(3 + charger, trans(QStringLiteral("Charger")) + QStringLiteral(" %1").arg(charger + 1));
    tabs_->setTabText(6, trans(QStringLiteral("Vantro XT")));
    tabs_->setTabText(7, trans(QStringLiteral("Jobs")));
}

// ---- the base page ----

BaseDialog::BaseDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : LogPage(delegate, parent, QStringLiteral("base"), QString()) {
    frequencyCaption_ = new QLabel(this);
    frequencyValue_ = new QLabel(this);
    frequencyValue_->setObjectName(QStringLiteral("frequency"));
    // The group has no parent yet; adding it to the page's layout later makes the page its parent.
    cameraGroup_ = new QGroupBox;
    cameraGroup_->setObjectName(QStringLiteral("camera"));
    resolutionSelector_ = new QComboBox(this);
    resolutionSelector_->setObjectName(QStringLiteral("resolutionSelector"));
    resolutionCaption_ = new QLabel(this);
    driveSwitch_ = new QCheckBox(this);
    driveSwitch_->setObjectName(QStringLiteral("disableDriveSystem"));

    // The robot widget itself stays out of the layout; its two controls go in.
    auto* robot = new Vantro(delegate, this, QString());
    // Its parent is this page, so the robot widget and its two moved controls live as long as the
    // page.
    robot->hide();

    auto* layout = new QVBoxLayout(this);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(robot->addressInput());
    addressRow->addWidget(robot->connectButton());
    layout->addLayout(addressRow);
    auto* cameraLayout = new QVBoxLayout(cameraGroup_);
    auto* resolutionRow = new QHBoxLayout;
    resolutionRow->addWidget(resolutionCaption_);
    resolutionRow->addWidget(resolutionSelector_, 1);
    cameraLayout->addLayout(resolutionRow);
    auto* frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(frequencyCaption_);
    frequencyRow->addWidget(frequencyValue_);
    frequencyRow->addStretch();
    cameraLayout->addLayout(frequencyRow);
    layout->addWidget(cameraGroup_);
    layout->addWidget(driveSwitch_);
    layout->addWidget(logView());

    // The selector is filled before its signal is connected, so this first fill cannot write the
    // configuration back.
    updateResolutionSelector();
    connect(resolutionSelector_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BaseDialog::on_resolutionSelector_currentIndexChanged);
    // The frequency shows "0 Hz" until the first input history arrives.
    frequencyValue_->setText(frequencyText(0));
    // The switch is set before it is connected, so the initial state is not written back either.
    driveSwitch_->setChecked(readConfigVariable(driveKey).toBool());
    connect(driveSwitch_, &QCheckBox::stateChanged, this, &BaseDialog::on_disableDriveSystem_stateChanged);

    getDelegate().registerStateVariable(simulatorKey, 1);
    getDelegate().registerInput(frequencyKey, 1);
    getDelegate().registerConfigVariable(driveKey, 1);
}

BaseDialog::~BaseDialog() = default;

void BaseDialog::updateResolutionSelector() {
    Resolution stored = readConfigVariable(resolutionKey).value<Resolution>();
    // An empty stored value is treated as 320x240.
    if (stored.empty())
        stored = Resolution{320, 240};
    const bool simulator = readStateVariable(simulatorKey).toBool();

    // Blocking signals stops clear() and setCurrentIndex() from reaching the slot. Otherwise
    // clear() would emit index -1, which the slot turns into 0, and that would write 320x240.
    const QSignalBlocker blocker(resolutionSelector_);
    resolutionSelector_->clear();
    resolutionSelector_->addItems({QStringLiteral("320x240"), QStringLiteral("640x480"), QStringLiteral("800x600")});
    // 1024x768 is offered only while the state says the device is connected to the simulator.
    if (simulator)
        resolutionSelector_->addItem(QStringLiteral("1024x768"));
    int index = 0;
    if (isSize(stored, 0))
        index = 0;
    else if (isSize(stored, 1))
        index = 1;
    else if (isSize(stored, 2))
        index = 2;
    else if (simulator && isSize(stored, 3))
        index = 3;
    resolutionSelector_->setCurrentIndex(index);
}

void BaseDialog::on_resolutionSelector_currentIndexChanged(int index) {
    // Any index outside 1 to 3, including -1, writes (320 240); for example, index 2 writes (800
    // 600).
    const int chosen = index >= 1 && index <= 3 ? index : 0;
    writeConfigVariable(resolutionKey, Variant(Resolution{sizes[chosen][0], sizes[chosen][1]}));
}

void BaseDialog::on_disableDriveSystem_stateChanged(int state) {
    // Only Qt::Checked counts as disabling the drive system.
    writeConfigVariable(driveKey, Variant(state == Qt::Checked));
}

void BaseDialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory(frequencyKey))
        frequencyValue_->setText(frequencyText(history->last().toUInt()));
    // News of the simulator flag rebuilds the selector, which also rereads the stored resolution.
    if (bundle.getStateVariableHistory(simulatorKey))
        updateResolutionSelector();
    if (const auto history = bundle.getConfigVariableHistory(driveKey)) {
        // Signals are blocked so that showing a configuration value does not write it back through
        // the slot.
        const QSignalBlocker blocker(driveSwitch_);
        driveSwitch_->setChecked(history->last().toBool());
    }
}

void BaseDialog::on_messageReceived(plugin::plugin::DataRole role, const Variant& value) {
    switch (static_cast<int>(role)) {
    // Role 1000 is logged as it is, role 1004 is logged between two empty lines, and every other
    // role is ignored.
    case 1000:
        log(value);
        break;
    case 1004:
        logEmptyLine();
        log(value);
        logEmptyLine();
        break;
    default:
        break;
    }
}

void BaseDialog::translate() {
    cameraGroup_->setTitle(trans(QStringLiteral("Camera")));
    // The colon is added after translation, so the translated caption does not contain it.
    resolutionCaption_->setText(trans(QStringLiteral("Resolution")) + QLatin1Char(':'));
    frequencyCaption_->setText(trans(QStringLiteral("Frequency")) + QLatin1Char(':'));
    driveSwitch_->setText(trans(QStringLiteral("Disable drive system")));
}

} // namespace vantroui
