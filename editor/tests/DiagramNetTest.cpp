// The diagram's net and delay commands: AddNet in either order of its connectors, with a type-cast unit where
// the engine refuses the connection and with the parameters of a pasted net, AddDelay with the engine's advice,
// and the model's connection test; every command redone, undone and redone again against the engine's writer
// output and the model's items.

#include "EditorTest.h"
#include "ProjectFixture.h"

#include <editor/sdf/model/actions/NetActions.h>

#include <engine/sdf/Connector.h>

#include <gtest/gtest.h>

using editor_test::commandTexts;
using editor_test::MessageCapture;
using editor_test::ProjectFixture;
using namespace wirebench::sdf::model;

namespace {

// Fixture with direct access to the diagram model, the engine graph of the first program, and
// helpers for finding edges and units.
class DiagramNetTest : public ProjectFixture {
protected:
    Model& model() const { return *diagram(); }
    lumgen::sdf::SDFGraph& graph() const { return *firstProgram()->getSDFGraph(); }
    /// The edge into the input connector.
    lumgen::sdf::SDFGraph::Edge edgeInto(const ItemPtr& input) const {
        // The static_cast requires an input ConnectorItem. The first connected edge is taken, so
        // the input must carry at least one edge.
        const auto& connector = static_cast<ConnectorItem*>(input.get())->connector();
        return graph().getEdge(*connector->getConnectedEdgesBegin());
    }
    /// The model's attached units, in their order.
    std::vector<ItemPtr> units() const {
        // Returns a copy of the units container's children, keeping their order.
        const auto& children = model().unitsItem()->children();
        return std::vector<ItemPtr>(children.begin(), children.end());
    }
};

} // namespace

TEST_F(DiagramNetTest, ANetJoinsTheOutputToTheInputWhicheverComesFirstAndComesBackUnderItsIds) {
    const auto count = createUnit(model(), "Count");
    const auto scale = createUnit(model(), "Scale", QPointF(120, 60));
    const std::string before = engineXml();
    // AddNet gets the connectors in either order and must work out which one is the source.
    for (bool outputFirst : {true, false}) {
        SCOPED_TRACE(outputFirst);
        // Clearing the stack makes text(0) refer to this pass's command.
        stack().clear();
        const ItemPtr out = output(*count, "out");
        const ItemPtr in = input(*scale, "in");
        auto* command = outputFirst ? new actions::AddNet(&model(), out, in) : new actions::AddNet(&model(), in, out);
        // Both orders give the same id, and the text names the output first.
        EXPECT_EQ(command->id(), 22);
        model().push(command);
        EXPECT_EQ(stack().text(0), QStringLiteral("Add net between \"out\" and \"in\" in \"Step1\"."));
        const ItemPtr net = command->item();
        ASSERT_TRUE(net);
        // Compatible types need no cast unit.
        EXPECT_FALSE(command->castUnit());
        // The edge id is recorded so the redo can be checked to restore it.
        const auto edge = graph().getEdgeId(edgeInto(in));
        const std::string connected = engineXml();
        // Undo restores the engine XML and unregisters the net; redo brings back the same net
        // object and the same edge id.
        stack().undo();
        EXPECT_EQ(engineXml(), before);
        EXPECT_FALSE(model().item(net->index()));
        stack().redo();
        EXPECT_EQ(engineXml(), connected);
        EXPECT_EQ(model().item(net->index()), net);
        EXPECT_EQ(graph().getEdgeId(edgeInto(in)), edge);
        // Undoing at the end of each pass lets the next pass start unconnected.
        stack().undo();
    }
    // The model's connection test keeps the order it is given.
    EXPECT_TRUE(model().isCompatible(output(*count, "out"), input(*scale, "in")));
    EXPECT_FALSE(model().isCompatible(input(*scale, "in"), output(*count, "out")));
    // A Label input is not compatible with a Count output, and a container is not a connector at
    // all.
    EXPECT_FALSE(model().isCompatible(output(*count, "out"), input(*createUnit(model(), "Label"), "in")));
    EXPECT_FALSE(model().isCompatible(output(*count, "out"), model().unitsItem()));
}

TEST_F(DiagramNetTest, ARefusedConnectionGetsATypeCastUnitAndOneUndoTakesAllThreeItems) {
    const auto count = createUnit(model(), "Count");
    const auto label = createUnit(model(), "Label", QPointF(240, 60));
    const ItemPtr in = input(*label, "in");
    const std::string before = engineXml();
    // Captures log messages; the direct connection is refused first and logged before the cast is
    // tried.
    MessageCapture messages;
    auto* command = new actions::AddNet(&model(), output(*count, "out"), in);
    model().push(command);
    EXPECT_TRUE(messages.contains(QStringLiteral("AddNet::redo | nil == net"))) << messages.messages().join('\n').toStdString();

    // The command builds three items: a cast unit, a first net from the count to the cast's
    // source, and its item net from the cast's destination to the label.
    const auto cast = command->castUnit();
    ASSERT_TRUE(cast);
    ASSERT_TRUE(command->firstNet());
    ASSERT_TRUE(command->item());
    EXPECT_EQ(cast->data(TypeXmlIdRole).toString(), QStringLiteral("Orvek GmbH Type Cast"));
    // The cast is placed 50 to the left of the input and then snapped to the grid.
    EXPECT_EQ(cast->data(PositionRole).toPointF(), model().snap(in->data(PositionRole).toPointF() - QPointF(50, 0)));
    EXPECT_EQ(toModelIndex(command->firstNet()->data(NetSourceRole)), output(*count, "out")->index());
    EXPECT_EQ(static_cast<NetItem*>(command->firstNet().get())->destinations().value(0), input(*cast, "source").get());
    EXPECT_EQ(toModelIndex(command->item()->data(NetSourceRole)), output(*cast, "destination")->index());
    // The cast's connectors took the types of the connectors joined to them.
    EXPECT_EQ(input(*cast, "source")->data(TypeNameRole).toString(), QStringLiteral("int32"));
    EXPECT_EQ(output(*cast, "destination")->data(TypeNameRole).toString(), QStringLiteral("string"));
    const std::string connected = engineXml();
    // The engine now holds three units and two edges.
    EXPECT_EQ(graph().getGraph().numVertices(), 3u);
    EXPECT_EQ(graph().getGraph().numEdges(), 2u);

    // One undo removes the cast and both nets and restores the XML, leaving only the count and the
    // label.
    stack().undo();
    EXPECT_EQ(engineXml(), before);
    EXPECT_EQ(units(), (std::vector<ItemPtr>{count, label}));
    for (const ItemPtr& item : {ItemPtr(cast), command->firstNet(), command->item()})
        EXPECT_FALSE(model().item(item->index()));
    stack().redo();
    EXPECT_EQ(engineXml(), connected);
    for (const ItemPtr& item : {ItemPtr(cast), command->firstNet(), command->item()})
        EXPECT_EQ(model().item(item->index()), item);
    // A second undo and redo cycle reproduces the same XML.
    stack().undo();
    stack().redo();
    EXPECT_EQ(engineXml(), connected);
}

TEST_F(DiagramNetTest, APastedNetKeepsItsParametersOnTheEdgeIntoTheInputAndTheCastGetsOneOneZero) {
    const auto count = createUnit(model(), "Count");
    const auto label = createUnit(model(), "Label", QPointF(240, 60));
    const auto scale = createUnit(model(), "Scale", QPointF(120, 120));
    // The three extra arguments become the production, consumption and delay of the edge into the
    // input, here with the input given first.
    auto* direct = new actions::AddNet(&model(), input(*scale, "in"), output(*count, "out"), 2, 3, 1);
    model().push(direct);
    EXPECT_EQ(graph().getProduction(edgeInto(input(*scale, "in"))), 2u);
    EXPECT_EQ(graph().getConsumption(edgeInto(input(*scale, "in"))), 3u);
    EXPECT_EQ(graph().getDelay(edgeInto(input(*scale, "in"))), 1u);

    // With a cast, the given parameters go on the edge into the label's input.
    auto* cast = new actions::AddNet(&model(), output(*count, "out"), input(*label, "in"), 4, 5, 2);
    model().push(cast);
    ASSERT_TRUE(cast->castUnit());
    const auto into = edgeInto(input(*label, "in"));
    EXPECT_EQ((std::vector<unsigned>{graph().getProduction(into), graph().getConsumption(into), graph().getDelay(into)}),
              (std::vector<unsigned>{4, 5, 2}));
    // The edge into the cast's source gets 1, 1 and 0 whatever was passed in.
    const auto first = edgeInto(input(*cast->castUnit(), "source"));
    EXPECT_EQ((std::vector<unsigned>{graph().getProduction(first), graph().getConsumption(first), graph().getDelay(first)}),
              (std::vector<unsigned>{1, 1, 0}));
    const std::string both = engineXml();
    // Undoing both nets and redoing them reproduces the XML exactly.
    stack().undo();
    stack().undo();
    stack().redo();
    stack().redo();
    EXPECT_EQ(engineXml(), both);
}

TEST_F(DiagramNetTest, AConnectionThatEvenATypeCastCannotMakeLeavesNothingBehind) {
    const auto count = createUnit(model(), "Count");
    const auto label = createUnit(model(), "Label", QPointF(240, 60));
    const ItemPtr in = input(*label, "in");
    // The input carries a net already: the cast's own net into it is refused too.
    const auto other = createUnit(model(), "Label", QPointF(0, 240));
    // The label's input now carries a net from the other label.
    model().push(new actions::AddNet(&model(), output(*other, "out"), in));
    const std::string before = engineXml();
    const auto itemsBefore = model().data(ModelIndex::null(), AllItemsRole).value<ModelIndexList>();

    MessageCapture messages;
    auto* command = new actions::AddNet(&model(), output(*count, "out"), in);
    model().push(command);
    // The command ends with no net and no cast. Engine XML and item count are unchanged, and the
    // refusal is logged.
    EXPECT_FALSE(command->item());
    EXPECT_FALSE(command->castUnit());
    EXPECT_EQ(engineXml(), before);
    EXPECT_EQ(model().data(ModelIndex::null(), AllItemsRole).value<ModelIndexList>().size(), itemsBefore.size());
    EXPECT_TRUE(messages.contains(QStringLiteral("AddNet::redo | nil == net")));
    // Its undo and redo, and the AddDelay pushed with it, change nothing.
    model().push(new actions::AddDelay(&model(), output(*count, "out"), input(*count, "in")));
    stack().undo();
    stack().undo();
    EXPECT_EQ(engineXml(), before);
    stack().redo();
    EXPECT_EQ(engineXml(), before);
}

TEST_F(DiagramNetTest, ADelayGoesWhereANetClosesACycleAndUndoGivesBackTheOldOne) {
    const auto a = createUnit(model(), "Count");
    const auto b = createUnit(model(), "Count", QPointF(120, 60));
    // Each case gives the connectors in the order passed to both commands, together with the delay
    // expected afterwards.
    const struct {
        ItemPtr from;
        ItemPtr to;
        unsigned delay;
    } cases[] = {
        {output(*a, "out"), input(*b, "in"), 0},  // no cycle yet
        {input(*a, "in"), output(*b, "out"), 1},  // closes a - b - a; the input first
    };
    for (const auto& c : cases) {
        // The macro groups AddNet and AddDelay into one undo step.
        model().beginUndoMacro(QStringLiteral("Add net"));
        model().push(new actions::AddNet(&model(), c.from, c.to));
        auto* delay = new actions::AddDelay(&model(), c.from, c.to);
        EXPECT_EQ(delay->id(), 33);
        model().push(delay);
        model().endUndoMacro(true);
        // DirectionRole 0 marks the input, which picks the destination whichever order the case
        // uses.
        const ItemPtr in = c.to->data(DirectionRole).toInt() == 0 ? c.to : c.from;
        // The first net closes no cycle and gets 0; the second closes a → b → a and gets 1.
        EXPECT_EQ(graph().getDelay(edgeInto(in)), c.delay);
    }
    // Inside the second macro the AddDelay text names the output first, although the input was
    // passed first.
    EXPECT_EQ(stack().command(1)->child(2)->text(), QStringLiteral("Add delay between \"out\" and \"in\" in \"Step1\"."));
    // A delay set by hand before the command comes back with its undo; as it lies on the cycle, the engine
    // advises none.
    const auto back = edgeInto(input(*a, "in"));
    // A hand-set delay of 3 is overwritten with 0, and undo restores the 3.
    graph().setDelay(back, 3);
    model().push(new actions::AddDelay(&model(), output(*b, "out"), input(*a, "in")));
    EXPECT_EQ(graph().getDelay(back), 0u);
    stack().undo();
    EXPECT_EQ(graph().getDelay(back), 3u);
    // A self loop needs a delay as well.
    const auto self = createUnit(model(), "Count", QPointF(0, 180));
    model().push(new actions::AddNet(&model(), output(*self, "out"), input(*self, "in")));
    model().push(new actions::AddDelay(&model(), output(*self, "out"), input(*self, "in")));
    // A unit feeding itself forms a cycle, so the delay is 1.
    EXPECT_EQ(graph().getDelay(edgeInto(input(*self, "in"))), 1u);
}

TEST_F(DiagramNetTest, BehindATypeCastTheDelayGoesOnTheEdgeIntoTheInputWhileTheUnitsAskedAreTheConnectedOnes) {
    const auto count = createUnit(model(), "Count");
    const auto label = createUnit(model(), "Label", QPointF(240, 60));
    // A cast created explicitly as an ordinary unit.
    const auto cast = createUnit(model(), "Type Cast", QPointF(120, 180));
    // label -> cast -> count closes the cycle count -> label once count's output reaches label's input.
    model().push(new actions::AddNet(&model(), output(*label, "out"), input(*cast, "source")));
    model().push(new actions::AddNet(&model(), output(*cast, "destination"), input(*count, "in")));
    // This connection needs a cast of its own, which AddNet inserts.
    auto* net = new actions::AddNet(&model(), output(*count, "out"), input(*label, "in"));
    model().push(net);
    ASSERT_TRUE(net->castUnit());
    // The delay is asked for between the count and the label, but lands on the edge into the
    // label, while the edge into the inserted cast keeps 0.
    model().push(new actions::AddDelay(&model(), output(*count, "out"), input(*label, "in")));
    EXPECT_EQ(graph().getDelay(edgeInto(input(*label, "in"))), 1u);
    EXPECT_EQ(graph().getDelay(edgeInto(input(*net->castUnit(), "source"))), 0u);
    // Undo puts the label's edge back to a delay of 0.
    stack().undo();
    EXPECT_EQ(graph().getDelay(edgeInto(input(*label, "in"))), 0u);
}
