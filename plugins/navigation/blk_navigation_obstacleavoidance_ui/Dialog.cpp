// The editor-side library of the obstacle avoidance unit.

#include "Dialog.h"

#include "PathScene.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/qt/graphics/SimpleView.h>

#include <QPushButton>
#include <QVBoxLayout>

namespace obstacleavoidance {

// The scene is parented to the dialog, and the button and view are reparented to it by the layout,
// so the dialog's object tree owns all three.
Dialog::Dialog(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), showAll_(new QPushButton), view_(new orvek::qt::graphics::SimpleView),
      scene_(new PathScene(this)) {
    showAll_->setObjectName(QStringLiteral("showAll"));
    view_->setObjectName(QStringLiteral("pathView"));
    view_->setScene(scene_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(showAll_);
    layout->addWidget(view_);

    // The scene is filled from the stored values before anything is registered, so the first
    // drawing is complete when the dialog opens.
    scene_->setPath(readInput("path").value<navui::Path>());
    scene_->setPose(readInput("pose").value<navui::Pose>());
    scene_->setRadius(readInput("radius").toDouble());
    // The detour is what the unit puts out.
    scene_->setDetour(readOutput("detour").value<navui::Path>());

    plugin::gui::UnitDelegate& units = getDelegate();
    // The registrations follow this order: path, pose, radius, then the output detour. The test
    // expects these four host calls in exactly that sequence.
    units.registerInput("path", 1);
    units.registerInput("pose", 1);
    units.registerInput("radius", 1);
    units.registerOutput("detour", 1);

    connect(showAll_, &QPushButton::clicked, this, &Dialog::on_showAll_clicked);
    // translate() sets the same text again, so a change of language relabels the button.
    showAll_->setText(trans(QStringLiteral("Show all")));
}

Dialog::~Dialog() = default;

void Dialog::translate() { showAll_->setText(trans(QStringLiteral("Show all"))); }

// A value is redrawn only when the bundle holds a history for it, and then only from its last
// entry. Values absent from the bundle keep their earlier drawing.
void Dialog::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("path"))
        scene_->setPath(history->last().value<navui::Path>());
    if (const auto history = bundle.getInputHistory("pose"))
        scene_->setPose(history->last().value<navui::Pose>());
    if (const auto history = bundle.getInputHistory("radius"))
        scene_->setRadius(history->last().toDouble());
    if (const auto history = bundle.getOutputHistory("detour"))
        scene_->setDetour(history->last().value<navui::Path>());
}

// Fits the view to the path's line and markers, the detour's markers and the circle, as collected
// by the scene.
void Dialog::on_showAll_clicked() { view_->showItems(scene_->overviewItems()); }

} // namespace obstacleavoidance

namespace {

// Serves a single widget, the "dialog" under the unit's id; the module serves no schematic.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Obstacle Avoidance", {{"Orvek GmbH Obstacle Avoidance", "dialog",
                                               unitframe::makeWidget<obstacleavoidance::Dialog>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
