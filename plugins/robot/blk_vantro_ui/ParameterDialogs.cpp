// The robot units' parameter dialogs.

#include "ParameterDialogs.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <string>

namespace vantrounits {

using orvek::core::Variant;
using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using orvek::qt::gui::widgets::LabeledSpinBox;

namespace {

// Creates the box as a child of the dialog, so the dialog owns it. The object name is what
// QMetaObject::connectSlotsByName matches to the on_<name>_valueChanged slots, and what the tests
// look the box up by. The range is set here, before any value, so a stored input outside it is
// clamped when shown: "ki" 300 reads 255.
LabeledSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* box = new LabeledSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    return box;
}

// The object name ties the box to its on_<name>_stateChanged slot once the dialog calls
// connectSlotsByName.
QCheckBox* checkBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The range always starts at 0. For "rb", a maximum of 1, 3 decimals and a step of 0.001 give 0 to
// 1 m in millimetre steps. For "gear", 100, 2 and 1 give 0 to 100 in whole steps, so a stored 150
// shows as 100.
QDoubleSpinBox* doubleBox(QWidget* parent, const char* name, double maximum, int decimals, double step) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, maximum);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    return box;
}

/// The newest value of an input's history, or null when the bundle has none with a value.
const Variant* newest(const plugin::gui::UnitHistoryBundle& bundle, const char* input) {
    // A missing or empty history yields null, and each update loop then skips that control and
    // leaves its value as it is.
    const auto history = bundle.getInputHistory(input);
    return history && !history->empty() ? &history->last() : nullptr;
}

// Axes count from 0 here, so deltaKey(3) is "axis3_delta", the same text as the box's object name.
std::string deltaKey(int axis) { return "axis" + std::to_string(axis) + "_delta"; }

} // namespace

// ---- motor ----

Motor::Motor(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    // All ranges are set before the stored values are read in further down, so out-of-range inputs
    // are clamped by the boxes.
    accel_ = spinBox(this, "accel", 1, 100);
    kp_ = spinBox(this, "kp", 0, 255);
    ki_ = spinBox(this, "ki", 0, 255);
    kd_ = spinBox(this, "kd", 0, 255);
    useControllerDefaults_ = checkBox(this, "useControllerDefaults");
    resetOnStart_ = checkBox(this, "resetOnStart");
    auto* layout = new QVBoxLayout(this);
    for (QWidget* control : {static_cast<QWidget*>(accel_), static_cast<QWidget*>(kp_), static_cast<QWidget*>(ki_),
                             static_cast<QWidget*>(kd_), static_cast<QWidget*>(useControllerDefaults_),
                             static_cast<QWidget*>(resetOnStart_)})
        layout->addWidget(control);

    // These values are set before connectSlotsByName, while no slot is connected yet, so opening
    // the dialog writes nothing, not even a clamped value.
    accel_->setValue(readInput("accel").toInt());
    kp_->setValue(readInput("kp").toInt());
    ki_->setValue(readInput("ki").toInt());
    kd_->setValue(readInput("kd").toInt());
    useControllerDefaults_->setChecked(readInput("useControllerDefaults").toBool());
    resetOnStart_->setChecked(readInput("resetOnStart").toBool());
    // Each of the six inputs is registered with depth 1, the depth the tests expect for every one
    // of them.
    for (const char* input : {"accel", "kp", "ki", "kd", "useControllerDefaults", "resetOnStart"})
        getDelegate().registerInput(input, 1);
    // Connects each on_<objectName>_<signal> slot to the box or check box of that name. Any
    // setValue after this line writes to the unit.
    QMetaObject::connectSlotsByName(this);
    // Runs once at opening so that a wired "accel" starts disabled.
    updateAccelEnabled();
}

Motor::~Motor() = default;

// "connected-edges" is read as an int: 1 wire (or more) gives false and disables the box, 0
// enables it.
void Motor::updateAccelEnabled() { accel_->setEnabled(getInputProperty("accel", "connected-edges").toInt() < 1); }

// Each slot writes the new value at once; there is no apply step.
void Motor::on_accel_valueChanged(int value) { writeInput("accel", Variant(value)); }
void Motor::on_kp_valueChanged(int value) { writeInput("kp", Variant(value)); }
void Motor::on_ki_valueChanged(int value) { writeInput("ki", Variant(value)); }
void Motor::on_kd_valueChanged(int value) { writeInput("kd", Variant(value)); }

// Only Qt::Checked writes true; any other state writes false.
void Motor::on_resetOnStart_stateChanged(int state) { writeInput("resetOnStart", Variant(state == Qt::Checked)); }

void Motor::on_useControllerDefaults_stateChanged(int state) {
    writeInput("useControllerDefaults", Variant(state == Qt::Checked));
}

// Each QSignalBlocker lives only inside its if-body. It stops setValue from firing valueChanged
// into a slot, so a history's value is never written back to the unit.
void Motor::update(const plugin::gui::UnitHistoryBundle& bundle) {
    const std::pair<const char*, LabeledSpinBox*> boxes[] = {{"accel", accel_}, {"kp", kp_}, {"ki", ki_}, {"kd", kd_}};
    for (const auto& [input, box] : boxes)
        if (const Variant* value = newest(bundle, input)) {
            const QSignalBlocker blocker(box);
            box->setValue(value->toInt());
        }
    const std::pair<const char*, QCheckBox*> checks[] = {{"useControllerDefaults", useControllerDefaults_},
                                                         {"resetOnStart", resetOnStart_}};
    for (const auto& [input, check] : checks)
        if (const Variant* value = newest(bundle, input)) {
            const QSignalBlocker blocker(check);
            check->setChecked(value->toBool());
        }
    // Runs on every bundle, so that adding or removing the wire re-enables or disables the box
    // even when "accel" itself has no new history.
    updateAccelEnabled();
}

// Every text goes through trans(), so a unit's catalogue can replace it; the German motor texts
// depend on this.
void Motor::translate() {
    accel_->setLabelText(trans(QStringLiteral("Acceleration")));
    kp_->setLabelText(trans(QStringLiteral("kp")));
    ki_->setLabelText(trans(QStringLiteral("ki")));
    kd_->setLabelText(trans(QStringLiteral("kd")));
    useControllerDefaults_->setText(trans(QStringLiteral("Use default parameters")));
    useControllerDefaults_->setToolTip(trans(QStringLiteral("Use I/O board firmware default controller parameters.")));
    resetOnStart_->setText(trans(QStringLiteral("Reset on start")));
    resetOnStart_->setToolTip(trans(QStringLiteral("Reset position counter at program start.")));
}

// ---- omnidrive ----

Omnidrive::Omnidrive(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    // The captions are separate labels so that translate() can set their text later; the form lays
    // out each caption beside its box.
    rbCaption_ = new QLabel(this);
    rwCaption_ = new QLabel(this);
    gearCaption_ = new QLabel(this);
    rb_ = doubleBox(this, "rbBox", 1, 3, 0.001);
    rb_->setSuffix(QStringLiteral("m"));
    rw_ = doubleBox(this, "rwBox", 1, 3, 0.001);
    rw_->setSuffix(QStringLiteral("m"));
    // With a maximum of 100 and 2 decimals, a stored gear ratio above 100 is shown clamped.
    gear_ = doubleBox(this, "gearBox", 100, 2, 1);
    auto* form = new QFormLayout(this);
    form->addRow(rbCaption_, rb_);
    form->addRow(rwCaption_, rw_);
    form->addRow(gearCaption_, gear_);

    // toFloat() yields a float, which is widened to the box's double.
    rb_->setValue(readInput("rb").toFloat());
    rw_->setValue(readInput("rw").toFloat());
    gear_->setValue(readInput("gear").toFloat());
    for (const char* input : {"rb", "rw", "gear"})
        getDelegate().registerInput(input, 1);
    // This matches rbBox, rwBox and gearBox to their slots by name, after the values are set, so
    // opening writes nothing.
    QMetaObject::connectSlotsByName(this);
}

Omnidrive::~Omnidrive() = default;

void Omnidrive::on_rbBox_valueChanged(double value) { writeInput("rb", Variant(value)); }
void Omnidrive::on_rwBox_valueChanged(double value) { writeInput("rw", Variant(value)); }
void Omnidrive::on_gearBox_valueChanged(double value) { writeInput("gear", Variant(value)); }

// The boxes are refreshed with their signals blocked, so a delivered history does not come back as
// a write.
void Omnidrive::update(const plugin::gui::UnitHistoryBundle& bundle) {
    const std::pair<const char*, QDoubleSpinBox*> boxes[] = {{"rb", rb_}, {"rw", rw_}, {"gear", gear_}};
    for (const auto& [input, box] : boxes)
        if (const Variant* value = newest(bundle, input)) {
            const QSignalBlocker blocker(box);
            box->setValue(value->toFloat());
        }
}

void Omnidrive::translate() {
    rbCaption_->setText(trans(QStringLiteral("Radius base")));
    rwCaption_->setText(trans(QStringLiteral("Radius wheel")));
    gearCaption_->setText(trans(QStringLiteral("Gear ratio")));
}

// ---- arm position selector ----

PositionSelector::PositionSelector(plugin::gui::UnitDelegate& delegate, QWidget* parent)
    : UnitDialog(delegate, parent) {
    // There is no connectSlotsByName and no registerInput here. Each box is connected by hand to
    // one shared slot, and only after its stored value is set, so opening neither registers nor
    // writes anything.
    auto* layout = new QVBoxLayout(this);
    for (int axis = 0; axis < axisCount; ++axis) {
        auto* box = new LabeledDoubleSpinBox(this);
        // The name "axis<i>_delta" lets the tests find the box. The shared slot's name matches no
        // object name, which is why the connection below is explicit.
        box->setObjectName(QStringLiteral("axis%1_delta").arg(axis));
        box->setRange(0, 90);
        box->setValue(readInput(deltaKey(axis).c_str()).toFloat());
        connect(box, &LabeledDoubleSpinBox::valueChanged, this, &PositionSelector::on_axes_delta_valueChanged);
        layout->addWidget(box);
        // The index of a box in boxes_ is its axis. The shared slot and update() both rely on this
        // to map a box to its input key.
        boxes_.append(box);
    }
}

PositionSelector::~PositionSelector() = default;

void PositionSelector::on_axes_delta_valueChanged(double value) {
    // indexOf returns -1 when the sender is not one of the boxes, for example on a direct call
    // with no sender, and then nothing is written. For box 3 the key is "axis3_delta".
    const int axis = boxes_.indexOf(qobject_cast<LabeledDoubleSpinBox*>(sender()));
    if (axis >= 0)
        writeInput(deltaKey(axis).c_str(), Variant(value));
}

void PositionSelector::update(const plugin::gui::UnitHistoryBundle& bundle) {
    for (int axis = 0; axis < axisCount; ++axis)
        if (const Variant* value = newest(bundle, deltaKey(axis).c_str())) {
            // boxes_[axis] is blocked while it is set, so delivering "axis2_delta" = 7 only moves
            // box 2.
            const QSignalBlocker blocker(boxes_[axis]);
            boxes_[axis]->setValue(value->toFloat());
        }
}

// The axis number is shown counted from 1 and is never translated; only the two text parts are.
// Axis 0 reads "Delta axis 1 [deg]".
void PositionSelector::translate() {
    for (int axis = 0; axis < axisCount; ++axis)
        boxes_[axis]->setLabelText(trans(QStringLiteral("Delta axis")) + QStringLiteral(" %1 ").arg(axis + 1) +
                                   trans(QStringLiteral("[deg]")));
}

} // namespace vantrounits
