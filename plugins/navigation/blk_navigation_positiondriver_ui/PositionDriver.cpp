// The editor-side library of the position driver unit.

#include "PositionDriver.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/core/Geometry.h>
#include <orvek/qt/discreteapproximator/View.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace positiondriver {

using orvek::core::PointF;
using orvek::core::Variant;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;
using orvek::qt::gui::widgets::LabeledSpinBox;

namespace {

// Builds one profile editor whose x axis runs from 0 to xMaximum, with the given axis captions and
// help action; the widget is owned through the layout it is added to.
View* profile(const char* name, double xMaximum, const QString& xText, const QString& yText, QAction* help) {
    auto* view = new View;
    view->setObjectName(QString::fromLatin1(name));
    view->setXRange(0, xMaximum);
    view->setXAxisText(xText);
    view->setYAxisText(yText);
    view->setHelpAction(help);
    return view;
}

// Builds a ramp spin box from 0 to 10000 ms in steps of 100 ms.
LabeledSpinBox* ramp(const char* name) {
    auto* box = new LabeledSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 10000);
    box->setSingleStep(100);
    box->setSuffix(QStringLiteral("ms"));
    return box;
}

} // namespace

// The velocity profile spans View::absoluteMaximum() mm of distance and the angular one 180
// degrees; the widgets are filled from inputs and state variables before any slot is connected.
PositionDriver::PositionDriver(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate),
      vview_(profile("vview", View::absoluteMaximum(), QStringLiteral("d/mm"), QStringLiteral("v/mm/s"),
                     helpAction(QString()))),
      omegaview_(profile("omegaview", 180, QStringLiteral("d/deg"), QStringLiteral("omega/deg/s"),
                         helpAction(QString()))),
      movement_(new QComboBox), vramp_(ramp("vramp")), omegaramp_(ramp("omegaramp")), activeMovement_(new QLabel) {
    movement_->setObjectName(QStringLiteral("movement"));
    // Placeholder texts; translate replaces all four and keeps the indices 0 to 3 that the
    // movement input stores.
    movement_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    activeMovement_->setObjectName(QStringLiteral("activeMovement"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vview_);
    layout->addWidget(omegaview_);
    layout->addWidget(movement_);
    layout->addWidget(vramp_);
    layout->addWidget(omegaramp_);
    layout->addWidget(activeMovement_);

    // Profile points and ramps come from inputs, while whether each profile shows its cross comes
    // from state variables.
    vview_->setData(readInput("vpoints").value<Points>());
    vview_->setShowPointEnabled(readStateVariable("vshowCross").toBool());
    omegaview_->setData(readInput("omegapoints").value<Points>());
    omegaview_->setShowPointEnabled(readStateVariable("omegashowCross").toBool());
    vramp_->setValue(readInput("vramp").toInt());
    omegaramp_->setValue(readInput("omegaramp").toInt());
    movement_->setCurrentIndex(readInput("movement").toInt());
    // Kept so that translate can show the active movement once the prefix is translated.
    activeIndex_ = readStateVariable("active_movement").toInt();

    // Registers the profile, ramp and cross variables and the active movement with the delegate,
    // each with the argument 1.
    plugin::gui::UnitDelegate& units = getDelegate();
    for (const char* input : {"vpoints", "omegapoints", "vramp", "omegaramp"})
        units.registerInput(input, 1);
    for (const char* state : {"vshowCross", "omegashowCross", "vcrossPoint", "omegacrossPoint", "active_movement"})
        units.registerStateVariable(state, 1);

    // Connected after the initial values are set, so filling the widgets above writes no input.
    connect(vview_, &View::dataChanged, this, &PositionDriver::on_vview_dataChanged);
    connect(omegaview_, &View::dataChanged, this, &PositionDriver::on_omegaview_dataChanged);
    // activated fires only on a user's choice and not on setCurrentIndex, so neither the
    // constructor nor update writes the movement back.
    connect(movement_, qOverload<int>(&QComboBox::activated), this, &PositionDriver::on_movement_activated);
    connect(vramp_, &LabeledSpinBox::valueChanged, this, &PositionDriver::on_vramp_valueChanged);
    connect(omegaramp_, &LabeledSpinBox::valueChanged, this, &PositionDriver::on_omegaramp_valueChanged);
}

PositionDriver::~PositionDriver() = default;

// Builds the four movement texts from translated words; in English, item 0 reads "1: Drive|Turn
// Holonomic" and item 3 reads "4: Drive&Turn|Turn Nonholonomic".
void PositionDriver::translate() {
    const QString drive = trans(QStringLiteral("Drive"));
    const QString turn = trans(QStringLiteral("Turn"));
    const QString holonomic = trans(QStringLiteral("Holonomic"));
    const QString nonholonomic = trans(QStringLiteral("Nonholonomic"));
    // "|" separates movements one after another, "&" movements done together.
    const QString then = QStringLiteral("|");
    const QString with = QStringLiteral("&");
    const QString space = QStringLiteral(" ");
    movement_->setItemText(0, QStringLiteral("1: ") + drive + then + turn + space + holonomic);
    movement_->setItemText(1, QStringLiteral("2: ") + drive + with + turn + space + holonomic);
    movement_->setItemText(2, QStringLiteral("3: ") + turn + then + drive + then + turn + space + nonholonomic);
    movement_->setItemText(3, QStringLiteral("4: ") + drive + with + turn + then + turn + space + nonholonomic);
    vramp_->setLabelText(trans(QStringLiteral("Velocity ramp")));
    omegaramp_->setLabelText(trans(QStringLiteral("Angular velocity ramp")));
    // The prefix is kept so that showActiveMovement can rebuild the label when update delivers a
    // new index.
    activePrefix_ = trans(QStringLiteral("Active movement")) + QStringLiteral(": ");
    // Redraws the label with the new prefix and the translated movement text.
    showActiveMovement(activeIndex_);
}

// Applies the newest value of each variable whose history the bundle carries; a missing history
// leaves its widget as it is.
void PositionDriver::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("vpoints"))
        vview_->setData(history->last().value<Points>());
    if (const auto history = bundle.getInputHistory("omegapoints"))
        omegaview_->setData(history->last().value<Points>());
    if (const auto history = bundle.getInputHistory("movement")) {
        // Shows the unit's movement without the combo box emitting signals.
        const QSignalBlocker blocker(movement_);
        movement_->setCurrentIndex(history->last().toInt());
    }
    if (const auto history = bundle.getInputHistory("vramp")) {
        // Without the blocker, valueChanged would call on_vramp_valueChanged and write the
        // received value back as an input; the same holds for omegaramp_ below.
        const QSignalBlocker blocker(vramp_);
        vramp_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getInputHistory("omegaramp")) {
        const QSignalBlocker blocker(omegaramp_);
        omegaramp_->setValue(history->last().toInt());
    }
    // The cross's visibility and position are state variables, which the dialog only shows and
    // never writes.
    if (const auto history = bundle.getStateVariableHistory("vshowCross"))
        vview_->setShowPointEnabled(history->last().toBool());
    if (const auto history = bundle.getStateVariableHistory("vcrossPoint"))
        vview_->setPoint(history->last().value<PointF>());
    if (const auto history = bundle.getStateVariableHistory("omegashowCross"))
        omegaview_->setShowPointEnabled(history->last().toBool());
    if (const auto history = bundle.getStateVariableHistory("omegacrossPoint"))
        omegaview_->setPoint(history->last().value<PointF>());
    // The index comes from the unit and is shown with the current translation.
    if (const auto history = bundle.getStateVariableHistory("active_movement"))
        showActiveMovement(history->last().toInt());
}

// Presses on the dialog itself are handled here with no action.
void PositionDriver::mousePressEvent(QMouseEvent*) {}

// Stores the index for the next translate and shows that movement's text after the prefix; an
// index outside 0 to count - 1, such as -1 or 4, shows the prefix alone.
void PositionDriver::showActiveMovement(int index) {
    activeIndex_ = index;
    const QString mode = index >= 0 && index < movement_->count() ? movement_->itemText(index) : QString();
    activeMovement_->setText(activePrefix_ + mode);
}

// Each edit of a profile writes its whole point list as the new input.
void PositionDriver::on_vview_dataChanged() { writeInput("vpoints", Variant(vview_->data())); }

void PositionDriver::on_omegaview_dataChanged() { writeInput("omegapoints", Variant(omegaview_->data())); }

// Writes the chosen index, 0 to 3, as an int.
void PositionDriver::on_movement_activated(int index) { writeInput("movement", Variant(index)); }

// Writes each new value as the box changes.
void PositionDriver::on_vramp_valueChanged(int value) { writeInput("vramp", Variant(value)); }

void PositionDriver::on_omegaramp_valueChanged(int value) { writeInput("omegaramp", Variant(value)); }

} // namespace positiondriver

namespace {

// Offers the dialog as "dialog" for the position driver's unit type.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Position Driver", {{"Orvek GmbH Position Driver", "dialog",
                                            unitframe::makeWidget<positiondriver::PositionDriver>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
