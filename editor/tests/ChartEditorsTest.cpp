// The in-place editors of the chart's graphics items and the step's time slice: a step's name, a transition's
// condition, a jump's destination and a step's subprogram are edited where they are drawn, each edit one undo
// command with its text that undo and redo take back and forth, the items following the model's
// announcements (also a condition that a global variable's rename changed); the project's mode 0 keeps the
// choosers shut and the condition read-only; a step marked as executing draws its box with a thicker pen.

#include "ChartSceneFixture.h"

#include <editor/gui/TimeSliceDialog.h>
#include <editor/project/GlobalVariable.h>
#include <editor/project/Project.h>
#include <editor/sfc/schematic/View.h>

#include <engine/model/TypeRegistry.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/gui/widgets/DoubleSpinBox.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

using editor_test::ChartSceneFixture;
using editor_test::commandTexts;
using namespace wirebench::sfc;

namespace {

// Engine helpers reached from the graphics items the fixture builds; the graphics lookups take the
// first item of a kind, so the chart must hold at least one.
class ChartEditorsTest : public ChartSceneFixture {
protected:
    // static_pointer_cast does no type check, so the name must belong to a simple step; tests look
    // steps up by name again after each rename, undo and redo.
    std::shared_ptr<lumgen::sfc::SFCSimple> engineStep(const char* name) const {
        return std::static_pointer_cast<lumgen::sfc::SFCSimple>(step(name));
    }
    schematic::TransitionItem* firstTransition() const { return graphicsOf<schematic::TransitionItem>().front(); }
    schematic::JumpItem* jump() const { return graphicsOf<schematic::JumpItem>().front(); }
    // Goes from the jump's graphics id through the model item to the engine jump, so it sees the
    // engine's current destination rather than the editor's text.
    std::shared_ptr<lumgen::sfc::SFCJump> engineJump() const {
        return std::static_pointer_cast<lumgen::sfc::SFCJump>(model().item(jump()->id())->sfcItem());
    }
};

} // namespace

// Two rounds on one editor: Escape must leave the stack empty and the old text, while Return must
// push exactly one command; weight 75 is Qt's bold.
TEST_F(ChartEditorsTest, AStepNameTypedAndEnteredIsOneUndoableCommandAndEscapeChangesNothing) {
    auto* editor = stepGraphics("Step1")->nameEditor();
    EXPECT_EQ(editor->font().weight(), 75);
    // A mouse focus reason is what starts editing, checked by isEditing before typing.
    editor->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(editor->isEditing());
    retype(*editor, "Drive");
    key(Qt::Key_Escape);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(editor->text(), "Step1");

    editor->setFocus(Qt::MouseFocusReason);
    retype(*editor, "Drive");
    key(Qt::Key_Return);
    EXPECT_EQ(commandTexts(stack()), QStringList{"Set step name to \"Drive\""});
    // The step found under the new name is the very object the model item holds, so the rename
    // changed the engine step in place.
    EXPECT_EQ(engineStep("Drive").get(), itemOf("Drive")->sfcItem().get());
    EXPECT_EQ(stepGraphics("Drive")->nameEditor()->text(), "Drive");
    EXPECT_TRUE(stepGraphics("Drive")->toolTip().startsWith("Drive\n"));
    stack().undo();
    EXPECT_TRUE(engineStep("Step1"));
    EXPECT_EQ(stepGraphics("Step1")->nameEditor()->text(), "Step1") << "the model's announcement reached the editor";
    stack().redo();
    EXPECT_EQ(stepGraphics("Drive")->nameEditor()->text(), "Drive");
}

// While edited the condition is lifted to top level so it draws above the chart, then reparented
// under its transition on commit; both moves keep the scene position recorded here.
TEST_F(ChartEditorsTest, AClickOnATransitionEditsItsConditionAboveTheChartAndEnterCommitsIt) {
    schematic::TransitionItem* transition = firstTransition();
    schematic::TransitionItemEditor* editor = transition->conditionEditor();
    const QPointF place = editor->scenePos();
    click(hitPoint(transition));
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->parentItem(), nullptr) << "a top-level item while edited";
    EXPECT_EQ(editor->scenePos(), place);
    EXPECT_EQ(scene->selection().size(), 1) << "the transition is selected too";
    retype(*editor, "false");
    key(Qt::Key_Return);
    EXPECT_EQ(editor->parentItem(), transition) << "back under its transition";
    EXPECT_EQ(editor->scenePos(), place);
    EXPECT_EQ(commandTexts(stack()), QStringList{"Set transition condition to \"false\""});
    const auto* engine = dynamic_cast<lumgen::sfc::SFCTransition*>(model().item(transition->id())->sfcItem().get());
    EXPECT_EQ(engine->getExprStr(), util::XmlString("false"));
    EXPECT_EQ(editor->text(), "false");
    EXPECT_EQ(transition->toolTip(), "false");

    // A condition that does not parse is stored and shown in red.
    click(hitPoint(transition));
    // Keypad Enter commits like Return, so this second edit makes the stack count 2 even though
    // "((" does not parse.
    retype(*editor, "((");
    key(Qt::Key_Enter);
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(editor->defaultTextColor(), QColor(Qt::red));
    stack().undo();
    EXPECT_EQ(editor->defaultTextColor(), QColor(Qt::black));
    // Two undos walk back through both edits to the chart's initial condition "true".
    stack().undo();
    EXPECT_EQ(editor->text(), "true");

    // In mode 0 the condition takes no typing.
    debugMode();
    // debugMode switches to mode 0 and editMode back; only the text interaction flags change, the
    // editor stays in place.
    EXPECT_EQ(editor->textInteractionFlags(), Qt::NoTextInteraction);
    editMode();
    EXPECT_EQ(editor->textInteractionFlags(), Qt::TextEditorInteraction);
}

TEST_F(ChartEditorsTest, ARenamedGlobalVariableShowsInTheConditionsItNamesAtOnceAndOnUndoAndRedo) {
    // Both globals exist before build so the conditions can name them from the start.
    for (const char* name : {"count", "count2"})
        project->lumgenProject()->addGlobalVariable(
            name, lumgen::model::TypeRegistry::singleton().getType(util::XmlString("int32")));
    // "count" is a prefix of "count2": renaming count to counter must turn "count2>count" into
    // "count2>counter", leaving count2 whole, as the renamed list expects.
    build("s:Init t:count>3 s:S1 t:count2>count j:Init");
    const std::vector<schematic::TransitionItem*> transitions = graphicsOf<schematic::TransitionItem>();
    ASSERT_EQ(transitions.size(), 2u);
    // What a user sees of each condition: the editor's text (the chart's label), its tool tip and the item's.
    const auto shown = [&] {
        QStringList texts;
        for (schematic::TransitionItem* transition : transitions) {
            texts << transition->conditionEditor()->text();
            EXPECT_EQ(transition->conditionEditor()->toolTip(), texts.last());
            EXPECT_EQ(transition->toolTip(), texts.last());
        }
        return texts;
    };
    const QStringList before{"count>3", "count2>count"};
    const QStringList renamed{"counter>3", "count2>counter"};
    ASSERT_EQ(shown(), before);

    // The variable manager's name cell renames through the project's global variable.
    project->getGlobalVariable("count")->setName("counter");
    EXPECT_EQ(shown(), renamed);
    stack().undo();
    EXPECT_EQ(shown(), before);
    stack().redo();
    EXPECT_EQ(shown(), renamed);

    // Edited afterwards, the condition goes on from the new name.
    schematic::TransitionItemEditor* editor = transitions.front()->conditionEditor();
    click(hitPoint(transitions.front()));
    ASSERT_TRUE(editor->hasFocus());
    // The editor now holds "counter>3", so appending gives the engine "counter>3||false".
    retype(*editor, editor->text() + "||false");
    key(Qt::Key_Return);
    const auto* engine =
        dynamic_cast<lumgen::sfc::SFCTransition*>(model().item(transitions.front()->id())->sfcItem().get());
    EXPECT_EQ(engine->getExprStr(), util::XmlString("counter>3||false"));
    EXPECT_EQ(shown(), (QStringList{"counter>3||false", "count2>counter"}));
}

TEST_F(ChartEditorsTest, TheTimeSliceDialogSetsTheStepsTimeSliceUndoablyAndCancelChangesNothing) {
    schematic::StepItem* step = stepGraphics("Step1");
    ASSERT_TRUE(step->timeSliceAction()->isEnabled()) << "the step has its subprogram";
    double shown = -1;
    bool accept = false;
    // The dialog runner stands in for modal execution: it records the spin box value, picks ms and
    // 250, and returns Rejected until accept turns true; the previous runner is restored
    // afterwards.
    const auto previous = orvek::qt::setDialogRunner([&](QDialog& dialog) {
        auto& slice = dynamic_cast<wirebench::gui::TimeSliceDialog&>(dialog);
        shown = slice.spinBox()->value();
        slice.unitSelector()->setCurrentText("ms");
        slice.spinBox()->setValue(250);
        return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    // Read before either trigger so both the shown value (in ms, from the last opening) and undo
    // can be checked against it.
    const double before = engineStep("Step1")->getTimeSlice().toSeconds();
    step->timeSliceAction()->trigger();
    EXPECT_EQ(stack().count(), 0) << "cancelled";
    accept = true;
    step->timeSliceAction()->trigger();
    orvek::qt::setDialogRunner(previous);
    EXPECT_DOUBLE_EQ(shown, before * 1000) << "shown in ms";
    EXPECT_EQ(commandTexts(stack()), QStringList{"Set time slice"});
    // 250 ms becomes 0.25 s in both the engine step and the model's TimeSliceRole.
    EXPECT_DOUBLE_EQ(engineStep("Step1")->getTimeSlice().toSeconds(), 0.25);
    EXPECT_DOUBLE_EQ(model().data(step->id(), model::TimeSliceRole).toDouble(), 0.25);
    stack().undo();
    EXPECT_DOUBLE_EQ(engineStep("Step1")->getTimeSlice().toSeconds(), before);
}

TEST_F(ChartEditorsTest, AJumpDestinationIsChosenFromTheStepsOrTerminateAndAnUnknownNameIsRefused) {
    build("s:Init t:a s:beta t:b s:Alpha t:c s:gamma t:d j:Init");
    schematic::JumpItemEditor* editor = jump()->destinationEditor();
    EXPECT_EQ(editor->text(), "Init");
    editor->populate();
    QStringList entries;
    for (int i = 0; i < editor->comboBox()->count(); ++i)
        entries.append(editor->comboBox()->itemText(i));
    // Step names in case-insensitive order (Alpha, beta, gamma, Init), then TERMINATE.
    EXPECT_EQ(entries, (QStringList{"Alpha", "beta", "gamma", "Init", "TERMINATE"}));

    editor->comboBox()->setCurrentText("gamma");
    editor->on_comboBox_activated("gamma");
    EXPECT_EQ(commandTexts(stack()), QStringList{"Set jump destination to \"gamma\""});
    EXPECT_EQ(engineJump()->getJumpDestination(), step("gamma"));
    EXPECT_EQ(editor->text(), "gamma");

    editor->comboBox()->setCurrentText("TERMINATE");
    editor->on_comboBox_activated("TERMINATE");
    EXPECT_EQ(commandTexts(stack()).last(), "Set jump destination");
    // TERMINATE stores no destination at all, and its command text carries no quoted name.
    EXPECT_EQ(engineJump()->getJumpDestination(), nullptr);
    EXPECT_EQ(editor->text(), "TERMINATE");

    // With no current entry and an unknown name the edit is refused: no command, a logged message
    // and the previous text.
    editor->comboBox()->setCurrentIndex(-1);
    editor->on_comboBox_activated("Nowhere");
    EXPECT_EQ(stack().count(), 2) << "refused";
    EXPECT_EQ(editor->text(), "TERMINATE");
    EXPECT_TRUE(log.holds("The value \"Nowhere\" is not acceptable."));

    // Undo goes TERMINATE to gamma, then gamma back to Init.
    stack().undo();
    EXPECT_EQ(editor->text(), "gamma");
    stack().undo();
    EXPECT_EQ(engineJump()->getJumpDestination(), step("Init"));
    EXPECT_EQ(editor->text(), "Init");
}

TEST_F(ChartEditorsTest, ChoosersOpenOverTheViewOutsideModeZeroOnly) {
    schematic::View view(scene, nullptr);
    view.resize(500, 400);
    view.show();
    schematic::SDFEditor* editor = stepGraphics("Step1")->subprogramEditor();
    // The offset of 4, 6 places the click inside the subprogram editor's text.
    const QPoint at = view.mapFromScene(editor->scenePos() + QPointF(4, 6));
    debugMode();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(editor->comboBox()->isVisible()) << "mode 0";
    editMode();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(editor->comboBox()->isVisible());
    // The chooser is a widget parented to the view, shown over it, with "---" as its last entry.
    EXPECT_EQ(editor->comboBox()->parentWidget(), &view);
    EXPECT_EQ(editor->comboBox()->currentText(), "Step1");
    EXPECT_EQ(editor->comboBox()->itemText(editor->comboBox()->count() - 1), "---");
}

TEST_F(ChartEditorsTest, ChoosingNoSubprogramDetachesTheStepsSubprogramUndoably) {
    schematic::StepItem* step = stepGraphics("Step1");
    schematic::SDFEditor* editor = step->subprogramEditor();
    QSignalSpy raised(&model(), &ChartModel::raiseSDFView);
    EXPECT_EQ(editor->text(), "Step1");
    editor->populate();
    editor->comboBox()->setCurrentText("---");
    // "---" detaches the subprogram, which also disables the time slice action until undo attaches
    // it again.
    editor->on_comboBox_activated("---");
    EXPECT_EQ(commandTexts(stack()), QStringList{"Set subprogram name to \"---\""});
    EXPECT_EQ(engineStep("Step1")->getSDFModel(), nullptr);
    EXPECT_EQ(editor->text(), "---");
    EXPECT_FALSE(step->timeSliceAction()->isEnabled());
    EXPECT_EQ(raised.count(), 1) << "the step was the subprogram's only user: it is shown first";
    stack().undo();
    EXPECT_EQ(engineStep("Step1")->getSDFModel(), firstProgram());
    EXPECT_EQ(editor->text(), "Step1");
    EXPECT_TRUE(step->timeSliceAction()->isEnabled());

    // A double-click on the name or the subprogram shows the subprogram; one on a condition selects it whole.
    for (QGraphicsItem* editor : std::initializer_list<QGraphicsItem*>{step->nameEditor(), step->subprogramEditor()}) {
        raised.clear();
        doubleClick(editor->scenePos() + QPointF(8, 8));
        EXPECT_EQ(raised.count(), 1);
        // Guards the first() access below when the count check above fails.
        ASSERT_FALSE(raised.isEmpty());
        EXPECT_EQ(raised.first().first().value<model::ModelItemPtr>()->id(), step->id());
    }
    raised.clear();
    step->goToSubprogramAction()->trigger();
    EXPECT_EQ(raised.count(), 1);
    schematic::TransitionItemEditor* condition = firstTransition()->conditionEditor();
    // A double-click on a condition selects the word "true" and emits nothing, so the count stays
    // at 1 from goToSubprogramAction.
    condition->setFocus(Qt::MouseFocusReason);
    doubleClick(condition->scenePos() + QPointF(8, 8));
    EXPECT_EQ(condition->textCursor().selectedText(), "true");
    EXPECT_EQ(raised.count(), 1) << "no subprogram shown";
}

TEST_F(ChartEditorsTest, AnExecutingStepDrawsItsBoxWithAThickerPenUntilItLeaves) {
    schematic::StepItem* step = stepGraphics("Step1");
    EXPECT_EQ(step->penWidth(), 1.0);
    project->setExecutionState(engineStep("Step1"), true);
    EXPECT_EQ(step->penWidth(), 3.0);
    // A pen of width 3 grows the box by 1.5 on each side: 80 by 40 becomes 83 by 43 from -1.5.
    EXPECT_EQ(step->boundingRect(), QRectF(-1.5, -1.5, 83, 43));
    // refresh rebuilds the graphics items, so the step item is fetched again before checking that
    // its marking came back.
    model().refresh();
    step = stepGraphics("Step1");
    EXPECT_EQ(step->penWidth(), 3.0) << "a rebuilt item is marked again";
    project->setExecutionState(engineStep("Step1"), false);
    EXPECT_EQ(step->penWidth(), 1.0);
}
