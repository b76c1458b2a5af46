// Properties of the routes over thousands of made-up layouts, each drawn from a fixed seed: diagrams of unit
// blocks as the editor draws them (every rule, including keeping out of obstacles), arbitrary layouts (overlapping,
// empty and inverted obstacles, ends inside foreign obstacles, equal ends, enclosed ends: every rule on ends and
// shape), and sequences of edits (moves, resizes, undone moves, new and deleted lines) with their callbacks and
// what nudging may do to crossings after each.

#include "RouteRules.h"

#include <Diagrams.h>
#include <Layout.h>

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace orthoroute;
using namespace orthoroute::testing;

namespace {

/// A scene holding the diagram's units and lines, in the diagram's order.
void enter(Scene& scene, const tools::Diagram& diagram) {
    // Units go in before lines and in the diagram's order. So shapes[k] is units[k] and
    // connectors[n] is lines[n], indices the edit test uses directly.
    for (const tools::UnitBlock& unit : diagram.units)
        scene.addShape(unit.obstacle);
    for (const tools::Diagram::Line& line : diagram.lines)
        scene.addConnector(diagram.source(line), diagram.destination(line));
}

// The routes are copied in connector order, so two scenes built from the same input can be
// compared index by index.
std::vector<Polygon> routesOf(const Scene& scene) {
    std::vector<Polygon> routes;
    for (const ConnRef* connector : scene.connectors)
        routes.push_back(connector->displayRoute());
    return routes;
}

/// A layout that breaks every habit of a diagram.
tools::Layout arbitraryLayout(std::uint32_t seed) {
    // A fixed seed fully determines the layout, so a failing seed can be rerun alone.
    std::mt19937 random(seed);
    // Draws an integer but returns it as a double, so coordinates start on whole numbers.
    auto number = [&](int low, int high) { return double(std::uniform_int_distribution<int>(low, high)(random)); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    tools::Layout layout;
    const int obstacles = int(number(0, 10));
    for (int k = 0; k < obstacles; ++k) {
        const Point a(number(-150, 150), number(-150, 150));
        // Each axis has a 15% chance of zero extent. Otherwise it gets an offset of -80..80, so a
        // corner may lie on either side of a.
        const Point b(a.x + (chance(0.15) ? 0 : number(-80, 80)), a.y + (chance(0.15) ? 0 : number(-80, 80)));
        layout.obstacles.emplace_back(a, b);  // corners either way round, possibly empty
    }
    // The ring's bars are 10 thick and leave the open area c-30..c+30, so the point c is sealed
    // in.
    if (chance(0.2)) {  // a closed ring around a point that a connector starts or ends at
        const Point c(number(-100, 100), number(-100, 100));
        layout.obstacles.emplace_back(Point(c.x - 40, c.y - 40), Point(c.x + 40, c.y - 30));
        layout.obstacles.emplace_back(Point(c.x - 40, c.y + 30), Point(c.x + 40, c.y + 40));
        layout.obstacles.emplace_back(Point(c.x - 40, c.y - 40), Point(c.x - 30, c.y + 40));
        layout.obstacles.emplace_back(Point(c.x + 30, c.y - 40), Point(c.x + 40, c.y + 40));
        const Point other(number(-200, 200), number(-200, 200));
        const bool enclosedSource = chance(0.5);
        // The ring's connector is pushed before the others, so it is connector 0 whenever it
        // exists.
        layout.connectors.push_back({enclosedSource ? c : other, enclosedSource ? other : c});
    }
    auto anyPoint = [&]() {
        if (!layout.obstacles.empty() && chance(0.3)) {  // inside an obstacle, perhaps not its own
            const Rectangle& r = layout.obstacles[std::size_t(number(0, int(layout.obstacles.size()) - 1))];
            // number(-2,2)/4 moves x off the midpoint by -0.5..0.5 in steps of 0.25. For an
            // obstacle spanning x 0..10, that gives 4.5 to 5.5.
            return Point((r.topLeft().x + r.bottomRight().x) / 2 + number(-2, 2) / 4,
                         (r.topLeft().y + r.bottomRight().y) / 2);
        }
        // The 0.25 offset puts some points off the whole-number grid that obstacle edges mostly
        // lie on.
        return Point(number(-200, 200) + (chance(0.2) ? 0.25 : 0.0), number(-200, 200));
    };
    const int connectors = int(number(1, 8));
    for (int k = 0; k < connectors; ++k) {
        const Point source = anyPoint();
        Point destination = anyPoint();
        // Ten percent of connectors get equal ends. Of the rest, 15% share the source's row.
        if (chance(0.1))
            destination = source;
        else if (chance(0.15))
            destination.y = source.y;  // same row, often to the left
        layout.connectors.push_back({source, destination});
    }
    return layout;
}

} // namespace

TEST(RoutePropertyTest, RoutesInDiagramsKeepEveryRuleAndNudgingAddsNoCrossing) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        SCOPED_TRACE("diagram seed " + std::to_string(seed));
        const tools::Diagram diagram = tools::makeDiagram(seed, 2 + seed % 14, 1 + seed % 24, 0.3);
        Scene nudged;
        enter(nudged, diagram);
        // The first process must succeed and break no route rule.
        ASSERT_TRUE(nudged.process());
        ASSERT_EQ(nudged.faults(), "");
        for (const ConnRef* connector : nudged.connectors)
            ASSERT_EQ(nudged.calls().count(connector->id()) ? nudged.calls().at(connector->id()) : 0, 1);

        Scene again;  // the same input gives the same routes
        enter(again, diagram);
        again.process();
        ASSERT_TRUE(routesOf(again) == routesOf(nudged));

        Scene plain;  // the routes before nudging: nudging turns places where two met into one crossing at most
        enter(plain, diagram);
        plain.router.setRoutingParameter(idealNudgingDistance, 0);
        plain.process();
        ASSERT_EQ(plain.faults(), "");
        const std::vector<Polygon> before = routesOf(plain), after = routesOf(nudged);
        // For every pair, crossings after nudging may not exceed the places where the two met
        // before it.
        for (std::size_t a = 0; a < after.size(); ++a)
            for (std::size_t b = a + 1; b < after.size(); ++b)
                ASSERT_LE(crossings(after[a], after[b]), meetings(before[a], before[b]))
                    << "lines " << a << " and " << b << ":\n" << tools::formatRoute(before[a]) << "\n"
                    << tools::formatRoute(before[b]) << "\nbecame\n" << tools::formatRoute(after[a]) << "\n"
                    << tools::formatRoute(after[b]);
    }
}

TEST(RoutePropertyTest, AnyLayoutGivesEveryConnectorAWellFormedRoute) {
    for (std::uint32_t seed = 0; seed < 4000; ++seed) {
        SCOPED_TRACE("layout seed " + std::to_string(seed));
        const tools::Layout layout = arbitraryLayout(seed);
        std::vector<Polygon> first;
        // The same layout is routed in two fresh scenes, and the second must give exactly the
        // routes of the first.
        for (int run = 0; run < 2; ++run) {
            Scene scene;
            for (const Rectangle& r : layout.obstacles)
                scene.addShape(r);
            for (const tools::Layout::Connector& c : layout.connectors)
                scene.addConnector(c.source, c.destination);
            scene.process();
            // false is passed to faults, since some layouts enclose an end and no free route
            // exists.
            ASSERT_EQ(scene.faults(false), "");
            if (run == 0)
                first = routesOf(scene);
            else
                ASSERT_TRUE(routesOf(scene) == first);
        }
    }
}

TEST(RoutePropertyTest, EditsKeepRoutesValidAndCallBackExactlyTheChangedConnectors) {
    for (std::uint32_t seed = 0; seed < 1500; ++seed) {
        SCOPED_TRACE("edit seed " + std::to_string(seed));
        // The edit choices draw from their own generator, seeded independently of the diagram's
        // seed + 7000.
        std::mt19937 random(seed);
        auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        tools::Diagram diagram = tools::makeDiagram(seed + 7000, 3 + seed % 10, 2 + seed % 20, 0.2);
        Scene scene;
        Scene plain;  // the same edits without nudging: the routes the nudging starts from
        plain.router.setRoutingParameter(idealNudgingDistance, 0);
        for (Scene* s : {&scene, &plain})
            enter(*s, diagram);
        // The copies are indexed by line. A deleted line leaves a null instead of being erased, so
        // indices stay aligned with diagram.lines.
        std::vector<ConnRef*> lineConnector = scene.connectors;  // by line; null once deleted
        std::vector<ConnRef*> plainConnector = plain.connectors;
        scene.process();
        plain.process();
        ASSERT_EQ(scene.faults(), "");

        // Inputs move by (dx, dy); outputs also move right by grow, since growing widens only the
        // right side. Both scenes get the same move so their routes stay comparable.
        auto shiftUnit = [&](std::size_t k, double dx, double dy, double grow) {
            tools::UnitBlock& unit = diagram.units[k];
            const Point a = unit.obstacle.topLeft(), b = unit.obstacle.bottomRight();
            unit.obstacle = Rectangle(Point(a.x + dx, a.y + dy), Point(b.x + dx + grow, b.y + dy));
            for (Point& p : unit.inputs)
                p = Point(p.x + dx, p.y + dy);
            for (Point& p : unit.outputs)
                p = Point(p.x + dx + grow, p.y + dy);
            scene.router.moveShape(scene.shapes[k], unit.obstacle);
            plain.router.moveShape(plain.shapes[k], unit.obstacle);
        };
        for (int edit = 0; edit < 6; ++edit) {
            std::set<unsigned> endsSet;
            std::map<unsigned, Polygon> was;
            for (const ConnRef* c : scene.connectors)
                was[c->id()] = c->displayRoute();
            std::set<unsigned> deleted;
            // The kinds of edit are 0 move, 1 move and grow, 2 delete, 3 add, and 4 move then move
            // back.
            const int what = number(0, 4);
            const std::size_t k = std::size_t(number(0, int(diagram.units.size()) - 1));
            if (what <= 1) {  // move (or resize) a unit, then its lines get new ends
                // dx and dy are multiples of 6 from -12 to 12.
                const double dx = 6.0 * number(-2, 2), dy = 6.0 * number(-2, 2);
                shiftUnit(k, dx, dy, what == 1 ? 6.0 : 0.0);
                for (std::size_t n = 0; n < diagram.lines.size(); ++n) {
                    const tools::Diagram::Line& line = diagram.lines[n];
                    // Only lines touching unit k get new ends, and already deleted lines are
                    // skipped.
                    if (lineConnector[n] && (line.sourceUnit == k || line.destinationUnit == k)) {
                        scene.setEnds(lineConnector[n], diagram.source(line), diagram.destination(line));
                        plain.setEnds(plainConnector[n], diagram.source(line), diagram.destination(line));
                        endsSet.insert(lineConnector[n]->id());
                    }
                }
            } else if (what == 2 && !scene.connectors.empty()) {
                const std::size_t n = std::size_t(number(0, int(diagram.lines.size()) - 1));
                // The chosen line may already be deleted, in which case this edit does nothing.
                if (lineConnector[n]) {
                    deleted.insert(lineConnector[n]->id());
                    scene.deleteConnector(lineConnector[n]);
                    plain.deleteConnector(plainConnector[n]);
                    lineConnector[n] = plainConnector[n] = nullptr;
                }
            } else if (what == 3) {
                const std::size_t to = std::size_t(number(0, int(diagram.units.size()) - 1));
                // The new line runs from unit k to unit `to`, both with the 0 fields as given. Its
                // id joins endsSet, so it must be called back.
                diagram.lines.push_back({k, 0, to, 0});
                const Point source = diagram.source(diagram.lines.back());
                const Point destination = diagram.destination(diagram.lines.back());
                lineConnector.push_back(scene.addConnector(source, destination));
                plainConnector.push_back(plain.addConnector(source, destination));
                endsSet.insert(lineConnector.back()->id());
            } else {  // an obstacle moved and moved back before the transaction, as an undo right after a redo
                const Rectangle original = diagram.units[k].obstacle;
                // The two shifts cancel before the transaction. The shape ends where it began and
                // must count as no change.
                shiftUnit(k, 30, 0, 0);
                shiftUnit(k, -30, 0, 0);
                ASSERT_TRUE(scene.shapes[k]->rectangle().topLeft() == original.topLeft() &&
                            scene.shapes[k]->rectangle().bottomRight() == original.bottomRight());
            }
            scene.process();
            plain.process();
            ASSERT_EQ(scene.faults(), "") << "after edit " << edit;
            const std::vector<Polygon> before = routesOf(plain), after = routesOf(scene);
            for (std::size_t a = 0; a < after.size(); ++a)
                for (std::size_t b = a + 1; b < after.size(); ++b)
                    ASSERT_LE(crossings(after[a], after[b]), meetings(before[a], before[b])) << "after edit " << edit;
            for (const auto& [id, count] : scene.calls()) {
                // Every call count is exactly 1, and no deleted connector is ever called.
                ASSERT_EQ(count, 1);
                ASSERT_EQ(deleted.count(id), 0u);
            }
            for (const ConnRef* c : scene.connectors) {
                // A connector counts as changed when it is new or its route differs from its
                // snapshot.
                const bool changed = !was.count(c->id()) || was[c->id()] != c->displayRoute();
                const bool called = scene.calls().count(c->id()) != 0;
                // A call must happen exactly when the route changed or the ends were set. So a
                // move that returns the shape to its place calls nobody.
                ASSERT_EQ(called, changed || endsSet.count(c->id()) != 0) << "connector " << c->id();
            }
        }
    }
}
