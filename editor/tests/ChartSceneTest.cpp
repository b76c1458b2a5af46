// The chart scene over the project's chart model: its graphics items made and placed on the grid from the
// model's announcements (column × 100, row × 40, with their editors, lines and bars laid out from their
// neighbours), selection by click and Ctrl-click, the structural actions each selection allows, the insert and
// remove entry points with their selection afterwards and their undo, and the view's protection and zoom.

#include "ChartSceneFixture.h"

#include <editor/sfc/model/actions/RemoveItem.h>
#include <editor/sfc/schematic/View.h>

#include <orvek/qt/Menu.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

using editor_test::ChartSceneFixture;
using namespace wirebench::sfc;


namespace {

// Adds lookups by step name, transition condition and item type to the scene fixture, and a way to
// read the actions a selection allows. transition and firstOfType return 0 when nothing matches.
// stepId dereferences itemOf's result without a check, unlike stepGraphics, so the name must be a
// step of the current chart.
class ChartSceneTest : public ChartSceneFixture {
protected:
    /// The actions the selection of the named steps (s:), transitions (t:, by condition) or jumps (j) allows.
    QList<Scene::ActionType> actionsFor(const std::vector<ModelIndex>& ids) {
        // Clearing first makes the Ctrl-clicks build the selection from nothing, so the result
        // depends only on the ids. An empty list gives the actions of no selection, which the
        // "nothing" case expects to be empty.
        scene->clearSelection();
        for (ModelIndex id : ids)
            click(hitPoint(graphics(id)), Qt::ControlModifier);
        // The list is compared whole, so both its members and the scene's order of them are
        // checked.
        return scene->possibleActions();
    }
    /// The id of the transition with that condition.
    ModelIndex transition(const QString& condition) const {
        // Scans the model's item map in key order, so when two transitions share a condition the
        // first one met wins.
        for (const auto& entry : model().items())
            if (entry.second->type() == model::TransitionType &&
                entry.second->data(model::ConditionRole).toString() == condition)
                return entry.first;
        return 0;
    }
    // Dereferences itemOf's result directly, so an unknown name is undefined behaviour rather than
    // 0.
    ModelIndex stepId(const std::string& name) const { return itemOf(name)->id(); }
    ModelIndex firstOfType(int type) const {
        // Walks shownOrder, the model's refresh order, so "first" means first shown, not lowest
        // id.
        for (ChartItem* item : model().shownOrder())
            if (item->type() == type)
                return item->id();
        return 0;
    }
};

} // namespace

TEST_F(ChartSceneTest, EveryItemStandsAtItsColumnAndRowTimesTheGridWithItsEditorsLinesAndBars) {
    // A three-branch parallel branching whose middle branch has two steps, followed by a
    // two-branch alternative branching. This puts items in columns other than 0 and puts steps at
    // different distances from the closing bar.
    build("s:Init t:go P( s:A | s:B t:b1 s:B2 | s:C ) t:joined A( t:x s:X | t:y s:Y ) j:Init");
    // One graphics item per model item, so the loop below covers every item the scene made.
    ASSERT_EQ(scene->graphicsItems().size(), model().items().size());
    for (const auto& entry : model().items()) {
        GraphicsItem* item = graphics(entry.first);
        ASSERT_TRUE(item) << "item " << entry.first;
        // Grid placement: an item in column 2, row 3 stands at (200, 120).
        EXPECT_EQ(item->pos(), QPointF(entry.second->column() * 100.0, entry.second->row() * 40.0))
            << "item " << entry.first << " of type " << entry.second->type();
    }
    // The steps of the parallel branches: editors at (3, 3) and (3, 18) within the box.
    const auto* b = stepGraphics("B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pos(), QPointF(itemOf("B")->column() * 100.0, itemOf("B")->row() * 40.0));
    // B lies in a branch right of A, so a non-zero x shows that columns reach the placement.
    EXPECT_NE(b->pos().x(), 0.0);
    EXPECT_EQ(b->nameEditor()->scenePos(), b->pos() + QPointF(3, 3));
    EXPECT_EQ(b->subprogramEditor()->scenePos(), b->pos() + QPointF(3, 18));
    EXPECT_EQ(b->nameEditor()->text(), "B");
    // A step with no subprogram shows "---" rather than an empty editor.
    EXPECT_EQ(b->subprogramEditor()->text(), "---") << "no subprogram";
    EXPECT_FALSE(b->timeSliceAction()->isEnabled());
    EXPECT_FALSE(b->goToSubprogramAction()->icon().isNull());
    EXPECT_FALSE(b->timeSliceAction()->icon().isNull());
    // build replaced the chart, so the step of the earlier chart has no graphics item left.
    EXPECT_TRUE(stepGraphics("Step1") == nullptr) << "the chart was rebuilt";
    EXPECT_TRUE(stepGraphics("Init")->isInitial());

    // The last steps of the parallel branches reach down to the closing bar: in the bar's column by 20 below
    // the row above it, elsewhere by 7.
    const ChartItemPtr close = model().item(firstOfType(model::ParallelCloseType));
    for (const char* name : {"A", "B2", "C"}) {
        const auto* step = stepGraphics(name);
        // Example: close bar in row 7 and step in row 4 give rows 3. The rect bottom is then 160,
        // and lineBelow is 2 × 40 + 20 = 100 in the bar's column or 87 elsewhere.
        const int rows = close->row() - itemOf(name)->row();
        EXPECT_EQ(step->rect().bottom(), (rows + 1) * 40.0) << name;
        EXPECT_EQ(step->lineBelow(), (rows - 1) * 40 + (itemOf(name)->column() == close->column() ? 20 : 7)) << name;
    }
    EXPECT_EQ(stepGraphics("A")->lineAbove(), 0) << "in the bar's column";
    // B is not in the opening bar's column, so its line above is 7 long and its rect grows 7
    // upwards, to top -7.
    EXPECT_EQ(stepGraphics("B")->lineAbove(), 7);
    EXPECT_EQ(stepGraphics("B")->rect().top(), -7.0);
    EXPECT_EQ(stepGraphics("B2")->lineAbove(), 0) << "not under the bar";

    // Bars are as long as their display width, from x 40 of their item.
    for (int type : {model::ParallelOpenType, model::ParallelCloseType, model::AlternativeOpenType,
                     model::AlternativeCloseType}) {
        const ModelIndex id = firstOfType(type);
        const GraphicsItem* bar = graphics(id);
        ASSERT_TRUE(bar) << type;
        // Bars start at x 40 of their item and are display width × 100 long. A width of 2 runs
        // from x 40 to x 240.
        EXPECT_EQ(bar->rect().left(), 40.0) << type;
        EXPECT_EQ(bar->rect().width(), model().data(id, model::DisplayWidthRole).toInt() * 100.0) << type;
        EXPECT_GT(bar->rect().width(), 0.0) << type;
    }
    // A transition that begins an alternative branch in another column starts below the bar; one that ends in
    // an alternative close bar reaches down to it.
    const auto* y = graphics<schematic::TransitionItem>(transition("y"));
    // y's branch is in another column than the bar, so its line starts 12 below the item's top. x,
    // in the bar's column, starts at 0, and the transition after the parallel close bar starts at
    // 5.
    EXPECT_EQ(y->line().p1(), QPointF(40, 12));
    const auto* x = graphics<schematic::TransitionItem>(transition("x"));
    EXPECT_EQ(x->line().p1(), QPointF(40, 0)) << "in the bar's column";
    EXPECT_EQ(graphics<schematic::TransitionItem>(transition("joined"))->line().p1(), QPointF(40, 5));
    EXPECT_EQ(x->conditionEditor()->scenePos(), x->pos() + QPointF(50, 13));
}

TEST_F(ChartSceneTest, StepsThatEndAnAlternativeBranchReachDownToItsClosingBarThroughInsertsRemovalsAndUndo) {
    // Branches that end with steps, as files may hold them: the step's line meets the bar at y 28 of the
    // closing bar's row, in the bar's column and in the others.
    build("s:Init t:go A( t:x s:X | t:y s:Y t:y2 s:Y2 ) t:done");
    // Checks every step in shown order. A step whose first successor is an alternative close bar
    // must reach down to it, every other step must have no line below, and the joined steps' names
    // must equal the list in shown order.
    const auto expectJoined = [this](const std::vector<std::string>& names) {
        std::vector<std::string> joined;
        for (auto* step : graphicsOf<schematic::StepItem>()) {
            const ChartItemPtr item = model().item(step->id());
            const QVariantList successors = model().data(item->id(), model::SuccessorsRole).toList();
            const std::string name = model().data(item->id(), model::NameRole).toString().toStdString();
            // Only the first successor counts. A step with no successors gets a null below and is
            // treated as not joined.
            const ChartItemPtr below = successors.isEmpty() ? nullptr : model().item(successors.first().toUInt());
            if (!below || below->type() != model::AlternativeCloseType) {
                EXPECT_EQ(step->lineBelow(), 0) << name;
                continue;
            }
            joined.push_back(name);
            const int rows = below->row() - item->row();
            EXPECT_GE(rows, 1) << name;
            // Example: a step one row above the bar's row gets lineBelow 28, and one three rows
            // above gets 108. The rect bottom is always 40 more than lineBelow, so it never passes
            // the bar.
            EXPECT_EQ(step->lineBelow(), (rows - 1) * 40 + 28) << name;
            EXPECT_EQ(step->rect().bottom(), rows * 40.0 + 28) << name << ": no lower than the bar";
        }
        EXPECT_EQ(joined, names);
    };
    expectJoined({"X", "Y2"});
    // Y's branch has t:y2 s:Y2 more than X's branch, so X is three rows above the bar and Y2 one
    // row above.
    EXPECT_EQ(stepGraphics("X")->lineBelow(), 2 * 40 + 28) << "two rows more than Y2";

    // A step and a transition after X: the new step ends the branch now.
    click(hitPoint(stepGraphics("X")));
    scene->insertStepTransitionAfter();
    const std::string added =
        model().data(itemOf(step("X")->getNext()->getNext())->id(), model::NameRole).toString().toStdString();
    expectJoined({added, "Y2"});
    stack().undo();
    expectJoined({"X", "Y2"});
    stack().redo();
    expectJoined({added, "Y2"});
    // Undoing before the removal part makes it start from the built chart, with X still ending its
    // branch.
    stack().undo();

    // Removing Y2 with its transition leaves Y at the end of its branch.
    click(hitPoint(stepGraphics("Y2")));
    // Removing Y2 also takes its transition t:y2, which is why Y then ends the branch.
    scene->remove(false);
    ASSERT_EQ(itemOf("Y2"), nullptr);
    expectJoined({"X", "Y"});
    stack().undo();
    expectJoined({"X", "Y2"});
    stack().redo();
    expectJoined({"X", "Y"});
}

TEST_F(ChartSceneTest, AParallelBranchingRightAfterAnAlternativeOneOpensInTheRowBelowItsClosingBar) {
    build("s:Init t:a s:S1 A( t:c s:S2 t:d | t:e s:S3 t:f ) P( s:P1 | s:P2 ) t:g j:Init");
    const ModelIndex close = firstOfType(model::AlternativeCloseType);
    const ModelIndex open = firstOfType(model::ParallelOpenType);
    ASSERT_TRUE(close && open);
    // The parallel opening bar takes the row right below the alternative closing bar rather than
    // sharing it.
    EXPECT_EQ(model().data(open, model::RowRole).toInt(), model().data(close, model::RowRole).toInt() + 1);
    GraphicsItem* bar = graphics(open);
    // Its double line lies below the conditions of the transitions that end the alternative's branches, and a
    // line leads down to it from the row's top, where the closing bar's stub ends.
    for (const char* condition : {"d", "f"}) {
        const QRectF label = graphics<schematic::TransitionItem>(transition(condition))->conditionEditor()->sceneBoundingRect();
        // y 33 is where the opening bar's double line lies in its item's coordinates. It must be
        // lower than the bottom of the condition labels of d and f.
        EXPECT_GT(bar->mapToScene(QPointF(40, 33)).y(), label.bottom()) << condition;
    }
    const QImage picture = wirebench::sfc::tools::chartPicture(*scene);
    // Picture pixels are scene coordinates shifted by pictureOrigin, so the bar's top at x 40 is
    // mapped into the picture before sampling.
    const QPoint top = (bar->mapToScene(QPointF(40, 0)) + QPointF(wirebench::sfc::tools::pictureOrigin)).toPoint();
    // Samples y 1, 5, …, 29, eight pixels down from the row's top, which must all be black along
    // the line that leads to the bar.
    for (int y = 1; y < 33; y += 4)
        EXPECT_EQ(picture.pixelColor(top + QPoint(0, y)), QColor(Qt::black)) << "the line at y " << y;
    // A QGraphicsItem may paint only inside its bounding rect, so the line's start at y 1 must lie
    // within it.
    EXPECT_TRUE(bar->boundingRect().contains(QPointF(40, 1)));
}

TEST_F(ChartSceneTest, AClickSelectsTheItemUnderItCtrlClickAddsAndTakesOutAndEmptyGroundClears) {
    const ModelIndex init = stepId("Init");
    const ModelIndex step = stepId("Step1");
    const ModelIndex jump = firstOfType(model::JumpType);
    // Each case below must emit selectionChanged at least once, counted afresh per case.
    QSignalSpy changes(scene.get(), &Scene::selectionChanged);
    // The cases run in order, each starting from the selection the previous one left.
    const struct Case {
        const char* what;
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        std::vector<ModelIndex> selected;
    } cases[] = {
        {"a click selects the step", hitPoint(graphics(step)), Qt::NoModifier, {step}},
        {"a click on another item replaces it", hitPoint(graphics(init)), Qt::NoModifier, {init}},
        {"Ctrl adds", hitPoint(graphics(jump)), Qt::ControlModifier, {init, jump}},
        {"Ctrl adds in the order of clicks", hitPoint(graphics(step)), Qt::ControlModifier, {init, jump, step}},
        {"Ctrl on a selected item takes it out", hitPoint(graphics(jump)), Qt::ControlModifier, {init, step}},
        {"Ctrl on empty ground keeps the selection", QPointF(500, 500), Qt::ControlModifier, {init, step}},
        {"a click on a selected item leaves it alone selected", hitPoint(graphics(step)), Qt::NoModifier, {step}},
        {"a press on a step's name selects nothing",
         stepGraphics("Step1")->nameEditor()->scenePos() + QPointF(5, 5), Qt::NoModifier, {}},
        {"a click on the step again", hitPoint(graphics(step)), Qt::NoModifier, {step}},
        {"a click on empty ground clears", QPointF(500, 500), Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        changes.clear();
        click(c.at, c.modifiers);
        EXPECT_EQ(selected(), c.selected) << c.what;
        EXPECT_GE(changes.count(), 1) << c.what;
        // The marking drawn on every graphics item must match the expected list exactly: selected
        // items marked and all others unmarked.
        for (const auto& entry : scene->graphicsItems()) {
            const bool marked = std::find(c.selected.begin(), c.selected.end(), entry.first) != c.selected.end();
            EXPECT_EQ(entry.second->isMarkedSelected(), marked) << c.what << ", item " << entry.first;
        }
    }
    scene->selectAll();
    EXPECT_EQ(selected().size(), model().items().size());
    EXPECT_FALSE(scene->isSelectionEmpty());
    scene->clearSelection();
    EXPECT_TRUE(scene->isSelectionEmpty());

    // With the magnifier on, a click selects nothing.
    wirebench::Actions::singleton().magnifierAction->setChecked(true);
    click(hitPoint(graphics(step)));
    EXPECT_TRUE(scene->isSelectionEmpty());
}

TEST_F(ChartSceneTest, EachSelectionAllowsItsActionsInTheirFixedOrder) {
    build("s:Init t:go s:S1 t:t1 s:S2 t:t2 P( s:A t:a | s:B ) t:joined j:Init");
    using A = Scene::ActionType;
    // A bar selected alone must allow nothing.
    const ModelIndex open = firstOfType(model::ParallelOpenType);
    const ModelIndex jump = firstOfType(model::JumpType);
    const struct Case {
        const char* what;
        std::vector<ModelIndex> ids;
        QList<A> actions;
    } cases[] = {
        {"nothing", {}, {}},
        {"the initial step", {stepId("Init")}, {A::InsertStepTransitionAfter}},
        {"a step", {stepId("S1")},
         {A::InsertParallelBranchLeft, A::InsertParallelBranchRight, A::InsertStepTransitionBefore,
          A::InsertStepTransitionAfter, A::Remove}},
        {"two steps of one sequence", {stepId("S1"), stepId("S2")},
         {A::InsertParallelBranchLeft, A::InsertParallelBranchRight}},
        {"a transition", {transition("t1")},
         {A::InsertAlternativeBranchLeft, A::InsertAlternativeBranchRight, A::InsertStepTransitionBefore,
          A::InsertStepTransitionAfter, A::Remove}},
        {"two transitions", {transition("t1"), transition("t2")},
         {A::InsertAlternativeBranchLeft, A::InsertAlternativeBranchRight}},
        {"a step and a transition", {stepId("S1"), transition("t2")}, {}},
        {"a step of a parallel branch", {stepId("B")},
         {A::InsertParallelBranchLeft, A::InsertParallelBranchRight, A::InsertStepTransitionBefore,
          A::InsertStepTransitionAfter, A::InsertJumpAfter, A::Remove}},
        {"a bar", {open}, {}},
        {"the jump", {jump}, {A::InsertStepTransitionBefore}},
    };
    // Each case rebuilds its selection from empty through actionsFor, so the cases do not depend
    // on one another.
    for (const Case& c : cases)
        EXPECT_EQ(actionsFor(c.ids), c.actions) << c.what;
}

TEST_F(ChartSceneTest, InsertsKeepTheSelectionByIdAndUndoRedoAndRemovalsLeaveItEmpty) {
    const ModelIndex step = stepId("Step1");
    // The chart's text before any edit, compared after each undo.
    const std::string before = text(chart()->getRootItem());
    click(hitPoint(graphics(step)));
    GraphicsItem* old = graphics(step);
    scene->insertStepTransitionAfter();
    EXPECT_EQ(stack().count(), 1);
    EXPECT_NE(text(chart()->getRootItem()), before);
    EXPECT_EQ(selected(), std::vector<ModelIndex>{step}) << "the same id selected again";
    EXPECT_TRUE(graphics(step)->isMarkedSelected());
    EXPECT_EQ(scene->graphicsItems().size(), model().items().size());
    // The starting chart's 5 items plus the new step and transition.
    EXPECT_EQ(model().items().size(), 7u);
    (void)old; // deleted with the refresh; only its id lives on
    stack().undo();
    EXPECT_EQ(text(chart()->getRootItem()), before);
    // An insert keeps the selection by id, but undo rebuilds every item and leaves nothing
    // selected.
    EXPECT_TRUE(scene->isSelectionEmpty()) << "undo rebuilds every item";
    EXPECT_EQ(scene->graphicsItems().size(), 5u);
    stack().redo();
    EXPECT_EQ(scene->graphicsItems().size(), 7u);
    stack().undo();

    // The branch inserts: a parallel branch beside the step gets the registered default time slice, also
    // without the setting.
    QSettings().remove("Models/SDF/DefaultTimeSlice");
    click(hitPoint(graphics(step)));
    scene->insertParallelBranchRight();
    QSettings().setValue("Models/SDF/DefaultTimeSlice", 0.01);
    EXPECT_EQ(selected(), std::vector<ModelIndex>{step});
    const ModelIndex parallel = firstOfType(model::ParallelOpenType);
    ASSERT_NE(parallel, 0u);
    // The opening bar's successors are its branches in order, and the right-hand insert puts the
    // new branch at index 1.
    const QVariantList branches = model().data(parallel, model::SuccessorsRole).toList();
    ASSERT_EQ(branches.size(), 2);
    EXPECT_DOUBLE_EQ(model().data(branches.at(1).toUInt(), model::TimeSliceRole).toDouble(), 0.01);
    stack().undo();

    const ModelIndex firstTransition = transition("true");
    click(hitPoint(graphics(firstTransition)));
    scene->insertAlternativeBranchLeft();
    EXPECT_NE(firstOfType(model::AlternativeOpenType), 0u);
    EXPECT_EQ(selected(), std::vector<ModelIndex>{firstTransition});
    stack().undo();
    click(hitPoint(graphics(step)));
    scene->insertStepTransitionBefore();
    EXPECT_EQ(model().items().size(), 7u);
    stack().undo();
    EXPECT_EQ(text(chart()->getRootItem()), before);

    // Removal: the steps it deletes are known first; nothing is pushed where the check fails.
    build("s:Init t:go s:S1 t:t1 s:S2 t:t2 j:Init");
    // The stack index is taken after build, so the counts below do not depend on what building
    // pushes.
    const int commands = stack().index();
    click(hitPoint(graphics(stepId("Init"))));
    // Removing the initial step is refused and pushes no command.
    scene->remove(false);
    EXPECT_EQ(stack().index(), commands) << "the initial step stays";
    click(hitPoint(graphics(stepId("S1"))));
    QList<ModelIndex> steps;
    // willRemoveStepItems lists only the steps to be deleted: S1 but not its transition t1, which
    // the text below shows removed too.
    EXPECT_TRUE(scene->willRemoveStepItems(&steps, false));
    EXPECT_EQ(steps, QList<ModelIndex>{stepId("S1")});
    const std::string full = text(chart()->getRootItem());
    scene->remove(false);
    EXPECT_EQ(stack().index(), commands + 1);
    EXPECT_EQ(text(chart()->getRootItem()), "s:Init t:go s:S2 t:t2 j:Init");
    EXPECT_TRUE(scene->isSelectionEmpty());
    EXPECT_EQ(scene->graphicsItems().size(), model().items().size());
    stack().undo();
    EXPECT_EQ(text(chart()->getRootItem()), full);
}

TEST_F(ChartSceneTest, AfterTheModelClearsItsItemsTheSceneIsEmptyUntilTheyAreAnnouncedAgain) {
    // This count includes the anchor item, which is not among graphicsItems.
    const int itemsWithAnchor = scene->items().size();
    // Runs when the model announces clearItems. With the scene as context, Qt drops the connection
    // when the scene is destroyed.
    QObject::connect(&model(), &ChartModel::clearItems, scene.get(),
                     [this] { EXPECT_EQ(scene->items().size(), 0) << "emptied before the announcements"; });
    // refresh clears the items and then announces them again, so the lambda sees the empty scene
    // in between.
    model().refresh();
    EXPECT_EQ(scene->graphicsItems().size(), 5u);
    EXPECT_LT(scene->items().size(), itemsWithAnchor) << "the anchor went with the items";
}

TEST_F(ChartSceneTest, TheViewGreysAProtectedChartAndZoomsWithTheMagnifierAndItsCommands) {
    schematic::View view(scene, nullptr);
    view.resize(400, 300);
    view.show();
    EXPECT_EQ(view.backgroundBrush().color(), QColor(Qt::white));
    EXPECT_TRUE(view.acceptDrops());

    // Locked makes the scene read-only, greys the background and refuses drops.
    chart()->setProtection(lumgen::Protection_Locked);
    view.updateAppearance();
    EXPECT_TRUE(scene->isReadOnly());
    EXPECT_EQ(view.backgroundBrush().color(), QColor(240, 240, 240));
    EXPECT_FALSE(view.acceptDrops());
    // Hidden covers the chart with a solid grey foreground.
    chart()->setProtection(lumgen::Protection_Hidden);
    view.updateAppearance();
    EXPECT_TRUE(scene->isHidden());
    EXPECT_EQ(view.foregroundBrush().color(), QColor(240, 240, 240));
    EXPECT_EQ(view.foregroundBrush().style(), Qt::SolidPattern);
    // A protected chart takes no clicks.
    QPoint onStep = view.mapFromScene(hitPoint(graphics(stepId("Step1"))));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onStep);
    EXPECT_TRUE(scene->isSelectionEmpty());
    // Unprotected removes the foreground and lets the same click select again.
    chart()->setProtection(lumgen::Protection_None);
    view.updateAppearance();
    EXPECT_EQ(view.foregroundBrush().style(), Qt::NoBrush);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onStep);
    EXPECT_EQ(selected(), std::vector<ModelIndex>{stepId("Step1")});

    // The magnifier zooms about the pointer and selects nothing. The view is smaller than the chart, so that
    // it can scroll to keep the point under the pointer.
    scene->clearSelection();
    // A view smaller than the chart has room to scroll, so the point under the pointer can be kept
    // in place while zooming.
    view.resize(120, 100);
    view.centerOn(hitPoint(graphics(stepId("Step1"))));
    onStep = view.mapFromScene(hitPoint(graphics(stepId("Step1"))));
    wirebench::Actions::singleton().magnifierAction->setChecked(true);
    // The scene point under the pointer before zooming; it must stay within 2 pixels (Manhattan)
    // after each zoom.
    const QPointF under = view.mapToScene(onStep);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onStep);
    // A left click with the magnifier zooms in by 1.25, and a right click zooms back out by the
    // same factor.
    EXPECT_DOUBLE_EQ(view.scale(), 1.25);
    EXPECT_LT((view.mapToScene(onStep) - under).manhattanLength(), 2.0);
    EXPECT_TRUE(scene->isSelectionEmpty());
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, onStep);
    EXPECT_DOUBLE_EQ(view.scale(), 1.0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onStep);
    // After the left click's 1.25, a middle click brings the scale back to 1.0.
    QTest::mouseClick(view.viewport(), Qt::MiddleButton, Qt::NoModifier, onStep);
    EXPECT_DOUBLE_EQ(view.scale(), 1.0);
    EXPECT_LT((view.mapToScene(onStep) - under).manhattanLength(), 2.0);
    wirebench::Actions::singleton().magnifierAction->setChecked(false);

    // zoomIn and zoomOut use the magnifier's factor of 1.25.
    view.zoomIn();
    EXPECT_DOUBLE_EQ(view.scale(), 1.25);
    view.zoomOut();
    EXPECT_DOUBLE_EQ(view.scale(), 1.0);
}

TEST_F(ChartSceneTest, ItemMenusOfferTheStepsActionsAndTheRemovalsThatApply) {
    schematic::View view(scene, nullptr);
    view.resize(400, 300);
    view.show();
    QStringList offered;
    // The menu runner is replaced so that no menu opens. It records each action's text, with "|"
    // for separators, and returns nullptr so no action runs. The previous runner is restored at
    // the end.
    const auto previous = orvek::qt::setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* action : menu.actions())
            offered.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return nullptr;
    });
    const auto menuAt = [&](const QPointF& at) {
        offered.clear();
        // The event carries the viewport position and the matching global position, as a real
        // right click would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, view.mapFromScene(at),
                                view.viewport()->mapToGlobal(view.mapFromScene(at)));
        QApplication::sendEvent(view.viewport(), &event);
        return offered;
    };
    const wirebench::Actions& actions = wirebench::Actions::singleton();
    // Step1 offers removal, and the initial step does not, matching the refused removal of Init
    // above.
    EXPECT_EQ(menuAt(hitPoint(graphics(stepId("Step1")))),
              (QStringList{"&Go to subprogram", "Set &timeslice...", "|", actions.removeAction->text()}));
    EXPECT_EQ(menuAt(hitPoint(graphics(stepId("Init")))),
              (QStringList{"&Go to subprogram", "Set &timeslice...", "|"}));
    // Empty ground offers only "Original size", a jump offers nothing, and no menus appear while
    // magnifying.
    EXPECT_EQ(menuAt(QPointF(600, 20)), QStringList{"Original size"}) << "empty ground";
    EXPECT_EQ(menuAt(hitPoint(graphics(firstOfType(model::JumpType)))), QStringList()) << "nothing to offer";
    wirebench::Actions::singleton().magnifierAction->setChecked(true);
    EXPECT_EQ(menuAt(hitPoint(graphics(stepId("Step1")))), QStringList()) << "no menus while magnifying";
    orvek::qt::setMenuRunner(previous);
}
