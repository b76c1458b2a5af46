// The editor-side library of the slider unit.

#include "Slider.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <cstdint>

namespace slider {

namespace {

using orvek::core::Variant;
using orvek::qt::gui::widgets::LabeledSpinBox;

// The order in which the inputs are registered; the tests expect this order.
const char* const inputs[] = {"min", "max", "horizontal", "value"};

} // namespace

// Both widget kinds register all four inputs through this base constructor.
Slider::Slider(plugin::gui::UnitDelegate& delegate) : UnitWidget(delegate) {
    for (const char* input : inputs)
        getDelegate().registerInput(input, 1);
}

Slider::~Slider() = default;

void Slider::translate() {}

// Turns the last value of each input that has history into a signal, in the order min, max,
// orientation, value; "horizontal" becomes Qt's orientation value, 1 for horizontal and 2 for
// vertical.
void Slider::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto min = bundle.getInputHistory("min"))
        emit minChanged(min->last().toInt());
    if (const auto max = bundle.getInputHistory("max"))
        emit maxChanged(max->last().toInt());
    if (const auto horizontal = bundle.getInputHistory("horizontal"))
        emit orientationChanged(horizontal->last().toBool() ? Qt::Horizontal : Qt::Vertical);
    if (const auto value = bundle.getInputHistory("value"))
        emit valueChanged(value->last().toInt());
}

// The spin boxes are created in the initializer list so their ranges can be set before the stored
// values; a stored min of 5 then shows 0 and a stored max of -3 shows 0.
Dialog::Dialog(plugin::gui::UnitDelegate& delegate)
    : Slider(delegate), min_(new LabeledSpinBox(this)), max_(new LabeledSpinBox(this)),
      orientation_(new LabeledSpinBox(this)) {
    min_->setObjectName(QStringLiteral("min"));
    max_->setObjectName(QStringLiteral("max"));
    orientation_->setObjectName(QStringLiteral("orientation"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(min_);
    layout->addWidget(max_);
    layout->addWidget(orientation_);
    min_->setRange(-1000000, 0);
    max_->setRange(0, 10000000);
    orientation_->setRange(0, 1);
    min_->setValue(readInput("min").toInt());
    max_->setValue(readInput("max").toInt());
    // The bool "horizontal" read as an int gives 1 or 0, the spin box's whole range.
    orientation_->setValue(readInput("horizontal").toInt());

    // Connected only after the stored values are shown, so opening the dialog writes nothing.
    connect(min_, &LabeledSpinBox::valueChanged, this, &Dialog::on_min_valueChanged);
    connect(max_, &LabeledSpinBox::valueChanged, this, &Dialog::on_max_valueChanged);
    connect(orientation_, &LabeledSpinBox::valueChanged, this, &Dialog::on_orientation_valueChanged);
    // The dialog follows the run's range and orientation; it has no slot for valueChanged and
    // ignores the position.
    connect(this, &Slider::minChanged, this, &Dialog::on_minChanged);
    connect(this, &Slider::maxChanged, this, &Dialog::on_maxChanged);
    connect(this, &Slider::orientationChanged, this, &Dialog::on_orientationChanged);
}

Dialog::~Dialog() = default;

void Dialog::translate() {
    min_->setLabelText(trans(QStringLiteral("Minimum")));
    max_->setLabelText(trans(QStringLiteral("Maximum")));
    orientation_->setLabelText(trans(QStringLiteral("Orientation")));
}

// The blocker keeps the run's value from reaching on_min_valueChanged, so it is not written back;
// the same holds for max and orientation below.
void Dialog::on_minChanged(int value) {
    const QSignalBlocker blocker(min_);
    min_->setValue(value);
}

void Dialog::on_maxChanged(int value) {
    const QSignalBlocker blocker(max_);
    max_->setValue(value);
}

// Receives Qt's orientation value from update and maps it to the spin box's 1 for horizontal and 0
// for vertical.
void Dialog::on_orientationChanged(int orientation) {
    const QSignalBlocker blocker(orientation_);
    orientation_->setValue(orientation == Qt::Horizontal ? 1 : 0);
}

void Dialog::on_min_valueChanged(int value) { writeInput("min", Variant(static_cast<std::int32_t>(value))); }

void Dialog::on_max_valueChanged(int value) { writeInput("max", Variant(static_cast<std::int32_t>(value))); }

// Any value above 0, which with the range 0 to 1 means 1, writes true.
void Dialog::on_orientation_valueChanged(int value) { writeInput("horizontal", Variant(value > 0)); }

// The range is set before the orientation and the value, so the stored position is placed within
// the stored range; the slots are connected afterwards, so opening writes nothing.
Schematic::Schematic(plugin::gui::UnitDelegate& delegate) : Slider(delegate), slider_(new QSlider(this)) {
    slider_->setObjectName(QStringLiteral("slider"));
    slider_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider_);
    slider_->setRange(readInput("min").toInt(), readInput("max").toInt());
    slider_->setOrientation(readInput("horizontal").toBool() ? Qt::Horizontal : Qt::Vertical);
    slider_->setValue(readInput("value").toInt());

    connect(slider_, &QSlider::valueChanged, this, &Schematic::on_slider_valueChanged);
    connect(this, &Slider::minChanged, this, &Schematic::on_minChanged);
    connect(this, &Slider::maxChanged, this, &Schematic::on_maxChanged);
    connect(this, &Slider::orientationChanged, this, &Schematic::on_orientationChanged);
    connect(this, &Slider::valueChanged, this, &Schematic::on_valueChanged);
}

Schematic::~Schematic() = default;

QSize Schematic::sizeHint() const { return QSize(100, 50); }

void Schematic::on_slider_valueChanged(int value) { writeInput("value", Variant(static_cast<std::int32_t>(value))); }

// Not blocked on purpose: when the new minimum passes the position, QSlider moves the position and
// emits valueChanged, which on_slider_valueChanged writes; position 12 with minimum 15 writes 15.
void Schematic::on_minChanged(int value) { slider_->setMinimum(value); }

// Likewise unblocked; a maximum of 14 below the minimum of 15 lowers the minimum too and moves the
// position to 14, which is written.
void Schematic::on_maxChanged(int value) { slider_->setMaximum(value); }

// The int from update is already Qt's orientation value, so it is cast back directly.
void Schematic::on_orientationChanged(int orientation) { slider_->setOrientation(static_cast<Qt::Orientation>(orientation)); }

// Blocked, so a position coming from the run is shown but not written back.
void Schematic::on_valueChanged(int value) {
    const QSignalBlocker blocker(slider_);
    slider_->setValue(value);
}

} // namespace slider

namespace {

// Two widget kinds under the same unit id: the dialog and the slider in the diagram.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Slider", {{"Orvek GmbH Slider", "dialog", unitframe::makeWidget<slider::Dialog>},
                                  {"Orvek GmbH Slider", "schematic", unitframe::makeWidget<slider::Schematic>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
