// Every structural edit of the chart made through the chart scene (each insert, wrap and remove action on the
// charts where it does something different), undone and redone: undo gives back the state before it and redo
// the state after it in every part a user meets (engine chart, written project, items and their ids, graphics
// items and picture). The same for a run of edits mixed with data edits, and for seeded random runs of edits,
// undone to the start and redone to the end.

#include "ChartSceneFixture.h"

#include <editor/sfc/model/actions/RemoveItem.h>
#include <editor/sfc/model/actions/SetData.h>

#include <QUndoStack>

#include <gtest/gtest.h>

using editor_test::ChartSceneFixture;
using editor_test::ChartState;
using namespace wirebench::sfc;

namespace {

/// The edits a user makes on a selection: the scene's seven inserts, the removal and the removal of the whole
/// branch.
enum Edit { Before, After, AlternativeLeft, AlternativeRight, ParallelLeft, ParallelRight, Jump, Remove, RemoveBranch };

class ChartRoundTripTest : public ChartSceneFixture {
protected:
    ChartState now() { return editor_test::chartState(*project->lumgenProject(), model(), *scene); }

    /// Selects the items of the tokens (ChartFixture::id) by Ctrl-clicks.
    void select(std::initializer_list<const char*> tokens) {
        scene->clearSelection();
        for (ModelIndex id : ids(tokens))
            click(hitPoint(graphics(id)), Qt::ControlModifier);
    }

    /// Whether the selection allows the edit, as the chart page's tool bar and the edit menu ask.
    bool allows(Edit edit) const {
        if (edit == RemoveBranch) {
            QList<ModelIndex> selection;
            for (GraphicsItem* item : scene->selection())
                selection << item->id();
            return model::actions::RemoveItem::isPossible(project->chartModel(), selection, true);
        }
        return scene->possibleActions().contains(static_cast<Scene::ActionType>(edit == RemoveBranch ? Remove : edit));
    }

    void make(Edit edit) {
        switch (edit) {
        case Before: scene->insertStepTransitionBefore(); break;
        case After: scene->insertStepTransitionAfter(); break;
        case AlternativeLeft: scene->insertAlternativeBranchLeft(); break;
        case AlternativeRight: scene->insertAlternativeBranchRight(); break;
        case ParallelLeft: scene->insertParallelBranchLeft(); break;
        case ParallelRight: scene->insertParallelBranchRight(); break;
        case Jump: scene->insertJumpAfter(); break;
        case Remove: scene->remove(false); break;
        case RemoveBranch: scene->remove(true); break;
        }
    }

    /// The shown item of the type, with the text (a step's name, a transition's condition) when one is given,
    /// made last.
    ModelIndex latest(int type, const QString& text = QString()) const {
        ModelIndex found = 0;
        for (const auto& [id, item] : model().items()) {
            const int role = type == model::TransitionType ? model::ConditionRole : model::NameRole;
            if (item->type() == type && (text.isNull() || item->data(static_cast<model::DataRole>(role)).toString() == text))
                found = std::max(found, id);
        }
        return found;
    }
    /// Sets the item's role through the data command, as its in-place editor does.
    void setData(ModelIndex id, model::DataRole role, const QVariant& value) {
        model().push(new model::actions::SetData(&model(), model().item(id), value, role, QStringLiteral("Set")));
    }
};

const char* const newChart = "s:Init t:true s:Step1 t:false j:Init";
const char* const mixedChart =
    "s:Init t:a s:S1 A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g P( s:S5 t:h s:S6 | s:S7 ) t:i j:Init";

} // namespace

TEST_F(ChartRoundTripTest, EveryChartEditUndoneAndRedoneGivesBackItsChartItemsAndPicture) {
    const struct {
        const char* chart;
        std::initializer_list<const char*> selection;
        Edit edit;
    } cases[] = {
        // The new project's chart: wrapping the transition under the step, the step, and inserting around them.
        {newChart, {"t:false"}, AlternativeRight},
        {newChart, {"t:false"}, AlternativeLeft},
        {newChart, {"t:true"}, AlternativeLeft},
        {newChart, {"s:Step1"}, ParallelRight},
        {newChart, {"s:Step1"}, ParallelLeft},
        {newChart, {"s:Step1"}, Before},
        {newChart, {"s:Step1"}, After},
        {newChart, {"t:false"}, After},
        {newChart, {"j:Init"}, Before},
        // A branch more for a branching whose whole branch is selected.
        {mixedChart, {"t:c", "t:d"}, AlternativeRight},
        {mixedChart, {"s:S5", "s:S6"}, ParallelLeft},
        {mixedChart, {"s:S7"}, ParallelRight},
        // Wraps at the start and at the end of a branch (merged open bars, shared close bars), of runs holding
        // branchings, and of steps a jump points to.
        {mixedChart, {"t:e"}, AlternativeLeft},
        {mixedChart, {"t:f"}, AlternativeRight},
        {mixedChart, {"s:S5"}, ParallelRight},
        {mixedChart, {"s:S6"}, ParallelLeft},
        {mixedChart, {"t:a", "t:g"}, AlternativeLeft},
        {mixedChart, {"s:S1", "s:S4"}, ParallelRight},
        {"s:Init t:a s:S1 t:b s:S2 t:c j:S2", {"t:b", "t:c"}, AlternativeLeft},
        {"s:Init t:a P( s:A t:x s:B t:y j:A | s:C ) t:b j:Init", {"s:A"}, ParallelRight},
        // Steps, transitions and jumps in branches.
        {mixedChart, {"s:S2"}, Before},
        {mixedChart, {"t:h"}, After},
        {mixedChart, {"s:S2"}, Jump},
        {mixedChart, {"s:S6"}, Jump},
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g j:Init", {"t:d"}, Jump},
        // Removals: an item with its partner, dissolving and merging branchings, whole branches.
        {mixedChart, {"s:S1"}, Remove},
        {mixedChart, {"s:S2"}, Remove},
        {mixedChart, {"t:c"}, Remove},
        {mixedChart, {"s:S7"}, Remove},
        {mixedChart, {"t:g"}, Remove},
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 A( t:m | t:n ) ) s:S4 t:g j:Init", {"t:e"}, Remove},
        {"s:Init t:a P( s:A t:x s:B t:y j:A | s:C ) t:b j:Init", {"j:A"}, Remove},
        {mixedChart, {"s:S2"}, RemoveBranch},
        {mixedChart, {"s:S7"}, RemoveBranch},
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f | t:h ) s:S4 t:g j:Init", {"t:f"}, RemoveBranch},
    };
    for (const auto& c : cases) {
        build(c.chart);
        const std::string context = std::string(c.chart) + ", edit " + std::to_string(c.edit) + " on " + *c.selection.begin();
        SCOPED_TRACE(context);
        const ChartState before = now();
        const int index = stack().index();
        select(c.selection);
        ASSERT_TRUE(allows(c.edit));
        make(c.edit);
        ASSERT_EQ(stack().index(), index + 1);
        const ChartState after = now();
        EXPECT_EQ(after.violations, "") << after.dump;
        EXPECT_NE(after.text, before.text);
        for (int round = 1; round <= 2; ++round) {
            stack().undo();
            editor_test::expectSameState(now(), before, "undo " + std::to_string(round));
            stack().redo();
            editor_test::expectSameState(now(), after, "redo " + std::to_string(round));
        }
        stack().undo();
    }
}

TEST_F(ChartRoundTripTest, ARunOfEditsWithGuardsAndSubprogramsUndoneToTheStartAndRedoneToTheEndLosesNothing) {
    std::vector<ChartState> states{now()};
    std::vector<std::string> done;
    const auto step = [&](const std::string& what) {
        done.push_back(what);
        states.push_back(now());
        ASSERT_EQ(stack().index(), static_cast<int>(done.size())) << what;
        ASSERT_EQ(states.back().violations, "") << what << "\n" << states.back().dump;
    };
    const auto on = [&](std::initializer_list<const char*> selection, Edit edit, const std::string& what) {
        select(selection);
        ASSERT_TRUE(allows(edit)) << what;
        make(edit);
        step(what);
    };
    on({"t:false"}, AlternativeRight, "a branch beside the transition under Step1");
    setData(latest(model::TransitionType, "false"), model::ConditionRole, QStringLiteral("count <= 3"));
    step("its guard");
    on({"s:Step1"}, After, "a step after Step1");
    setData(latest(model::StepType), model::SubprogramRole, QStringLiteral("Step1"));
    step("the new step runs Step1");
    setData(latest(model::StepType), model::NameRole, QStringLiteral("Drive"));
    step("the new step's name");
    on({"s:Drive"}, ParallelRight, "a parallel branch beside it");
    setData(latest(model::StepType), model::SubprogramRole, QStringLiteral("Step1"));
    step("the parallel branch's step runs Step1");
    on({"t:true"}, AlternativeLeft, "a branch beside the first transition");
    setData(latest(model::TransitionType, "false"), model::ConditionRole, QStringLiteral("count > 3"));
    step("its guard");
    on({"t:count > 3"}, After, "a step in that branch");
    on({"t:count > 3"}, Jump, "a jump at the end of that branch");
    setData(latest(model::JumpType), model::JumpDestinationRole, QStringLiteral("Step1"));
    step("the jump goes to Step1");
    on({"s:Drive"}, Before, "a step before Drive");
    on({"s:Drive"}, Remove, "Drive removed");
    on({"j:Init"}, Before, "a step before the last jump");
    on({"t:count <= 3"}, Remove, "the guarded branch removed");
    ASSERT_EQ(done.size(), 16u);

    for (std::size_t i = done.size(); i > 0; --i) {
        stack().undo();
        editor_test::expectSameState(now(), states[i - 1], "undo of " + done[i - 1]);
    }
    for (std::size_t i = 1; i <= done.size(); ++i) {
        stack().redo();
        editor_test::expectSameState(now(), states[i], "redo of " + done[i - 1]);
    }
    EXPECT_NE(states[done.size() - 1].xml.find("count &lt;= 3"), std::string::npos) << "the guard before its branch went";
}

TEST_F(ChartRoundTripTest, RandomRunsOfEditsUndoneToTheStartAndRedoneToTheEndGiveBackEveryState) {
    for (const char* chart : {newChart, mixedChart}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            build(chart);
            stack().clear();
            editor_test::expectRandomEditsUndoAndRedo(seed, 30, *project->lumgenProject(), *scene, stack(),
                                                      std::string(chart) + ", seed " + std::to_string(seed));
            if (HasFailure())
                return;
        }
    }
}
