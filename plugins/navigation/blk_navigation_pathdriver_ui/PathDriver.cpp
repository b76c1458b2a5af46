// The editor-side library of the path driver unit.

#include "PathDriver.h"

#include "Coupling.h"
#include "PathScene.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/core/Geometry.h>
#include <orvek/qt/discreteapproximator/View.h>
#include <orvek/qt/graphics/SimpleView.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace pathdriver {

using orvek::core::PointF;
using orvek::core::Variant;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;
using orvek::qt::graphics::SimpleView;
using Values = orvek::core::Vector<float>;

namespace {

/// The least difference of two positions that counts: 2^-23.
constexpr float positionTolerance = 1.1920929e-7f;

/// Whether the poses are the same for the drawing: equal flags, positions within the tolerance, equal orientations.
bool samePose(const navui::Pose& a, const navui::Pose& b) {
    // The null and orientation flags must match and the orientations must be equal exactly, while
    // x and y may each differ by up to positionTolerance.
    return a.isNull() == b.isNull() && a.hasOrientation() == b.hasOrientation() &&
           std::fabs(a.x() - b.x()) <= positionTolerance && std::fabs(a.y() - b.y()) <= positionTolerance &&
           a.orientation() == b.orientation();
}

// Puts two widgets side by side or one above the other; the splitter takes them as its children,
// and the caller places the splitter.
QSplitter* splitter(Qt::Orientation orientation, QWidget* first, QWidget* second) {
    auto* splitter = new QSplitter(orientation);
    splitter->addWidget(first);
    splitter->addWidget(second);
    return splitter;
}

} // namespace

PathDriver::PathDriver(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), tabs_(new QTabWidget(this)) {
    // The views' absolute maximum is the x bound of the distance curves (dn, d) and the y bound
    // wherever a y minimum is given.
    const double max = View::absoluteMaximum();
    // Angle curves run 0 to 180° on x. A y minimum of 0 is used for the velocity curves and 1 for
    // the dp curves, while nullopt leaves the view's own y range for v_dn and v_d.
    vDphi_ = curveView("v_dphi", 180, 0.0, QStringLiteral("dφ/deg"), QStringLiteral("v/mm/s"));
    omegaDphi_ = curveView("omega_dphi", 180, 0.0, QStringLiteral("dφ/deg"), QStringLiteral("ω/deg/s"));
    vDn_ = curveView("v_dn", max, std::nullopt, QStringLiteral("dn/mm"), QStringLiteral("v/mm/s"));
    vAlpha_ = curveView("v_alpha", 180, 0.0, QStringLiteral("α/deg"), QStringLiteral("v/mm/s"));
    vD_ = curveView("v_d", max, std::nullopt, QStringLiteral("d/mm"), QStringLiteral("v/mm/s"));
    dpAlpha_ = curveView("dp_alpha", 180, 1.0, QStringLiteral("α/deg"), QStringLiteral("dp/mm"));
    dpDn_ = curveView("dp_dn", max, 1.0, QStringLiteral("dn/mm"), QStringLiteral("dp/mm"));

    // The scene gets the dialog as parent, and the view is built over it.
    scene_ = new PathScene(this);
    pathView_ = new SimpleView(scene_);
    pathView_->setObjectName(QStringLiteral("pathView"));
    showAll_ = new QPushButton;
    showAll_->setObjectName(QStringLiteral("showAll"));
    // The prefixes give the inputs v_cc_* and omega_cc_*; each panel reads its initial values from
    // this dialog's unit.
    velocity_ = new Coupling(QStringLiteral("v"), *this);
    velocity_->setObjectName(QStringLiteral("v_coupling"));
    omega_ = new Coupling(QStringLiteral("omega"), *this);
    omega_->setObjectName(QStringLiteral("omega_coupling"));

    tabs_->setObjectName(QStringLiteral("tabs"));
    // The tab texts stay empty here; translate sets them by index. Tab 0 holds omega_dphi and
    // v_dphi above v_dn and v_alpha, and tab 1 holds dp_alpha and dp_dn above v_d.
    tabs_->addTab(splitter(Qt::Vertical, splitter(Qt::Horizontal, omegaDphi_, vDphi_),
                          splitter(Qt::Horizontal, vDn_, vAlpha_)),
                  QString());
    tabs_->addTab(splitter(Qt::Vertical, splitter(Qt::Horizontal, dpAlpha_, dpDn_), vD_), QString());
    auto* couplings = new QWidget;
    auto* couplingsLayout = new QVBoxLayout(couplings);
    couplingsLayout->addWidget(velocity_);
    couplingsLayout->addWidget(omega_);
    // Tab 2 holds the coupling panels and tab 3 the path. translate relies on this order of
    // indices.
    tabs_->addTab(couplings, QString());
    auto* pathPage = new QWidget;
    auto* pathLayout = new QVBoxLayout(pathPage);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(showAll_);
    buttonRow->addStretch();
    pathLayout->addLayout(buttonRow);
    pathLayout->addWidget(pathView_);
    tabs_->addTab(pathPage, QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);

    // The last stored run values are shown before any history arrives; showValues pads a missing
    // or short vector with zeros.
    showValues(readStateVariable("values").value<Values>());
    scene_->setRobotPose(readInput("actual_pose").value<navui::Pose>());
    scene_->setPath(readStateVariable("completePath").value<navui::Path>());

    plugin::gui::UnitDelegate& units = getDelegate();
    // The fifteen parameter inputs, the seven curves plus four coupling inputs per prefix, are the
    // inputs that update and the two panels look up in the bundle.
    for (const char* input : {"v_dphi", "omega_dphi", "v_dn", "v_alpha", "v_d", "dp_alpha", "dp_dn", "v_cc_raisetime",
                              "v_cc_range", "v_cc_delta_dphi", "v_cc_reset_min", "omega_cc_raisetime",
                              "omega_cc_range", "omega_cc_delta_dphi", "omega_cc_reset_min"})
        units.registerInput(input, 1);
    units.registerStateVariable("values", 1);
    units.registerInput("actual_pose", 1);
    units.registerStateVariable("completePath", 1);
    units.registerStateVariable("actual_target", 1);

    // The connections come after curveView filled the views, so those initial setData calls reach
    // no slot and write nothing back.
    connect(vDphi_, &View::dataChanged, this, &PathDriver::on_v_dphi_view_dataChanged);
    connect(omegaDphi_, &View::dataChanged, this, &PathDriver::on_omega_dphi_view_dataChanged);
    connect(vDn_, &View::dataChanged, this, &PathDriver::on_v_dn_view_dataChanged);
    connect(vAlpha_, &View::dataChanged, this, &PathDriver::on_v_alpha_view_dataChanged);
    connect(vD_, &View::dataChanged, this, &PathDriver::on_v_d_view_dataChanged);
    connect(dpAlpha_, &View::dataChanged, this, &PathDriver::on_dp_alpha_view_dataChanged);
    connect(dpDn_, &View::dataChanged, this, &PathDriver::on_dp_dn_view_dataChanged);
    connect(showAll_, &QPushButton::clicked, this, &PathDriver::on_showAll_clicked);
    // Sets the tab, button and panel texts that were left empty above.
    translate();
}

PathDriver::~PathDriver() = default;

// Builds one curve editor with its x range fixed to 0 to xMaximum and fills it with the unit's
// current value of the input; a value that is not a point list gives an empty curve.
View* PathDriver::curveView(const char* input, double xMaximum, std::optional<double> yMinimum, const QString& xText,
                            const QString& yText) {
    auto* view = new View;
    view->setObjectName(QString::fromLatin1(input) + QStringLiteral("_view"));
    view->setXRange(0, xMaximum);
    // Without a y minimum, the view keeps its default y range.
    if (yMinimum)
        view->setYRange(*yMinimum, View::absoluteMaximum());
    view->setXAxisText(xText);
    view->setYAxisText(yText);
    view->setHelpAction(helpAction(QString()));
    view->setData(readInput(input).value<Points>());
    view->setShowPointEnabled(true);
    return view;
}

void PathDriver::translate() {
    const QString configuration = trans(QStringLiteral("Configuration"));
    tabs_->setTabText(0, configuration + QStringLiteral(" 1"));
    tabs_->setTabText(1, configuration + QStringLiteral(" 2"));
    tabs_->setTabText(2, configuration + QStringLiteral(" 3"));
    tabs_->setTabText(3, trans(QStringLiteral("Path")));
    showAll_->setText(trans(QStringLiteral("Show all")));
    velocity_->setTitle(trans(QStringLiteral("Velocity coupling")));
    omega_->setTitle(trans(QStringLiteral("Angular velocity coupling")));
    velocity_->translate();
    omega_->translate();
}

// Each part is refreshed only when the bundle holds a history for it, and always from that
// history's last value.
void PathDriver::update(const plugin::gui::UnitHistoryBundle& bundle) {
    const std::pair<const char*, View*> curves[] = {{"v_dphi", vDphi_}, {"omega_dphi", omegaDphi_},
                                                    {"v_dn", vDn_},       {"v_alpha", vAlpha_},
                                                    {"v_d", vD_},         {"dp_alpha", dpAlpha_},
                                                    {"dp_dn", dpDn_}};
    for (const auto& [input, view] : curves)
        if (const auto history = bundle.getInputHistory(input))
            view->setData(history->last().value<Points>());
    if (const auto history = bundle.getInputHistory("actual_pose")) {
        const auto pose = history->last().value<navui::Pose>();
        // The robot marker is moved only when the pose differs beyond positionTolerance. The view
        // still centers on the marker for every pose history, so it follows the robot.
        if (!samePose(pose, scene_->robotPose()))
            scene_->setRobotPose(pose);
        pathView_->centerOn(scene_->robotMarker());
    }
    if (const auto history = bundle.getStateVariableHistory("completePath"))
        scene_->setPath(history->last().value<navui::Path>());
    if (const auto history = bundle.getStateVariableHistory("actual_target")) {
        const auto pose = history->last().value<navui::Pose>();
        // The target is compared the same way, so an unchanged target is not redrawn.
        if (!samePose(pose, scene_->targetPose()))
            scene_->setTargetPose(pose);
    }
    if (const auto history = bundle.getStateVariableHistory("values"))
        showValues(history->last().value<Values>());
    // Each panel picks its own coupling inputs out of the same bundle.
    velocity_->update(bundle);
    omega_->update(bundle);
}

// A press on the dialog itself is dropped here rather than passed on to UnitDialog.
void PathDriver::mousePressEvent(QMouseEvent*) {}

// Indexes follow the unit's values vector: 0 velocity, 1 omega, 2 |dphi|°, 3 alpha°, 4 dn, 5 d, 6
// dp, 8 and 9 the coupling factors. A vector shorter than ten is padded with zeros, so an empty
// one before any run puts every point at (0, 0) and both bars at 0.
void PathDriver::showValues(Values values) {
    if (values.size() < 10)
        values.resize(10, 0.0f);
    // Each point is x, the curve's input quantity, then y, the driven value; for example, v over
    // dφ is (values[2], values[0]).
    const auto at = [&](double x, double y) { return PointF{x, y}; };
    vDphi_->setPoint(at(values[2], values[0]));
    omegaDphi_->setPoint(at(values[2], values[1]));
    vDn_->setPoint(at(values[4], values[0]));
    vAlpha_->setPoint(at(values[3], values[0]));
    vD_->setPoint(at(values[5], values[0]));
    dpAlpha_->setPoint(at(values[3], values[6]));
    dpDn_->setPoint(at(values[4], values[6]));
    velocity_->showFactor(values[8]);
    omega_->showFactor(values[9]);
}

// Writes the view's whole curve as the input's new value.
void PathDriver::writeCurve(const char* input, const View* view) { writeInput(input, Variant(view->data())); }

void PathDriver::on_v_dphi_view_dataChanged() { writeCurve("v_dphi", vDphi_); }
void PathDriver::on_omega_dphi_view_dataChanged() { writeCurve("omega_dphi", omegaDphi_); }
void PathDriver::on_v_dn_view_dataChanged() { writeCurve("v_dn", vDn_); }
void PathDriver::on_v_alpha_view_dataChanged() { writeCurve("v_alpha", vAlpha_); }
void PathDriver::on_v_d_view_dataChanged() { writeCurve("v_d", vD_); }
void PathDriver::on_dp_alpha_view_dataChanged() { writeCurve("dp_alpha", dpAlpha_); }
void PathDriver::on_dp_dn_view_dataChanged() { writeCurve("dp_dn", dpDn_); }

// Fits the path view to the items the scene offers for an overview.
void PathDriver::on_showAll_clicked() { pathView_->showItems(scene_->overviewItems()); }

} // namespace pathdriver

namespace {

// Maps the same unit name that the run-side library registers to a factory that builds this dialog
// for a delegate.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Path Driver",
                       {{"Orvek GmbH Path Driver", "dialog", unitframe::makeWidget<pathdriver::PathDriver>}}) {}
};

} // namespace

// Exports the interface through the plug-in macro.
PLUGIN_GUI_INTERFACE(PluginGuiInterface)
