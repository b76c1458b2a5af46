// The obstacle avoidance dialog on the fake editor: it draws the unit's path, a circle of the radius around the
// pose and the detour the unit puts out, follows a run's values, writes nothing, brings the drawing into view with
// "Show all", and says "Show all" in German from the unit's catalogue.

#include <navuitest/NavUiTest.h>

#include <orvek/core/Vector.h>
#include <orvek/navigation/Pose.h>

#include <QPushButton>

namespace {

using orvek::navigation::Pose;
using orvek::qt::graphics::SimpleView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using Path = orvek::core::Vector<Pose>;

const char* const avoidanceId = "Orvek GmbH Obstacle Avoidance";
// The marker rectangles of the path (radius 4) and the detour (radius 3) tell the two sets of
// circles apart.
const QRectF pathRect(-4, -4, 8, 8);
const QRectF detourRect(-3, -3, 6, 6);

class ObstacleAvoidanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::application();
        // The path runs straight along x with the pose at its middle. The radius is given as a
        // float, and the detour bends up to y 400.
        host.setValue(VariableKind::Input, "path", Variant(Path{Pose(0, 0), Pose(2000, 0)}));
        host.setValue(VariableKind::Input, "pose", Variant(Pose(1000, 0)));
        host.setValue(VariableKind::Input, "radius", Variant(300.0f));
        host.setValue(VariableKind::Output, "detour", Variant(Path{Pose(0, 0), Pose(1000, 400), Pose(2000, 0)}));
    }

    std::unique_ptr<plugin::gui::UnitWidget> open() {
        return uitest::open(host, "blk_navigation_obstacleavoidance_ui", avoidanceId, "dialog");
    }

    /// The pose's circle (Z 1).
    static QGraphicsEllipseItem* circle(const QGraphicsScene& scene) {
        // The circle is the only item at Z 1; the markers and lines lie at Z 2.
        for (QGraphicsItem* item : scene.items())
            if (item->zValue() == 1)
                return dynamic_cast<QGraphicsEllipseItem*>(item);
        return nullptr;
    }

    FakeUnitHost host;
};

TEST_F(ObstacleAvoidanceTest, TheModuleServesTheDialogOnly) {
    uitest::expectServes("blk_navigation_obstacleavoidance_ui", "Obstacle Avoidance", avoidanceId, {"dialog"});
}

TEST_F(ObstacleAvoidanceTest, TheDialogDrawsThePathTheCircleAndTheDetourAndWritesNothing) {
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(host.calls(), (Lines{"register input path 1", "register input pose 1", "register input radius 1",
                                   "register output detour 1"}));
    EXPECT_EQ(uitest::child<QPushButton>(*dialog, "showAll")->text(), "Show all");
    QGraphicsScene* scene = navuitest::pathScene(*dialog);
    ASSERT_TRUE(scene);
    const auto lines = navuitest::polylines(*scene);
    // There are two polylines: the path comes first, then the detour.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->polygon(), (QPolygonF(QVector<QPointF>{{0, 0}, {2000, 0}})));
    // The detour's point (1000, 400) is drawn at (1000, -400) because y is flipped.
    EXPECT_EQ(lines[1]->polygon(), (QPolygonF(QVector<QPointF>{{0, 0}, {1000, -400}, {2000, 0}})));
    EXPECT_EQ(lines[1]->zValue(), 2);
    EXPECT_EQ(lines[1]->pen().width(), 2);
    EXPECT_EQ(navuitest::positions(navuitest::circles(*scene, pathRect, 2)), (std::vector<QPointF>{{0, 0}, {2000, 0}}));
    EXPECT_EQ(navuitest::positions(navuitest::circles(*scene, detourRect, 2)),
              (std::vector<QPointF>{{0, 0}, {1000, -400}, {2000, 0}}));
    QGraphicsEllipseItem* around = circle(*scene);
    ASSERT_TRUE(around);
    EXPECT_TRUE(around->isVisible());
    EXPECT_EQ(around->pos(), QPointF(1000, 0));
    // A radius of 300 gives the local rectangle (-300, -300, 600, 600) around the circle's
    // position (1000, 0).
    EXPECT_EQ(around->rect(), QRectF(-300, -300, 600, 600));
    EXPECT_EQ(around->brush(), QBrush(Qt::red));

    // The dialog gets a size and is shown, so the view has a viewport to fit before "Show all" is
    // clicked.
    dialog->resize(480, 360);
    dialog->show();
    QApplication::processEvents();
    uitest::child<QPushButton>(*dialog, "showAll")->click();
    auto* view = uitest::child<SimpleView>(*dialog, "pathView");
    // After fitting, every item in the scene, including the circle and all markers, must lie
    // inside the view.
    for (QGraphicsItem* item : scene->items())
        EXPECT_TRUE(navuitest::inView(*view, *item)) << item->pos().x() << " " << item->pos().y();
    uitest::screenshot(*dialog, QStringLiteral("obstacleavoidance_dialog"));
    // Neither opening nor clicking "Show all" writes any value.
    EXPECT_EQ(host.callsStartingWith("write"), Lines());
}

TEST_F(ObstacleAvoidanceTest, ARunsPathPoseRadiusAndDetourAreFollowed) {
    auto dialog = open();
    host.clearCalls();
    QGraphicsScene* scene = navuitest::pathScene(*dialog);
    QGraphicsEllipseItem* around = circle(*scene);
    // The histories are flushed as one bundle. The pose (500, 500) is drawn at (500, -500), a
    // radius of 0 leaves an empty but visible circle, and an empty detour clears its markers and
    // line.
    host.addHistory(VariableKind::Input, "pose", {Variant(Pose(500, 500, 1))});
    host.addHistory(VariableKind::Input, "radius", {Variant(0.0f)});
    host.addHistory(VariableKind::Output, "detour", {Variant(Path())});
    host.flush();
    EXPECT_EQ(around->pos(), QPointF(500, -500));
    EXPECT_TRUE(around->rect().isEmpty()) << "a radius of 0: an empty circle at the pose";
    EXPECT_TRUE(around->isVisible());
    EXPECT_TRUE(navuitest::circles(*scene, detourRect, 2).empty());
    EXPECT_TRUE(navuitest::polylines(*scene)[1]->polygon().isEmpty());
    host.deliver(VariableKind::Input, "radius", Variant(50.0));
    EXPECT_EQ(around->rect(), QRectF(-50, -50, 100, 100));
    host.deliver(VariableKind::Input, "path", Variant(Path{Pose(1, 2)}));
    EXPECT_EQ(navuitest::positions(navuitest::circles(*scene, pathRect, 2)), (std::vector<QPointF>{{1, -2}}));
    // Pose() has no position, so placeCircle hides the circle.
    host.deliver(VariableKind::Input, "pose", Variant(Pose()));
    EXPECT_FALSE(around->isVisible()) << "a pose without position hides the circle";
    EXPECT_EQ(host.calls(), Lines());
}

TEST_F(ObstacleAvoidanceTest, ShowAllIsGermanFromTheUnitsCatalogue) {
    // With the host prepared by speakGerman, the button must already show the host's translation
    // of "Show all" when the dialog opens.
    navuitest::speakGerman(host, "ObstacleAvoidance.unit", {"Show all"});
    auto dialog = open();
    EXPECT_EQ(uitest::child<QPushButton>(*dialog, "showAll")->text(), host.translations.at("Show all"));
}

} // namespace
