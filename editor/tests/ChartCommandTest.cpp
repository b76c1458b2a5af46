// The chart's structural commands on charts built from their text form: the allowed-check of every insertion
// and removal, and each command pushed, undone, redone and undone again, after which the engine chart (its text
// form and the engine's writer output) and the chart model's dump are as expected and as before; the items the
// first redo made come back as the same engine objects with the same chart items. Step names the commands make
// show as "s:+".

#include "ChartFixture.h"

#include <editor/sfc/model/actions/InsertActions.h>
#include <editor/sfc/model/actions/InsertBranch.h>
#include <editor/sfc/model/actions/RemoveItem.h>

#include <engine/sfc/SFCSimple.h>

#include <common/Threads.h>

#include <QSettings>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>

using editor_test::ChartFixture;
using namespace wirebench::sfc::model;
using namespace wirebench::sfc::model::actions;

namespace {

class ChartCommandTest : public ChartFixture {
protected:
    using Ids = QList<ModelIndex>;

    std::shared_ptr<ChartModel> chartModel() const { return project->chartModel(); }

    /// The chart's text form with the steps whose names the built chart did not have shown as "s:+".
    std::string chartText() const {
        std::istringstream in(text(chart()->getRootItem()));
        std::string out;
        for (std::string token; in >> token;) {
            if (token.rfind("s:", 0) == 0 && !names.count(token.substr(2)))
                token = "s:+";
            out += (out.empty() ? "" : " ") + token;
        }
        return out;
    }
    void buildChart(const std::string& text) {
        build(text);
        std::istringstream in(text);
        names.clear();
        for (std::string token; in >> token;)
            if (token.rfind("s:", 0) == 0)
                names.insert(token.substr(2));
    }

    struct State {
        std::string text, dump, xml;
        bool operator==(const State& other) const {
            return text == other.text && dump == other.dump && xml == other.xml;
        }
    };
    State state() const { return {chartText(), dump(), engineXml()}; }

    /// Pushes the command: the chart becomes `expected`, with a sound graph; undo gives back the state
    /// before, redo the state after, and undo once more the state before. Leaves the command undone.
    void roundTrip(QUndoCommand* command, const std::string& expected) {
        const State before = state();
        const int index = project->undoStack()->index();
        chartModel()->push(command);
        ASSERT_EQ(project->undoStack()->index(), index + 1);
        EXPECT_EQ(chartText(), expected);
        expectSound("redo");
        const State after = state();
        const std::vector<ModelIndex> shown = shownIds();
        project->undoStack()->undo();
        EXPECT_EQ(state().text, before.text);
        EXPECT_EQ(state().dump, before.dump);
        EXPECT_EQ(state().xml, before.xml);
        expectSound("undo");
        project->undoStack()->redo();
        EXPECT_EQ(state().text, after.text);
        EXPECT_EQ(state().dump, after.dump);
        EXPECT_EQ(state().xml, after.xml);
        expectSound("redo after undo");
        // The same engine objects with their chart items.
        EXPECT_EQ(shownIds(), shown);
        project->undoStack()->undo();
        EXPECT_EQ(state().text, before.text);
        EXPECT_EQ(state().dump, before.dump);
    }
    std::vector<ModelIndex> shownIds() const {
        std::vector<ModelIndex> shown;
        for (ChartItem* item : model().shownOrder())
            shown.push_back(item->id());
        return shown;
    }

    /// Switches the project to mode 0 (a run started in debug mode).
    void debugMode() {
        project->setStartMode(wirebench::project::Owner::Mode_Debug);
        project->on_executionStateChanged(lumgen::sim::ExecutionState::Running);
        ASSERT_EQ(project->getMode(), wirebench::project::Owner::Mode_Debug);
    }

    void TearDown() override {
        // The graph upkeep logs what it cannot follow: the commands never leave it such a shape.
        for (const auto& [level, message] : log.entries())
            EXPECT_NE(level, lumutil::Log::Error) << message;
        ChartFixture::TearDown();
    }

    std::set<std::string> names;
};

const char* const mixedChart =
    "s:Init t:a s:S1 A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g P( s:S5 t:h s:S6 | s:S7 ) t:i j:Init";

} // namespace

// ---- step and transition ----

TEST_F(ChartCommandTest, AStepWithATransitionGoesBeforeOrAfterWhatTheItemAllows) {
    buildChart(mixedChart);
    const struct {
        const char* token;
        bool before, after;
    } cases[] = {
        {"s:Init", false, true}, {"s:S1", true, true},  {"t:a", false, true}, {"t:g", true, true},
        {"t:c", false, true},    {"t:i", true, true},   {"j:Init", true, false}, {"aopen:t:c", false, false},
        {"aclose:t:c", false, false}, {"popen:s:S5", false, false}, {"pclose:s:S5", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertStepTransition::isPossible(chartModel(), ids({c.token}), 0), c.before) << c.token;
        EXPECT_EQ(InsertStepTransition::isPossible(chartModel(), ids({c.token}), 1), c.after) << c.token;
    }
    EXPECT_FALSE(InsertStepTransition::isPossible(chartModel(), {}, 1));
    EXPECT_FALSE(InsertStepTransition::isPossible(chartModel(), ids({"s:S1", "s:S4"}), 1));
    EXPECT_FALSE(InsertStepTransition::isPossible(chartModel(), {123456789u}, 1));
    debugMode();
    EXPECT_FALSE(InsertStepTransition::isPossible(chartModel(), ids({"s:S1"}), 1));
}

TEST_F(ChartCommandTest, AStepWithATransitionIsInsertedUndoneAndRedoneWithTheSameItems) {
    buildChart("s:Init t:a s:S1 t:b P( s:S5 | s:S7 ) t:i j:Init");
    const struct {
        const char* token;
        int position;
        const char* text;
        const char* expected;
    } cases[] = {
        {"s:S1", 1, "Insert step transition (after).", "s:Init t:a s:S1 t:b s:+ t:false P( s:S5 | s:S7 ) t:i j:Init"},
        {"t:b", 0, "Insert step transition (before).", "s:Init t:a s:+ t:false s:S1 t:b P( s:S5 | s:S7 ) t:i j:Init"},
        {"j:Init", 0, "Insert step transition (before).", "s:Init t:a s:S1 t:b P( s:S5 | s:S7 ) t:i s:+ t:false j:Init"},
        {"s:S7", 0, "Insert step transition (before).", "s:Init t:a s:S1 t:b P( s:S5 | s:+ t:false s:S7 ) t:i j:Init"},
        // Before a transition behind a close bar the new transition comes first, so that they keep alternating.
        {"t:i", 0, "Insert step transition (before).", "s:Init t:a s:S1 t:b P( s:S5 | s:S7 ) t:false s:+ t:i j:Init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        auto* command = new InsertStepTransition(chartModel().get(), ids({c.token}), c.position);
        EXPECT_EQ(command->id(), 37);
        EXPECT_EQ(command->text(), QString::fromLatin1(c.text));
        roundTrip(command, c.expected);
        project->undoStack()->redo();
        const EnginePtr made = command->step();
        project->undoStack()->undo();
        project->undoStack()->redo();
        EXPECT_EQ(command->step(), made);
        project->undoStack()->undo();
    }
}

// ---- jump ----

TEST_F(ChartCommandTest, AJumpGoesOnlyWhereABranchEndsAndAnotherBranchGoesOn) {
    const struct {
        const char* chart;
        const char* token;
        bool possible;
    } cases[] = {
        {"s:Init t:a s:S1 t:b j:Init", "s:S1", false},                                       // top level
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f j:Init ) s:S4 t:g j:Init", "s:S3", false}, // ends in a jump
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f j:Init ) s:S4 t:g j:Init", "s:S2", false}, // the other does
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f j:Init | t:h ) s:S4 t:g j:Init", "s:S2", true},
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g j:Init", "t:d", true},
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g j:Init", "aopen:t:c", false},
    };
    for (const auto& c : cases) {
        buildChart(c.chart);
        EXPECT_EQ(InsertJump::isPossible(chartModel(), ids({c.token})), c.possible) << c.chart << " " << c.token;
    }
    debugMode();
    EXPECT_FALSE(InsertJump::isPossible(chartModel(), ids({"t:d"})));
}

TEST_F(ChartCommandTest, AJumpComesWithATransitionAfterAStepAndPointsToItsParallelBranchsFirstStep) {
    const struct {
        const char* chart;
        const char* token;
        const char* expected;
    } cases[] = {
        {"s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init", "s:A", "s:Init t:a P( s:A t:x s:B t:false j:A | s:C ) t:b j:Init"},
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g j:Init", "s:S2",
         "s:Init t:a A( t:c s:S2 t:d j:Init | t:e s:S3 t:f ) s:S4 t:g j:Init"},
    };
    for (const auto& c : cases) {
        buildChart(c.chart);
        auto* command = new InsertJump(chartModel().get(), ids({c.token}));
        EXPECT_EQ(command->id(), 38);
        EXPECT_EQ(command->text(), QStringLiteral("Insert jump (at end of branch)."));
        roundTrip(command, c.expected);
    }
}

// ---- branches ----

TEST_F(ChartCommandTest, TheBranchChecksWantOneRunOfTheirTypeInOneBranch) {
    buildChart("s:Init t:a s:S1 t:b s:S8 A( t:c s:S2 t:d | t:e s:S3 t:f | t:h ) s:S4 t:g P( s:S5 t:k s:S6 | s:S7 ) t:i j:Init");
    const struct {
        std::initializer_list<const char*> tokens;
        bool alternative, parallel;
    } cases[] = {
        {{"t:b"}, true, false},
        {{"t:c", "t:d"}, true, false},          // one whole branch
        {{"t:c", "s:S2", "t:d"}, true, false},  // the same with the step between
        {{"t:a", "t:g"}, true, false},          // the top-level run between them
        {{"t:c", "t:e"}, false, false},         // different branches
        {{"t:a", "t:c"}, false, false},         // different depths
        {{"t:c", "t:e", "t:h"}, false, false},  // pairwise in different branches: no last end
        {{"s:S1"}, false, true},
        {{"s:S5", "s:S6"}, false, true},
        {{"s:S1", "t:b"}, false, false},        // the ends differ in type
        {{"s:Init"}, false, false},
        {{"aopen:t:c"}, false, false},
    };
    for (const auto& c : cases) {
        const Ids selection = ids(c.tokens);
        EXPECT_EQ(InsertBranch::isPossible(chartModel(), selection, TransitionType), c.alternative) << *c.tokens.begin();
        EXPECT_EQ(InsertParallelBranch::isPossible(chartModel(), selection), c.parallel) << *c.tokens.begin();
    }
    // A bar with an item inside its branching makes ends of which one holds the other.
    EXPECT_FALSE(InsertBranch::isPossible(chartModel(), ids({"aopen:t:c", "t:a", "t:c"}), TransitionType));
    debugMode();
    EXPECT_FALSE(InsertBranch::isPossible(chartModel(), ids({"t:b"}), TransitionType));
}

TEST_F(ChartCommandTest, ABranchWrapsTheSelectionOrJoinsTheBranchingWhoseWholeBranchItIs) {
    const struct {
        const char* chart;
        std::initializer_list<const char*> tokens;
        bool parallel;
        int side;
        const char* expected;
    } cases[] = {
        {"s:Init t:a s:S1 t:b j:Init", {"t:b"}, false, 0, "s:Init t:a s:S1 A( t:false | t:b ) j:Init"},
        {"s:Init t:a s:S1 t:b j:Init", {"t:b"}, false, 1, "s:Init t:a s:S1 A( t:b | t:false ) j:Init"},
        {"s:Init t:a s:S1 t:b s:S2 t:c j:Init", {"t:a", "t:b"}, false, 0,
         "s:Init A( t:false | t:a s:S1 t:b ) s:S2 t:c j:Init"},
        {"s:Init t:a A( t:c s:S2 t:d | t:e ) s:S4 t:g j:Init", {"t:c", "t:d"}, false, 1,
         "s:Init t:a A( t:c s:S2 t:d | t:false | t:e ) s:S4 t:g j:Init"},
        {"s:Init t:a A( t:c s:S2 t:d | t:e ) s:S4 t:g j:Init", {"t:e"}, false, 0,
         "s:Init t:a A( t:c s:S2 t:d | t:false | t:e ) s:S4 t:g j:Init"},
        {"s:Init t:a s:S1 t:b j:Init", {"s:S1"}, true, 1, "s:Init t:a P( s:S1 | s:+ ) t:b j:Init"},
        {"s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init", {"s:C"}, true, 0, "s:Init t:a P( s:A t:x s:B | s:+ | s:C ) t:b j:Init"},
        {"s:Init t:a P( s:A t:x s:B t:y s:D | s:C ) t:b j:Init", {"s:A", "s:B"}, true, 0,
         "s:Init t:a P( P( s:+ | s:A t:x s:B ) t:y s:D | s:C ) t:b j:Init"},
    };
    for (const auto& c : cases) {
        buildChart(c.chart);
        SCOPED_TRACE(c.expected);
        const Ids selection = ids(c.tokens);
        ASSERT_TRUE(c.parallel ? InsertParallelBranch::isPossible(chartModel(), selection)
                               : InsertBranch::isPossible(chartModel(), selection, TransitionType));
        QUndoCommand* command = nullptr;
        if (c.parallel)
            command = new InsertParallelBranch(chartModel().get(), selection, c.side, 0.01);
        else
            command = new InsertAlternativeBranch(chartModel().get(), selection, c.side);
        EXPECT_EQ(command->id(), c.parallel ? 36 : 35);
        EXPECT_EQ(command->text(), c.side == 0 ? QStringLiteral("Insert branch (left).") : QStringLiteral("Insert branch (right)."));
        roundTrip(command, c.expected);
    }
}

TEST_F(ChartCommandTest, WrappingStepsOfABranchThatGoesOnToAJumpLeavesOneOutAndMendsJumpsThatLeftTheirBranch) {
    buildChart("s:Init t:a P( s:A t:x s:B t:y j:A | s:C ) t:b j:Init");
    EXPECT_FALSE(InsertParallelBranch::isPossible(chartModel(), ids({"s:A", "s:B"})));
    EXPECT_TRUE(InsertParallelBranch::isPossible(chartModel(), ids({"s:B"})));
    ASSERT_TRUE(InsertParallelBranch::isPossible(chartModel(), ids({"s:A"})));
    // A now lies in another parallel branch than the jump to it, which takes its root step.
    roundTrip(new InsertParallelBranch(chartModel().get(), ids({"s:A"}), 1, 0.01),
              "s:Init t:a P( P( s:A | s:+ ) t:x s:B t:y j:B | s:C ) t:b j:Init");

    // Wrapping steps into an alternative branching takes them out and in: a jump to one of them keeps its
    // destination, also when the jump itself comes after the branching.
    const struct {
        const char* chart;
        std::initializer_list<const char*> tokens;
        const char* expected;
    } wraps[] = {
        {"s:Init t:a s:S1 t:b s:S2 t:c j:S2", {"t:b", "t:c"}, "s:Init t:a s:S1 A( t:false | t:b s:S2 t:c ) j:S2"},
        {"s:Init t:a s:A t:b s:B t:c j:A", {"t:a", "t:b"}, "s:Init A( t:false | t:a s:A t:b ) s:B t:c j:A"},
    };
    for (const auto& w : wraps) {
        SCOPED_TRACE(w.chart);
        buildChart(w.chart);
        roundTrip(new InsertAlternativeBranch(chartModel().get(), ids(w.tokens), 0), w.expected);
    }
}

TEST_F(ChartCommandTest, TheParallelBranchsNewStepTakesTheDefaultTimeSliceAndNeverNone) {
    buildChart("s:Init t:a s:S1 t:b j:Init");
    for (const auto& [setting, seconds] : std::vector<std::pair<QVariant, double>>{{0.25, 0.25}, {QVariant(), 0.01}}) {
        if (setting.isValid())
            QSettings().setValue("Models/SDF/DefaultTimeSlice", setting);
        else
            QSettings().remove("Models/SDF/DefaultTimeSlice");
        auto* command = new InsertParallelBranch(chartModel().get(), ids({"s:S1"}), 1, 0.0);
        chartModel()->push(command);
        EXPECT_DOUBLE_EQ(model().data(model().registeredItem(command->startItem().get())->id(), TimeSliceRole).toDouble(),
                         seconds);
        project->undoStack()->undo();
    }
    QSettings().setValue("Models/SDF/DefaultTimeSlice", 0.01);
}

// ---- removal ----

TEST_F(ChartCommandTest, TheRemovalCheckRefusesTheInitialStepBarsTopLevelJumpsAndAChartOfThreeItems) {
    buildChart("s:Init t:a j:Init");
    for (const char* token : {"s:Init", "t:a", "j:Init"})
        for (bool whole : {false, true})
            EXPECT_FALSE(RemoveItem::isPossible(chartModel(), ids({token}), whole)) << token;

    buildChart(mixedChart);
    const struct {
        const char* token;
        bool single, whole;
    } cases[] = {
        {"s:Init", false, false}, {"j:Init", false, false}, {"aopen:t:c", false, false}, {"pclose:s:S5", false, false},
        {"s:S1", true, false},    {"t:g", true, false},     {"s:S2", true, true},        {"t:c", true, true},
        {"s:S7", true, true},     {"s:S6", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveItem::isPossible(chartModel(), ids({c.token}), false), c.single) << c.token;
        EXPECT_EQ(RemoveItem::isPossible(chartModel(), ids({c.token}), true), c.whole) << c.token;
    }
    EXPECT_FALSE(RemoveItem::isPossible(chartModel(), ids({"s:S1", "s:S4"}), false));
    debugMode();
    EXPECT_FALSE(RemoveItem::isPossible(chartModel(), ids({"s:S1"}), false));
}

TEST_F(ChartCommandTest, RemovingAnItemTakesItsPartnerAlongDissolvesAndMergesBranchingsAndUndoRebuildsThem) {
    const struct {
        const char* chart;
        const char* token;
        bool whole;
        const char* expected;
    } cases[] = {
        // A step with the transition after it; the last step of a sequence with the one before it.
        {"s:Init t:a s:S1 t:b s:S2 t:c j:Init", "s:S1", false, "s:Init t:a s:S2 t:c j:Init"},
        {"s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init", "s:B", false, "s:Init t:a P( s:A | s:C ) t:b j:Init"},
        // A step before an alternative branching takes the transition before it.
        {"s:Init t:a s:S1 t:b s:S2 A( t:c s:S3 t:d | t:e ) s:S4 t:g j:Init", "s:S2", false,
         "s:Init t:a s:S1 A( t:c s:S3 t:d | t:e ) s:S4 t:g j:Init"},
        // The transition behind the initial step goes with the step after it.
        {"s:Init t:a s:S1 t:b s:S2 t:c j:Init", "t:a", false, "s:Init t:b s:S2 t:c j:Init"},
        {"s:Init t:a s:S1 t:b s:S2 t:c j:Init", "t:b", false, "s:Init t:a s:S2 t:c j:Init"},
        // The only step of a parallel branch: two branches dissolve, three lose one.
        {"s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init", "s:C", false, "s:Init t:a s:A t:x s:B t:b j:Init"},
        {"s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init", "s:A", false, "s:Init t:a P( s:B | s:C ) t:b j:Init"},
        {"s:Init t:a P( s:A | s:B | s:C ) t:b j:Init", "s:B", false, "s:Init t:a P( s:A | s:C ) t:b j:Init"},
        // The first transition of an alternative branch.
        {"s:Init t:a A( t:c s:S2 t:d | t:e ) s:S4 t:g j:Init", "t:c", false, "s:Init t:a A( t:d | t:e ) s:S4 t:g j:Init"},
        {"s:Init t:a A( t:c | t:e s:S3 t:f ) s:S4 t:g j:Init", "t:c", false, "s:Init t:a t:e s:S3 t:f s:S4 t:g j:Init"},
        {"s:Init t:a A( t:c | t:e | t:h ) s:S4 t:g j:Init", "t:e", false, "s:Init t:a A( t:c | t:h ) s:S4 t:g j:Init"},
        // A jump in a branch; in a parallel branch the transition before it goes too.
        {"s:Init t:a A( t:c s:S2 t:d j:S2 | t:e ) s:S4 t:g j:Init", "j:S2", false,
         "s:Init t:a A( t:c s:S2 t:d | t:e ) s:S4 t:g j:Init"},
        {"s:Init t:a P( s:A t:x s:B t:y j:A | s:C ) t:b j:Init", "j:A", false,
         "s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init"},
        // A branch left with nothing but a nested branching gives its branches to the enclosing one.
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 A( t:m | t:n ) ) s:S4 t:g j:Init", "t:e", false,
         "s:Init t:a A( t:c s:S2 t:d | t:m | t:n ) s:S4 t:g j:Init"},
        // Charts whose branches do not end as the commands make them, as files may hold: an alternative branch
        // that ends with a step goes with its transition (the branching dissolves when two are left), and undo
        // puts it back as the branch it was; a transition behind another one goes alone; the transition that
        // ends a chart behind its initial step goes alone.
        {"s:Init t:a A( t:c s:S2 | t:e s:S3 ) t:g j:Init", "s:S2", false, "s:Init t:a t:e s:S3 t:g j:Init"},
        {"s:Init t:a A( t:c s:S2 | t:e s:S3 | t:h s:S4 ) t:g j:Init", "s:S3", false,
         "s:Init t:a A( t:c s:S2 | t:h s:S4 ) t:g j:Init"},
        {"s:Init t:a s:S1 t:b t:c s:S2 t:d j:Init", "t:c", false, "s:Init t:a s:S1 t:b s:S2 t:d j:Init"},
        {"s:Init t:a", "t:a", false, "s:Init"},
        // Whole branches.
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f | t:h ) s:S4 t:g j:Init", "s:S2", true,
         "s:Init t:a A( t:e s:S3 t:f | t:h ) s:S4 t:g j:Init"},
        {"s:Init t:a A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g j:Init", "t:d", true,
         "s:Init t:a t:e s:S3 t:f s:S4 t:g j:Init"},
    };
    for (const auto& c : cases) {
        buildChart(c.chart);
        SCOPED_TRACE(std::string(c.chart) + " without " + c.token);
        ASSERT_TRUE(RemoveItem::isPossible(chartModel(), ids({c.token}), c.whole));
        auto* command = new RemoveItem(chartModel().get(), ids({c.token}), c.whole);
        EXPECT_EQ(command->id(), 39);
        EXPECT_EQ(command->text(), QStringLiteral("Remove item."));
        roundTrip(command, c.expected);
    }
}

TEST_F(ChartCommandTest, ADissolveKeepsJumpsIntoTheBranchThatStaysAndUndoGivesEveryJumpItsDestinationBack) {
    buildChart("s:Init t:a s:S1 A( t:c s:S2 t:d | t:e s:S3 t:f ) s:S4 t:g "
               "P( s:P1 t:h j:S2 | s:P2 t:i j:S3 | s:P3 ) t:j j:Init");
    roundTrip(new RemoveItem(chartModel().get(), ids({"s:S2"}), true),
              "s:Init t:a s:S1 t:e s:S3 t:f s:S4 t:g P( s:P1 t:h j:P1 | s:P2 t:i j:S3 | s:P3 ) t:j j:Init");
}

TEST_F(ChartCommandTest, TheStepsARemovalDeletesAreKnownBeforehand) {
    buildChart("s:Init t:a s:S1 A( t:c s:S2 t:d | t:e s:S3 t:k P( s:X | s:Y ) t:f ) s:S4 t:g j:Init");
    const struct {
        const char* token;
        bool whole;
        std::initializer_list<const char*> steps;
    } cases[] = {
        {"s:S1", false, {"s:S1"}},
        {"t:d", false, {"s:S2"}},
        {"t:a", false, {"s:S1"}},        // behind the initial step: the step after it
        {"t:c", false, {"s:S2"}},        // behind a branching: the step after it
        {"t:f", true, {"s:S3", "s:X", "s:Y"}},
        {"t:d", true, {"s:S2"}},
        {"s:Init", false, {}},
    };
    for (const auto& c : cases) {
        Ids steps;
        EXPECT_EQ(RemoveItem::stepsToRemove(chartModel(), ids({c.token}), steps, c.whole), c.steps.size() != 0)
            << c.token;
        EXPECT_EQ(steps, ids(c.steps)) << c.token;
    }
}

// ---- edits while a run reads the chart ----

TEST_F(ChartCommandTest, ARunReadingTheChartMeetsItBeforeOrAfterACommandAndNeverHalfChanged) {
    buildChart("s:Init t:a s:S1 t:b s:S2 t:c s:S3 t:d j:Init");
    const auto engineChart = chart();
    const std::string before = text(engineChart->getRootItem());
    // The run reads item by item under the chart's shared lock; here it reads the whole chart each time.
    auto seen = std::make_shared<std::set<std::string>>();
    auto guard = std::make_shared<std::mutex>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    lumgen::test::Worker reader([engineChart, seen, guard, stop] {
        while (!*stop) {
            lumgen::model::Program::ScopedLock lock;
            engineChart->getSharedLock(lock, 1);
            const std::string now = text(engineChart->getRootItem());
            std::lock_guard<std::mutex> hold(*guard);
            seen->insert(now);
        }
    });
    // A wrap takes the run out of the chart and links it anew, item by item.
    chartModel()->push(new InsertAlternativeBranch(chartModel().get(), ids({"t:a", "t:c"}), 0));
    const std::string after = text(engineChart->getRootItem());
    for (int i = 0; i < 50; ++i) {
        project->undoStack()->undo();
        project->undoStack()->redo();
    }
    *stop = true;
    ASSERT_TRUE(reader.finishedWithin(std::chrono::seconds(10)));
    std::lock_guard<std::mutex> hold(*guard);
    for (const std::string& met : *seen)
        EXPECT_TRUE(met == before || met == after) << met;
}
