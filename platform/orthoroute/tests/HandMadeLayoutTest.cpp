// Hand-made layouts whose pictures are easy to judge (draw them with `wb_route --svg FILE LAYOUT` from the layouts
// folder), with what each must show, and small odd inputs that must still give well-formed routes.

#include "RouteRules.h"

#include <Layout.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace orthoroute;
using namespace orthoroute::testing;

namespace {

/// A scene with the file's obstacles and connectors, routed once.
std::unique_ptr<Scene> routeFile(const std::string& name) {
    // The layout directory comes from the ORTHOROUTE_LAYOUT_DIR macro, so `name` is a bare file
    // name inside it. All shapes and connectors are added before the single process call, so every
    // connector is routed in one pass against every obstacle of the file.
    const tools::Layout layout = tools::readLayoutFile(std::string(ORTHOROUTE_LAYOUT_DIR) + "/" + name);
    auto scene = std::make_unique<Scene>();
    for (const Rectangle& r : layout.obstacles)
        scene->addShape(r);
    for (const tools::Layout::Connector& c : layout.connectors)
        scene->addConnector(c.source, c.destination);
    scene->process();
    return scene;
}

// at() throws std::out_of_range for a k past the last connector. A layout with fewer lines than a
// test expects therefore fails loudly instead of reading past the vector.
const Polygon& routeOf(const Scene& scene, std::size_t k) { return scene.connectors.at(k)->displayRoute(); }

/// The x of the vertical segments of the routes that run from y0 to y1 or further.
std::vector<double> columnsThrough(const Scene& scene, double y0, double y1) {
    // A segment counts only if it is exactly vertical and its y-span covers all of [y0, y1],
    // whichever way it is drawn. Example: (210, 400) to (210, -150) covers -100..300 and adds 210;
    // (210, 0) to (210, 400) does not.
    std::vector<double> xs;
    for (const ConnRef* c : scene.connectors) {
        const Polygon& r = c->displayRoute();
        for (std::size_t k = 0; k + 1 < r.size(); ++k)
            if (r.ps[k].x == r.ps[k + 1].x && std::min(r.ps[k].y, r.ps[k + 1].y) <= y0 &&
                std::max(r.ps[k].y, r.ps[k + 1].y) >= y1)
                xs.push_back(r.ps[k].x);
    }
    // Sorted, the front is the leftmost column and adjacent differences are the spacings between
    // lines. Equal x values stay as neighbours, which lets a caller find two lines sharing a
    // column with adjacent_find.
    std::sort(xs.begin(), xs.end());
    return xs;
}

// Each unordered pair is counted once, because b starts after a. No route is compared with itself,
// so a single line never counts against the total.
int crossingsAmong(const Scene& scene) {
    int count = 0;
    for (std::size_t a = 0; a < scene.connectors.size(); ++a)
        for (std::size_t b = a + 1; b < scene.connectors.size(); ++b)
            count += crossings(routeOf(scene, a), routeOf(scene, b));
    return count;
}

} // namespace

TEST(HandMadeLayoutTest, FacingConnectorsOnOneRowAreJoinedStraight) {
    const auto scene = routeFile("straight.txt");
    EXPECT_EQ(scene->faults(), "");
    // A two-point route is one horizontal segment with no bend, from just right of one block to
    // just left of the other.
    EXPECT_EQ(tools::formatRoute(routeOf(*scene, 0)), "18.5,0 101.5,0");
}

TEST(HandMadeLayoutTest, AFeedbackLineWindsAroundItsOwnBlock) {
    const auto scene = routeFile("feedback.txt");
    EXPECT_EQ(scene->faults(), "");
    // Four points make three segments. A destination one row up is reached with exactly two bends.
    EXPECT_EQ(routeOf(*scene, 0).size(), 4u) << "a line one row up takes two bends";
    const Polygon& loop = routeOf(*scene, 2);  // from the block's output back to its own second input
    // The loop must reach at least the block's grown area on both the left and the right. That
    // shows it passes around the block, not through it.
    const Area block = grownArea(scene->shapes[1]->rectangle(), 4);
    // Both extremes start at the first point, so no sentinel is needed. The loop then takes the
    // smallest and largest x over every point.
    double left = loop.ps.front().x, right = left;
    for (const Point& p : loop.ps) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_GE(right, block.x2);
    EXPECT_LE(left, block.x1);
}

TEST(HandMadeLayoutTest, ConnectorsFacingEachOtherAcrossABlockGoAroundIt) {
    const auto scene = routeFile("across.txt");
    EXPECT_EQ(scene->faults(), "");
    // More than two points means at least one bend, so the first route is not a straight line
    // through the block.
    EXPECT_GT(routeOf(*scene, 0).size(), 2u);
    const Polygon& back = routeOf(*scene, 1);  // destination far left of the source on the same row
    // At least six points is at least five segments. A line whose destination lies behind its
    // source must turn four times or more to get around.
    EXPECT_GE(back.size(), 6u);
    // Points are compared by x only, so low and high are the leftmost and rightmost points of the
    // route.
    const auto [low, high] = std::minmax_element(back.ps.begin(), back.ps.end(),
                                                 [](const Point& a, const Point& b) { return a.x < b.x; });
    EXPECT_LT(low->x, -18.5);
    EXPECT_GT(high->x, 258.5);
}

TEST(HandMadeLayoutTest, ABundleThroughAGapIsSpreadAtTheIdealDistanceOrLessWhenTheGapIsNarrow) {
    struct Case {
        const char* file;
        double gapRight;  // the gap runs from x = 204 to this, after the buffer
        double closest;   // how close two lines may come
        double farthest;  // how far apart two neighbours may be
    };
    // In narrow.txt the three columns must fit between x = 204 and 220, a width of 16. That is why
    // its spacing may fall far below the ideal, down to 0.5, while channel.txt must keep at least
    // 12.
    for (const Case& c : {Case{"channel.txt", 256, 12.0, 52.0}, Case{"narrow.txt", 220, 0.5, 11.5}}) {
        SCOPED_TRACE(c.file);
        const auto scene = routeFile(c.file);
        EXPECT_EQ(scene->faults(), "");
        // Only segments spanning the whole band y = -100..300 count. ASSERT stops the case,
        // because the checks below index xs as if it held one column per line.
        const std::vector<double> xs = columnsThrough(*scene, -100, 300);
        ASSERT_EQ(xs.size(), 3u);
        EXPECT_GE(xs.front(), 204);
        EXPECT_LE(xs.back(), c.gapRight);
        for (std::size_t k = 1; k < xs.size(); ++k) {
            EXPECT_GE(xs[k] - xs[k - 1], c.closest);
            EXPECT_LE(xs[k] - xs[k - 1], c.farthest);
        }
        EXPECT_EQ(crossingsAmong(*scene), 0);
    }
}

TEST(HandMadeLayoutTest, ALineAddedToABundleIsSpreadAmongItsLinesWhileLinesFarFromAnEditStayAsTheyWere) {
    const auto scene = routeFile("channel.txt");
    std::vector<Polygon> bundle;
    for (const ConnRef* c : scene->connectors)
        bundle.push_back(c->displayRoute());

    // A line far below calls only itself back; deleting it again calls nobody.
    ConnRef* far = scene->addConnector(Point(30, 700), Point(370, 700));
    scene->process();
    // The expected map holds only the new connector's id, with count 1. So adding a line far from
    // the bundle reports no line of the bundle.
    EXPECT_EQ(scene->calls(), (std::map<unsigned, int>{{far->id(), 1}}));
    scene->deleteConnector(far);
    scene->process();
    EXPECT_TRUE(scene->calls().empty());

    // A fourth line through the gap, searched along the wall where a line of the bundle runs: the bundle makes room
    // for it, each line at the ideal distance from its neighbours at least.
    scene->addConnector(Point(30, -224), Point(370, 376));
    scene->process();
    EXPECT_EQ(scene->faults(), "");
    // With four lines the band now holds four columns, still inside 204..256 and at least 12
    // apart.
    const std::vector<double> xs = columnsThrough(*scene, -100, 300);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_GE(xs.front(), 204);
    EXPECT_LE(xs.back(), 256);
    for (std::size_t k = 1; k < xs.size(); ++k)
        EXPECT_GE(xs[k] - xs[k - 1], 12.0);
    EXPECT_EQ(crossingsAmong(*scene), 0);
    // Only the first bundle.size() connectors, the lines of the file, are compared, each with its
    // route from before any edit.
    int unchanged = 0;
    for (std::size_t k = 0; k < bundle.size(); ++k)
        unchanged += routeOf(*scene, k) == bundle[k];
    EXPECT_GE(unchanged, 2) << "only the line in the new one's way moves";
}

TEST(HandMadeLayoutTest, WithoutNudgingNearEndsTheSegmentsJoiningTheEndLegsStayWhereTheyAre) {
    const tools::Layout layout = tools::readLayoutFile(std::string(ORTHOROUTE_LAYOUT_DIR) + "/channel.txt");
    Scene scene;
    // The option is set before any shape or connector is added, so the first and only process
    // already runs without it.
    scene.router.setRoutingOption(nudgeOrthogonalSegmentsConnectedToShapes, false);
    for (const Rectangle& r : layout.obstacles)
        scene.addShape(r);
    for (const tools::Layout::Connector& c : layout.connectors)
        scene.addConnector(c.source, c.destination);
    scene.process();
    EXPECT_EQ(scene.faults(), "");
    const std::vector<double> xs = columnsThrough(scene, -100, 300);  // each the second segment of its line
    // xs is sorted, so two equal adjacent entries mean two lines on one column. The test expects
    // such a pair: adjacent_find must not return end.
    EXPECT_NE(std::adjacent_find(xs.begin(), xs.end()), xs.end()) << "two lines still share a column";
}

TEST(HandMadeLayoutTest, ALineGoesAroundATextPlacedOverItAndStraightensWhenTheTextGoes) {
    auto scene = routeFile("straight.txt");
    // The text spans x 50..70 and y -10..8. It therefore lies across the straight route at y = 0
    // from 18.5 to 101.5.
    ShapeRef* text = scene->addShape(Rectangle(Point(50, -10), Point(70, 8)));
    scene->process();
    // Only the one line is called back, exactly once, for the shape added across it.
    EXPECT_EQ(scene->calls(), (std::map<unsigned, int>{{scene->connectors[0]->id(), 1}}));
    EXPECT_EQ(scene->faults(), "");
    EXPECT_GT(routeOf(*scene, 0).size(), 2u);

    scene->deleteShape(text);
    scene->process();
    // Once the text is deleted, the route returns to exactly the straight route it had before.
    EXPECT_EQ(tools::formatRoute(routeOf(*scene, 0)), "18.5,0 101.5,0");
}

TEST(HandMadeLayoutTest, OddInputsStillGiveWellFormedRoutes) {
    struct Case {
        const char* what;
        std::vector<Rectangle> obstacles;
        Point source;
        Point destination;
        bool freePath;  // whether a route exists that keeps out of every obstacle
    };
    // The four bars form a closed square ring from -40 to 40, with walls 10 thick, around the open
    // area -30..30. Any end placed inside it cannot leave without crossing a bar.
    const Rectangle ring[] = {Rectangle(Point(-40, -40), Point(40, -30)), Rectangle(Point(-40, 30), Point(40, 40)),
                              Rectangle(Point(-40, -40), Point(-30, 40)), Rectangle(Point(30, -40), Point(40, 40))};
    // "an empty rectangle" has zero width (x 50 to 50), and "corners the wrong way round" gives
    // its right corner first. Both must still be accepted.
    const std::vector<Case> cases = {
        {"equal ends in the open", {}, Point(0, 0), Point(0, 0), true},
        {"equal ends inside an obstacle", {Rectangle(Point(-20, -10), Point(20, 10))}, Point(0, 0), Point(0, 0),
         true},
        {"destination left of the source on its row", {}, Point(100, 0), Point(-100, 0), true},
        {"destination just left of the source", {}, Point(0.5, 3), Point(0, 3), true},
        {"an empty rectangle across the way", {Rectangle(Point(50, -30), Point(50, 30))}, Point(0, 0),
         Point(100, 0), true},
        {"corners the wrong way round", {Rectangle(Point(60, 30), Point(40, -30))}, Point(0, 0), Point(100, 0),
         true},
        {"overlapping obstacles around the source",
         {Rectangle(Point(-20, -20), Point(20, 20)), Rectangle(Point(-10, -30), Point(40, 10))}, Point(0, 0),
         Point(100, 50), true},
        {"the source inside a foreign obstacle", {Rectangle(Point(-50, -50), Point(50, 50))}, Point(-30, 10),
         Point(200, 10), true},
        {"the destination inside a foreign obstacle", {Rectangle(Point(150, -50), Point(250, 50))}, Point(0, 0),
         Point(200, 5), true},
        {"the source enclosed", {ring[0], ring[1], ring[2], ring[3]}, Point(0, 0), Point(200, 0), false},
        {"the destination enclosed", {ring[0], ring[1], ring[2], ring[3]}, Point(-200, 0), Point(0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        for (const Rectangle& r : c.obstacles)
            scene.addShape(r);
        scene.addConnector(c.source, c.destination);
        scene.process();
        // freePath is passed to faults. For the enclosed cases false is passed, because no route
        // can keep out of every obstacle there.
        EXPECT_EQ(scene.faults(c.freePath), "");
    }
}

TEST(HandMadeLayoutTest, ALayoutTooLargeToSearchStillGivesWellFormedRoutes) {
    Scene scene;  // a staircase of obstacles that share no coordinate: a grid of over 3000 x 3000 lines
    // Obstacle k spans x 7k..7k+3 and y 5k..5k+2. For k = 1 that is 7..10 by 5..7, so no two
    // obstacles share an edge coordinate.
    for (int k = 0; k < 1600; ++k)
        scene.addShape(Rectangle(Point(k * 7.0, k * 5.0), Point(k * 7.0 + 3, k * 5.0 + 2)));
    // The first connector ends left of its source on the same row, outside the staircase. The
    // second spans far beyond it on both axes.
    scene.addConnector(Point(-50, 10), Point(-100, 10));
    scene.addConnector(Point(20000, 0), Point(-20000, 9000));
    scene.process();
    EXPECT_EQ(scene.faults(false), "");
}

TEST(HandMadeLayoutTest, EndsAttachingOnTheOtherSidesAreHonouredToo) {
    // Each end rule is checked twice: once with the ends inside blocks and once with them in the
    // open.
    for (const bool insideBlocks : {false, true}) {
        SCOPED_TRACE(insideBlocks ? "ends inside blocks" : "ends in the open");
        Router router(OrthogonalRouting);
        tools::applyDiagramSettings(router);
        if (insideBlocks) {
            // The first block contains both sources, (0,0) and (0,10). The second contains the
            // first destination, (-100,60); the point (100,10) is inside neither.
            new ShapeRef(&router, Rectangle(Point(-10, -20), Point(30, 20)));
            new ShapeRef(&router, Rectangle(Point(-130, 40), Point(-90, 80)));
        }
        // Leaves its source to the left and enters its destination from the right, moving left.
        auto* connector =
            new ConnRef(&router, ConnEnd(Point(0, 0), ConnDirLeft), ConnEnd(Point(-100, 60), ConnDirRight));
        auto* backwards =
            new ConnRef(&router, ConnEnd(Point(0, 10), ConnDirLeft), ConnEnd(Point(100, 10), ConnDirRight));
        router.processTransaction();
        for (const ConnRef* c : {connector, backwards}) {
            const std::vector<Point>& r = c->displayRoute().ps;
            ASSERT_GE(r.size(), 2u);
            // The route must start and end exactly at the given points.
            EXPECT_EQ(r.front(), c->source().point());
            EXPECT_EQ(r.back(), c->destination().point());
            // The first segment is horizontal and heads left, as ConnDirLeft asks.
            EXPECT_TRUE(r[1].y == r[0].y && r[1].x < r[0].x) << tools::formatRoute(c->displayRoute());
            const Point& beforeLast = r[r.size() - 2];
            // The last segment is horizontal and arrives moving left, so it enters the destination
            // from its right side.
            EXPECT_TRUE(beforeLast.y == r.back().y && beforeLast.x > r.back().x)
                << tools::formatRoute(c->displayRoute());
            // Every segment has nonzero length and runs parallel to an axis.
            for (std::size_t k = 0; k + 1 < r.size(); ++k)
                EXPECT_TRUE(r[k] != r[k + 1] && (r[k].x == r[k + 1].x || r[k].y == r[k + 1].y));
        }
    }
}
