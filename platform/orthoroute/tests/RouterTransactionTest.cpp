// The router's transactions: changes wait for processTransaction, which calls back each live connector whose
// route changed or whose ends were set, once; deleted connectors are never called back; wrong arguments are
// refused and change nothing.

#include "RouteRules.h"

#include <Layout.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace orthoroute;
using namespace orthoroute::testing;

namespace {

using Calls = std::map<unsigned, int>;

/// Two blocks on a row and a line between them, plus a second line one row further down.
struct TwoLinesTest : ::testing::Test {
    // With the diagram's buffer of 4, the left block grows to x -16.5..27.5 and y -23.5..18.5, so
    // the first source (18.5, 0) lies inside it. The second line, at y 60, runs below both blocks.
    TwoLinesTest() {
        scene.addShape(Rectangle(Point(-12.5, -19.5), Point(23.5, 14.5)));
        scene.addShape(Rectangle(Point(96.5, -19.5), Point(132.5, 14.5)));
        first = scene.addConnector(Point(18.5, 0), Point(101.5, 0));
        second = scene.addConnector(Point(18.5, 60), Point(101.5, 60));
    }

    Scene scene;
    ConnRef* first;
    ConnRef* second;
};

} // namespace

// Before the first transaction, routes are empty and no callbacks have come. The transaction then
// routes both connectors and calls each back once; with nothing in between, the first route is
// straight.
TEST_F(TwoLinesTest, NothingIsRoutedOrCalledBackBeforeTheTransaction) {
    EXPECT_TRUE(first->displayRoute().empty());
    EXPECT_TRUE(scene.calls().empty());
    EXPECT_TRUE(scene.process());
    EXPECT_EQ(scene.calls(), (Calls{{first->id(), 1}, {second->id(), 1}}));
    EXPECT_EQ(tools::formatRoute(first->displayRoute()), "18.5,0 101.5,0");
}

// The first process drains the queue. The second has nothing to do, returns false and, having
// cleared the counts, leaves calls() empty.
TEST_F(TwoLinesTest, ATransactionWithNothingQueuedCallsNobody) {
    scene.process();
    EXPECT_FALSE(scene.process());
    EXPECT_TRUE(scene.calls().empty());
}

// first is deleted before it was ever routed, so only second is called back.
TEST_F(TwoLinesTest, ADeletedConnectorIsNeverCalledBack) {
    scene.deleteConnector(first);
    scene.process();
    EXPECT_EQ(scene.calls(), (Calls{{second->id(), 1}}));

    ConnRef* third = scene.addConnector(Point(18.5, 90), Point(101.5, 90));
    scene.setEnds(second, Point(18.5, 66), Point(101.5, 66));
    // The check below holds only if second is called back before third.
    scene.onCallback = [&](unsigned id) {  // the second's callback deletes the third, which comes after it
        if (id == second->id() && third) {
            scene.deleteConnector(third);
            third = nullptr;
        }
    };
    // The id is read now because the callback sets third to null.
    const unsigned thirdId = third->id();
    scene.process();
    EXPECT_EQ(scene.calls(), (Calls{{second->id(), 1}}));
    EXPECT_EQ(scene.calls().count(thirdId), 0u);
}

// text starts well away from both lines. A move to the same rectangle queues nothing. A move
// further away is processed, yet changes no route, so nobody is called back.
TEST_F(TwoLinesTest, AnObstacleMovedFarFromTheRoutesCallsNobodyAndOneMovedOntoARouteOnlyItsConnector) {
    ShapeRef* text = scene.addShape(Rectangle(Point(300, 300), Point(340, 320)));
    scene.process();
    scene.router.moveShape(text, Rectangle(Point(300, 300), Point(340, 320)));
    EXPECT_FALSE(scene.process()) << "the same rectangle again is no change";
    scene.router.moveShape(text, Rectangle(Point(300, 400), Point(340, 420)));
    EXPECT_TRUE(scene.process());
    EXPECT_TRUE(scene.calls().empty());

    // Grown by 4, this covers 46..74 in both axes, which takes in the second line at y 60 but not
    // the first at y 0.
    scene.router.moveShape(text, Rectangle(Point(50, 50), Point(70, 70)));
    scene.process();
    EXPECT_EQ(scene.calls(), (Calls{{second->id(), 1}}));
    EXPECT_EQ(scene.faults(), "");
}

// Setting the ends twice before one transaction gives one callback, even though the route comes
// out the same.
TEST_F(TwoLinesTest, EndsSetAgainAreCalledBackOnceEvenWithTheSameRoute) {
    scene.process();
    const Polygon before = first->displayRoute();
    scene.setEnds(first, Point(18.5, 0), Point(101.5, 0));
    scene.setEnds(first, Point(18.5, 0), Point(101.5, 0));
    scene.process();
    EXPECT_EQ(scene.calls(), (Calls{{first->id(), 1}}));
    EXPECT_TRUE(first->displayRoute() == before);
}

// The nested processTransaction returns false. The ends set inside the callback stay queued, so
// second keeps its y 60 route until the next transaction.
TEST_F(TwoLinesTest, ATransactionCalledFromACallbackDoesNothingAndChangesMadeThereWaitForTheNext) {
    bool inner = true;
    scene.onCallback = [&](unsigned id) {
        if (id != first->id())
            return;
        inner = scene.router.processTransaction();
        scene.setEnds(second, Point(18.5, 66), Point(101.5, 66));
    };
    scene.process();
    EXPECT_FALSE(inner);
    EXPECT_EQ(tools::formatRoute(second->displayRoute()), "18.5,60 101.5,60");
    // Cleared so the next transaction runs without the nested call.
    scene.onCallback = nullptr;
    EXPECT_TRUE(scene.process());
    EXPECT_EQ(scene.calls(), (Calls{{second->id(), 1}}));
    EXPECT_EQ(tools::formatRoute(second->displayRoute()), "18.5,66 101.5,66");
}

TEST_F(TwoLinesTest, AChangedParameterRoutesEveryConnectorAgain) {
    // Grown by 4, the wall spans y 1..59, between the lines at 0 and 60.
    ShapeRef* wall = scene.addShape(Rectangle(Point(55, 5), Point(65, 55)));
    scene.process();
    // Grown by 8, it spans y -3..63, so both lines have to move.
    scene.router.setRoutingParameter(shapeBufferDistance, 8);  // the wall now reaches over both lines
    scene.process();
    EXPECT_EQ(scene.calls(), (Calls{{first->id(), 1}, {second->id(), 1}}));
    EXPECT_EQ(scene.faults(), "");
    // The buffer changes only the grown area, not the shape's own rectangle.
    EXPECT_EQ(wall->rectangle().topLeft(), Point(55, 5));
}

// Ids are handed out in creation order from 1. The given id 2 is taken as it stands, and the next
// automatic id skips it.
TEST(RouterTransactionTest, ObjectIdsAreAssignedUniquelyOrTakenAsGiven) {
    Router router(OrthogonalRouting);
    auto* shape = new ShapeRef(&router, Rectangle(Point(0, 0), Point(10, 10)));
    auto* given = new ShapeRef(&router, Rectangle(Point(0, 0), Point(10, 10)), 2);
    auto* connector = new ConnRef(&router, ConnEnd(Point(0, 0), ConnDirRight), ConnEnd(Point(9, 9), ConnDirLeft));
    EXPECT_EQ(shape->id(), 1u);
    EXPECT_EQ(given->id(), 2u);
    EXPECT_EQ(connector->id(), 3u);
    EXPECT_EQ(connector->router(), &router);
}

// Each entry must throw std::invalid_argument. The checks after the loop show the router, the
// shape and the connector as they were: buffer still 0, since no diagram settings were applied,
// and the route straight.
TEST(RouterTransactionTest, WrongArgumentsAreRefusedAndChangeNothing) {
    Router router(OrthogonalRouting);
    Router other(OrthogonalRouting);
    auto* shape = new ShapeRef(&router, Rectangle(Point(0, 0), Point(10, 10)));
    auto* foreignShape = new ShapeRef(&other, Rectangle(Point(0, 0), Point(10, 10)));
    const ConnEnd a(Point(0, 0), ConnDirRight), b(Point(50, 0), ConnDirLeft);
    auto* connector = new ConnRef(&router, a, b);
    auto* foreignConnector = new ConnRef(&other, a, b);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<const char*, std::function<void()>>> wrongs = {
        {"no orthogonal flag", [] { Router r(0); }},
        {"shape without router", [] { new ShapeRef(nullptr, Rectangle(Point(0, 0), Point(1, 1))); }},
        {"connector without router", [&] { new ConnRef(nullptr, a, b); }},
        {"corner not a number", [&] { new ShapeRef(&router, Rectangle(Point(nan, 0), Point(1, 1))); }},
        {"corner too far", [&] { new ShapeRef(&router, Rectangle(Point(0, 0), Point(2e9, 1))); }},
        {"end too far", [&] { new ConnRef(&router, ConnEnd(Point(0, -3e9), ConnDirRight), b); }},
        {"id in use", [&] { new ConnRef(&router, a, b, shape->id()); }},
        {"negative parameter", [&] { router.setRoutingParameter(shapeBufferDistance, -1); }},
        {"parameter not a number", [&] { router.setRoutingParameter(idealNudgingDistance, nan); }},
        {"unknown parameter", [&] { router.setRoutingParameter(RoutingParameter(99), 1); }},
        {"unknown option", [&] { router.setRoutingOption(RoutingOption(9), true); }},
        {"another router's shape", [&] { router.moveShape(foreignShape, Rectangle(Point(0, 0), Point(1, 1))); }},
        {"moved to a corner not a number", [&] { router.moveShape(shape, Rectangle(Point(0, nan), Point(1, 1))); }},
        {"no shape", [&] { router.deleteShape(nullptr); }},
        {"another router's connector", [&] { router.deleteConnector(foreignConnector); }},
        {"end on no side", [] { ConnEnd(Point(0, 0), ConnDirFlag(1)); }},
        {"routing not orthogonal", [&] { connector->setRoutingType(ConnType(1)); }},
        {"new end not a number", [&] { connector->setEndpoints(ConnEnd(Point(nan, 0), ConnDirRight), b); }},
    };
    for (const auto& [what, call] : wrongs)
        EXPECT_THROW(call(), std::invalid_argument) << what;
    EXPECT_EQ(router.routingParameter(shapeBufferDistance), 0.0);
    EXPECT_EQ(shape->rectangle().topLeft(), Point(0, 0));
    EXPECT_EQ(connector->source(), a);
    router.processTransaction();
    EXPECT_EQ(tools::formatRoute(connector->displayRoute()), "0,0 50,0");
}

TEST_F(TwoLinesTest, SavedRoutesComeBackWhenTheLayoutDoesAndGoOnAsTheyWent) {
    // Grown by 4, onFirst spans x 46..74 and y -14..14, which blocks the first line at y 0; away
    // touches neither line.
    const Rectangle away(Point(300, 300), Point(320, 320)), onFirst(Point(50, -10), Point(70, 10));
    ShapeRef* wall = scene.addShape(away);
    scene.process();
    const SavedRoutes saved = scene.router.saveRoutes();
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.layoutHash(), scene.router.layoutHash());
    const Polygon first0 = first->displayRoute(), second0 = second->displayRoute();

    scene.router.moveShape(wall, onFirst);
    // While a move is queued, the routes do not fit the layout, so nothing can be saved.
    EXPECT_TRUE(scene.router.saveRoutes().isNull()) << "routes that do not fit the queued changes";
    EXPECT_NE(scene.router.layoutHash(), saved.layoutHash());
    EXPECT_FALSE(scene.router.restoreRoutes(saved)) << "another layout";
    EXPECT_TRUE(scene.process()) << "still queued";
    const Polygon blocked = first->displayRoute();
    EXPECT_NE(blocked, first0);
    const SavedRoutes savedBlocked = scene.router.saveRoutes();

    // Back to the first layout: its routes come back without routing; only the line that changes is called back.
    scene.router.moveShape(wall, away);
    EXPECT_EQ(scene.router.layoutHash(), saved.layoutHash());
    // savedBlocked belongs to the blocked layout, whose hash no longer matches.
    EXPECT_FALSE(scene.router.restoreRoutes(savedBlocked));
    auto callsOf = [&](const ConnRef* c) {
        const auto found = scene.calls().find(c->id());
        return found == scene.calls().end() ? 0 : found->second;
    };
    // process is not called here, so the counts are not cleared; the restore's callbacks add to
    // them, hence the comparison with one more.
    const int firstCalls = callsOf(first), secondCalls = callsOf(second);
    EXPECT_TRUE(scene.router.restoreRoutes(saved));
    EXPECT_EQ(first->displayRoute(), first0);
    EXPECT_EQ(second->displayRoute(), second0);
    EXPECT_EQ(callsOf(first), firstCalls + 1);
    EXPECT_EQ(callsOf(second), secondCalls);
    EXPECT_FALSE(scene.process()) << "nothing is left queued";
    EXPECT_FALSE(scene.router.restoreRoutes(saved)) << "nor to restore";

    // The same change again gives what it gave the first time.
    scene.router.moveShape(wall, onFirst);
    scene.process();
    EXPECT_EQ(first->displayRoute(), blocked);
    scene.router.moveShape(wall, away);
    ASSERT_TRUE(scene.router.restoreRoutes(saved));

    // A connector made again with its id and ends fits the saved layout; one with other ends does not.
    const unsigned id = second->id();
    // The replacement is made with new rather than addConnector. It therefore gets no callback and
    // is not in scene.connectors, so faults() does not check it.
    scene.deleteConnector(second);
    auto* again = new ConnRef(&scene.router, ConnEnd(Point(18.5, 60), ConnDirRight),
                              ConnEnd(Point(101.5, 60), ConnDirLeft), id);
    // Set up as addConnector sets the connector it replaces.
    again->setHateCrossings(true);
    EXPECT_EQ(scene.router.layoutHash(), saved.layoutHash());
    EXPECT_TRUE(scene.router.restoreRoutes(saved));
    EXPECT_EQ(again->displayRoute(), second0);
    again->setEndpoints(ConnEnd(Point(18.5, 66), ConnDirRight), ConnEnd(Point(101.5, 66), ConnDirLeft));
    EXPECT_FALSE(scene.router.restoreRoutes(saved));
    EXPECT_FALSE(SavedRoutes().layoutHash() == saved.layoutHash() || scene.router.restoreRoutes(SavedRoutes()));
    EXPECT_TRUE(scene.process());
    EXPECT_EQ(tools::formatRoute(again->displayRoute()), "18.5,66 101.5,66");
}
