// The static schedule: repetition counts and firing order for a table of small graphs, the graphs
// it refuses with their exact messages, the schedule node's counter, the ports that a period of the
// schedule sizes, and the delay advice (determineDelay, unneededDelay).

#include <units/UnitTestSupport.h>

#include <engine/model/Exceptions.h>
#include <engine/sdf/Port.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/SDFScheduler.h>
#include <engine/sdf/gen/PortAllocationGenerator.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <map>
#include <sstream>

namespace {

using lumgen::sdf::Actor;
using lumgen::sdf::SDFGraph;
using lumgen::sdf::SDFScheduleNode;
using lumgen::sdf::SDFValidScheduler;
using lumgen::sdf::gen::session::PortMappingSession;
using lumgen::test::messageOf;
using orvek::core::variant::Variant;

/// An edge from the output "sum" of one unit to the input "a" or "b" of another.
struct EdgeSpec {
    std::string from;
    std::string to;
    std::string input;
    std::uint32_t production = 1;
    std::uint32_t consumption = 1;
    std::uint32_t delay = 0;
};

struct GraphCase {
    const char* name;
    std::vector<std::string> units; ///< in the order they are added
    std::vector<EdgeSpec> edges;    ///< in the order they are added
    const char* expected;           ///< "unit*count ..." in firing order, or the error message
};

class ScheduleTest : public lumgen::test::UnitFixture {
protected:
    /// Adds the units (of the two-input type "Orvek GmbH Sum") and the edges, inside one update so
    /// that the program does not reschedule half-built graphs.
    void build(const std::vector<std::string>& names, const std::vector<EdgeSpec>& edges) {
        program->beginUpdate();
        for (const std::string& name : names)
            units[name] = lumgen::test::place(
                *program, *instance, variant(name + " variant " + std::to_string(variants++), "Orvek GmbH Sum"), name);
        for (const EdgeSpec& edge : edges) {
            const auto& from = units.at(edge.from);
            const auto& to = units.at(edge.to);
            ids.push_back(graph->addEdge(from, to, from->getOutConnector("sum"), to->getInConnector(edge.input),
                                         edge.production, edge.consumption, edge.delay));
        }
        program->endUpdate(false);
    }

    /// The schedule as "name*count" entries, or the message of the util::Exception it throws.
    std::string scheduleText() {
        try {
            return text(SDFValidScheduler().schedule(graph));
        } catch (const util::Exception& error) {
            return error.what();
        }
    }

    /// A schedule as "name*count" entries.
    std::string text(const std::shared_ptr<SDFScheduleNode>& root) {
        if (!root)
            return "(empty)";
        std::ostringstream text;
        EXPECT_EQ(root->getCount(), 1u);
        EXPECT_FALSE(root->isActorNode());
        EXPECT_EQ(root->getParentProgram(), program.get());
        for (const auto& child : root->getChildren()) {
            EXPECT_TRUE(child->getChildren().empty());
            EXPECT_EQ(child->getParentProgram(), program.get());
            text << (text.tellp() > 0 ? " " : "") << child->getActor()->getName() << "*" << child->getCount();
        }
        return text.str();
    }

    std::map<std::string, std::shared_ptr<Actor>> units;
    std::vector<SDFGraph::EdgeId> ids;
    unsigned variants = 0;
};

const char* const inconsistent = "The graph is inconsistent.";

const GraphCase graphCases[] = {
    {"one unit", {"A"}, {}, "A*1"},
    {"inputless units first in unit order", {"X", "A", "B"}, {{"A", "B", "a"}}, "X*1 A*1 B*1"},
    {"order follows the tokens", {"C", "B", "A"}, {{"A", "B", "a"}, {"B", "C", "a"}}, "A*1 B*1 C*1"},
    {"production 2", {"A", "B"}, {{"A", "B", "a", 2, 1}}, "A*1 B*2"},
    {"consumption 2", {"A", "B"}, {{"A", "B", "a", 1, 2}}, "A*2 B*1"},
    // The consumer added first: its count passes back along the edge to the producer.
    {"consumer first, production 2", {"B", "A"}, {{"A", "B", "a", 2, 1}}, "A*1 B*2"},
    {"consumer first, consumption 2", {"B", "A"}, {{"A", "B", "a", 1, 2}}, "A*2 B*1"},
    {"consumer first, rates 3 and 2", {"B", "A"}, {{"A", "B", "a", 3, 2}}, "A*2 B*3"},
    {"consumers first along a chain", {"C", "B", "A"}, {{"A", "B", "a", 2, 3}, {"B", "C", "a", 5, 1}}, "A*3 B*2 C*10"},
    // One period is bounded: at most a million firings and a million tokens on the edges.
    {"a period at the bounds", {"A", "B"}, {{"A", "B", "a", 999999, 1}}, "A*1 B*999999"},
    {"firings beyond the bound",
     {"A", "B"},
     {{"A", "B", "a", 1000000, 1}},
     "The edge @1 from actor \"A\", connector \"sum\" to actor \"B\", connector \"a\" (production 1000000, "
     "consumption 1, delay 0) makes one period of the program fire its units more than 1000000 times; choose "
     "smaller rates."},
    {"firings beyond the bound in all",
     {"A", "B", "C"},
     {{"A", "B", "a", 600000, 1}, {"A", "C", "a", 600000, 1}},
     "The edge @2 from actor \"A\", connector \"sum\" to actor \"C\", connector \"a\" (production 600000, "
     "consumption 1, delay 0) makes one period of the program fire its units more than 1000000 times; choose "
     "smaller rates."},
    {"tokens beyond the bound",
     {"A", "B"},
     {{"A", "B", "a", 1, 1, 1000000}},
     "The edge @1 from actor \"A\", connector \"sum\" to actor \"B\", connector \"a\" (production 1, "
     "consumption 1, delay 1000000) makes one period of the program carry more than 1000000 tokens on its edges; "
     "choose smaller rates or delays."},
    {"tokens at the bound", {"A", "B"}, {{"A", "B", "a", 1, 1, 999999}}, "A*1 B*1"},
    // Of edges that carry equally many tokens, the last is named.
    {"tokens beyond the bound in a tie",
     {"A", "B", "C", "D"},
     {{"A", "B", "a", 1, 1, 500000}, {"C", "D", "a", 1, 1, 500000}},
     "The edge @2 from actor \"C\", connector \"sum\" to actor \"D\", connector \"a\" (production 1, "
     "consumption 1, delay 500000) makes one period of the program carry more than 1000000 tokens on its edges; "
     "choose smaller rates or delays."},
    // In all, over two components: exactly at each bound, then one past it, named by the edge whose
    // rates pass it, not by the edge at which the sum passed it.
    {"firings at the bound in all",
     {"A", "B", "C", "D"},
     {{"A", "B", "a", 1, 499999}, {"C", "D", "a", 499999, 1}},
     "A*499999 C*1 B*1 D*499999"},
    {"tokens at the bound in all",
     {"A", "B", "C", "D"},
     {{"A", "B", "a", 1, 1, 500000}, {"C", "D", "a", 1, 1, 499998}},
     "A*1 B*1 C*1 D*1"},
    {"a steep edge beside a chain",
     {"A", "B", "C", "D", "E"},
     {{"A", "B", "a", 1, 999999}, {"C", "D", "a"}, {"D", "E", "a"}},
     "The edge @1 from actor \"A\", connector \"sum\" to actor \"B\", connector \"a\" (production 1, "
     "consumption 999999, delay 0) makes one period of the program fire its units more than 1000000 times; choose "
     "smaller rates."},
    {"a long delay beside a short one",
     {"A", "B", "C", "D"},
     {{"A", "B", "a", 1, 1, 500000}, {"C", "D", "a", 1, 1, 499999}},
     "The edge @1 from actor \"A\", connector \"sum\" to actor \"B\", connector \"a\" (production 1, "
     "consumption 1, delay 500000) makes one period of the program carry more than 1000000 tokens on its edges; "
     "choose smaller rates or delays."},
    {"cycle without delay", {"A", "B"}, {{"A", "B", "a"}, {"B", "A", "a"}}, inconsistent},
    {"cycle with delay", {"A", "B"}, {{"A", "B", "a"}, {"B", "A", "a", 1, 1, 1}}, "A*1 B*1"},
    {"cycle with too little delay", {"A", "B"}, {{"A", "B", "a", 2, 1}, {"B", "A", "a", 1, 2, 1}}, inconsistent},
    {"balance broken", {"A", "B", "C"}, {{"A", "B", "a"}, {"A", "C", "a"}, {"B", "C", "b", 2, 1}}, inconsistent},
    {"two components",
     {"A", "B", "C", "D"},
     {{"A", "B", "a", 1, 2}, {"C", "D", "a", 1, 3}},
     "A*2 C*3 B*1 D*1"},
    {"self-loop before the edge", {"A", "B"}, {{"A", "A", "a", 1, 1, 1}, {"A", "B", "a", 1, 2}}, "A*1 A*1 B*1"},
    // B, queued on the first of the two tokens it takes, waits for A's second firing.
    {"self-loop after the edge", {"A", "B"}, {{"A", "B", "a", 1, 2}, {"A", "A", "a", 1, 1, 1}}, "A*1 A*1 B*1"},
    {"self-loop without delay", {"A"}, {{"A", "A", "a"}}, inconsistent},
    {"twice queued with count 0",
     {"B", "A", "D"},
     {{"B", "A", "a", 2, 1}, {"A", "A", "b", 1, 1, 1}, {"A", "D", "a"}},
     "B*1 A*1 A*1 D*2 D*0"},
    {"delay lets the target fire first", {"B", "A"}, {{"A", "B", "a", 1, 1, 1}}, "B*1 A*1"},
    {"fan-out and join",
     {"S", "L", "R", "J"},
     {{"S", "L", "a"}, {"S", "R", "a"}, {"L", "J", "a"}, {"R", "J", "b"}},
     "S*1 L*1 R*1 J*1"},
    {"multi-rate chain", {"A", "B", "C"}, {{"A", "B", "a", 3, 2}, {"B", "C", "a", 1, 3}}, "A*2 B*3 C*1"},
    // The order of adding units and edges: the order of a schedule follows it, and a unit may be
    // queued on part of the tokens a firing takes (rounding up) as long as the rest comes before it
    // leaves the queue.
    {"chain", {"A", "B", "C"}, {{"A", "B", "a"}, {"B", "C", "a"}}, "A*1 B*1 C*1"},
    {"chain, edges added backwards", {"A", "B", "C"}, {{"B", "C", "a"}, {"A", "B", "a"}}, "A*1 B*1 C*1"},
    {"chain, middle unit first", {"B", "A", "C"}, {{"A", "B", "a"}, {"B", "C", "a"}}, "A*1 B*1 C*1"},
    {"consumption 3", {"A", "B"}, {{"A", "B", "a", 1, 3}}, "A*3 B*1"},
    {"consumer first, consumption 3", {"B", "A"}, {{"A", "B", "a", 1, 3}}, "A*3 B*1"},
    {"production 2 with a delay", {"A", "B"}, {{"A", "B", "a", 2, 1, 1}}, "A*1 B*2 B*0"},
    {"consumer first, production 2 with a delay", {"B", "A"}, {{"A", "B", "a", 2, 1, 1}}, "B*1 A*1 B*1"},
    {"consumption 2 with a delay", {"A", "B"}, {{"A", "B", "a", 1, 2, 1}}, "A*2 B*1"},
    {"consumption 3 with two delays", {"A", "B"}, {{"A", "B", "a", 1, 3, 2}}, "A*3 B*1"},
    {"consumer first, consumption 2 with two delays", {"B", "A"}, {{"A", "B", "a", 1, 2, 2}}, "B*1 A*2"},
    // C is queued on one token of two before X, and the second comes before it leaves the queue.
    {"part of the tokens, the rest in time", {"A", "C", "X"}, {{"A", "C", "a", 1, 2, 1}}, "A*2 C*1 X*1"},
    {"cycle with delay, target first", {"B", "A"}, {{"A", "B", "a"}, {"B", "A", "a", 1, 1, 1}}, "A*1 B*1"},
    {"cycle with delay added first", {"A", "B"}, {{"B", "A", "a", 1, 1, 1}, {"A", "B", "a"}}, "A*1 B*1"},
    {"multi-rate cycle with delays",
     {"A", "B"},
     {{"A", "B", "a", 1, 2, 1}, {"B", "A", "a", 2, 1, 1}},
     "A*1 B*1 A*1"},
    {"twice queued, units reordered",
     {"A", "B", "D"},
     {{"B", "A", "a", 2, 1}, {"A", "A", "b", 1, 1, 1}, {"A", "D", "a"}},
     "B*1 A*1 A*1 D*2 D*0"},
    {"twice queued, units reversed",
     {"D", "B", "A"},
     {{"B", "A", "a", 2, 1}, {"A", "A", "b", 1, 1, 1}, {"A", "D", "a"}},
     "B*1 A*1 A*1 D*2 D*0"},
    {"twice queued, edges reversed",
     {"B", "A", "D"},
     {{"A", "D", "a"}, {"A", "A", "b", 1, 1, 1}, {"B", "A", "a", 2, 1}},
     "B*1 A*1 D*1 A*1 D*1"},
    {"two components, second first", {"C", "D", "A", "B"}, {{"C", "D", "a", 1, 3}, {"A", "B", "a", 1, 2}},
     "C*3 A*2 D*1 B*1"},
    {"consumer first, self-loop before the edge", {"B", "A"}, {{"A", "A", "a", 1, 1, 1}, {"A", "B", "a", 1, 2}},
     "A*1 A*1 B*1"},
    // A unit queued on part of the tokens that leaves the queue before the rest: the graph has a
    // schedule all the same, in which no unit waits for tokens still to come.
    {"consumer first, consumption 2 with a delay", {"B", "A"}, {{"A", "B", "a", 1, 2, 1}}, "A*2 B*1"},
    {"consumer first, consumption 3 with two delays", {"B", "A"}, {{"A", "B", "a", 1, 3, 2}}, "A*3 B*1"},
    {"consumers first along a chain with a delay",
     {"C", "B", "A"},
     {{"A", "B", "a", 1, 2, 1}, {"B", "C", "a"}},
     "A*2 B*1 C*1"},
    {"target first, multi-rate cycle with delays",
     {"B", "A"},
     {{"A", "B", "a", 1, 2, 1}, {"B", "A", "a", 2, 1, 1}},
     "A*1 B*1 A*1"},
    {"consumer first, self-loop after the edge", {"B", "A"}, {{"A", "B", "a", 1, 2}, {"A", "A", "a", 1, 1, 1}},
     "A*1 A*1 B*1"},
    {"two components, one waiting for a token", {"B", "A", "C", "D"}, {{"A", "B", "a", 1, 2, 1}, {"C", "D", "a"}},
     "A*2 C*1 B*1 D*1"},
    // Without a schedule, in either order: B needs two tokens, and A a token from B before the second.
    {"multi-rate cycle with one delay", {"A", "B"}, {{"A", "B", "a", 1, 2, 1}, {"B", "A", "a", 2, 1}}, inconsistent},
    {"target first, multi-rate cycle with one delay",
     {"B", "A"},
     {{"A", "B", "a", 1, 2, 1}, {"B", "A", "a", 2, 1}},
     inconsistent},
    {"repetition counts beyond 32 bits",
     {"A", "B", "C"},
     {{"A", "B", "a", 4000000000u, 3}, {"B", "C", "a", 4000000000u, 3}},
     "The edge @1 from actor \"A\", connector \"sum\" to actor \"B\", connector \"a\" (production 4000000000, "
     "consumption 3, delay 0) makes one period of the program fire its units more than 1000000 times; choose "
     "smaller rates."},
};

TEST_F(ScheduleTest, SchedulesOfSmallGraphs) {
    for (const GraphCase& graphCase : graphCases) {
        SCOPED_TRACE(graphCase.name);
        build(graphCase.units, graphCase.edges);
        std::string expected = graphCase.expected;
        // "@n" stands for the id of the n-th edge.
        const auto at = expected.find('@');
        if (at != std::string::npos)
            expected.replace(at, 2, ids.at(expected[at + 1] - '1').toString());
        EXPECT_EQ(scheduleText(), expected);
        // The program holds the same schedule, and the walk that sizes its ports (which runs and code
        // generation take up) finds the tokens of every firing on its inputs, and the delays back on the
        // edges at the period's end.
        program->updateProgram();
        if (expected.rfind("The ", 0) == 0) {
            EXPECT_EQ(program->scheduleFailure(), expected);
        } else {
            EXPECT_EQ(text(program->getSchedule()), expected);
            EXPECT_EQ(program->scheduleFailure(), "");
        }
        for (const auto& [name, actor] : units)
            graph->removeActor(actor);
        units.clear();
        ids.clear();
    }
}

TEST_F(ScheduleTest, EmptyGraphHasNoScheduleAndCountersStopAtZero) {
    EXPECT_EQ(SDFValidScheduler().schedule(graph), nullptr);

    const auto node = SDFScheduleNode::create(unit("A", "Orvek GmbH Sum"), 2);
    EXPECT_EQ(node->getParentProgram(), program.get());
    node->resetCounter();
    node->decrementCounter();
    node->decrementCounter();
    EXPECT_EQ(node->getCounter(), 0u);
    EXPECT_EQ(messageOf<lumgen::NegativeScheduleCounter>([&] { node->decrementCounter(); }),
              "A counter in a simulated run of the schedule has become negative.");
}

TEST_F(ScheduleTest, RatesOfZeroAreRefusedNamingTheEdge) {
    build({"A", "B"}, {{"A", "B", "a"}});
    const SDFGraph::Edge edge = graph->getEdge(ids[0]);
    const std::string expected = "The edge " + ids[0].toString() +
                                 " from actor \"A\", connector \"sum\" to actor \"B\", connector \"a\" has a "
                                 "consumption rate of 0; rates must be at least 1.";
    EXPECT_EQ(messageOf<lumgen::SDFInvalidEdgeRate>([&] { graph->setConsumption(edge, 0); }), expected);
    EXPECT_EQ(graph->getConsumption(edge), 1u);
    EXPECT_EQ(scheduleText(), "A*1 B*1");
}

TEST_F(ScheduleTest, PortAllocationGivesEveryOutputOnePortHoldingItsCurrentValue) {
    build({"A", "B", "C"}, {{"A", "B", "a", 2, 1}, {"A", "C", "a", 2, 1}});
    units.at("A")->getOutConnector("sum")->write(Variant(1.5f));
    program->updateProgram();
    const auto mapping = PortMappingSession::create();
    lumgen::sdf::gen::PortAllocationGenerator allocation(mapping, 0);
    program->acceptGenerator(allocation);
    const auto port = mapping->getPort(ids[0]);
    ASSERT_TRUE(port);
    EXPECT_EQ(mapping->getPort(ids[1]), port);
    EXPECT_EQ(port->getBufferSize(), 2);
    EXPECT_EQ(port->getType(), units.at("A")->getOutConnector("sum")->getType());
    EXPECT_FLOAT_EQ(port->value.toFloat(), 1.5f);
}

// ---- delay advice ----

class DelayTest : public ScheduleTest {
protected:
    std::uint32_t delayFor(const std::string& from, const std::string& to) {
        const auto& source = units.at(from);
        const auto& target = units.at(to);
        return graph->determineDelay(source, target, source->getOutConnector("sum"), target->getInConnector("a"));
    }
    std::vector<SDFGraph::EdgeId> unneeded() {
        std::vector<SDFGraph::Edge> edges;
        graph->unneededDelay(edges);
        std::vector<SDFGraph::EdgeId> result;
        for (SDFGraph::Edge edge : edges)
            result.push_back(graph->getEdgeId(edge));
        return result;
    }
};

TEST_F(DelayTest, DetermineDelayAsksForOneWhereACircuitWouldHaveNone) {
    build({"A", "B", "C", "D"}, {});
    EXPECT_EQ(delayFor("A", "B"), 0u) << "no edges";
    EXPECT_EQ(delayFor("A", "A"), 1u) << "a unit to itself";
    EXPECT_TRUE(unneeded().empty());

    build({}, {{"A", "B", "a"}});
    EXPECT_EQ(delayFor("A", "B"), 0u) << "a chain";
    build({}, {{"B", "A", "a"}});
    EXPECT_EQ(delayFor("A", "B"), 1u) << "A <-> B without delay";
    graph->setDelay(graph->getEdge(ids[1]), 1);
    EXPECT_EQ(delayFor("A", "B"), 0u) << "B -> A carries a delay";
    graph->setDelay(graph->getEdge(ids[1]), 0);

    build({}, {{"B", "C", "a"}, {"C", "A", "b"}});
    EXPECT_EQ(delayFor("A", "C"), 1u) << "A -> B -> C -> A";
    EXPECT_EQ(delayFor("C", "A"), 1u);
    EXPECT_EQ(delayFor("A", "D"), 0u) << "D lies on no cycle with A";
    EXPECT_EQ(delayFor("D", "A"), 0u);

    const auto stranger = lumgen::test::addProgram(*project, "other");
    const auto outside = lumgen::test::place(*stranger, *instance, variant("Outside", "Orvek GmbH Sum"), "outside");
    EXPECT_EQ(messageOf<lumgen::ActorNotRegistered>([&] {
                  graph->determineDelay(outside, units.at("A"), nullptr, nullptr);
              }),
              "The actor \"outside\" has not been registered!");
}

TEST_F(DelayTest, TheFirstOfParallelEdgesCountsForItsPair) {
    build({"A", "B"}, {{"A", "B", "a", 1, 1, 1}, {"A", "B", "b"}, {"B", "A", "a"}});
    EXPECT_EQ(delayFor("A", "B"), 0u);
    graph->setDelay(graph->getEdge(ids[0]), 0);
    EXPECT_EQ(delayFor("A", "B"), 1u);
}

TEST_F(DelayTest, DetermineDelayNeedsBothUnitsOnOneCircuit) {
    // Two cycles through X only: A and B share no elementary circuit.
    build({"A", "X", "B"}, {{"A", "X", "a"}, {"X", "A", "a"}, {"B", "X", "b"}, {"X", "B", "a"}});
    EXPECT_EQ(delayFor("A", "B"), 0u);
    EXPECT_EQ(delayFor("A", "X"), 1u);
}

TEST_F(DelayTest, UnneededDelaysAreThoseOnNoCycleInEdgeOrder) {
    build({"A", "B", "C", "D"}, {{"C", "D", "a", 1, 1, 2},
                                 {"A", "B", "a", 1, 1, 1},
                                 {"B", "A", "a", 1, 1, 0},
                                 {"C", "C", "b", 1, 1, 1},
                                 {"B", "C", "a", 1, 1, 3}});
    EXPECT_EQ(unneeded(), (std::vector<SDFGraph::EdgeId>{ids[0], ids[4]}));
    // Closing a cycle through C -> D makes both delays needed.
    build({}, {{"D", "A", "b"}});
    EXPECT_TRUE(unneeded().empty());
}

} // namespace
