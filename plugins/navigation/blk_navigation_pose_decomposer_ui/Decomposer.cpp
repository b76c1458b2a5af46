// The editor-side library of the pose decomposer unit.

#include "Decomposer.h"

#include <unitframe/WidgetPlugin.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace posedecomposer {

// Builds the label and the unit choice, selects the stored unit, and connects only afterwards, so
// opening writes nothing.
Decomposer::Decomposer(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), label_(new QLabel), phiUnitCb_(new QComboBox) {
    label_->setObjectName(QStringLiteral("label"));
    phiUnitCb_->setObjectName(QStringLiteral("phiUnitCb"));
    // Degrees (0) and radians (1); translate gives them their texts.
    phiUnitCb_->addItems({QString(), QString()});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(phiUnitCb_);
    layout->addStretch(0);
    // An input without a value reads as false, so the dialog then opens on degrees.
    phiUnitCb_->setCurrentIndex(readInput("orientation_radians").toBool() ? 1 : 0);
    connect(phiUnitCb_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Decomposer::on_phiUnitCb_currentIndexChanged);
}

Decomposer::~Decomposer() = default;

// Item 0 must stay degrees and item 1 radians, because the slot writes true only for index 1.
void Decomposer::translate() {
    label_->setText(trans(QStringLiteral("Orientation in")));
    phiUnitCb_->setItemText(0, trans(QStringLiteral("degrees")));
    phiUnitCb_->setItemText(1, trans(QStringLiteral("radians")));
}

void Decomposer::update(const plugin::gui::UnitHistoryBundle&) {}

// currentIndexChanged fires only on a real change, so picking the unit already shown writes
// nothing.
void Decomposer::on_phiUnitCb_currentIndexChanged(int index) {
    writeInput("orientation_radians", orvek::core::Variant(index == 1));
}

} // namespace posedecomposer

namespace {

// Offers the dialog as "dialog" for the pose decomposer's unit type.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Pose Decomposer", {{"Orvek GmbH Pose Decomposer", "dialog",
                                            unitframe::makeWidget<posedecomposer::Decomposer>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
