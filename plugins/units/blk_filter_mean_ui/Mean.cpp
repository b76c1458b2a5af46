// The editor-side library of the mean-filter unit.

#include "Mean.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdint>

namespace mean {

using orvek::qt::gui::widgets::LabeledSpinBox;

Mean::Mean(plugin::gui::UnitDelegate& delegate) : UnitDialog(delegate), n_(new LabeledSpinBox(this)) {
    n_->setObjectName(QStringLiteral("n"));
    // A stored depth outside 1 to 1000 is shown clamped, so a stored 0 shows as 1 and is not
    // written.
    n_->setRange(1, 1000);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(n_);
    layout->addStretch(1);
    // Setting the value before connect means showing the stored depth does not write it back.
    n_->setValue(readInput("n").toInt());
    getDelegate().registerInput("n", 1);
    connect(n_, &LabeledSpinBox::valueChanged, this, &Mean::on_n_valueChanged);
}

Mean::~Mean() = default;

void Mean::translate() { n_->setLabelText(trans(QStringLiteral("Depth"))); }

void Mean::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto n = bundle.getInputHistory("n")) {
        // Blocks valueChanged so that following a run's value does not write it back as an edit.
        const QSignalBlocker blocker(n_);
        n_->setValue(n->last().toInt());
    }
}

// The spin box has already clamped the value, so a 5000 arrives here as 1000.
void Mean::on_n_valueChanged(int value) { writeInput("n", orvek::core::Variant(static_cast<std::int32_t>(value))); }

} // namespace mean

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Mean Filter", {{"Orvek GmbH Mean Filter", "dialog", unitframe::makeWidget<mean::Mean>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
