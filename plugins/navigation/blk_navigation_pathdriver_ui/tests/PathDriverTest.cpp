// The path driver's dialog on the fake editor: it opens with the unit's curves, couplings, path and robot and writes
// nothing; each curve edit and each coupling edit writes its input once (the coupling's bounds stay in order in one
// write); a run's values, path, robot and target are shown without writing back; "Show all" brings the whole drawing
// into view; the texts are German from the unit's catalogue.

#include <navuitest/NavUiTest.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/navigation/Pose.h>
#include <orvek/qt/discreteapproximator/View.h>
#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <string>

namespace {

using orvek::core::PointF;
using orvek::navigation::Pose;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;
using orvek::qt::graphics::SimpleView;
using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using Path = orvek::core::Vector<Pose>;
using Values = orvek::core::Vector<float>;

// The unit identifier under which the module serves the dialog, used both to open it and to check
// what it serves.
const char* const pathDriverId = "Orvek GmbH Path Driver";
// The seven curve inputs, in the order that EachCurveEditWritesItsCurve edits them and expects
// their writes.
const char* const curves[] = {"v_dphi", "omega_dphi", "v_dn", "v_alpha", "v_d", "dp_alpha", "dp_dn"};

// These are the bounding rectangles of the way-point, robot and target circles (radius 4, 8 and
// 6). Together with a Z value they pick out the matching items in the scene.
const QRectF wayPointRect(-4, -4, 8, 8);
const QRectF robotRect(-8, -8, 16, 16);
const QRectF targetRect(-6, -6, 12, 12);

class PathDriverTest : public ::testing::Test {
protected:
    // Every curve starts as two points, (0 100) and (90 50), and every coupling input gets a
    // value. The opening test reads these back: the range (0.2, 0.9) becomes the velocity
    // coupling's min 0.2 and max 0.9.
    void SetUp() override {
        uitest::application();
        // An edit appends to these two points, so the expected write lists three points.
        for (const char* curve : curves)
            host.setValue(VariableKind::Input, curve, Variant(Points{{0, 100}, {90, 50}}));
        host.setValue(VariableKind::Input, "v_cc_raisetime", Variant(200));
        host.setValue(VariableKind::Input, "v_cc_range", Variant(Values{0.2f, 0.9f}));
        host.setValue(VariableKind::Input, "v_cc_delta_dphi", Variant(45));
        host.setValue(VariableKind::Input, "v_cc_reset_min", Variant(0.3));
        host.setValue(VariableKind::Input, "omega_cc_raisetime", Variant(0));
        host.setValue(VariableKind::Input, "omega_cc_range", Variant(Values{0, 1}));
        host.setValue(VariableKind::Input, "omega_cc_delta_dphi", Variant(180));
        host.setValue(VariableKind::Input, "omega_cc_reset_min", Variant(0.0));
    }

    // Each test sets its host values before calling open, so the dialog reads them when it
    // registers.
    std::unique_ptr<plugin::gui::UnitWidget> open() {
        return uitest::open(host, "blk_navigation_pathdriver_ui", pathDriverId, "dialog");
    }

    /// The panel of the coupling with that prefix, and its widgets.
    static QGroupBox* coupling(const QWidget& dialog, const std::string& prefix) {
        // Coupling panels are found by object name, for example "v_coupling" or "omega_coupling".
        // Their spin boxes and bar are then looked up inside that panel.
        return uitest::child<QGroupBox>(dialog, (prefix + "_coupling").c_str());
    }
    template <class Box>
    static Box* box(const QWidget& dialog, const std::string& prefix, const char* name) {
        return uitest::child<Box>(*coupling(dialog, prefix), name);
    }

    FakeUnitHost host;
};

// The module serves only the "dialog" widget kind for this unit.
TEST_F(PathDriverTest, TheModuleServesTheDialogOnly) {
    uitest::expectServes("blk_navigation_pathdriver_ui", "Path Driver", pathDriverId, {"dialog"});
}

TEST_F(PathDriverTest, TheDialogOpensWithTheUnitsCurvesCouplingsPathAndRobotAndWritesNothing) {
    // A string on v_dphi is not a curve, so its editor opens empty (size 0 below) while the other
    // six show two points.
    host.setValue(VariableKind::Input, "v_dphi", Variant(std::string("no curve")));
    // The orientation is pi/2 radians. It is drawn as a rotation of -90 degrees because the
    // scene's y axis is flipped.
    host.setValue(VariableKind::Input, "actual_pose", Variant(Pose(100, 50, 3.1415927f / 2)));
    host.setValue(VariableKind::StateVariable, "completePath",
                  Variant(Path{Pose(0, 0), Pose(1000, 0), Pose(1000, 500)}));
    auto dialog = open();
    ASSERT_TRUE(dialog);
    Lines registrations;
    // The expected registration order is the seven curves, the eight coupling inputs, then values,
    // actual_pose, completePath and actual_target. That makes 19 calls, the count ShowAll later
    // expects when nothing is written.
    for (const char* input : {"v_dphi", "omega_dphi", "v_dn", "v_alpha", "v_d", "dp_alpha", "dp_dn", "v_cc_raisetime",
                              "v_cc_range", "v_cc_delta_dphi", "v_cc_reset_min", "omega_cc_raisetime",
                              "omega_cc_range", "omega_cc_delta_dphi", "omega_cc_reset_min"})
        registrations.push_back(std::string("register input ") + input + " 1");
    registrations.insert(registrations.end(), {"register state values 1", "register input actual_pose 1",
                                               "register state completePath 1", "register state actual_target 1"});
    EXPECT_EQ(host.calls(), registrations);

    // The curve editors, their axes and ranges.
    const double max = View::absoluteMaximum();
    const struct {
        const char* input;
        double xMaximum, yMinimum, yMaximum;
        const char* xText;
        const char* yText;
    } axes[] = {{"v_dphi", 180, 0, max, "dφ/deg", "v/mm/s"},    {"omega_dphi", 180, 0, max, "dφ/deg", "ω/deg/s"},
                {"v_dn", max, -max, max, "dn/mm", "v/mm/s"},    {"v_alpha", 180, 0, max, "α/deg", "v/mm/s"},
                {"v_d", max, -max, max, "d/mm", "v/mm/s"},      {"dp_alpha", 180, 1, max, "α/deg", "dp/mm"},
                {"dp_dn", max, 1, max, "dn/mm", "dp/mm"}};
    for (const auto& axis : axes) {
        SCOPED_TRACE(axis.input);
        View* view = uitest::child<View>(*dialog, (std::string(axis.input) + "_view").c_str());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->xMinimum(), 0);
        EXPECT_EQ(view->xMaximum(), axis.xMaximum);
        EXPECT_EQ(view->yMinimum(), axis.yMinimum);
        EXPECT_EQ(view->yMaximum(), axis.yMaximum);
        EXPECT_EQ(view->xAxisText(), QString::fromUtf8(axis.xText));
        EXPECT_EQ(view->yAxisText(), QString::fromUtf8(axis.yText));
        EXPECT_TRUE(view->isShowPointEnabled());
        EXPECT_TRUE(view->helpAction());
        // With no run yet, there are no driver values and every operating point sits at the
        // origin.
        EXPECT_EQ(view->point(), (PointF{0, 0})) << "no values before a run";
        EXPECT_EQ(view->data().size(), std::string(axis.input) == "v_dphi" ? 0u : 2u) << "another type: no curve";
    }
    // There is one help context request per curve editor, seven in all, each with an empty context
    // string.
    EXPECT_EQ(host.helpContexts, std::vector<QString>(7, QString()));

    // The couplings.
    EXPECT_EQ(box<LabeledSpinBox>(*dialog, "v", "raisetime")->value(), 200);
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "v", "min")->value(), 0.2);
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "v", "max")->value(), 0.9);
    EXPECT_EQ(box<LabeledSpinBox>(*dialog, "v", "delta_dphi")->value(), 45);
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "v", "reset_min")->value(), 0.3);
    EXPECT_EQ(box<LabeledSpinBox>(*dialog, "omega", "delta_dphi")->value(), 180);
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "omega", "max")->value(), 1.0);
    // The rise time steps by 50 ms up to 10000, so one stepUp from 200 gives the 250 written in
    // the coupling test.
    auto* riseTime = box<LabeledSpinBox>(*dialog, "v", "raisetime")->spinBox();
    EXPECT_EQ(riseTime->maximum(), 10000);
    EXPECT_EQ(riseTime->singleStep(), 50);
    EXPECT_EQ(riseTime->suffix(), "ms");
    auto* delta = box<LabeledSpinBox>(*dialog, "v", "delta_dphi")->spinBox();
    EXPECT_EQ(delta->maximum(), 180);
    EXPECT_EQ(delta->suffix(), "°");
    auto* reset = box<LabeledDoubleSpinBox>(*dialog, "v", "reset_min")->spinBox();
    EXPECT_EQ(reset->maximum(), 1.0);
    EXPECT_DOUBLE_EQ(reset->singleStep(), 0.05);
    // The factor bar shows a percentage of the driver's coupling factor and stays at 0 before a
    // run.
    EXPECT_EQ(box<QProgressBar>(*dialog, "v", "factor")->value(), 0);

    // The texts.
    auto* tabs = uitest::child<QTabWidget>(*dialog, "tabs");
    // There are four tabs. The first three are numbered "Configuration" pages and the last is
    // "Path".
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Configuration 1");
    EXPECT_EQ(tabs->tabText(2), "Configuration 3");
    EXPECT_EQ(tabs->tabText(3), "Path");
    EXPECT_EQ(uitest::child<QPushButton>(*dialog, "showAll")->text(), "Show all");
    EXPECT_EQ(coupling(*dialog, "v")->title(), "Velocity coupling");
    EXPECT_EQ(coupling(*dialog, "omega")->title(), "Angular velocity coupling");
    EXPECT_EQ(box<LabeledSpinBox>(*dialog, "omega", "delta_dphi")->labelText(), "δφ");
    EXPECT_EQ(box<LabeledDoubleSpinBox>(*dialog, "omega", "reset_min")->labelText(), "Min");

    // The path, the robot looking up the screen (y up on the floor), no target.
    QGraphicsScene* scene = navuitest::pathScene(*dialog);
    ASSERT_TRUE(scene);
    // One polyline holds the whole path. Its floor points (1000, 500) appear at (1000, -500)
    // because y is negated.
    const auto lines = navuitest::polylines(*scene);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->polygon(), (QPolygonF(QVector<QPointF>{{0, 0}, {1000, 0}, {1000, -500}})));
    EXPECT_EQ(lines[0]->pen().width(), 2);
    const auto wayPoints = navuitest::circles(*scene, wayPointRect, 0);
    EXPECT_EQ(navuitest::positions(wayPoints), (std::vector<QPointF>{{0, 0}, {1000, 0}, {1000, -500}}));
    ASSERT_EQ(wayPoints.size(), 3u);
    EXPECT_EQ(wayPoints[0]->brush(), QBrush(Qt::black));
    const auto robot = navuitest::circles(*scene, robotRect, 3);
    const auto wedge = navuitest::circles(*scene, robotRect, 4);
    ASSERT_EQ(robot.size(), 1u);
    ASSERT_EQ(wedge.size(), 1u);
    EXPECT_TRUE(robot[0]->isVisible());
    // The robot pose (100, 50) is drawn at (100, -50).
    EXPECT_EQ(robot[0]->pos(), QPointF(100, -50));
    EXPECT_EQ(robot[0]->brush().color(), QColor(0, 0, 255, 127));
    EXPECT_TRUE(wedge[0]->isVisible());
    EXPECT_EQ(wedge[0]->pos(), QPointF(100, -50));
    EXPECT_NEAR(wedge[0]->rotation(), -90, 1e-4);
    EXPECT_EQ(wedge[0]->startAngle(), -480);
    EXPECT_EQ(wedge[0]->spanAngle(), 960);
    const auto target = navuitest::circles(*scene, targetRect, 1);
    ASSERT_EQ(target.size(), 1u);
    // No actual_target was set, so the target pose stays null and its marker hidden.
    EXPECT_FALSE(target[0]->isVisible());
    EXPECT_EQ(target[0]->brush(), QBrush(Qt::red));

    // Opening and drawing must write no input back to the unit.
    EXPECT_EQ(host.callsStartingWith("write"), Lines());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &press);
    // The press is sent to the dialog itself at (1, 1), outside its widgets, and is consumed
    // there.
    EXPECT_TRUE(press.isAccepted()) << "a press on the dialog itself goes no further";

    dialog->resize(640, 480);
    // Screenshots of every tab are taken at a fixed size. On the path tab "Show all" is clicked
    // first so the drawing fills the view.
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        if (page == 3)
            uitest::child<QPushButton>(*dialog, "showAll")->click();
        uitest::screenshot(*dialog, QStringLiteral("pathdriver_dialog_%1").arg(page + 1));
    }
}

TEST_F(PathDriverTest, EachCurveEditWritesItsCurve) {
    auto dialog = open();
    host.clearCalls();
    Lines expected;
    for (const char* curve : curves) {
        View* view = uitest::child<View>(*dialog, (std::string(curve) + "_view").c_str());
        // A point at (170, 30) is added after the two SetUp points, so each editor writes its
        // three-point curve right away.
        view->addPoint(170, 30);
        expected.push_back(std::string("write input ") + curve + " ((0 100) (90 50) (170 30))");
    }
    EXPECT_EQ(host.calls(), expected);
    // The curve is stored as a Points value, not as text.
    EXPECT_TRUE(host.value(VariableKind::Input, "dp_dn").is<Points>());
}

TEST_F(PathDriverTest, CouplingEditsWriteTheirInputsAndKeepTheBoundsInOrderInOneWrite) {
    auto dialog = open();
    host.clearCalls();
    // One step raises the rise time from 200 to 250.
    box<LabeledSpinBox>(*dialog, "v", "raisetime")->spinBox()->stepUp();
    box<LabeledSpinBox>(*dialog, "v", "delta_dphi")->setValue(90);
    box<LabeledDoubleSpinBox>(*dialog, "v", "reset_min")->setValue(0.5);
    // A min of 0.5 is still below the max of 0.9, so the range is written unchanged apart from
    // min, as (0.5 0.9).
    box<LabeledDoubleSpinBox>(*dialog, "v", "min")->setValue(0.5);
    EXPECT_EQ(host.calls(), (Lines{"write input v_cc_raisetime 250", "write input v_cc_delta_dphi 90",
                                   "write input v_cc_reset_min 0.5", "write input v_cc_range (0.5 0.9)"}));
    // Each input keeps its type: whole numbers stay int, the reset minimum stays double and the
    // range stays a float vector.
    EXPECT_TRUE(host.value(VariableKind::Input, "v_cc_raisetime").is<int>());
    EXPECT_TRUE(host.value(VariableKind::Input, "v_cc_delta_dphi").is<int>());
    EXPECT_TRUE(host.value(VariableKind::Input, "v_cc_reset_min").is<double>());
    EXPECT_TRUE(host.value(VariableKind::Input, "v_cc_range").is<Values>());

    host.clearCalls();
    // A min of 0.95 is above the max of 0.9, so the max is raised to 0.95 too. Both reach the unit
    // in a single write.
    box<LabeledDoubleSpinBox>(*dialog, "v", "min")->setValue(0.95);
    EXPECT_EQ(host.calls(), (Lines{"write input v_cc_range (0.95 0.95)"})) << "min above max raises max";
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "v", "max")->value(), 0.95);
    host.clearCalls();
    // Starting from (0, 1): max 0.3 gives (0 0.3). Then min 0.6 passes max, giving (0.6 0.6). Then
    // max 0.4 falls under min, giving (0.4 0.4).
    box<LabeledDoubleSpinBox>(*dialog, "omega", "max")->setValue(0.3);
    box<LabeledDoubleSpinBox>(*dialog, "omega", "min")->setValue(0.6);
    box<LabeledDoubleSpinBox>(*dialog, "omega", "max")->setValue(0.4);
    EXPECT_EQ(host.calls(), (Lines{"write input omega_cc_range (0 0.3)", "write input omega_cc_range (0.6 0.6)",
                                   "write input omega_cc_range (0.4 0.4)"}))
        << "max below min lowers min";
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "omega", "min")->value(), 0.4);
}

TEST_F(PathDriverTest, ARunsValuesPathRobotAndTargetAreShownWithoutWritingBack) {
    // The robot pose is set before opening so that the initial centring has a pose.
    host.setValue(VariableKind::Input, "actual_pose", Variant(Pose(0, 0, 0)));
    auto dialog = open();
    dialog->resize(640, 480);
    // The dialog is shown on the path tab so the view has a real viewport to centre in.
    dialog->show();
    auto* tabs = uitest::child<QTabWidget>(*dialog, "tabs");
    tabs->setCurrentIndex(3);
    QApplication::processEvents();
    host.clearCalls();
    QGraphicsScene* scene = navuitest::pathScene(*dialog);
    auto* pathView = uitest::child<SimpleView>(*dialog, "pathView");

    // The driver's values: operating points and coupling factors.
    host.addHistory(VariableKind::StateVariable, "values",
                    {Variant(Values{150, 45, 30, 60, 400, 800, 25, 0, 0.456f, 0.999f})});
    host.addHistory(VariableKind::StateVariable, "completePath",
                    {Variant(Path{Pose(0, 0), Pose(2000, 0), Pose(2000, 2000), Pose(0, 2000)})});
    host.addHistory(VariableKind::StateVariable, "actual_target", {Variant(Pose(2000, 0))});
    host.addHistory(VariableKind::Input, "actual_pose", {Variant(Pose(1500, 100, 0.5f))});
    host.addHistory(VariableKind::Input, "v_cc_range", {Variant(Values{0.1f, 0.7f})});
    host.addHistory(VariableKind::Input, "omega_cc_raisetime", {Variant(400)});
    host.addHistory(VariableKind::Input, "dp_dn", {Variant(Points{{0, 5}})});
    host.flush();
    // For example, v_dphi plots dφ against velocity, giving (30, 150). dp_dn plots dn against dp,
    // giving (400, 25).
    const std::pair<const char*, PointF> points[] = {{"v_dphi", {30, 150}},  {"omega_dphi", {30, 45}},
                                                     {"v_dn", {400, 150}},   {"v_alpha", {60, 150}},
                                                     {"v_d", {800, 150}},    {"dp_alpha", {60, 25}},
                                                     {"dp_dn", {400, 25}}};
    for (const auto& [curve, point] : points)
        EXPECT_EQ(uitest::child<View>(*dialog, (std::string(curve) + "_view").c_str())->point(), point) << curve;
    // The run's dp_dn history value replaces the editor's two points with its single point.
    EXPECT_EQ(uitest::child<View>(*dialog, "dp_dn_view")->data().size(), 1u);
    // The factors 0.456 and 0.999 show as 45 and 99, so the percentage is cut off, not rounded.
    EXPECT_EQ(box<QProgressBar>(*dialog, "v", "factor")->value(), 45);
    EXPECT_EQ(box<QProgressBar>(*dialog, "omega", "factor")->value(), 99);
    // Run values of the couplings refresh their boxes, here from the v_cc_range and
    // omega_cc_raisetime histories.
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "v", "min")->value(), 0.1);
    EXPECT_DOUBLE_EQ(box<LabeledDoubleSpinBox>(*dialog, "v", "max")->value(), 0.7);
    EXPECT_EQ(box<LabeledSpinBox>(*dialog, "omega", "raisetime")->value(), 400);
    EXPECT_EQ(navuitest::circles(*scene, wayPointRect, 0).size(), 4u);
    EXPECT_EQ(navuitest::polylines(*scene)[0]->polygon().size(), 4);
    auto* robot = navuitest::circles(*scene, robotRect, 3)[0];
    auto* wedge = navuitest::circles(*scene, robotRect, 4)[0];
    auto* target = navuitest::circles(*scene, targetRect, 1)[0];
    // The robot at (1500, 100) is drawn at (1500, -100). Its 0.5 radian heading becomes a rotation
    // of about -28.6 degrees.
    EXPECT_EQ(robot->pos(), QPointF(1500, -100));
    EXPECT_NEAR(wedge->rotation(), -0.5 * 180 / M_PI, 1e-4);
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(target->pos(), QPointF(2000, 0));

    // The view keeps the robot in its middle, also while it stands still.
    QApplication::processEvents();
    // The viewport centre, mapped into the scene, must lie within 2 scene units of the expected
    // point.
    const auto expectCentred = [&](QPointF at) {
        const QPointF middle = pathView->mapToScene(pathView->viewport()->rect().center());
        EXPECT_NEAR(middle.x(), at.x(), 2);
        EXPECT_NEAR(middle.y(), at.y(), 2);
    };
    // The robot's floor position (1000, 1000) is the scene point (1000, -1000).
    host.deliver(VariableKind::Input, "actual_pose", Variant(Pose(1000, 1000, 0.5f)));
    expectCentred({1000, -1000});
    // After the view is moved away by hand, delivering the same pose again must still bring the
    // robot back to the middle.
    pathView->centerOn(0, 0);
    host.deliver(VariableKind::Input, "actual_pose", Variant(Pose(1000, 1000, 0.5f)));
    expectCentred({1000, -1000});
    uitest::screenshot(*dialog, QStringLiteral("pathdriver_dialog_run"));

    // A short values vector counts as padded with zeros.
    host.deliver(VariableKind::StateVariable, "values", Variant(Values{10, 20, 30}));
    EXPECT_EQ(uitest::child<View>(*dialog, "dp_dn_view")->point(), (PointF{0, 0}));
    EXPECT_EQ(uitest::child<View>(*dialog, "omega_dphi_view")->point(), (PointF{30, 20}));
    EXPECT_EQ(box<QProgressBar>(*dialog, "v", "factor")->value(), 0);
    // An empty vector puts every operating point back at the origin.
    host.deliver(VariableKind::StateVariable, "values", Variant(Values()));
    EXPECT_EQ(uitest::child<View>(*dialog, "omega_dphi_view")->point(), (PointF{0, 0}));

    // A pose without orientation hides the wedge only; a null pose hides both.
    host.deliver(VariableKind::Input, "actual_pose", Variant(Pose(1000, 100)));
    EXPECT_TRUE(robot->isVisible());
    EXPECT_FALSE(wedge->isVisible());
    EXPECT_EQ(robot->pos(), QPointF(1000, -100));
    host.deliver(VariableKind::Input, "actual_pose", Variant(Pose()));
    EXPECT_FALSE(robot->isVisible());
    EXPECT_FALSE(wedge->isVisible());
    host.deliver(VariableKind::StateVariable, "actual_target", Variant(Pose()));
    EXPECT_FALSE(target->isVisible());
    // An empty path removes every way-point marker and leaves the polyline with no points.
    host.deliver(VariableKind::StateVariable, "completePath", Variant(Path()));
    EXPECT_TRUE(navuitest::circles(*scene, wayPointRect, 0).empty());
    EXPECT_TRUE(navuitest::polylines(*scene)[0]->polygon().isEmpty());
    // No delivered run value caused any write back to the unit.
    EXPECT_EQ(host.calls(), Lines());
}

TEST_F(PathDriverTest, ARobotPoseWithinTheToleranceLeavesTheRobotWhereItIs) {
    host.setValue(VariableKind::Input, "actual_pose", Variant(Pose(100, 200, 1)));
    auto dialog = open();
    QGraphicsScene* scene = navuitest::pathScene(*dialog);
    auto* robot = navuitest::circles(*scene, robotRect, 3)[0];
    // The robot is moved by hand so that the test can see whether a delivery places it again.
    robot->setPos(0, 0); // moved by hand: the dialog moves it back only when the pose changes
    // A pose whose y differs by only 1e-7f counts as the same pose, so the robot stays where it
    // was put.
    host.deliver(VariableKind::Input, "actual_pose", Variant(Pose(100, 200 + 1e-7f, 1)));
    EXPECT_EQ(robot->pos(), QPointF(0, 0));
    // A change of 0.0001 in orientation is enough to place the robot again at (100, -200).
    host.deliver(VariableKind::Input, "actual_pose", Variant(Pose(100, 200, 1.0001f)));
    EXPECT_EQ(robot->pos(), QPointF(100, -200)) << "orientations compare exactly";
}

TEST_F(PathDriverTest, ShowAllBringsThePathTheRobotAndTheTargetIntoView) {
    // The path, robot and target all lie far from the origin, so the origin's neighbourhood is
    // empty.
    host.setValue(VariableKind::StateVariable, "completePath",
                  Variant(Path{Pose(5000, 5000), Pose(9000, 5000), Pose(9000, 8000)}));
    host.setValue(VariableKind::Input, "actual_pose", Variant(Pose(4000, 4500, 0)));
    auto dialog = open();
    dialog->resize(640, 480);
    dialog->show();
    uitest::child<QTabWidget>(*dialog, "tabs")->setCurrentIndex(3);
    host.deliver(VariableKind::StateVariable, "actual_target", Variant(Pose(9000, 5000)));
    QApplication::processEvents();
    auto* pathView = uitest::child<SimpleView>(*dialog, "pathView");
    // The view is centred on the empty origin first, so the click must move it for the checks to
    // pass.
    pathView->centerOn(0, 0);
    uitest::child<QPushButton>(*dialog, "showAll")->click();
    QGraphicsScene* scene = navuitest::pathScene(*dialog);
    std::vector<QGraphicsItem*> shown{navuitest::polylines(*scene)[0], navuitest::circles(*scene, robotRect, 3)[0],
                                      navuitest::circles(*scene, targetRect, 1)[0]};
    // Every way-point marker must be in view as well as the polyline, the robot and the target.
    for (auto* marker : navuitest::circles(*scene, wayPointRect, 0))
        shown.push_back(marker);
    for (QGraphicsItem* item : shown)
        EXPECT_TRUE(navuitest::inView(*pathView, *item)) << item->pos().x() << " " << item->pos().y();
    EXPECT_FALSE(pathView->viewport()->rect().contains(pathView->mapFromScene(QPointF(0, 0))))
        << "the origin, where nothing is, is left out";
    uitest::screenshot(*dialog, QStringLiteral("pathdriver_dialog_showall"));
    // Opening registers 19 variables, and "Show all" adds no calls.
    EXPECT_EQ(host.calls().size(), 19u) << "registrations only";
}

TEST_F(PathDriverTest, TheTextsAreGermanFromTheUnitsCatalogue) {
    // The listed source texts get German translations in the host's catalogue for the unit's file.
    navuitest::speakGerman(host, "PathDriver.unit",
                           {"Configuration", "Path", "Show all", "Velocity coupling", "Angular velocity coupling",
                            "Rise time", "Min", "Max"});
    auto dialog = open();
    auto* tabs = uitest::child<QTabWidget>(*dialog, "tabs");
    // The numbered tab text is built from the translated word plus the page number, here " 2" for
    // the second tab.
    EXPECT_EQ(tabs->tabText(1), host.translations[QStringLiteral("Configuration")] + QStringLiteral(" 2"));
    EXPECT_EQ(tabs->tabText(3), host.translations[QStringLiteral("Path")]);
    EXPECT_EQ(coupling(*dialog, "v")->title(), host.translations[QStringLiteral("Velocity coupling")]);
    EXPECT_EQ(box<LabeledSpinBox>(*dialog, "v", "raisetime")->labelText(),
              host.translations[QStringLiteral("Rise time")]);
    dialog->resize(640, 480);
    tabs->setCurrentIndex(2);
    uitest::screenshot(*dialog, QStringLiteral("pathdriver_dialog_de"));
}

} // namespace
