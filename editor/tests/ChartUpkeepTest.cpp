// The chart model's graph follows the engine chart: merged open bars and shared close bars as items go
// in and out, branches added and removed, whole branchings removed, the chart's root item replaced, and
// long runs of random edits of generated charts, after each of which the graph holds its invariants and
// equals a model built afresh. Shapes the graph cannot follow are logged and leave it whole.

#include "ChartFixture.h"

#include <gtest/gtest.h>

#include <random>

using editor_test::ChartFixture;
using editor_test::ChartRecorder;
using namespace wirebench::sfc::model;

namespace {

// Adds three helpers on top of ChartFixture: successor lists as readable names, walking forward
// from a named step, and counting logged errors.
class ChartUpkeepTest : public ChartFixture {
protected:
    /// The ids of an item's successors, as the items' names or types.
    QStringList successorsOf(const ChartItemPtr& item) const {
        QStringList names;
        // Types at or below StepType carry a name, so they are listed by it; any other item is
        // listed by its type number, which is how the nested alternative's own bar shows as "5" in
        // the first test.
        for (const ChartItemPtr& successor : item->successors())
            names.append(successor->type() <= StepType ? successor->data(NameRole).toString()
                                                       : QString::number(successor->type()));
        return names;
    }
    EnginePtr nth(const std::string& stepName, int next) const {
        EnginePtr item = step(stepName);
        for (int i = 0; i < next; ++i)
            item = item->getNext();
        return item;
    }
    // Counts only Error entries in the fixture's log since its last clear, so tests clear the log
    // right before an edit to count that edit's errors alone.
    std::size_t errors() const {
        std::size_t count = 0;
        for (const auto& entry : log.entries())
            if (entry.first == lumutil::Log::Error)
                ++count;
        return count;
    }
};

} // namespace

TEST_F(ChartUpkeepTest, ABranchingThatStartsABranchOfItsOwnKindJoinsItsOpenBar) {
    build("s:Init t:a P( P( s:A | s:B ) s:X | s:C ) t:b j:Init");
    // The root is Init, its next is transition a, and the one after that is the outer parallel
    // branching.
    const ChartItemPtr outer = itemOf(chart()->getRootItem()->getNext()->getNext());
    // The inner parallel begins the outer's first branch, so its branches A and B hang straight
    // off the outer open bar, followed by the outer's own second branch C.
    EXPECT_EQ(successorsOf(outer), (QStringList{"A", "B", "C"}));
    const EnginePtr inner = branching(outer->sfcItem()).getStartItem(0);
    EXPECT_FALSE(model().item(itemOf(inner)->id())) << "the nested open bar is not shown";
    // The model's SuccessorsRole data agrees with the item's successors: one entry for each of A,
    // B and C.
    EXPECT_EQ(model().data(outer->id(), SuccessorsRole).toList().size(), 3);
    expectSound();

    // An alternative in the same place is of the other kind, so it keeps an open bar of its own,
    // which is listed by its type number ahead of C.
    build("s:Init t:a P( A( t:x s:A | t:y s:B ) s:X | s:C ) t:b j:Init");
    const ChartItemPtr parallel = itemOf(chart()->getRootItem()->getNext()->getNext());
    EXPECT_EQ(successorsOf(parallel), (QStringList{"5", "C"}));
    expectSound();
}

TEST_F(ChartUpkeepTest, ABranchingLinkedLastInABranchSharesTheBranchsCloseBarUntilSomethingFollowsIt) {
    build("s:Init t:a P( s:A | s:C ) t:b j:Init");
    const EnginePtr parallel = chart()->getRootItem()->getNext()->getNext();
    // The close bar that the outer parallel's open bar leads to, taken before the edit so later
    // checks can compare against it.
    const ChartItemPtr outerClose = model().registeredItem(parallel.get())->asOpen()->closes().first();

    // Without branches it has a close bar of its own right below its open bar; with its first branch
    // that bar leaves the shown items and the branch ends at the branch's close bar.
    const EnginePtr alternative = newAlternative();
    // The empty alternative is linked after A, so it is the last item of the parallel's first
    // branch.
    step("A")->insertAfter(alternative);
    const ChartItemPtr open = itemOf(alternative);
    ASSERT_EQ(open->asOpen()->closes().size(), 1);
    const ChartItemPtr ownClose = open->asOpen()->closes().first();
    EXPECT_NE(ownClose, outerClose);
    EXPECT_EQ(open->successors(), (QList<ChartItemPtr>{ownClose}));
    expectSound();
    // Recording starts only now, so it holds just the changes made by appending the first branch.
    ChartRecorder recorder(model());
    branching(alternative).appendBranch(newTransition("x"));
    // Exactly one item leaves the graph: the alternative's own close bar, which has become
    // redundant.
    EXPECT_EQ(recorder.with(ItemRemovedRole), (std::vector<ModelIndex>{ownClose->id()}));
    ASSERT_EQ(open->asOpen()->closes().size(), 1);
    EXPECT_EQ(open->asOpen()->closes().first(), outerClose);
    branching(alternative).appendBranch(newTransition("y"));
    model().refresh();
    // Both branches, x and y, lead straight to the parallel's close bar with nothing in between.
    for (const ChartItemPtr& branch : open->successors())
        EXPECT_EQ(branch->firstSuccessor(), outerClose);
    expectSound();

    // Something after it: it gets a close bar of its own again, in front of the shared one.
    alternative->insertAfter(newStep("D"));
    model().refresh();
    // D's predecessor is that bar, taken from the graph item rather than from the engine.
    const ChartItemPtr own = itemOf("D")->firstPredecessor()->ptr();
    EXPECT_EQ(own->type(), AlternativeCloseType);
    EXPECT_EQ(own->sfcItem(), alternative);
    EXPECT_EQ(itemOf("D")->firstSuccessor(), outerClose);
    expectSound();
}

TEST_F(ChartUpkeepTest, RemovingTheOnlyItemBetweenTwoCloseBarsJoinsThemWhateverTheirKinds) {
    // Runs once with a nested parallel, which shares the outer kind, and once with a nested
    // alternative, which does not.
    for (const char* inner : {"P(", "A("}) {
        // With "P(" the chart is Init, a, then P( A P( B | C ) D | E ), b and the jump, so D is
        // the only item between the inner and outer close bars.
        build(std::string("s:Init t:a P( s:A ") + inner + " s:B | s:C ) s:D | s:E ) t:b j:Init");
        const EnginePtr outer = chart()->getRootItem()->getNext()->getNext();
        const ChartItemPtr outerClose = itemOf(outer)->asOpen()->closes().first();
        // Before the removal the outer close bar has D and E as predecessors.
        ASSERT_EQ(outerClose->predecessors().size(), 2);
        chart()->removeItem(step("D"));
        model().refresh();
        // The earlier bar's predecessors stand where the removed item stood.
        QStringList predecessors;
        for (ChartItem* predecessor : outerClose->predecessors())
            predecessors.append(predecessor->data(NameRole).toString());
        // After it, the inner branches' last steps B and C feed the outer bar directly, next to E:
        // three predecessors.
        EXPECT_EQ(predecessors, (QStringList{"B", "C", "E"})) << inner;
        // The single remaining bar now closes both the outer and the inner open bar.
        EXPECT_EQ(outerClose->asClose()->opens().size(), 2) << inner;
        expectSound(inner);
    }
}

TEST_F(ChartUpkeepTest, ABranchingThatBeginsAndEndsItsBranchKeepsItsOwnCloseBar) {
    build("s:Init t:a P( s:A P( s:B | s:C ) | s:E ) t:b j:Init");
    // The inner parallel, the item right after A in the first branch.
    const EnginePtr inner = step("A")->getNext();
    // Taking the step in front of it away: it begins its branch and joins the outer open bar, and its
    // branches end at a close bar of its own in front of the outer one.
    chart()->removeItem(step("A"));
    model().refresh();
    // Its open bar is merged into the outer one, so none of its own is shown, but its branches
    // still meet at a close bar of its own.
    EXPECT_EQ(shownOf(inner, ParallelCloseType).size(), 1u);
    EXPECT_TRUE(shownOf(inner, ParallelOpenType).empty());
    expectSound();
    // Putting a step in front of it again: it shares the outer close bar once more.
    inner->insertBefore(newStep("F"));
    model().refresh();
    EXPECT_TRUE(shownOf(inner, ParallelCloseType).empty());
    EXPECT_EQ(shownOf(inner, ParallelOpenType).size(), 1u);
    expectSound();
}

TEST_F(ChartUpkeepTest, WhileCommandsRemoveARunOfItemsAdjacentOpenBarsStayApart) {
    build("s:Init t:a P( s:A P( s:B | s:C ) s:D | s:E ) t:b j:Init");
    const EnginePtr inner = step("A")->getNext();
    // The removal is flagged as part of a run, so the graph does not merge the inner open bar into
    // the outer one the way a lone removal would.
    model().setRemovingItems(true);
    chart()->removeItem(step("A"));
    model().setRemovingItems(false);
    EXPECT_EQ(shownOf(inner, ParallelOpenType).size(), 1u);
    // The inner branching's first predecessor is the outer branching's item; getParent gives a raw
    // pointer, and shared_from_this turns it into the pointer itemOf takes.
    EXPECT_EQ(itemOf(inner)->firstPredecessor(), itemOf(inner->getParent()->shared_from_this()).get());
    // Only the mirroring rule is checked here, not the full soundness check.
    EXPECT_EQ(violations().find("not mirrored"), std::string::npos) << violations();
}

TEST_F(ChartUpkeepTest, ABranchAddedBehindAMergedBranchingLandsAfterAllOfItsBranches) {
    build("s:Init t:a P( P( s:A | s:B ) s:X | s:C ) t:b j:Init");
    const EnginePtr outer = chart()->getRootItem()->getNext()->getNext();
    const ChartItemPtr open = itemOf(outer);
    ChartRecorder recorder(model());
    // Engine branch index 1 lies between the nested parallel (A, B) and C, so in the graph D comes
    // after both of the nested branches.
    branching(outer).insertBranch(newStep("D"), 1);
    EXPECT_EQ(successorsOf(open), (QStringList{"A", "B", "D", "C"}));
    // The change reaches the graph as added items at once, before any refresh.
    EXPECT_FALSE(recorder.with(ItemAddedRole).empty());
    // Index 0 puts E ahead of the nested parallel and so ahead of both A and B.
    branching(outer).insertBranch(newStep("E"), 0);
    EXPECT_EQ(successorsOf(open), (QStringList{"E", "A", "B", "D", "C"}));
    model().refresh();
    expectSound();
}

TEST_F(ChartUpkeepTest, BranchesComeAndGoAndAMergedBranchingTakesItsBranchesAlong) {
    build("s:Init t:a P( s:A | P( s:B | s:C ) | s:D ) t:b j:Init");
    const EnginePtr outer = chart()->getRootItem()->getNext()->getNext();
    // Start item of the second branch: the nested parallel, whose branches B and C are merged into
    // the outer bar.
    const EnginePtr nested = branching(outer).getStartItem(1);
    // Kept before the removal so their ids can still be looked up once the items have left the
    // graph.
    const ChartItemPtr inside[] = {itemOf("B"), itemOf("C")};
    EXPECT_EQ(successorsOf(itemOf(outer)), (QStringList{"A", "B", "C", "D"}));
    // The nested branching is its branch's only item: removing it removes the branch.
    chart()->removeItem(nested);
    model().refresh();
    EXPECT_EQ(successorsOf(itemOf(outer)), (QStringList{"A", "D"}));
    for (const ChartItemPtr& item : inside)
        EXPECT_FALSE(model().item(item->id()));
    expectSound();
    // D is also the only item of its branch, so its branch goes too and A's branch is all that is
    // left.
    chart()->removeItem(step("D"));
    model().refresh();
    EXPECT_EQ(successorsOf(itemOf(outer)), (QStringList{"A"}));
    expectSound();
}

TEST_F(ChartUpkeepTest, RemovingAWholeBranchingHidesEverythingInsideAndTheChartCloses) {
    build("s:Init t:a A( t:x s:A P( s:B | s:C ) | t:y s:D ) t:b s:E t:c j:Init");
    const EnginePtr alternative = chart()->getRootItem()->getNext()->getNext();
    // Taken before the removal; afterwards no item with these ids may be left in the model.
    const ChartItemPtr inside[] = {itemOf("A"), itemOf("B"), itemOf("C"), itemOf("D")};
    chart()->removeItem(alternative);
    model().refresh();
    for (const ChartItemPtr& item : inside)
        EXPECT_FALSE(model().item(item->id()));
    // What is left is Init, a, b, E, c and the jump: 6 items.
    EXPECT_EQ(model().items().size(), 6u);
    expectSound();

    // A branching that ends the chart: its close bar has nothing after it.
    build("s:Init t:a P( s:A | s:B )");
    chart()->removeItem(chart()->getRootItem()->getNext()->getNext());
    model().refresh();
    EXPECT_EQ(model().items().size(), 2u);
    expectSound();
}

TEST_F(ChartUpkeepTest, ABranchingLinkedWithItsBranchesInPlaceShowsThem) {
    build("s:Init t:a s:A t:b j:Init");
    const EnginePtr parallel = newParallel();
    // The parallel is given both branches and a transition after B while it is still outside the
    // chart.
    const EnginePtr first = newStep("B");
    branching(parallel).appendBranch(first);
    branching(parallel).appendBranch(newStep("C"));
    first->insertAfter(newTransition("x"));
    // step A's next is transition b, so the filled parallel is linked after b, in front of the
    // jump.
    step("A")->getNext()->insertAfter(parallel);
    model().refresh();
    EXPECT_EQ(successorsOf(itemOf(parallel)), (QStringList{"B", "C"}));
    expectSound();
}

TEST_F(ChartUpkeepTest, TheChartsRootItemMayBeReplacedInFrontAndTakenAway) {
    // Init's id, kept so the test can check that the item was replaced rather than retyped in
    // place.
    const ModelIndex formerInit = itemOf("Init")->id();
    const EnginePtr start = newStep("Start");
    // Start becomes the root; the model shows it as the initial step and Init as a plain step
    // under a new id.
    chart()->getRootItem()->insertBefore(start);
    model().refresh();
    EXPECT_EQ(model().initialItem(), itemOf("Start"));
    EXPECT_EQ(model().initialItem()->type(), InitialStepType);
    EXPECT_EQ(itemOf("Init")->type(), StepType);
    EXPECT_FALSE(model().item(formerInit));
    expectSound();

    // Removing Start makes Init the root and the initial item again.
    chart()->removeItem(chart()->getRootItem());
    model().refresh();
    EXPECT_EQ(model().initialItem(), itemOf("Init"));
    EXPECT_EQ(model().initialItem()->type(), InitialStepType);
    expectSound();

    // The root's successor takes its place, whatever it is.
    chart()->removeItem(chart()->getRootItem());
    model().refresh();
    EXPECT_EQ(model().initialItem()->sfcItem(), chart()->getRootItem());
    EXPECT_EQ(errors(), 0u);
    expectSound();
}

TEST_F(ChartUpkeepTest, ShapesTheGraphCannotFollowAreLoggedAndLeaveItWhole) {
    // A branching as the chart's first item: its branches are not shown.
    const EnginePtr parallel = newParallel();
    branching(parallel).appendBranch(newStep("A"));
    branching(parallel).appendBranch(newStep("B"));
    // The log is cleared after the branches are added, so only the linking is counted.
    log.clear();
    chart()->getRootItem()->insertBefore(parallel);
    EXPECT_EQ(errors(), 1u);
    // The graph still takes the branching as its initial item and matches a model built afresh,
    // though the branches are left out.
    EXPECT_EQ(model().initialItem()->sfcItem(), parallel);
    EXPECT_EQ(violations().find("is not mirrored"), std::string::npos) << violations();
    EXPECT_EQ(dump(), freshDump());
    // The branching is taken out again so the next cases start from the fixture's default chart.
    chart()->removeItem(parallel);
    model().refresh();
    expectSound();

    // An item linked in front of a step that left the chart: the step has no predecessor.
    const EnginePtr stepOne = step("Step1");
    chart()->removeItem(stepOne);
    log.clear();
    // Linking in front of the detached step logs exactly one error and must not disturb the graph.
    stepOne->insertBefore(newStep("Lost"));
    EXPECT_EQ(errors(), 1u);
    model().refresh();
    expectSound();

    // An item removed from a branching that never was in the chart was never shown.
    const EnginePtr loose = newAlternative();
    const EnginePtr first = newTransition("x");
    branching(loose).appendBranch(first);
    first->insertAfter(newStep("Loose"));
    log.clear();
    // Removing x through the chart logs one error because the graph never showed it.
    chart()->removeItem(first);
    EXPECT_EQ(errors(), 1u);
    expectSound();
}

TEST_F(ChartUpkeepTest, TheGraphFollowsLongRunsOfRandomEditsOfGeneratedCharts) {
    // Eight fixed seeds, so any failure replays exactly; the failure message names the seed and
    // the round.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](std::size_t size) {
            // Uniform in 0 to size-1; size must be at least 1, which holds because the chart
            // always has its root.
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };
        const auto chance = [&random](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        build("s:Init t:a s:A t:b j:Init");
        // Counter shared by steps and transitions, so each generated name is unique within a seed.
        int names = 0;
        std::function<EnginePtr(int)> newItem = [&](int depth) -> EnginePtr {
            // Kinds 0 to 2 are step, transition and jump, 3 alternative, 4 parallel; past depth 2
            // only the first three are drawn, which caps nesting: newItem(0) may nest branchings
            // two deep, but items at depth 3 are never branchings.
            const int kind = static_cast<int>(pick(depth > 2 ? 3 : 5));
            switch (kind) {
            case 0:
                return newStep("S" + std::to_string(++names));
            case 1:
                return newTransition("t" + std::to_string(++names));
            case 2:
                return newJump(chart()->getRootItem());
            default: {
                const EnginePtr made = kind == 3 ? newAlternative() : newParallel();
                // Half of new branchings get 1 to 3 branches before they are linked; each branch
                // starts with one item and grows by another as long as a 40 percent draw succeeds.
                if (chance(50)) {
                    // Filled before it is linked.
                    const int count = 1 + static_cast<int>(pick(3));
                    for (int b = 0; b < count; ++b) {
                        const EnginePtr start = newItem(depth + 1);
                        branching(made).appendBranch(start);
                        for (EnginePtr last = start; chance(40);) {
                            const EnginePtr next = newItem(depth + 1);
                            last->insertAfter(next);
                            last = next;
                        }
                    }
                }
                return made;
            }
            }
        };
        /// Fills a branching that was linked empty, branch by branch, as the commands do.
        const auto fill = [&](const EnginePtr& item) {
            auto* complex = dynamic_cast<lumgen::sfc::SFCComplex*>(item.get());
            if (!complex || complex->getNumBranches() != 0)
                return;
            const int count = 1 + static_cast<int>(pick(3));
            for (int b = 0; b < count; ++b)
                complex->appendBranch(newItem(2));
        };

        std::string before;
        for (int round = 0; round < 200; ++round) {
            // The dump from before the edit, kept for the failure message.
            before = dump();
            std::vector<EnginePtr> items;
            collect(chart()->getRootItem(), items);
            std::vector<EnginePtr> branchings;
            for (const EnginePtr& item : items)
                if (dynamic_cast<lumgen::sfc::SFCComplex*>(item.get()))
                    branchings.push_back(item);
            const std::size_t targetIndex = pick(items.size());
            const EnginePtr target = items[targetIndex];
            const bool isRoot = target == chart()->getRootItem();
            std::ostringstream what;
            what << "(target #" << targetIndex << " in chart order) ";
            // Draws 0 to 5, or 0 to 7 once the chart has more than 60 items; 0 and 1 insert after,
            // 2 inserts before, 3 adds a branch, and the rest remove, so large charts shrink more
            // often (4 of 8 draws against 2 of 6).
            const int operation = static_cast<int>(pick(items.size() > 60 ? 8 : 6));
            if (operation <= 1) {
                const EnginePtr item = newItem(0);
                what << "insert after " << typeid(*target).name();
                target->insertAfter(item);
                fill(item);
            } else if (operation == 2 && !isRoot) {
                const EnginePtr item = newItem(0);
                what << "insert before " << typeid(*target).name();
                target->insertBefore(item);
                fill(item);
            } else if (operation == 3 && !branchings.empty()) {
                const EnginePtr owner = branchings[pick(branchings.size())];
                auto& complex = branching(owner);
                const EnginePtr item = newItem(1);
                if (chance(50)) {
                    what << "append branch";
                    complex.appendBranch(item);
                } else {
                    // The index may equal the branch count, so the end position is drawn too.
                    const int index = static_cast<int>(pick(complex.getNumBranches() + 1));
                    what << "insert branch at " << index;
                    complex.insertBranch(item, index);
                }
                fill(item);
            } else if (!isRoot) {
                what << "remove " << typeid(*target).name();
                chart()->removeItem(target);
            } else {
                continue;
            }
            // Each edit is followed by a refresh, then by the invariant check and a comparison
            // with a model built afresh from the engine chart.
            model().refresh();
            const std::string context = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": " +
                                        what.str() + "\nchart: " + text(chart()->getRootItem());
            const std::string found = violations(false);
            const std::string mine = dump();
            const std::string fresh = freshDump();
            // ASSERT ends the test at the first bad round, so the message shows the chart before
            // and after that edit.
            ASSERT_EQ(found, "") << context << "\nbefore:\n" << before << "after:\n" << mine;
            ASSERT_EQ(mine, fresh) << context << "\nbefore:\n" << before;
        }
        // The log is not cleared between seeds, so this covers all seeds up to this one.
        EXPECT_EQ(errors(), 0u) << "seed " << seed;
    }
}

TEST_F(ChartUpkeepTest, BranchingsOfOneKindNestedThreeDeepShareOneOpenBarAndKeepTheirCloseBars) {
    build("s:Init t:a A( A( A( t:j j:Init ) s:X ) s:Y | t:b s:Z ) t:c j:Init");
    // Root, transition a, then the outermost alternative, whose open bar takes in both nested
    // ones.
    const ChartItemPtr outer = itemOf(chart()->getRootItem()->getNext()->getNext());
    ASSERT_EQ(outer->successors().size(), 2);
    // The first successor is transition j, the first item of the innermost alternative.
    EXPECT_EQ(outer->successorAt(0)->data(ConditionRole).toString(), QStringLiteral("j"));
    // Each of the three alternatives is followed by something (X, Y and c), so each keeps a close
    // bar of its own.
    EXPECT_EQ(outer->asOpen()->closes().size(), 3);
    expectSound();
}
