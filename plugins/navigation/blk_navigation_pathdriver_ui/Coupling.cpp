/*
 * A group box that edits the four coupling inputs of one prefix and shows the run's coupling
 * factor. The constructor builds five spin boxes and a progress bar, fills them from the dialog's
 * unit inputs named prefix plus suffix, and only then connects the slots, so loading writes
 * nothing. Each slot writes its value back through the dialog at once. update shows run history
 * with the boxes' signals blocked, so showing never turns into a write. The two bound slots keep
 * lower ≤ upper and write the range as one vector of both bounds.
 */
#include "Coupling.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDialog.h>

#include <orvek/core/Vector.h>
#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QHBoxLayout>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pathdriver {

using orvek::core::Variant;
using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using orvek::qt::gui::widgets::LabeledSpinBox;
using Range = orvek::core::Vector<float>;

namespace {

// An integer spin box from 0 to maximum, named after name and owned by parent through Qt's parent
// ownership.
LabeledSpinBox* integerBox(const char* name, int maximum, int step, const QString& suffix, QWidget* parent) {
    auto* box = new LabeledSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

// A double spin box for a fraction: 0 to 1 in steps of 0.05.
LabeledDoubleSpinBox* fractionBox(const char* name, QWidget* parent) {
    auto* box = new LabeledDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 1);
    box->setSingleStep(0.05);
    return box;
}

} // namespace

// The rise time runs 0 to 10000 ms in steps of 50 and δφ runs 0 to 180° in steps of 1; the three
// fractions use fractionBox.
Coupling::Coupling(const QString& prefix, plugin::gui::UnitDialog& dialog)
    : QGroupBox(&dialog), prefix_(prefix), dialog_(dialog),
      raisetime_(integerBox("raisetime", 10000, 50, QStringLiteral("ms"), this)), min_(fractionBox("min", this)),
      max_(fractionBox("max", this)), deltaDphi_(integerBox("delta_dphi", 180, 1, QStringLiteral("°"), this)),
      resetMin_(fractionBox("reset_min", this)), factor_(new QProgressBar(this)) {
    // The bar counts whole percent and shows 0 until showFactor gets the first value.
    factor_->setObjectName(QStringLiteral("factor"));
    factor_->setRange(0, 100);
    factor_->setValue(0);

    auto* layout = new QVBoxLayout(this);
    auto* bounds = new QHBoxLayout;
    bounds->addWidget(raisetime_);
    bounds->addWidget(min_);
    bounds->addWidget(max_);
    bounds->addStretch();
    layout->addLayout(bounds);
    // An inner untitled group box sets the reset pair (δφ and reset minimum) apart from the rise
    // time and bounds.
    auto* reset = new QGroupBox(this);
    auto* resetLayout = new QHBoxLayout(reset);
    resetLayout->addWidget(deltaDphi_);
    resetLayout->addWidget(resetMin_);
    layout->addWidget(reset);
    layout->addWidget(factor_);
    layout->addStretch();

    // The initial values are read before the connect calls below, so setting them reaches no slot
    // and writes nothing back to the unit.
    raisetime_->setValue(dialog_.readInput(input("_cc_raisetime").c_str()).toInt());
    showRange(dialog_.readInput(input("_cc_range").c_str()));
    deltaDphi_->setValue(dialog_.readInput(input("_cc_delta_dphi").c_str()).toInt());
    resetMin_->setValue(dialog_.readInput(input("_cc_reset_min").c_str()).toDouble());

    connect(raisetime_, &LabeledSpinBox::valueChanged, this, &Coupling::on_raisetime_valueChanged);
    connect(min_, &LabeledDoubleSpinBox::valueChanged, this, &Coupling::on_min_valueChanged);
    connect(max_, &LabeledDoubleSpinBox::valueChanged, this, &Coupling::on_max_valueChanged);
    connect(deltaDphi_, &LabeledSpinBox::valueChanged, this, &Coupling::on_delta_dphi_valueChanged);
    connect(resetMin_, &LabeledDoubleSpinBox::valueChanged, this, &Coupling::on_reset_min_valueChanged);
}

Coupling::~Coupling() = default;

// For example, prefix "v" and suffix "_cc_range" give "v_cc_range".
std::string Coupling::input(const char* suffix) const { return prefix_.toStdString() + suffix; }

void Coupling::translate() {
    raisetime_->setLabelText(dialog_.trans(QStringLiteral("Rise time")));
    min_->setLabelText(dialog_.trans(QStringLiteral("Min")));
    max_->setLabelText(dialog_.trans(QStringLiteral("Max")));
    // δφ is a symbol and is not passed through trans.
    deltaDphi_->setLabelText(QStringLiteral("δφ"));
    resetMin_->setLabelText(dialog_.trans(QStringLiteral("Min")));
}

// Only inputs present in the bundle are shown. The blockers keep setValue from firing the slots,
// which would otherwise write the run's value back as a new input.
void Coupling::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory(input("_cc_raisetime").c_str())) {
        const QSignalBlocker blocker(raisetime_);
        raisetime_->setValue(history->last().toInt());
    }
    // showRange blocks both bound boxes itself.
    if (const auto history = bundle.getInputHistory(input("_cc_range").c_str()))
        showRange(history->last());
    if (const auto history = bundle.getInputHistory(input("_cc_delta_dphi").c_str())) {
        const QSignalBlocker blocker(deltaDphi_);
        deltaDphi_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getInputHistory(input("_cc_reset_min").c_str())) {
        const QSignalBlocker blocker(resetMin_);
        resetMin_->setValue(history->last().toDouble());
    }
}

void Coupling::showFactor(float factor) {
    // Held in the bar's range, which would otherwise ignore the value and keep showing the previous one.
    const float percent = std::isfinite(factor) ? std::clamp(factor * 100, 0.0f, 100.0f) : 0.0f;
    // The cast cuts toward zero: 0.756 becomes 75.6 and shows 75; 1.3 shows 100; NaN shows 0.
    factor_->setValue(static_cast<int>(percent));
}

// The range is read as a float vector, so a value of another type shows as 0 and 0. A one-number
// vector {0.3} shows 0.3 and 0.
void Coupling::showRange(const Variant& range) {
    const Range bounds = range.value<Range>();
    const QSignalBlocker blockMin(min_);
    const QSignalBlocker blockMax(max_);
    min_->setValue(bounds.size() > 0 ? bounds[0] : 0.0);
    max_->setValue(bounds.size() > 1 ? bounds[1] : 0.0);
}

// Both bounds go out together as one two-float vector, with the spin boxes' doubles narrowed to
// float.
void Coupling::writeRange() {
    dialog_.writeInput(input("_cc_range").c_str(),
                       Variant(Range{static_cast<float>(min_->value()), static_cast<float>(max_->value())}));
}

void Coupling::on_raisetime_valueChanged(int value) {
    dialog_.writeInput(input("_cc_raisetime").c_str(), Variant(value));
}

void Coupling::on_min_valueChanged(double value) {
    if (value > max_->value()) {
        const QSignalBlocker blocker(max_);
        max_->setValue(value);
    }
    writeRange();
}

// The mirror of on_min_valueChanged: lowering the upper bound below the lower one pulls the lower
// one down, with min_ blocked, then writes the range once.
void Coupling::on_max_valueChanged(double value) {
    if (value < min_->value()) {
        const QSignalBlocker blocker(min_);
        min_->setValue(value);
    }
    writeRange();
}

// Written as an integer, as the spin box holds it; the run side reads it with toFloat.
void Coupling::on_delta_dphi_valueChanged(int value) {
    dialog_.writeInput(input("_cc_delta_dphi").c_str(), Variant(value));
}

// Written as a double; the run side reads it with toFloat.
void Coupling::on_reset_min_valueChanged(double value) {
    dialog_.writeInput(input("_cc_reset_min").c_str(), Variant(value));
}

} // namespace pathdriver
