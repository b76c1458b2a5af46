// Where the chart's items stand on the grid: rows from the initial step down, branches side by side,
// the row spans and widths that the drawing reads (roles 1, 2, 15 and 16), the grid order, long
// sequences, and generated sequence charts, in which no two steps, transitions or jumps share a cell.

#include "ChartFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using editor_test::ChartFixture;
using namespace wirebench::sfc::model;

namespace {

/// A cell of the grid.
struct Place {
    int row;
    int column;
    bool operator==(const Place& other) const { return row == other.row && column == other.column; }
};

std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << "(row " << place.row << ", column " << place.column << ")";
}

class ChartPlacementTest : public ChartFixture {
protected:
    Place placeOf(const ChartItemPtr& item) const {
        return {model().data(item->id(), RowRole).toInt(), model().data(item->id(), ColumnRole).toInt()};
    }
    Place placeOf(const std::string& stepName) const { return placeOf(itemOf(stepName)); }
    int role(const ChartItemPtr& item, DataRole which) const { return model().data(item->id(), which).toInt(); }
    /// The engine item `steps` places after the named step.
    EnginePtr after(const std::string& stepName, int steps = 1) const {
        EnginePtr item = step(stepName);
        for (int i = 0; i < steps; ++i)
            item = item->getNext();
        return item;
    }
    ChartItemPtr closeOf(const EnginePtr& engineBranching) const {
        return itemOf(engineBranching)->asOpen()->closeFor(engineBranching.get())->ptr();
    }
};

} // namespace

TEST_F(ChartPlacementTest, TwoOneStepParallelBranchesStandSideBySideOneRowBelowTheBar) {
    build("s:Init t:a P( s:A | s:B ) t:b j:Init");
    const EnginePtr parallel = after("Init", 2);
    const ChartItemPtr open = itemOf(parallel);
    EXPECT_EQ(placeOf(itemOf(after("Init"))), (Place{1, 0}));
    EXPECT_EQ(role(itemOf(after("Init")), DisplayRowSpanRole), 0) << "a transition before a parallel bar";
    EXPECT_EQ(placeOf(open), (Place{1, 0}));
    EXPECT_EQ(role(open, DisplayRowSpanRole), 1);
    EXPECT_EQ(placeOf("A"), (Place{2, 0}));
    EXPECT_EQ(placeOf("B"), (Place{2, 1}));
    EXPECT_EQ(role(open, DisplayWidthRole), 1);
    const ChartItemPtr close = closeOf(parallel);
    EXPECT_EQ(placeOf(close), (Place{3, 0}));
    EXPECT_EQ(role(close, DisplayWidthRole), 1);
    EXPECT_EQ(role(close, DisplayRowSpanRole), 0);
    EXPECT_EQ(placeOf(itemOf(parallel->getNext())), (Place{3, 0}));
    expectSound();
}

TEST_F(ChartPlacementTest, ABranchTwoColumnsWidePushesTheNextBranchTwoColumnsToTheRight) {
    build("s:Init A( t:x s:X t:p P( s:P | s:Q ) t:y s:Y t:u | t:z s:Z t:v ) s:E t:b j:Init");
    const EnginePtr alternative = after("Init");
    const ChartItemPtr open = itemOf(alternative);
    EXPECT_EQ(placeOf(open), (Place{1, 0}));
    EXPECT_EQ(role(open, DisplayRowSpanRole), 0);
    const ChartItemPtr first = itemOf(branching(alternative).getStartItem(0));
    const ChartItemPtr second = itemOf(branching(alternative).getStartItem(1));
    EXPECT_EQ(role(first, DisplayWidthRole), 2) << "the first transition carries its branch's width";
    EXPECT_EQ(placeOf(first), (Place{1, 0}));
    EXPECT_EQ(placeOf(second), (Place{1, 2}));
    EXPECT_EQ(placeOf("Z"), (Place{2, 2}));
    EXPECT_EQ(role(open, DisplayWidthRole), 2);
    EXPECT_EQ(placeOf("P"), (Place{4, 0}));
    EXPECT_EQ(placeOf("Q"), (Place{4, 1}));
    // The transitions that end the branches join the close bar in their own rows.
    EXPECT_EQ(role(itemOf(after("Y")), DisplayRowSpanRole), 0) << "a transition before an alternative close bar";
    const ChartItemPtr close = closeOf(alternative);
    EXPECT_EQ(placeOf(close), (Place{7, 0}));
    EXPECT_EQ(role(close, DisplayWidthRole), 2);
    EXPECT_EQ(role(close, DisplayRowSpanRole), 1);
    EXPECT_EQ(placeOf("E"), (Place{8, 0}));
    expectSound();
}

TEST_F(ChartPlacementTest, AJumpBeforeAParallelCloseBarSpansTwoRowsAndJumpsDoNotLengthenTheBar) {
    build("s:Init t:a P( s:A t:x s:B | s:C t:y j:Init ) t:b j:Init");
    const ChartItemPtr jump = itemOf(after("C", 2));
    ASSERT_EQ(jump->type(), JumpType);
    EXPECT_EQ(role(jump, DisplayRowSpanRole), 2);
    EXPECT_EQ(placeOf(jump), (Place{4, 1}));
    const ChartItemPtr close = closeOf(after("Init", 2));
    EXPECT_EQ(placeOf(close), (Place{6, 0}));
    EXPECT_EQ(role(close, DisplayWidthRole), 0) << "measured from its first predecessor alone";
    EXPECT_EQ(role(itemOf(after("Init", 2)), DisplayWidthRole), 1) << "the open bar still spans both branches";
    // A jump at the end of the chart spans one row.
    EXPECT_EQ(role(itemOf(after("Init", 2)->getNext()->getNext()), DisplayRowSpanRole), 1);
    expectSound();
}

TEST_F(ChartPlacementTest, BarsWithoutBranchesOrWithoutAnythingAfterThemKeepTheChartInPlace) {
    // An alternative branching that ends the chart: its close bar has no successor.
    build("s:Init A( t:x s:X t:y | t:z )");
    const EnginePtr alternative = after("Init");
    const ChartItemPtr close = closeOf(alternative);
    EXPECT_EQ(placeOf(close), (Place{3, 0}));
    EXPECT_EQ(role(close, DisplayRowSpanRole), 1);
    EXPECT_EQ(role(itemOf(branching(alternative).getStartItem(1)), DisplayWidthRole), 1);
    expectSound();

    // A branching whose branches were all removed: what follows it stays below its bars.
    build("s:Init t:a P( s:A | s:B ) t:b s:C t:c j:Init");
    const EnginePtr parallel = after("Init", 2);
    chart()->removeItem(step("A"));
    chart()->removeItem(step("B"));
    ASSERT_EQ(branching(parallel).getNumBranches(), 0u);
    model().refresh();
    EXPECT_EQ(placeOf(itemOf(parallel)), (Place{1, 0}));
    EXPECT_EQ(placeOf(closeOf(parallel)), (Place{2, 0}));
    EXPECT_EQ(placeOf("C"), (Place{3, 0}));
    expectSound();
}

TEST_F(ChartPlacementTest, GridOrderIsByRowThenByColumn) {
    build("s:Init t:a P( s:A | s:B ) t:b j:Init");
    const ChartItem& init = *itemOf("Init");
    const ChartItem& a = *itemOf("A");
    const ChartItem& b = *itemOf("B");
    const ChartItem& open = *itemOf(after("Init", 2));
    EXPECT_TRUE(lessInGridOrder(init, a));
    EXPECT_FALSE(lessInGridOrder(a, init));
    EXPECT_TRUE(lessInGridOrder(a, b));
    EXPECT_FALSE(lessInGridOrder(b, a));
    EXPECT_FALSE(lessInGridOrder(open, *itemOf(after("Init"))));
    EXPECT_FALSE(lessInGridOrder(*itemOf(after("Init")), open)) << "the same cell";
}

TEST_F(ChartPlacementTest, ALongSequenceGoesDownRowByRow) {
    // Built behind the root step in one go, then asked for its last item first.
    std::string text = "s:Init";
    const int steps = 1500;
    for (int i = 0; i < steps; ++i)
        text += " t:c" + std::to_string(i) + " s:S" + std::to_string(i);
    text += " t:end j:Init";
    build(text);
    const ChartItemPtr last = itemOf(after("S" + std::to_string(steps - 1), 2));
    ASSERT_EQ(last->type(), JumpType);
    EXPECT_EQ(placeOf(last), (Place{2 * steps + 2, 0}));
    EXPECT_EQ(model().items().size(), static_cast<std::size_t>(2 * steps + 3));
    EXPECT_EQ(violations(), "");
}

TEST_F(ChartPlacementTest, GeneratedSequenceChartsPutEveryStepTransitionAndJumpInACellOfItsOwn) {
    // Charts as the editor's commands make them: steps and transitions take turns; a parallel
    // branching follows a transition, its branches begin and end with steps, and a transition follows
    // it; an alternative branching follows a step, its branches begin and end with transitions, and a
    // step follows it; a jump ends a sequence after a transition, the chart's and now and then a
    // branch's.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        int names = 0;
        const auto stepName = [&names] { return "s:S" + std::to_string(++names); };
        const auto condition = [&names] { return "t:c" + std::to_string(++names); };
        // A sequence that begins with a step (or a transition) and ends with a step (or a transition).
        std::function<std::string(bool, bool, int)> sequence = [&](bool fromStep, bool toStep, int depth) {
            std::string out;
            bool atStep = fromStep; // the kind of the element written last
            out += fromStep ? stepName() : condition();
            for (int length = depth == 0 ? pick(4, 10) : pick(0, 4); length > 0; --length) {
                const int choice = depth < 3 ? pick(0, 3) : 0;
                if (choice == 1 && !atStep) {
                    // A parallel branching after a transition; a transition follows it.
                    out += " P(";
                    for (int b = pick(1, 3); b > 0; --b)
                        out += " " + sequence(true, true, depth + 1) + (b > 1 ? " |" : "");
                    out += " ) " + condition();
                } else if (choice == 2 && atStep) {
                    // An alternative branching after a step; a step follows it.
                    out += " A(";
                    for (int b = pick(1, 3); b > 0; --b)
                        out += " " + sequence(false, false, depth + 1) + (b > 1 ? " |" : "");
                    out += " ) " + stepName();
                } else {
                    out += " " + (atStep ? condition() : stepName());
                    atStep = !atStep;
                }
            }
            if (atStep != toStep)
                out += " " + (atStep ? condition() : stepName());
            // Now and then a branch ends in a jump instead of joining the others.
            if (depth > 0 && pick(0, 4) == 0)
                out += toStep ? " " + condition() + " j:Init" : " j:Init";
            return out;
        };
        std::string chartText = "s:Init " + sequence(false, false, 0) + " j:Init";
        build(chartText);
        EXPECT_EQ(violations(true), "") << "seed " << seed << ": " << chartText << "\n" << dump();
        EXPECT_EQ(dump(), freshDump()) << "seed " << seed;
    }
}
