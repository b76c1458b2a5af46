// The motor debug unit's dialog.

#include "MotorDebug.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/core/MotorDebugData.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>
#include <orvek/qt/scope/View.h>

#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrounits {

using orvek::core::MotorDebugData;
using orvek::core::Variant;

MotorDebug::MotorDebug(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    motor_ = new orvek::qt::gui::widgets::LabeledSpinBox(this);
    motor_->setObjectName(QStringLiteral("motorSpinBox"));
    // The box shows motors 1 to 4, while the state variable "motor" counts from 0, so a stored 0
    // shows as 1.
    motor_->setRange(1, 4);
    motor_->setSingleStep(1);
    scope_ = new orvek::qt::scope::View(this);
    scope_->setObjectName(QStringLiteral("scope"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(motor_);
    layout->addWidget(scope_);

    getDelegate().registerOutput("data", 1);
    // The value is set before connectSlotsByName, so the start value is not written back to the
    // state variable.
    motor_->setValue(static_cast<int>(readStateVariable("motor").toUInt()) + 1);
    scope_->setNumChannels(4);
    // The scales follow the channel order that translate() names: speed set-point, actual speed,
    // current, control value.
    const double scales[] = {200, 200, 0.5, 50};
    for (int channel = 0; channel < 4; ++channel)
        scope_->setYScale(channel, scales[channel]);
    // Channels 1 to 3 run free, and channel 0 keeps the trigger the view gives it.
    for (int channel = 1; channel < 4; ++channel)
        scope_->setTrigger(channel, orvek::qt::scope::Trigger_Free);
    QMetaObject::connectSlotsByName(this);
}

MotorDebug::~MotorDebug() = default;

// Maps the shown 1 to 4 back to 0 to 3, so choosing 3 stores 2.
void MotorDebug::on_motorSpinBox_valueChanged(int value) { writeStateVariable("motor", Variant(value - 1)); }

void MotorDebug::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getOutputHistory("data")) {
        // A null result, when the newest value holds no motor debug record, skips the drawing.
        if (const auto* record = history->last().get<MotorDebugData>()) {
            // The smallest of the five lengths keeps every index in range. With lengths 10, 10, 8,
            // 10 and 10, eight samples are drawn.
            const std::size_t samples =
                std::min({record->times.size(), record->speedSetPoints.size(), record->speeds.size(),
                          record->currents.size(), record->controlPoints.size()});
            for (std::size_t i = 0; i < samples; ++i) {
                const double time = record->times[i];
                scope_->addPoint(0, time, record->speedSetPoints[i]);
                scope_->addPoint(1, time, record->speeds[i]);
                scope_->addPoint(2, time, record->currents[i]);
                scope_->addPoint(3, time, record->controlPoints[i]);
            }
            // The scope is redrawn once, after all points are added, rather than after each point.
            scope_->redraw();
        }
    }
    if (const auto history = bundle.getStateVariableHistory("motor")) {
        // Blocking the box's signals keeps this refresh from firing valueChanged and writing the
        // state variable back.
        const QSignalBlocker blocker(motor_);
        motor_->setValue(static_cast<int>(history->last().toUInt()) + 1);
    }
}

void MotorDebug::translate() {
    motor_->setLabelText(trans(QStringLiteral("Motor")));
    scope_->setXAxisText(trans(QStringLiteral("Time [ms]")));
    scope_->setChannelName(0, trans(QStringLiteral("Speed Set-Point [rpm]")));
    scope_->setChannelName(1, trans(QStringLiteral("Actual Speed [rpm]")));
    scope_->setChannelName(2, trans(QStringLiteral("Current [A]")));
    scope_->setChannelName(3, trans(QStringLiteral("Control Value")));
}

} // namespace vantrounits
