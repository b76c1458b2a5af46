// The data-flow graph: vertices in insertion order, the name index, edges with their ids and
// rates, type negotiation, the exact exceptions, and the notifications 19 to 22.

#include <units/UnitTestSupport.h>

#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/gen/SDFVisitor.h>

namespace {

using lumgen::sdf::Actor;
using lumgen::sdf::SDFGraph;
using lumgen::test::messageOf;
using lumgen::test::Recorder;
using orvek::core::variant::Variant;
using util::XmlString;
namespace roles = lumgen::observer;

// Looks up a registered type by its XML name and returns its id through getId(false). The expected
// exception texts are built from this, so they follow whatever id the registry gave the type
// instead of a fixed number.
lumgen::model::TypeId typeId(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name))->getId(false);
}

// Maps each vertex of the underlying graph, in the graph's own iteration order, to its actor.
// Tests compare this list with the order in which units were added, removed and reinserted.
std::vector<std::shared_ptr<Actor>> vertexOrder(const SDFGraph& graph) {
    std::vector<std::shared_ptr<Actor>> actors;
    for (SDFGraph::Vertex vertex : graph.getGraph().vertices())
        actors.push_back(graph.getActor(vertex));
    return actors;
}

// Registers one recorder on the fixture's graph, so each test can check the exact sequence of
// roles, sources and payloads that the graph sends.
class GraphTest : public lumgen::test::UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        // Runs after the base set-up, which provides the graph. Notifications sent before this
        // point are not recorded, so each test's list starts with its own units.
        graph->registerObserver(&onGraph);
    }

    // Holds every graph notification in arrival order. Tests clear its received list between
    // phases, so that each check sees only the calls caused by the steps just before it.
    Recorder onGraph;
};

// Removing b and then adding d puts d at the end of the vertex order, not in b's old slot. The
// running index is not reused either: a < b < d.
TEST_F(GraphTest, VerticesKeepTheirOrderAndRunningNumbers) {
    EXPECT_TRUE(graph->isEmpty());
    EXPECT_FALSE(graph->getActorByName("a"));
    const auto a = unit("a", "Orvek GmbH Sum");
    const auto b = unit("b", "Orvek GmbH Sum");
    const auto c = unit("c", "Orvek GmbH Sum");
    // Read while b is still registered, because getVertex(b) throws once b has been removed.
    const auto indexOfB = graph->getGraph()[graph->getVertex(b)].index;
    graph->removeActor(b);
    const auto d = unit("d", "Orvek GmbH Sum");
    EXPECT_EQ(vertexOrder(*graph), (std::vector<std::shared_ptr<Actor>>{a, c, d}));
    EXPECT_GT(graph->getGraph()[graph->getVertex(d)].index, indexOfB);
    EXPECT_GT(indexOfB, graph->getGraph()[graph->getVertex(a)].index);
    // After removal, both lookup and a second removal of b report the same ActorNotRegistered
    // text, naming the actor.
    EXPECT_EQ(messageOf<lumgen::ActorNotRegistered>([&] { graph->getVertex(b); }),
              "The actor \"b\" has not been registered!");
    EXPECT_EQ(messageOf<lumgen::ActorNotRegistered>([&] { graph->removeActor(b); }),
              "The actor \"b\" has not been registered!");
}

// Both global-variable readers are placed with an empty name and read "speed". The name stays free
// for each of them, and no unit is found by it, so these units stay out of the name index.
TEST_F(GraphTest, TheNameIndexLeavesOutSpecialTypesEmptyNamesAndFixedNames) {
    project->addGlobalVariable("speed", lumgen::model::TypeRegistry::singleton().getType(XmlString("float")));
    const auto& device = project->variableDevice();
    const auto readerVariant = lumgen::test::boundVariant(*device, *program, "speed reader");
    const auto first = lumgen::test::place(*program, *device, readerVariant, "");
    const auto second = lumgen::test::place(*program, *device, readerVariant, "");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(graph->isUniqueActorName("speed", first));
    EXPECT_TRUE(graph->isUniqueActorName("speed", second));
    EXPECT_FALSE(graph->getActorByName("speed"));

    // Cleared so that the expected roles cover only the unnamed and the fixed unit. Each still
    // sends ActorNameRegistered and then GraphElementAdded, although neither can be found by name
    // afterwards.
    onGraph.received.clear();
    const auto unnamed = unit("", "Orvek GmbH Sum");
    const auto fixed = lumgen::test::place(*program, *instance, variant("Fixed", "Orvek GmbH Sum", false, "x"), "");
    ASSERT_TRUE(unnamed && fixed);
    EXPECT_FALSE(graph->getActorByName(""));
    EXPECT_FALSE(graph->getActorByName("x"));
    EXPECT_EQ(onGraph.roles(), (std::vector<int>{roles::ActorNameRegistered, roles::GraphElementAdded,
                                                 roles::ActorNameRegistered, roles::GraphElementAdded}));

    const auto named = unit("named", "Orvek GmbH Sum");
    EXPECT_TRUE(graph->isUniqueActorName("named", named));
    // "named" now belongs to another unit, so it is not unique for the unnamed one. An unused name
    // is unique for any unit.
    EXPECT_FALSE(graph->isUniqueActorName("named", unnamed));
    EXPECT_TRUE(graph->isUniqueActorName("free", unnamed));
    // A unit with a fixed name leaving the program takes no other unit's entry along.
    const auto alsoX = unit("x", "Orvek GmbH Sum");
    // fixed also carries "x" without an index entry, so its removal must leave alsoX as the unit
    // found under "x".
    graph->removeActor(fixed);
    EXPECT_EQ(graph->getActorByName("x"), alsoX);
}

// Each unit added sends ActorNameRegistered and then GraphElementAdded. The first has the graph as
// its source, and the second carries the actor as payload. Edges carry an EdgeInfo instead.
TEST_F(GraphTest, AddingUnitsAndEdgesIsAnnouncedWithTheirPayloads) {
    Recorder onUnit;
    const auto source = unit("source", "Orvek GmbH Int Source");
    const auto sink = unit("sink", "Orvek GmbH Int Sink");
    // Listens on source itself, for removal only, so it records exactly one call: the unit's own
    // removal at the end of the test.
    source->registerObserver(roles::GraphElementRemoved, &onUnit);
    ASSERT_EQ(onGraph.roles(), (std::vector<int>{roles::ActorNameRegistered, roles::GraphElementAdded,
                                                 roles::ActorNameRegistered, roles::GraphElementAdded}));
    EXPECT_EQ(onGraph.received[0].source, graph.get());
    EXPECT_EQ(*onGraph.received[1].payload.get<std::shared_ptr<Actor>>(), source);
    onGraph.received.clear();

    const auto out = source->getOutConnector("value");
    const auto in = sink->getInConnector("value");
    // Without rate arguments the edge gets production 1, consumption 1 and delay 0. Its id is
    // registered on the out-connector as well.
    const SDFGraph::EdgeId id = graph->addEdge(source, sink, out, in);
    const SDFGraph::Edge edge = graph->getEdge(id);
    EXPECT_EQ(graph->getProduction(edge), 1u);
    EXPECT_EQ(graph->getConsumption(edge), 1u);
    EXPECT_EQ(graph->getDelay(edge), 0u);
    EXPECT_EQ(graph->getEdgeOutConnector(edge), out);
    EXPECT_EQ(graph->getEdgeInConnector(edge), in);
    EXPECT_EQ(*out->getConnectedEdgesBegin(), id);
    ASSERT_EQ(onGraph.roles(), std::vector<int>{roles::GraphElementAdded});
    EXPECT_EQ(*onGraph.received[0].payload.get<SDFGraph::EdgeInfo>(), SDFGraph::EdgeInfo(out, in, id));

    onGraph.received.clear();
    // Changing the rates sends nothing. Only the delay change is announced, as EdgeDelayChanged
    // with the edge id as payload.
    graph->setProduction(edge, 3);
    graph->setConsumption(edge, 2);
    EXPECT_TRUE(onGraph.received.empty());
    graph->setDelay(edge, 4);
    ASSERT_EQ(onGraph.roles(), std::vector<int>{roles::EdgeDelayChanged});
    EXPECT_EQ(*onGraph.received[0].payload.get<SDFGraph::EdgeId>(), id);
    EXPECT_EQ(graph->getProduction(edge), 3u);

    // Removing a unit removes its edges first, each announced, then the unit on itself and the graph.
    const auto other = unit("other", "Orvek GmbH Int Sink");
    const auto third = unit("third", "Orvek GmbH Int Sink");
    // The explicit rates 1, 1, 0 equal the defaults. The ids still differ, since each addEdge
    // without an id draws a new one.
    const auto second = graph->addEdge(source, other, out, other->getInConnector("value"), 1, 1, 0);
    const auto last = graph->addEdge(source, third, out, third->getInConnector("value"));
    EXPECT_NE(second, last);
    onGraph.received.clear();
    // Expected: three GraphElementRemoved for the edges id, second and last, in the order they
    // were added, then one for the actor. Afterwards no edge remains, and sink's in-connector
    // lists none.
    graph->removeActor(source);
    ASSERT_EQ(onGraph.roles(), (std::vector<int>{roles::GraphElementRemoved, roles::GraphElementRemoved,
                                                 roles::GraphElementRemoved, roles::GraphElementRemoved}));
    EXPECT_EQ(onGraph.received[0].payload.get<SDFGraph::EdgeInfo>()->id, id);
    EXPECT_EQ(onGraph.received[1].payload.get<SDFGraph::EdgeInfo>()->id, second);
    EXPECT_EQ(onGraph.received[2].payload.get<SDFGraph::EdgeInfo>()->id, last);
    EXPECT_EQ(*onGraph.received[3].payload.get<std::shared_ptr<Actor>>(), source);
    EXPECT_EQ(onUnit.roles(), std::vector<int>{roles::GraphElementRemoved});
    EXPECT_EQ(graph->getGraph().numEdges(), 0u);
    EXPECT_EQ(in->getNumConnectedEdges(), 0u);
}

// After removeEdge the id is unknown to getEdge and removeEdge alike, with one message. addEdge
// then takes that same id again as its last argument, here with rates 2, 2 and delay 1.
TEST_F(GraphTest, EdgeIdsCanBeRemovedOnceAndGivenAgain) {
    const auto source = unit("source", "Orvek GmbH Int Source");
    const auto sink = unit("sink", "Orvek GmbH Int Sink");
    const auto out = source->getOutConnector("value");
    const auto in = sink->getInConnector("value");
    const auto id = graph->addEdge(source, sink, out, in);
    graph->removeEdge(id);
    const std::string unknown = "The edge you are trying to access has never been registered!";
    EXPECT_EQ(messageOf<lumgen::EdgeNotRegistered>([&] { graph->getEdge(id); }), unknown);
    EXPECT_EQ(messageOf<lumgen::EdgeNotRegistered>([&] { graph->removeEdge(id); }), unknown);
    graph->addEdge(source, sink, out, in, 2, 2, 1, id);
    EXPECT_EQ(graph->getDelay(graph->getEdge(id)), 1u);
    EXPECT_EQ(*in->getConnectedEdgesBegin(), id);
}

// Four edges: a→b on input a, a→c, b→c, and a→b on input b. Each removal is undone by a
// reinsertion at a recorded place, and the vertex order, the edge order and the per-vertex edge
// orders must match the snapshot taken before.
TEST_F(GraphTest, RemovedUnitsAndEdgesGoBackToTheirPlaces) {
    const auto a = unit("a", "Orvek GmbH Sum");
    const auto b = unit("b", "Orvek GmbH Sum");
    const auto c = unit("c", "Orvek GmbH Sum");
    const auto join = [&](const std::shared_ptr<Actor>& from, const std::shared_ptr<Actor>& to, const char* input) {
        return graph->addEdge(from, to, from->getOutConnector("sum"), to->getInConnector(input));
    };
    const std::vector<SDFGraph::EdgeId> ids = {join(a, b, "a"), join(a, c, "a"), join(b, c, "b"), join(a, b, "b")};
    // Maps any edge range to ids, so that orders can be compared across removals, where edge
    // handles may change.
    const auto edgeOrder = [&](const auto& list) {
        std::vector<SDFGraph::EdgeId> order;
        for (SDFGraph::Edge edge : list)
            order.push_back(graph->getEdgeId(edge));
        return order;
    };
    // Snapshot of the four orders that reinsertion must restore: all edges, a's out-edges, b's
    // in-edges and c's in-edges.
    const auto lists = [&] {
        const auto& g = graph->getGraph();
        return std::vector<std::vector<SDFGraph::EdgeId>>{
            edgeOrder(g.edges()), edgeOrder(g.outEdges(graph->getVertex(a))), edgeOrder(g.inEdges(graph->getVertex(b))),
            edgeOrder(g.inEdges(graph->getVertex(c)))};
    };
    const auto before = lists();
    // {1, 1, 0} matches the positions of a→c in the snapshot: second in edges(), second among a's
    // out-edges, and first among c's in-edges.
    EXPECT_EQ(graph->getEdgePlace(ids[1]), (lumgen::sdf::EdgePlace{1, 1, 0}));

    // Every edge, taken out and put back at its place.
    for (const auto& id : ids) {
        const auto place = graph->getEdgePlace(id);
        const auto edge = graph->getEdge(id);
        const auto out = graph->getEdgeOutConnector(edge);
        const auto in = graph->getEdgeInConnector(edge);
        graph->removeEdge(id);
        // Put back with other rates (2, 3) and delay 1 but with the same id and place. The orders
        // still match the snapshot, and the delay check shows that the new values took effect.
        graph->reinsertEdge(out->getActor(), in->getActor(), out, in, 2, 3, 1, id, place);
        EXPECT_EQ(lists(), before);
        EXPECT_EQ(graph->getDelay(graph->getEdge(id)), 1u);
    }

    // A unit in the middle with its edges: the unit first, then its edges in the reverse order of their removal.
    const std::size_t place = graph->getActorPlace(b);
    // b was added second, so its place counts from 0 as 1.
    EXPECT_EQ(place, 1u);
    std::vector<std::pair<SDFGraph::EdgeId, lumgen::sdf::EdgePlace>> removed;
    // The three edges touching b: a→b on input a, b→c, and a→b on input b. Each place is read just
    // before that edge goes, so it describes the graph as it was at that step.
    for (const auto& id : {ids[0], ids[2], ids[3]}) {
        removed.emplace_back(id, graph->getEdgePlace(id));
        graph->removeEdge(id);
    }
    graph->removeActor(b);
    onGraph.received.clear();
    // Reinsertion announces the unit like a new one: ActorNameRegistered and then
    // GraphElementAdded.
    graph->reinsertActor(b, place);
    EXPECT_EQ(onGraph.roles(), (std::vector<int>{roles::ActorNameRegistered, roles::GraphElementAdded}));
    EXPECT_EQ(vertexOrder(*graph), (std::vector<std::shared_ptr<Actor>>{a, b, c}));
    // Walked backwards, so each edge returns to the graph state in which its place was recorded.
    // ids[2] runs b→c into c's input b, ids[0] into b's input a, and ids[3] into b's input b.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        const bool fromB = it->first == ids[2];
        graph->reinsertEdge(fromB ? b : a, fromB ? c : b, (fromB ? b : a)->getOutConnector("sum"),
                            fromB ? c->getInConnector("b") : b->getInConnector(it->first == ids[0] ? "a" : "b"), 2, 3,
                            1, it->first, it->second);
    }
    EXPECT_EQ(lists(), before);
    // Beyond the end: appended. A unit that is not in the graph has no place.
    graph->removeActor(a);
    EXPECT_EQ(messageOf<lumgen::ActorNotRegistered>([&] { graph->getActorPlace(a); }),
              "The actor \"a\" has not been registered!");
    // Only b and c remain, so place 99 lies beyond the end and a is appended after them.
    graph->reinsertActor(a, 99);
    EXPECT_EQ(vertexOrder(*graph), (std::vector<std::shared_ptr<Actor>>{b, c, a}));
}

// Each refused call throws a specific exception with an exact message and leaves edges, connector
// counts and notifications as they were.
TEST_F(GraphTest, RefusedEdgesLeaveTheGraphAndItsConnectorsUnchanged) {
    const auto source = unit("source", "Orvek GmbH Int Source");
    const auto sink = unit("sink", "Orvek GmbH Int Sink");
    const auto text = unit("text", "Orvek GmbH String Sink");
    const auto other = unit("other", "Orvek GmbH Int Sink");
    const auto out = source->getOutConnector("value");
    const auto in = sink->getInConnector("value");
    const auto id = graph->addEdge(source, sink, out, in);
    onGraph.received.clear();

    // in already holds the edge id, so a second edge into it is refused.
    EXPECT_EQ(messageOf<lumgen::SDFInConnectorAlreadyConnected>([&] { graph->addEdge(source, sink, out, in); }),
              "In-connector value of actor sink has already been connected.");
    // The out-connector passed belongs to source, while the actor passed is sink. The call is
    // refused as a type mismatch, and the message names the actor passed for both ends, even
    // though both types read int32.
    EXPECT_EQ(messageOf<lumgen::SDFConnectorTypesDoNotMatch>([&] { graph->addEdge(sink, sink, out, in); }),
              "The types of the output and input connector to be connected do not match:\n"
              "Actor \"sink\", connector \"value\" has type \"int32\" (ID " +
                  typeId("int32").toString() +
                  ")\n"
                  "Actor \"sink\", connector \"value\" has type \"int32\" (ID " +
                  typeId("int32").toString() + ")");
    EXPECT_EQ(messageOf<lumgen::SDFConnectorTypesDoNotMatch>(
                  [&] { graph->addEdge(source, text, out, text->getInConnector("value")); }),
              "The types of the output and input connector to be connected do not match:\n"
              "Actor \"source\", connector \"value\" has type \"int32\" (ID " +
                  typeId("int32").toString() +
                  ")\n"
                  "Actor \"text\", connector \"value\" has type \"string\" (ID " +
                  typeId("string").toString() + ")");
    // int32 to string is not compatible. The free input plays no part in that answer.
    EXPECT_FALSE(graph->isCompatible(source, text, out, text->getInConnector("value")));
    // The types match, but in is already connected, so the pair is not connectable.
    EXPECT_FALSE(graph->isConnectable(source, sink, out, in));

    // Rates of 0 would never balance: refused, naming the edge and its units.
    const auto refused = [&](std::uint32_t production, std::uint32_t consumption) {
        return messageOf<lumgen::SDFInvalidEdgeRate>([&] {
            graph->addEdge(source, other, out, other->getInConnector("value"), production, consumption, 0,
                           SDFGraph::EdgeId::fromValue(900));
        });
    };
    EXPECT_EQ(refused(0, 1), "The edge 900 from actor \"source\", connector \"value\" to actor \"other\", connector "
                             "\"value\" has a production rate of 0; rates must be at least 1.");
    EXPECT_EQ(refused(1, 0), "The edge 900 from actor \"source\", connector \"value\" to actor \"other\", connector "
                             "\"value\" has a consumption rate of 0; rates must be at least 1.");
    const SDFGraph::Edge edge = graph->getEdge(id);
    // Setting a rate of 0 on an existing edge throws the same kind of message, with the edge's
    // real id, and both rates stay at 1.
    EXPECT_EQ(messageOf<lumgen::SDFInvalidEdgeRate>([&] { graph->setConsumption(edge, 0); }),
              "The edge " + id.toString() +
                  " from actor \"source\", connector \"value\" to actor \"sink\", connector \"value\" has a "
                  "consumption rate of 0; rates must be at least 1.");
    EXPECT_FALSE(messageOf<lumgen::SDFInvalidEdgeRate>([&] { graph->setProduction(edge, 0); }).empty());
    EXPECT_EQ(graph->getConsumption(edge), 1u);
    EXPECT_EQ(graph->getProduction(edge), 1u);

    // None of the refused calls sent a notification or added or removed a connection.
    EXPECT_TRUE(onGraph.received.empty());
    EXPECT_EQ(graph->getGraph().numEdges(), 1u);
    EXPECT_EQ(out->getNumConnectedEdges(), 1u);
    EXPECT_EQ(in->getNumConnectedEdges(), 1u);
    EXPECT_EQ(other->getInConnector("value")->getNumConnectedEdges(), 0u);
}

TEST_F(GraphTest, JoiningTemplatesNegotiatesTheirTypes) {
    // A template output (float, allowed float and int32) feeding a plain int32 input turns int32.
    const auto gain = unit("gain", "Orvek GmbH Gain");
    const auto sink = unit("sink", "Orvek GmbH Int Sink");
    graph->addEdge(gain, sink, gain->getOutConnector("out"), sink->getInConnector("value"));
    EXPECT_EQ(gain->getOutConnector("out")->getType()->getXmlId(false), XmlString("int32"));
    // The edge fixed only the output, yet gain's input reads int32 as well, so the chosen type
    // spreads to the unit's other template connector.
    EXPECT_EQ(gain->getInConnector("in")->getType()->getXmlId(false), XmlString("int32"));

    // Two templates sharing only bool, neither standing for it now, both become bool.
    const auto floatOrBool = unit("fb", "Orvek GmbH Float Or Bool");
    const auto intOrBool = unit("ib", "Orvek GmbH Int Or Bool");
    graph->addEdge(floatOrBool, intOrBool, floatOrBool->getOutConnector("out"), intOrBool->getInConnector("in"));
    EXPECT_EQ(floatOrBool->getOutConnector("out")->getType()->getXmlId(false), XmlString("bool"));
    EXPECT_EQ(intOrBool->getInConnector("in")->getType()->getXmlId(false), XmlString("bool"));
}

// The reader's output starts as float, taken from its variable. Joining it to a string sink turns
// the variable itself to string, the reader follows it, and the variable can no longer select a
// type afterwards.
TEST_F(GraphTest, AGlobalVariableUnitNegotiatesThroughItsVariable) {
    project->addGlobalVariable("level", lumgen::model::TypeRegistry::singleton().getType(XmlString("float")));
    const auto variable = project->globalVariableByName("level");
    const auto reader = lumgen::test::place(
        *program, *instance, variant("Any reader", "Orvek GmbH Global Variable Reader", false, "level"), "");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getOutConnector("value")->getType()->getXmlId(false), XmlString("float"));
    const auto text = unit("text", "Orvek GmbH String Sink");
    graph->addEdge(reader, text, reader->getOutConnector("value"), text->getInConnector("value"));
    EXPECT_EQ(variable->getType()->getXmlId(false), XmlString("string"));
    EXPECT_EQ(reader->getOutConnector("value")->getType()->getXmlId(false), XmlString("string"));
    EXPECT_FALSE(variable->canSelectType());
}

// A generator that is not an SDFVisitor makes acceptGenerator throw NoSDFVisitor. getModel returns
// the fixture's program.
TEST_F(GraphTest, TheGraphIsVisitedAsADataFlowItem) {
    struct NotAVisitor : lumutil::gen::Generator {
    } generator;
    EXPECT_EQ(messageOf<lumgen::sdf::gen::NoSDFVisitor>([&] { graph->acceptGenerator(generator); }),
              "Generator is not an SDFVisitor!");
    EXPECT_EQ(graph->getModel(), program.get());
}

} // namespace
