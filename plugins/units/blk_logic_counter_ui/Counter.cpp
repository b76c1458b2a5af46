// The editor-side library of the counter units.

#include "Counter.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace counter {

namespace {
using orvek::core::Variant;
}

// The boxes are ticked from the stored inputs before the slots are connected, so opening writes
// nothing.
Counter::Counter(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), countOnRisingEdge_(new QCheckBox(this)), countOnFallingEdge_(new QCheckBox(this)) {
    countOnRisingEdge_->setObjectName(QStringLiteral("countOnRisingEdge"));
    countOnFallingEdge_->setObjectName(QStringLiteral("countOnFallingEdge"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(countOnRisingEdge_);
    layout->addWidget(countOnFallingEdge_);
    countOnRisingEdge_->setChecked(readInput("countOnRisingEdge").toBool());
    countOnFallingEdge_->setChecked(readInput("countOnFallingEdge").toBool());
    // Both inputs are registered with 1. The test expects exactly these two calls on opening.
    getDelegate().registerInput("countOnRisingEdge", 1);
    getDelegate().registerInput("countOnFallingEdge", 1);
    connect(countOnRisingEdge_, &QCheckBox::stateChanged, this, &Counter::on_countOnRisingEdge_stateChanged);
    connect(countOnFallingEdge_, &QCheckBox::stateChanged, this, &Counter::on_countOnFallingEdge_stateChanged);
}

Counter::~Counter() = default;

// Only the texts depend on the language; the ticks are left as they are.
void Counter::translate() {
    countOnRisingEdge_->setText(trans(QStringLiteral("Count on rising edge")));
    countOnFallingEdge_->setText(trans(QStringLiteral("Count on falling edge")));
}

// Each box takes the last value of its history. Signals are blocked so that following a run writes
// nothing back.
void Counter::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto rising = bundle.getInputHistory("countOnRisingEdge")) {
        const QSignalBlocker blocker(countOnRisingEdge_);
        countOnRisingEdge_->setChecked(rising->last().toBool());
    }
    if (const auto falling = bundle.getInputHistory("countOnFallingEdge")) {
        const QSignalBlocker blocker(countOnFallingEdge_);
        countOnFallingEdge_->setChecked(falling->last().toBool());
    }
}

// Only Qt::Checked counts as true. A partly checked box writes false, as the test shows.
void Counter::on_countOnRisingEdge_stateChanged(int state) {
    writeInput("countOnRisingEdge", Variant(state == Qt::Checked));
}

void Counter::on_countOnFallingEdge_stateChanged(int state) {
    writeInput("countOnFallingEdge", Variant(state == Qt::Checked));
}

// The output "out" is registered with 1, so its values reach update during a run.
Schematic::Schematic(plugin::gui::UnitDelegate& delegate) : UnitWidget(delegate), display_(new QLCDNumber(this)) {
    display_->setObjectName(QStringLiteral("display"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(display_);
    getDelegate().registerOutput("out", 1);
}

Schematic::~Schematic() = default;

// The display shows the last value as an integer. Other kinds of variable named "out" leave it
// unchanged.
void Schematic::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto out = bundle.getOutputHistory("out"))
        display_->display(out->last().toInt());
}

// An ignored press goes on to the parent widget, so a press on the display reaches the diagram
// around it.
void Schematic::mousePressEvent(QMouseEvent* event) { event->ignore(); }

} // namespace counter

namespace {

// Both unit ids get the same dialog and the same display factory.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Counter", {{"Orvek GmbH Counter Up", "dialog", unitframe::makeWidget<counter::Counter>},
                                   {"Orvek GmbH Counter Up", "schematic", unitframe::makeWidget<counter::Schematic>},
                                   {"Orvek GmbH Counter Down", "dialog", unitframe::makeWidget<counter::Counter>},
                                   {"Orvek GmbH Counter Down", "schematic", unitframe::makeWidget<counter::Schematic>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
