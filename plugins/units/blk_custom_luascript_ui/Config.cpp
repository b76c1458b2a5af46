/*
 * Builds the configuration page with two spin boxes for how many numbered ports are visible and
 * two check boxes for the run switches. A spin-box change goes straight to unitframe::showPorts on
 * the dialog, while a check-box toggle is only re-emitted as a page signal for the dialog to
 * write. The dialog calls updateNumInputs and updateNumOutputs to re-read the counts from the
 * ports, and each holds a QSignalBlocker so that showing a count never writes it back. The
 * constructor reads the counts before it connects the spin boxes.
 */
#include "Config.h"

#include "LuaDialog.h"

#include <unitframe/VisiblePorts.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace luascriptui {

namespace {
// Matches the twenty numbered ports in1 to in20 and out1 to out20 of the unit.
constexpr int maxPorts = 20;
}

Config::Config(Lua& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), numInputsLabel_(new QLabel(this)), numOutputsLabel_(new QLabel(this)),
      numInputs_(new QSpinBox(this)), numOutputs_(new QSpinBox(this)), deterministic_(new QCheckBox(this)),
      enableJit_(new QCheckBox(this)) {
    numInputs_->setObjectName(QStringLiteral("numInputs"));
    numOutputs_->setObjectName(QStringLiteral("numOutputs"));
    deterministic_->setObjectName(QStringLiteral("deterministic"));
    enableJit_->setObjectName(QStringLiteral("enableJit"));
    // Inputs may drop to 0 but outputs stay at 1 or more; the spin boxes clamp, so a typed 25
    // becomes 20 before showPorts sees it.
    numInputs_->setRange(0, maxPorts);
    numOutputs_->setRange(1, maxPorts);
    // The buddies let a label's mnemonic focus its spin box once translate has set the label
    // texts.
    numInputsLabel_->setBuddy(numInputs_);
    numOutputsLabel_->setBuddy(numOutputs_);

    auto* inputsRow = new QHBoxLayout;
    inputsRow->addWidget(numInputsLabel_);
    inputsRow->addWidget(numInputs_);
    inputsRow->addStretch(1);
    auto* outputsRow = new QHBoxLayout;
    outputsRow->addWidget(numOutputsLabel_);
    outputsRow->addWidget(numOutputs_);
    outputsRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputsRow);
    layout->addLayout(outputsRow);
    layout->addWidget(deterministic_);
    layout->addWidget(enableJit_);
    layout->addStretch(1);

    // Toggles are only relayed; the dialog turns them into writeInput calls and blocks this page's
    // signals while it mirrors run values.
    connect(deterministic_, &QCheckBox::toggled, this, &Config::deterministicToggled);
    connect(enableJit_, &QCheckBox::toggled, this, &Config::enableJitToggled);
    // The counts are read before valueChanged is connected, so opening the page rewrites no port
    // visibility.
    updateNumInputs();
    updateNumOutputs();
    connect(numInputs_, qOverload<int>(&QSpinBox::valueChanged), this, &Config::on_numInputs_valueChanged);
    connect(numOutputs_, qOverload<int>(&QSpinBox::valueChanged), this, &Config::on_numOutputs_valueChanged);
}

Config::~Config() = default;

void Config::setDeterministic(bool deterministic) { deterministic_->setChecked(deterministic); }

void Config::setEnableJit(bool enable) { enableJit_->setChecked(enable); }

void Config::updateNumInputs() {
    // Without the blocker, showing the count would fire valueChanged and call showPorts with the
    // same count.
    const QSignalBlocker blocker(numInputs_);
    // Counts visible ports from in1 up to the first hidden one, e.g. in1 to in3 visible and in4
    // hidden gives 3.
    numInputs_->setValue(unitframe::visiblePorts(dialog_, true, "in%d", 1, maxPorts));
}

void Config::updateNumOutputs() {
    const QSignalBlocker blocker(numOutputs_);
    numOutputs_->setValue(unitframe::visiblePorts(dialog_, false, "out%d", 1, maxPorts));
}

void Config::translate() {
    numInputsLabel_->setText(dialog_.trans(QStringLiteral("Number of inputs")) + QLatin1Char(':'));
    numOutputsLabel_->setText(dialog_.trans(QStringLiteral("Number of outputs")) + QLatin1Char(':'));
    deterministic_->setText(dialog_.trans(QStringLiteral("Execute only when input values change")));
    enableJit_->setText(dialog_.trans(QStringLiteral("Enable JIT compiler")));
}

// Each change is applied to the ports immediately; there is no separate confirm step.
void Config::on_numInputs_valueChanged(int count) { unitframe::showPorts(dialog_, true, "in%d", 1, maxPorts, count); }

void Config::on_numOutputs_valueChanged(int count) {
    unitframe::showPorts(dialog_, false, "out%d", 1, maxPorts, count);
}

} // namespace luascriptui
