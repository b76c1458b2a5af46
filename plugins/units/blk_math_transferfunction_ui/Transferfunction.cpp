// The editor-side library of the transfer-function unit.

#include "Transferfunction.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/qt/discreteapproximator/View.h>

#include <QHBoxLayout>

namespace transferfunction {

using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;

Transferfunction::Transferfunction(plugin::gui::UnitDelegate& delegate) : UnitDialog(delegate), view_(new View(this)) {
    view_->setObjectName(QStringLiteral("view"));
    auto* layout = new QHBoxLayout(this);
    // No margins, so the curve editor fills the whole dialog.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // An empty input opens an empty curve. Values are set before the connection below, so opening
    // writes nothing.
    view_->setData(readInput("points").value<Points>());
    // Whether the unit's operating point is marked follows the state variable "showCross".
    view_->setShowPointEnabled(readStateVariable("showCross").toBool());
    view_->setHelpAction(helpAction(QString()));
    // The test expects this order: points, then showCross and crossPoint.
    getDelegate().registerInput("points", 1);
    getDelegate().registerStateVariable("showCross", 1);
    getDelegate().registerStateVariable("crossPoint", 1);
    connect(view_, &View::dataChanged, this, &Transferfunction::on_view_dataChanged);
}

Transferfunction::~Transferfunction() = default;

void Transferfunction::translate() {}

void Transferfunction::update(const plugin::gui::UnitHistoryBundle& bundle) {
    // Only each history's last value is shown; a crossPoint of another type marks (0, 0), and
    // absent histories leave the view unchanged. Setting the data here writes nothing back.
    if (const auto points = bundle.getInputHistory("points"))
        view_->setData(points->last().value<Points>());
    if (const auto showCross = bundle.getStateVariableHistory("showCross"))
        view_->setShowPointEnabled(showCross->last().toBool());
    if (const auto crossPoint = bundle.getStateVariableHistory("crossPoint"))
        view_->setPoint(crossPoint->last().value<orvek::core::PointF>());
}

// The whole point list is written at each change: after two added points it is ((0 0) (1 2)).
void Transferfunction::on_view_dataChanged() { writeInput("points", orvek::core::Variant(view_->data())); }

} // namespace transferfunction

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Transfer function", {{"Orvek GmbH Transferfunction", "dialog",
                                              unitframe::makeWidget<transferfunction::Transferfunction>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
