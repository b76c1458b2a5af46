// The connector and state-variable items of a diagram: their names, types, descriptions and values as
// data roles, edits of values, types and properties (undoable where the editor records them), whether
// an input may be edited, and the commands that follow a connector hidden elsewhere.

#include "ProjectFixture.h"

#include <editor/project/actions/GlobalVariableActions.h>
#include <editor/sdf/model/VariableItem.h>

#include <engine/model/Variable.h>
#include <engine/sdf/Connector.h>

#include <common/Threads.h>

#include <QThread>

#include <gtest/gtest.h>

using editor_test::ChangeRecorder;
using editor_test::commandTexts;
using editor_test::ProjectFixture;
using orvek::core::variant::Variant;
using namespace wirebench::sdf::model;

namespace {

// Each test starts with one Scale unit in the fixture's diagram.
class VariableItemTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        scale = createUnit(*diagram(), "Scale");
        ASSERT_TRUE(scale);
    }
    // Looks up the unit's "memory" state variable by name, then the diagram's item at that index,
    // and casts it statically to StateVariableItem.
    std::shared_ptr<StateVariableItem> memory() const {
        return std::static_pointer_cast<StateVariableItem>(
            diagram()->item(scale->stateVariablesByName().value("memory")));
    }

    std::shared_ptr<ActorItem> scale;
};

// Unwraps the engine Variant that value roles carry inside a QVariant.
Variant valueOf(const QVariant& value) { return value.value<Variant>(); }

/// The nets the model holds.
int netCount(const Model& model) { return model.netsItem()->children().size(); }

} // namespace

TEST_F(VariableItemTest, ConnectorsAnswerNameTypeDescriptionAndLayout) {
    const auto in = input(*scale, "in");
    const auto factor = input(*scale, "factor");
    const auto out = output(*scale, "out");
    EXPECT_EQ(in->data(NameRole).toString(), QStringLiteral("in"));
    EXPECT_EQ(in->data(KindRole).toInt(), ConnectorKind);
    // Direction 0 marks an input and 1 an output.
    EXPECT_EQ(in->data(DirectionRole).toInt(), 0);
    EXPECT_EQ(out->data(DirectionRole).toInt(), 1);
    EXPECT_EQ(in->data(TypeNameRole).toString(), QStringLiteral("float"));
    // In the order of the type ids: int32 is listed before float.
    EXPECT_EQ(in->data(TypeNamesRole).toStringList(), (QStringList{"int32", "float"}));
    // The template input "in" may take another type, while "factor" has a fixed one.
    EXPECT_TRUE(in->data(TypeSelectableRole).toBool());
    EXPECT_FALSE(factor->data(TypeSelectableRole).toBool());
    EXPECT_EQ(in->data(DescriptionRole).toString(), QStringLiteral("The value to scale. (float)"));
    EXPECT_EQ(factor->data(DescriptionRole).toString(), QStringLiteral("The factor. (int)"));
    // The side comes from the connector's info, and the two inputs sit on different sides.
    EXPECT_EQ(factor->data(SideRole).toInt(), factor->connector()->getInfo()->side());
    EXPECT_NE(factor->data(SideRole).toInt(), in->data(SideRole).toInt());
    EXPECT_TRUE(in->data(DisplayedRole).toBool());
    EXPECT_EQ(memory()->data(NameRole).toString(), QStringLiteral("memory"));
    EXPECT_EQ(memory()->data(OwnerUnitRole).value<ModelIndex>(), scale->index());

    // ValueTextRole depends on the diagram's display mode: the value by default, the description
    // under ShowToolTips.
    EXPECT_EQ(factor->data(ValueTextRole).toString(), QStringLiteral("1"));
    diagram()->setDisplayMode(Model::ShowToolTips);
    EXPECT_EQ(factor->data(ValueTextRole).toString(), QStringLiteral("The factor. (int)"));
    // Checked after the switch: the state variable still shows its value "0".
    EXPECT_EQ(memory()->data(ValueTextRole).toString(), QStringLiteral("0"));
}

TEST_F(VariableItemTest, ChoosingATypeByNameKeepsTheOldOneWhenTheUnitDoesNotKnowTheName) {
    const auto in = input(*scale, "in");
    // Records every dataChanged the model emits, so the test can look for the type change of "in".
    ChangeRecorder changes(*diagram());
    // Setting the input's type also changes the output "out" to int32, as the next two checks
    // show.
    diagram()->setData(in->index(), QStringLiteral("int32"), TypeNameRole);
    EXPECT_EQ(in->data(TypeNameRole).toString(), QStringLiteral("int32"));
    EXPECT_EQ(output(*scale, "out")->data(TypeNameRole).toString(), QStringLiteral("int32"));
    EXPECT_NE(std::find(changes.changes.begin(), changes.changes.end(), editor_test::Change{in->index(), TypeNameRole}),
              changes.changes.end());
    // An unknown type name is ignored, and the type set just before stays.
    diagram()->setData(in->index(), QStringLiteral("no such type"), TypeNameRole);
    EXPECT_EQ(in->data(TypeNameRole).toString(), QStringLiteral("int32"));

    // Through the project's command the type change is undoable.
    project->push(new wirebench::project::actions::SetVariableType(
        std::shared_ptr<wirebench::project::Variable>(in, in.get()), QStringLiteral("float")));
    // The aliasing shared_ptr shares ownership with "in" while pointing at the same object as the
    // project's Variable type.
    EXPECT_EQ(in->data(TypeNameRole).toString(), QStringLiteral("float"));
    // The project's command is at index 0, so the setData type changes above pushed no command.
    EXPECT_EQ(stack().text(0), QStringLiteral("Set variable type from \"int32\" to \"float\"."));
    stack().undo();
    EXPECT_EQ(in->data(TypeNameRole).toString(), QStringLiteral("int32"));
}

TEST_F(VariableItemTest, AnInputIsEditableWhileEditedOrUnconnectedAStateVariableAlwaysAndAnOutputNever) {
    const auto in = input(*scale, "in");
    const auto factor = input(*scale, "factor");
    const auto count = createUnit(*diagram(), "Count", QPointF(120, 60));
    // Only "factor" gets a line; "in" stays unconnected for comparison.
    ASSERT_TRUE(diagram()->connect(output(*count, "out"), factor));
    // Before a run, both inputs are editable whether connected or not.
    EXPECT_TRUE(in->isEditable());
    EXPECT_TRUE(factor->isEditable());
    EXPECT_FALSE(output(*scale, "out")->isEditable());
    EXPECT_TRUE(memory()->isEditable()) << "a unit's setting, kept there by its dialog";
    // While running, the connected input becomes read-only, but the unconnected one and the state
    // variable stay editable.
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Running);
    EXPECT_TRUE(in->isEditable());
    EXPECT_FALSE(factor->isEditable());
    EXPECT_TRUE(memory()->isEditable());
    // Without an execution the run's value is empty; nothing breaks.
    EXPECT_TRUE(valueOf(in->data(ValueRole)).isEmpty());
    // The value written through ValueRole reaches the engine connector directly.
    diagram()->setData(in->index(), QVariant::fromValue(Variant(4.0f)), ValueRole);
    EXPECT_EQ(in->connector()->read().toFloat(), 4.0f);
    // Ends the run so that the project is not left in the running state.
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Terminated);
}

TEST_F(VariableItemTest, AValueEditIsACommandUnlessTheValueIsTheCurrentOne) {
    const auto factor = input(*scale, "factor");
    const Variant current = valueOf(factor->data(ValueRole));
    // Writing back the value the connector already holds pushes nothing.
    factor->setValue(current);
    EXPECT_EQ(stack().count(), 0);
    factor->setValue(Variant(3));
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().text(0), QStringLiteral("Set value of \"factor\" to \"3\" in \"Step1\"."));
    EXPECT_EQ(factor->connector()->read().toInt(), 3);
    // A new value equal to the current one is another value.
    factor->setValue(Variant(3));
    EXPECT_EQ(stack().count(), 2);
    // Two undos take the value back past both commands to the default 1.
    stack().undo();
    stack().undo();
    EXPECT_EQ(factor->connector()->read().toInt(), 1);
    // A write to an output is dropped without a command.
    output(*scale, "out")->setValue(Variant(5.0f));
    EXPECT_EQ(stack().count(), 2) << "an output is never edited";
    // A state variable's value is an undoable edit of the unit (it replaces the two undone commands).
    const Variant before = memory()->engineVariable()->read();
    memory()->setValue(Variant(5.0f));
    // The new command discards the redo entries, leaving a single command on the stack.
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().text(0), QStringLiteral("Set value of \"memory\" to \"5\" in \"Step1\"."));
    EXPECT_EQ(memory()->engineVariable()->read().toFloat(), 5.0f);
    stack().undo();
    EXPECT_EQ(memory()->engineVariable()->read().toFloat(), before.toFloat());
}

TEST_F(VariableItemTest, DebugPropertiesAreRecordedForUndoAndOtherPropertiesAreSetAtOnce) {
    const auto in = input(*scale, "in");
    ChangeRecorder changes(*diagram());
    // The debug property starts true on a fresh connector.
    ASSERT_TRUE(in->property("debug").toBool());
    // Setting the debug property reports success and pushes one command.
    EXPECT_TRUE(in->setProperty(lumgen::model::Variable::debugProperty, Variant(false)));
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().text(0), QStringLiteral("Set property \"debug\" of \"in\" to \"false\" in \"Step1\"."));
    EXPECT_FALSE(in->property("debug").toBool());
    // Other properties take effect at once and report success, but push no command, so the count
    // stays at 1.
    EXPECT_TRUE(memory()->setProperty("access-mode", Variant(1)));
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(memory()->property("access-mode").toInt(), 1);
    // Undo reverts only the debug property.
    stack().undo();
    EXPECT_TRUE(in->property("debug").toBool());
    EXPECT_FALSE(changes.with(PropertyRole).empty());
}

TEST_F(VariableItemTest, AConnectorHiddenElsewhereLosesItsNetsInOneMacroAndTheChangeIsRecorded) {
    const auto out = output(*scale, "out");
    const auto first = createUnit(*diagram(), "Count", QPointF(120, 60));
    const auto second = createUnit(*diagram(), "Count", QPointF(120, 120));
    const auto toFirst = diagram()->connect(out, input(*first, "in"));
    const auto toSecond = diagram()->connect(out, input(*second, "in"));
    ASSERT_TRUE(toFirst && toSecond);
    // The edge ids are kept so the test can check, after undo, that the same edges return on the
    // same inputs.
    const auto firstEdge = toFirst->edgeId(input(*first, "in").get());
    const auto secondEdge = toSecond->edgeId(input(*second, "in").get());

    // Hiding goes through PropertyRole. It pushes a macro that removes the nets, then a separate
    // command with no text for the property itself.
    diagram()->setData(out->index(), QVariant::fromValue(VariableProperty{"visible", Variant(false)}), PropertyRole);
    EXPECT_EQ(commandTexts(stack()), (QStringList{"remove incident edges", QString()}));
    const QUndoCommand* macro = stack().command(0);
    ASSERT_EQ(macro->childCount(), 6);
    const std::vector<int> ids = {macro->child(0)->id(), macro->child(1)->id(), macro->child(2)->id(),
                                  macro->child(3)->id(), macro->child(4)->id(), macro->child(5)->id()};
    // The ids 28 and 34 appear twice, once for each of the two nets, between a first and a last
    // child.
    EXPECT_EQ(ids, (std::vector<int>{0, 28, 34, 28, 34, 1}));
    EXPECT_EQ(stack().command(1)->id(), 31);
    // Both nets are gone from the engine graph, not only from the diagram.
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numEdges(), 0u);
    EXPECT_FALSE(out->data(DisplayedRole).toBool());

    // The first undo reverts the property, and the second restores the nets.
    stack().undo();
    stack().undo();
    // The same edges come back (the macro's undo puts them back in the reverse order).
    const auto& graph = *firstProgram()->getSDFGraph();
    EXPECT_EQ(graph.getGraph().numEdges(), 2u);
    EXPECT_EQ(graph.getEdgeInConnector(graph.getEdge(firstEdge)), input(*first, "in")->connector());
    EXPECT_EQ(graph.getEdgeInConnector(graph.getEdge(secondEdge)), input(*second, "in")->connector());
    EXPECT_EQ(netCount(*diagram()), 2);
    EXPECT_TRUE(out->data(DisplayedRole).toBool());
    // The output again counts both lines.
    EXPECT_EQ(out->data(LineCountRole).toInt(), 2);
    // Redoing both commands removes the edges again and hides the output.
    stack().redo();
    stack().redo();
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numEdges(), 0u);
    EXPECT_FALSE(out->data(DisplayedRole).toBool());

    // Shown again, or hidden without nets: only the change itself is recorded.
    stack().clear();
    // No nets remain after the redo, so showing the connector records only the property command.
    diagram()->setData(out->index(), QVariant::fromValue(VariableProperty{"visible", Variant(true)}), PropertyRole);
    EXPECT_EQ(commandTexts(stack()), QStringList{QString()});
    // The connector's own display switch records nothing of its own.
    diagram()->setData(out->index(), false, DisplayedRole);
    // Still one command, even though the display switch took effect.
    EXPECT_EQ(stack().count(), 1);
    EXPECT_FALSE(out->data(DisplayedRole).toBool());
}

TEST_F(VariableItemTest, AValueChangedOnAnotherThreadIsAnnouncedOnTheGuiThreadOnly) {
    const auto factor = input(*scale, "factor");
    std::vector<QThread*> threads;
    // Direct: the slot runs on whichever thread emits.
    QObject::connect(
        diagram().get(), &Model::dataChanged, diagram().get(),
        [&threads](ModelIndex, DataRole role) {
            // Only value changes are collected, so other roles announced while writing do not
            // count.
            if (role == ValueRole)
                threads.push_back(QThread::currentThread());
        },
        Qt::DirectConnection);
    // The engine connector is written on a worker thread, as a running program would.
    lumgen::test::Worker worker([&factor] { factor->connector()->write(Variant(7)); });
    // Waits at most five seconds for the worker.
    ASSERT_TRUE(worker.finishedWithin(std::chrono::seconds(5)));
    // Nothing was announced while the worker wrote, so the notice is queued rather than emitted on
    // that thread.
    EXPECT_TRUE(threads.empty());
    QCoreApplication::sendPostedEvents();
    // Delivering posted events announces exactly one value change, on the test's own thread.
    EXPECT_EQ(threads, std::vector<QThread*>{QThread::currentThread()});
}
