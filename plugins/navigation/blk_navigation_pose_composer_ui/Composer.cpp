// The editor-side library of the pose composer unit.

#include "Composer.h"

#include <unitframe/WidgetPlugin.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace posecomposer {

using orvek::core::Variant;

// Builds the three widgets, sets them from the stored inputs and connects the slots last, so the
// initial setChecked and setCurrentIndex calls write nothing back.
Composer::Composer(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), validPose_(new QCheckBox), withPhi_(new QCheckBox), phiUnitCb_(new QComboBox) {
    validPose_->setObjectName(QStringLiteral("validPose"));
    withPhi_->setObjectName(QStringLiteral("withPhi"));
    phiUnitCb_->setObjectName(QStringLiteral("phiUnitCb"));
    // Degrees (0) and radians (1); translate gives them their texts.
    phiUnitCb_->addItems({QString(), QString()});
    // The validity box sits on top, with the orientation box and the unit choice below it in a row
    // that the stretch keeps to the left.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(validPose_);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(withPhi_);
    orientation->addWidget(phiUnitCb_);
    orientation->addStretch(0);
    layout->addLayout(orientation);

    // An input without a value reads as false, which means unticked, or degrees for the unit
    // choice.
    validPose_->setChecked(readInput("pose_valid").toBool());
    withPhi_->setChecked(readInput("orientation_valid").toBool());
    phiUnitCb_->setCurrentIndex(readInput("orientation_radians").toBool() ? 1 : 0);
    // On opening, only the orientation tick decides the unit choice and withPhi_ stays enabled;
    // the validity first acts on them when validPose_ is toggled.
    phiUnitCb_->setEnabled(withPhi_->isChecked());

    connect(validPose_, &QCheckBox::toggled, this, &Composer::on_validPose_toggled);
    connect(withPhi_, &QCheckBox::toggled, this, &Composer::on_withPhi_toggled);
    connect(phiUnitCb_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Composer::on_phiUnitCb_currentIndexChanged);
}

Composer::~Composer() = default;

// Item 0 must stay degrees and item 1 radians, because the unit slot writes true only for index 1.
void Composer::translate() {
    validPose_->setText(trans(QStringLiteral("Valid pose")));
    withPhi_->setText(trans(QStringLiteral("Orientation in")));
    phiUnitCb_->setItemText(0, trans(QStringLiteral("degrees")));
    phiUnitCb_->setItemText(1, trans(QStringLiteral("radians")));
}

void Composer::update(const plugin::gui::UnitHistoryBundle&) {}

// Unticking disables both the orientation box and the unit choice; ticking enables the box, and
// the unit choice only if the orientation is ticked too.
void Composer::on_validPose_toggled(bool checked) {
    writeInput("pose_valid", Variant(checked));
    withPhi_->setEnabled(checked);
    phiUnitCb_->setEnabled(checked && withPhi_->isChecked());
}

void Composer::on_withPhi_toggled(bool checked) {
    writeInput("orientation_valid", Variant(checked));
    phiUnitCb_->setEnabled(checked && validPose_->isChecked());
}

// Fires only on a real change: index 1 writes true and index 0 writes false.
void Composer::on_phiUnitCb_currentIndexChanged(int index) { writeInput("orientation_radians", Variant(index == 1)); }

} // namespace posecomposer

namespace {

// Offers the dialog as "dialog" for the pose composer's unit type.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Pose Composer",
                       {{"Orvek GmbH Pose Composer", "dialog", unitframe::makeWidget<posecomposer::Composer>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
