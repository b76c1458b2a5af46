// The diagram's undo commands: adding and removing units, texts and nets, moving, resizing and setting
// item data and properties, each redone, undone and redone again against the model and, where the
// engine program changes, against the engine's writer output.

#include "ProjectFixture.h"

#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/model/actions/ItemActions.h>
#include <editor/sdf/model/actions/NetActions.h>

#include <gtest/gtest.h>

using editor_test::ChangeRecorder;
using editor_test::commandTexts;
using editor_test::ProjectFixture;
using orvek::core::variant::Variant;
using namespace wirebench::sdf::model;

namespace {

// Every command is tested on the first program's diagram. graph() reads the engine's SDF graph, so
// tests can check vertices, edges and rates after each step.
class DiagramCommandTest : public ProjectFixture {
protected:
    Model& model() const { return *diagram(); }
    const lumgen::sdf::SDFGraph& graph() const { return *firstProgram()->getSDFGraph(); }
};

} // namespace

TEST_F(DiagramCommandTest, AMoveSnapsToTheGridAndItsTextShowsThePositionAskedFor) {
    const auto unit = createUnit(model(), "Count", QPointF(60, 60));
    // Each pair is an asked and an expected position. The cases fit a grid of 6 with halves
    // rounded away from zero: 9/6 = 1.5 gives 2, so 12; -3/6 = -0.5 gives -1, so -6; 2.9/6 ≈ 0.48
    // gives 0.
    const std::vector<std::pair<QPointF, QPointF>> cases = {
        {{9, -9}, {12, -12}}, {{8.6, 2.9}, {6, 0}}, {{3, -3}, {6, -6}}, {{2.5, 0.4}, {0, 0}}};
    for (const auto& [asked, snapped] : cases) {
        // The stack is cleared so that text(0) is always this iteration's move.
        stack().clear();
        const QPointF before = unit->data(PositionRole).toPointF();
        model().push(new actions::Move(&model(), unit, asked, false));
        EXPECT_EQ(unit->data(PositionRole).toPointF(), snapped);
        // The command text quotes the asked position, not the snapped one.
        EXPECT_EQ(stack().text(0), QStringLiteral("Move \"%1\" to (%2, %3) in \"Step1\".")
                                       .arg(unit->data(NameRole).toString())
                                       .arg(asked.x())
                                       .arg(asked.y()));
        stack().undo();
        EXPECT_EQ(unit->data(PositionRole).toPointF(), before);
        stack().redo();
        EXPECT_EQ(unit->data(PositionRole).toPointF(), snapped);
    }
    // After the last case the text still holds the unsnapped 2.5 and 0.4, while the item sits at
    // (0, 0).
    EXPECT_EQ(stack().text(0), QStringLiteral("Move \"Count (1)\" to (2.5, 0.4) in \"Step1\"."));
}

TEST_F(DiagramCommandTest, MergeableMovesMergeIntoOneStepAndResizesNever) {
    const auto unit = createUnit(model(), "Count", QPointF(60, 60));
    // Two mergeable moves become one step. Undo then returns to (60, 60), the position before the
    // first of them.
    stack().push(new actions::Move(&model(), unit, QPointF(120, 60), true));
    stack().push(new actions::Move(&model(), unit, QPointF(180, 60), true));
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(unit->data(PositionRole).toPointF(), QPointF(180, 60));
    stack().undo();
    EXPECT_EQ(unit->data(PositionRole).toPointF(), QPointF(60, 60));
    stack().redo();
    // A move that is not mergeable is a step of its own.
    stack().push(new actions::Move(&model(), unit, QPointF(0, 0), false));
    EXPECT_EQ(stack().count(), 2);

    stack().clear();
    ChangeRecorder changes(model());
    // Each resize announces SizeRole and then PositionRole, which the recorder lists in order.
    stack().push(new actions::Resize(&model(), unit, QSize(60, 30), QPointF(30, 30)));
    stack().push(new actions::Resize(&model(), unit, QSize(90, 30), QPointF(30, 30)));
    // Resizes never merge, even when they follow each other on the same item.
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(stack().text(0), QStringLiteral("Resize \"Count (1)\" to (60, 30) in \"Step1\"."));
    EXPECT_EQ(changes.of(unit->index()), (std::vector<DataRole>{SizeRole, PositionRole, SizeRole, PositionRole}));
    stack().undo();
    // Two undos return to the state after the non-mergeable move: position (0, 0) and no size,
    // because the unit never had a size set.
    stack().undo();
    EXPECT_EQ(unit->data(PositionRole).toPointF(), QPointF(0, 0));
    EXPECT_FALSE(unit->data(SizeRole).toSize().isValid());
    // Undo also applies size before position, so PositionRole is the last role announced.
    EXPECT_EQ(changes.of(unit->index()).back(), PositionRole);
}

TEST_F(DiagramCommandTest, AddingAUnitTheModelHoldsChangesNothingAndUndoAndRedoKeepTheItem) {
    const std::string empty = engineXml();
    const auto unit = createUnit(model(), "Scale");
    const std::string withUnit = engineXml();
    // createUnit already put the unit into the model and the engine, so this push leaves the
    // writer output unchanged.
    model().push(new actions::AddActor(&model(), unit));
    EXPECT_EQ(engineXml(), withUnit);
    EXPECT_EQ(stack().text(0), QStringLiteral("Add unit \"Scale (1)\" to \"Step1\"."));
    stack().undo();
    EXPECT_EQ(engineXml(), empty);
    // Undo removes the item from the model as well as from the engine.
    EXPECT_FALSE(model().item(unit->index()));
    stack().redo();
    // Redo brings back the same item pointer, not a copy.
    EXPECT_EQ(model().item(unit->index()), unit);
    EXPECT_EQ(engineXml(), withUnit);
}

TEST_F(DiagramCommandTest, RemovingAUnitTakesItsNetsAlongAndUndoPutsTheSameEdgesBack) {
    const auto scale = createUnit(model(), "Scale");
    const auto count = createUnit(model(), "Count", QPointF(120, 60));
    const auto net = model().connect(output(*scale, "out"), input(*count, "in"));
    ASSERT_TRUE(net);
    const std::string connected = engineXml();

    // The scene removes a unit's nets first, then the unit, in one macro.
    model().beginUndoMacro(QStringLiteral("Remove function block"));
    model().push(new actions::RemoveNet(&model(), net));
    model().push(new actions::RemoveActor(&model(), count));
    model().endUndoMacro(true);
    // Only Scale's vertex remains, with no edges.
    EXPECT_EQ(graph().getGraph().numVertices(), 1u);
    EXPECT_EQ(graph().getGraph().numEdges(), 0u);
    // The macro holds four child commands although only two were pushed. Child 1 is the net
    // removal and child 2 the unit removal.
    ASSERT_EQ(stack().command(0)->childCount(), 4);
    EXPECT_EQ(stack().command(0)->child(1)->text(), QStringLiteral("Remove net from \"Step1\"."));
    EXPECT_EQ(stack().command(0)->child(2)->text(), QStringLiteral("Remove \"Count (1)\" from \"Step1\"."));
    stack().undo();
    EXPECT_EQ(engineXml(), connected);
    EXPECT_EQ(model().item(net->index()), net);
    stack().redo();
    // A second redo and undo must again reproduce the same output, so restoring can be repeated.
    stack().undo();
    EXPECT_EQ(engineXml(), connected);
}

TEST_F(DiagramCommandTest, UndoingARemovedNetRestoresItsRatesAndDelays) {
    const auto a = createUnit(model(), "Count");
    const auto b = createUnit(model(), "Count", QPointF(120, 60));
    const auto forward = model().connect(output(*a, "out"), input(*b, "in"));
    const auto back = model().connect(output(*b, "out"), input(*a, "in"));
    ASSERT_TRUE(forward && back);
    auto& editable = *firstProgram()->getSDFGraph();
    // The edge is identified by the back net at A's input. That id is reused to check the restored
    // edge.
    const auto backEdge = back->edgeId(input(*a, "in").get());
    // These values are set on the engine graph directly, outside the undo stack, so only
    // RemoveNet's undo can bring them back.
    editable.setDelay(editable.getEdge(backEdge), 1);
    editable.setProduction(editable.getEdge(backEdge), 2);
    editable.setConsumption(editable.getEdge(backEdge), 3);
    const std::string before = engineXml();

    model().push(new actions::RemoveNet(&model(), back));
    EXPECT_EQ(graph().getGraph().numEdges(), 1u);
    stack().undo();
    // The writer output matches byte for byte, and the delay and rates come back under the same
    // edge id.
    EXPECT_EQ(engineXml(), before);
    EXPECT_EQ(graph().getDelay(graph().getEdge(backEdge)), 1u);
    EXPECT_EQ(graph().getProduction(graph().getEdge(backEdge)), 2u);
    EXPECT_EQ(graph().getConsumption(graph().getEdge(backEdge)), 3u);

    // Without the cycle the delay is no longer needed: RemoveDelay clears it, undo gives it back.
    model().push(new actions::RemoveNet(&model(), forward));
    // The undone RemoveNet of back was discarded when forward's removal was pushed. Forward's
    // removal is therefore index 0 and this command index 1.
    model().push(new actions::RemoveDelay(&model()));
    EXPECT_EQ(stack().text(1), QStringLiteral("Remove delay from \"Step1\"."));
    // The back edge is present again, and RemoveDelay set its delay to 0.
    EXPECT_EQ(graph().getDelay(graph().getEdge(backEdge)), 0u);
    stack().undo();
    EXPECT_EQ(graph().getDelay(graph().getEdge(backEdge)), 1u);
    // The second undo re-adds the forward net.
    stack().undo();
    // The net comes back under its edge id (the engine lists a re-added edge last).
    const auto forwardEdge = forward->edgeId(input(*b, "in").get());
    EXPECT_EQ(graph().getGraph().numEdges(), 2u);
    // The restored edge keeps its source: A's "out" connector.
    EXPECT_EQ(graph().getEdgeOutConnector(graph().getEdge(forwardEdge)), output(*a, "out")->connector());
    EXPECT_EQ(model().item(forward->index()), forward);
}

TEST_F(DiagramCommandTest, AddTextMakesItsItemOnceAndKeepsItThroughUndoAndRedo) {
    // The text is placed at (10, 10) but lands at (12, 12): 10/6 ≈ 1.67 rounds to 2 on the grid.
    model().push(new actions::AddText(&model(), QStringLiteral("Note"), QPointF(10, 10)));
    EXPECT_EQ(stack().text(0), QStringLiteral("Add text \"Note\" to \"Step1\"."));
    ASSERT_EQ(model().textsItem()->children().size(), 1);
    // The pointer is kept so that redo can be checked to reinsert this very item.
    const ItemPtr text = model().textsItem()->child(0);
    EXPECT_EQ(text->data(PositionRole).toPointF(), QPointF(12, 12));
    stack().undo();
    EXPECT_TRUE(model().textsItem()->children().isEmpty());
    stack().redo();
    EXPECT_EQ(model().textsItem()->child(0), text);
    EXPECT_EQ(model().item(text->index()), text);

    model().push(new actions::SetData(&model(), text, QStringLiteral("Edited"), TextRole,
                                      QStringLiteral("Change text from \"Note\" to \"Edited\".")));
    model().push(new actions::RemoveText(&model(), text));
    // The remove text quotes the current text, "Edited", not the one the item was created with.
    EXPECT_EQ(stack().text(2), QStringLiteral("Remove text \"Edited\" from \"Step1\"."));
    // The first undo re-adds the text and the second reverts the edit, leaving "Note" on the same
    // item.
    stack().undo();
    stack().undo();
    EXPECT_EQ(text->data(TextRole).toString(), QStringLiteral("Note"));
    EXPECT_EQ(model().item(text->index()), text);
}

TEST_F(DiagramCommandTest, SetDataReadsTheOldValueAtItsFirstRedoUnlessItWasGiven) {
    const auto unit = createUnit(model(), "Count");
    auto* rename = new actions::SetData(&model(), unit, QStringLiteral("Ticker"), NameRole,
                                        QStringLiteral("Rename function block \"Count (1)\" to \"Ticker\""));
    EXPECT_EQ(rename->id(), 31);
    // Renamed before the command runs: the old value is the name at the first redo.
    model().setData(unit->index(), QStringLiteral("Between"), NameRole);
    model().push(rename);
    EXPECT_EQ(unit->data(NameRole).toString(), QStringLiteral("Ticker"));
    stack().undo();
    // Undo gives "Between", the value at the first redo, not the name at construction.
    EXPECT_EQ(unit->data(NameRole).toString(), QStringLiteral("Between"));

    // Here the old value false is given explicitly, so undo restores it instead of reading the
    // item.
    model().push(new actions::SetData(&model(), unit, true, false, NameShownRole, QString()));
    EXPECT_TRUE(unit->data(NameShownRole).toBool());
    stack().undo();
    EXPECT_FALSE(unit->data(NameShownRole).toBool());
    // An index without an item still announces the role.
    ChangeRecorder changes(model());
    // An invalid index has no item, yet setData still records one change for the role.
    model().setData(ModelIndex(), 1, NameShownRole);
    EXPECT_EQ(changes.changes.size(), 1u);
}

TEST_F(DiagramCommandTest, SetPropertyUndoGivesBackTheValueOfTheLastRedo) {
    const auto count = createUnit(model(), "Count");
    const auto in = input(*count, "in");
    // Undo yields true, so the property was true before this command.
    model().push(new actions::SetProperty(&model(), in, "debug", Variant(false)));
    EXPECT_EQ(stack().text(0), QStringLiteral("Set property \"debug\" of \"in\" to \"false\" in \"Step1\"."));
    EXPECT_FALSE(in->property("debug").toBool());
    stack().undo();
    EXPECT_TRUE(in->property("debug").toBool());
    // Changing the connector behind the command's back means the next redo reads false as the old
    // value. Undo then gives false, not the original true.
    in->connector()->setProperty("debug", Variant(false));
    stack().redo();
    stack().undo();
    EXPECT_FALSE(in->property("debug").toBool());
}
