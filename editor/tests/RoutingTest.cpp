// The diagram's router binding: the router's settings, the obstacles of unit blocks (their body without its
// margin, none for a temporary unit) and comment texts, and when it routes: once per user action (an addition or
// removal outside an undo macro, the close of the outermost macro, every step of the undo stack, so resizes and
// the undo and redo of moves too), never while routing is switched off. Lines of a diagram model, followed by a
// stand-in scene, go around units and texts, follow moves, resizes, undo and redo, and are straight while a unit
// is dragged; every undo and redo along a history of edits gives back the routes each line had.

#include "ProjectFixture.h"
#include "SceneDouble.h"

#include <RouteRules.h>

#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/model/actions/ItemActions.h>
#include <editor/sdf/model/actions/NetActions.h>
#include <editor/sdf/schematic/Routing.h>

#include <orthoroute/ConnRef.h>
#include <orthoroute/Router.h>
#include <orthoroute/ShapeRef.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using editor_test::BlockDouble;
using editor_test::ProjectFixture;
using editor_test::SceneDouble;
using editor_test::toPoint;
using editor_test::toRoute;
using wirebench::sdf::schematic::Routing;
namespace schematic = wirebench::sdf::schematic;
using namespace wirebench::sdf::model;

namespace {

/// What is wrong with the line's drawn route: its shape between its ends (shapeFault of the router's tests) and
/// whether it runs through one of the obstacles, grown by the diagram's buffer of 4; empty when nothing is.
std::string routeFault(const schematic::LineItem& line, const QLineF& ends,
                       const std::vector<orthoroute::ShapeRef*>& shapes) {
    const orthoroute::Polygon route = toRoute(line.polygon());
    std::string fault = orthoroute::testing::shapeFault(route, toPoint(ends.p1()), toPoint(ends.p2()));
    std::vector<orthoroute::testing::Area> areas;
    for (const orthoroute::ShapeRef* shape : shapes)
        areas.push_back(orthoroute::testing::grownArea(shape->rectangle(), 4.0));
    return fault.empty() ? orthoroute::testing::areaFault(route, areas) : fault;
}

class RoutingTest : public ProjectFixture {
protected:
    Model& model() const { return *diagram(); }

    /// A "Count" unit at the position, made by the model before the scene follows it (no command).
    std::shared_ptr<ActorItem> unitAt(const QPointF& position) { return createUnit(model(), "Count", position); }
    /// The net from the output of one unit to the input of the other, made by the model (no command).
    std::shared_ptr<NetItem> join(const ActorItem& from, const ActorItem& to) {
        return model().connect(output(from, "out"), input(to, "in"));
    }
    /// The only line of the net.
    ModelIndex lineOf(const std::shared_ptr<NetItem>& net) const {
        return net->data(NetLinesRole).value<ModelIndexList>().value(0);
    }
    QLineF ends(const ModelIndex& line) const { return model().data(line, GeometryRole).toLineF(); }
    /// The units' obstacles.
    std::vector<orthoroute::ShapeRef*> obstacles() const {
        std::vector<orthoroute::ShapeRef*> shapes;
        for (const ModelIndex& index : model().data(ModelIndex::null(), AllItemsRole).value<ModelIndexList>())
            if (const BlockDouble* block = scene->block(index))
                shapes.push_back(block->shape);
        return shapes;
    }
    /// Moves the unit as the scene does it: one "Move selection" macro, which routes when it closes.
    void moveUnit(const std::shared_ptr<ActorItem>& unit, const QPointF& position) {
        model().beginUndoMacro("Move selection");
        model().push(new actions::Move(&model(), unit, position, false));
        model().endUndoMacro(false);
    }
    std::string faultOf(const ModelIndex& line) const {
        return routeFault(*scene->line(line), ends(line), obstacles());
    }

    void TearDown() override {
        scene.reset();
        ProjectFixture::TearDown();
    }

    std::unique_ptr<SceneDouble> scene;
};

} // namespace

TEST_F(RoutingTest, TheRouterHasTheDiagramsSettingsAndTheRouterDefaultsElse) {
    Routing routing(&model());
    const orthoroute::Router defaults(orthoroute::OrthogonalRouting);
    const orthoroute::Router& router = *routing.router();
    const std::pair<orthoroute::RoutingParameter, double> parameters[] = {
        {orthoroute::fixedSharedPathPenalty, 20.0}, {orthoroute::shapeBufferDistance, 4.0},
        {orthoroute::idealNudgingDistance, 12.0},   {orthoroute::reverseDirectionPenalty, 1.0},
        {orthoroute::bendPenalty, defaults.routingParameter(orthoroute::bendPenalty)},
        {orthoroute::crossingPenalty, defaults.routingParameter(orthoroute::crossingPenalty)},
    };
    for (const auto& [parameter, value] : parameters)
        EXPECT_EQ(router.routingParameter(parameter), value) << parameter;
    EXPECT_TRUE(router.routingOption(orthoroute::nudgeOrthogonalSegmentsConnectedToShapes));
    EXPECT_TRUE(router.routingOption(orthoroute::penaliseOrthogonalSharedPathsAtConnEnds));
    EXPECT_FALSE(routing.routingEnabled());
}

TEST_F(RoutingTest, AUnitsObstacleIsItsBodyWithoutTheMarginATextsItsBoundsAndATemporaryUnitHasNone) {
    Routing routing(&model());
    const auto unit = unitAt(QPointF(60, 60));
    orthoroute::ShapeRef* shape = nullptr;
    routing.placeUnitObstacle(shape, unit->index(), QPointF(60, 60), QRectF(-31, -27, 62, 54));
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->rectangle().topLeft() == orthoroute::Point(37, 41));
    EXPECT_TRUE(shape->rectangle().bottomRight() == orthoroute::Point(83, 79));
    orthoroute::ShapeRef* const placed = shape;
    routing.placeUnitObstacle(shape, unit->index(), QPointF(120, 0), QRectF(-31, -27, 62, 54));
    EXPECT_EQ(shape, placed) << "an obstacle is moved, not made again";
    EXPECT_TRUE(shape->rectangle().topLeft() == orthoroute::Point(97, -19));

    orthoroute::ShapeRef* text = nullptr;
    routing.placeTextObstacle(text, QPointF(12, 18), QRectF(0, 0, 60, 20));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->rectangle().topLeft() == orthoroute::Point(12, 18));
    EXPECT_TRUE(text->rectangle().bottomRight() == orthoroute::Point(72, 38));

    const auto found = variant("Count", model().engine());
    const auto temporary = model().createActor(found->getActorTypeId(), QPointF(0, 0), QSize(), device("Generic"),
                                               found->getId(), true);
    orthoroute::ShapeRef* none = nullptr;
    routing.placeUnitObstacle(none, temporary->index(), QPointF(0, 0), QRectF(-31, -27, 62, 54));
    EXPECT_EQ(none, nullptr);

    routing.removeObstacle(shape);
    routing.removeObstacle(text);
    routing.removeObstacle(none);
    EXPECT_EQ(shape, nullptr);
    EXPECT_EQ(text, nullptr);
}

TEST_F(RoutingTest, ChangesRouteWhenTheyEndAUserActionAndNeverWhileRoutingIsOff) {
    const auto a = unitAt(QPointF(0, 0));
    const auto b = unitAt(QPointF(240, 0));
    scene = std::make_unique<SceneDouble>(diagram());
    Routing& routing = scene->routing;

    // An addition outside any macro routes at once.
    const ModelIndex line = lineOf(join(*a, *b));
    EXPECT_EQ(faultOf(line), "");

    // The rule itself, one change at a time: whether a queued change is routed.
    struct Case {
        DataRole role;
        bool inMacro;
        bool routes;
    };
    const Case cases[] = {
        {AttachedRole, false, true}, {DetachedRole, false, true}, {AttachedRole, true, false},
        {DetachedRole, true, false}, {MacrosClosedRole, false, true}, {PositionRole, false, false},
        {GeometryRole, false, false},
    };
    schematic::LineItem& item = *scene->line(line);
    double y = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + (c.inMacro ? " in a macro" : ""));
        const QPolygonF before = item.polygon();
        item.setLine(QLineF(ends(line).p1(), ends(line).p2() + QPointF(0, y += 6)), true);
        if (c.inMacro)
            model().beginUndoMacro("Step");
        routing.followChange(line, c.role);
        EXPECT_EQ(item.polygon() != before, c.routes);
        if (c.inMacro)
            model().endUndoMacro(false);  // a step of the stack: routes
        routing.route();
    }

    // Switched off, nothing routes: not the end of a macro, not a step of the stack, not route itself.
    routing.setRoutingEnabled(false);
    const QPolygonF before = item.polygon();
    moveUnit(b, QPointF(240, 60));
    stack().undo();
    stack().redo();
    EXPECT_FALSE(routing.route());
    EXPECT_EQ(item.polygon(), before);
    routing.setRoutingEnabled(true);
    EXPECT_TRUE(routing.route());
    EXPECT_EQ(faultOf(line), "");
    EXPECT_EQ(item.polygon().last(), ends(line).p2());
}

TEST_F(RoutingTest, ALineGoesAroundUnitsAndFollowsMovesResizesUndoAndRedo) {
    const auto a = unitAt(QPointF(0, 0));
    const auto blocking = unitAt(QPointF(120, 0));
    const auto b = unitAt(QPointF(240, 0));
    const ModelIndex line = lineOf(join(*a, *b));
    scene = std::make_unique<SceneDouble>(diagram());
    schematic::LineItem& item = *scene->line(line);
    EXPECT_EQ(faultOf(line), "");
    const QPolygonF around = item.polygon();
    EXPECT_GE(around.size(), 4) << "the unit between the ends is in the way";

    // Moving the unit out of the way straightens the line; undo and redo each route again.
    stack().clear();
    moveUnit(blocking, QPointF(120, 120));
    EXPECT_EQ(item.polygon().size(), 2);
    EXPECT_EQ(faultOf(line), "");
    stack().undo();
    EXPECT_EQ(item.polygon(), around);
    stack().redo();
    EXPECT_EQ(item.polygon().size(), 2);

    // A resize, outside any macro, routes too, and so do its undo and redo.
    model().push(new actions::Resize(&model(), blocking, QSize(48, 48), QPointF(126, 6)));
    EXPECT_GE(item.polygon().size(), 4);
    EXPECT_EQ(faultOf(line), "");
    const QPolygonF aroundResized = item.polygon();
    stack().undo();
    EXPECT_EQ(item.polygon().size(), 2);
    stack().redo();
    EXPECT_EQ(item.polygon(), aroundResized);

    // Moving a unit at the line's end takes the route's end along.
    moveUnit(b, QPointF(300, 66));
    EXPECT_EQ(item.polygon().last(), ends(line).p2());
    EXPECT_EQ(faultOf(line), "");
    stack().undo();
    EXPECT_EQ(item.polygon(), aroundResized);
}

TEST_F(RoutingTest, ADraggedUnitsLinesAreStraightUntilTheMoveEnds) {
    const auto a = unitAt(QPointF(0, 0));
    const auto b = unitAt(QPointF(240, 0));
    const auto c = unitAt(QPointF(120, 120));
    const ModelIndex into = lineOf(join(*a, *b));
    const ModelIndex outOf = lineOf(join(*b, *c));
    scene = std::make_unique<SceneDouble>(diagram());

    BlockDouble& dragged = *scene->block(b->index());
    dragged.startTemporaryMove();
    dragged.performTemporaryMove(QPointF(-60, 60));
    const QPointF input = scene->line(into)->polygon().last();
    EXPECT_EQ(scene->line(into)->polygon(), QPolygonF(QVector<QPointF>{ends(into).p1(), input}));
    EXPECT_EQ(scene->line(outOf)->polygon().size(), 2);
    EXPECT_EQ(scene->line(outOf)->polygon().last(), ends(outOf).p2());
    EXPECT_EQ(input, QPointF(180, 60) + QPointF(-18, 0)) << "the input follows the preview";

    dragged.finishTemporaryMove();
    moveUnit(b, QPointF(180, 60));
    EXPECT_EQ(ends(into).p2(), input);
    for (const ModelIndex& line : {into, outOf})
        EXPECT_EQ(faultOf(line), "");
    EXPECT_GE(scene->line(into)->polygon().size(), 4);
}

TEST_F(RoutingTest, ARemovedNetsLineLeavesTheRouterAndUndoRoutesItAgain) {
    const auto a = unitAt(QPointF(0, 0));
    const auto b = unitAt(QPointF(240, 60));
    const auto net = join(*a, *b);
    const ModelIndex line = lineOf(net);
    scene = std::make_unique<SceneDouble>(diagram());
    const QPolygonF routed = scene->line(line)->polygon();
    const unsigned id = scene->line(line)->connRef()->id();

    model().push(new actions::RemoveNet(&model(), net));
    EXPECT_EQ(scene->line(line), nullptr);
    auto* probe = new orthoroute::ConnRef(scene->router(), orthoroute::ConnEnd({0, 0}, orthoroute::ConnDirRight),
                                          orthoroute::ConnEnd({6, 0}, orthoroute::ConnDirLeft), id);
    scene->router()->deleteConnector(probe);

    stack().undo();
    ASSERT_TRUE(scene->line(line));
    EXPECT_EQ(scene->line(line)->polygon(), routed);
}

TEST_F(RoutingTest, ALineMakesWayForATextAddedOnItsPath) {
    const auto a = unitAt(QPointF(0, 0));
    const auto b = unitAt(QPointF(240, 0));
    const ModelIndex line = lineOf(join(*a, *b));
    scene = std::make_unique<SceneDouble>(diagram());
    EXPECT_EQ(scene->line(line)->polygon().size(), 2);

    model().push(new actions::AddText(&model(), "New Text", QPointF(100, -10)));
    const ModelIndex text = model().textsItem()->children().value(0)->index();
    ASSERT_TRUE(scene->text(text));
    std::vector<orthoroute::ShapeRef*> shapes = obstacles();
    shapes.push_back(scene->text(text)->shape);
    EXPECT_EQ(routeFault(*scene->line(line), ends(line), shapes), "");
    EXPECT_GE(scene->line(line)->polygon().size(), 4);

    stack().undo();
    EXPECT_EQ(scene->text(text), nullptr);
    EXPECT_EQ(scene->line(line)->polygon().size(), 2);
}

TEST_F(RoutingTest, UndoAndRedoGiveBackTheRoutesOfEveryLineAlongAWholeHistory) {
    // Two rows of three units; lines down to the right, one up to the left.
    std::vector<std::shared_ptr<ActorItem>> units;
    for (int k = 0; k < 6; ++k)
        units.push_back(unitAt(QPointF(120 * (k % 3), 120 * (k / 3))));
    const auto removed = join(*units[0], *units[4]);
    join(*units[1], *units[5]);
    join(*units[3], *units[2]);
    scene = std::make_unique<SceneDouble>(diagram());
    stack().clear();
    auto routes = [&] {
        std::map<ModelIndex, QPolygonF> all;
        for (const ModelIndex& index : model().data(ModelIndex::null(), AllItemsRole).value<ModelIndexList>())
            if (const schematic::LineItem* line = scene->line(index)) {
                all[index] = line->polygon();
                EXPECT_EQ(faultOf(index), "");
            }
        return all;
    };

    std::vector<std::map<ModelIndex, QPolygonF>> states{routes()};
    moveUnit(units[1], QPointF(126, 60));
    states.push_back(routes());
    model().push(new actions::AddNet(&model(), output(*units[5], "out"), input(*units[0], "in")));
    states.push_back(routes());
    model().push(new actions::RemoveNet(&model(), removed));
    states.push_back(routes());
    moveUnit(units[2], QPointF(300, 66));
    states.push_back(routes());
    ASSERT_EQ(stack().count(), 4);
    for (std::size_t k = 1; k < states.size(); ++k)
        EXPECT_NE(states[k], states[k - 1]) << "step " << k << " changes the picture";

    for (int k = int(states.size()) - 2; k >= 0; --k) {
        stack().undo();
        EXPECT_EQ(routes(), states[std::size_t(k)]) << "undone to step " << k;
    }
    for (std::size_t k = 1; k < states.size(); ++k) {
        stack().redo();
        EXPECT_EQ(routes(), states[k]) << "redone to step " << k;
    }
}
