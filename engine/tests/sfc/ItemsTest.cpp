/*
 * Tests the item tree of sequence charts built with the fixture's makers: how steps, transitions,
 * jumps and branchings link, the queries that walk the tree, the notifications that edits send,
 * step-name uniqueness, refusal of foreign generators and serialization identifiers. Most tests
 * build a chart, register a test::Recorder on the chart or an item, make one edit and compare the
 * recorded roles, sources and payloads in order. ItemsTest adds one shared sample tree, built only
 * when a test calls buildSample, so other tests start from the fixture's empty chart.
 */
#include <sfc/ChartFixture.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <gtest/gtest.h>

using namespace lumgen;
using lumgen::sfc::SFCItem;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

// Holds the sample chart's items as fields so tests can name them; they stay null until
// buildSample runs.
class ItemsTest : public test::ChartFixture {
protected:
    /// root: A, T1, ALT, C; ALT: [T2, B, J -> A], [T3, P]; P: [D], [E, T4, F]
    void buildSample() {
        A = step("A"), B = step("B"), C = step("C"), D = step("D"), E = step("E"), F = step("F");
        T1 = transition(), T2 = transition(), T3 = transition(), T4 = transition();
        ALT = alternative();
        P = parallel();
        root({A, T1, ALT, C});
        // J points back to A, the chart's first step, and ends ALT's first branch, so it has no
        // next item.
        J = jump(A);
        branch(ALT, {T2, B, J});
        branch(ALT, {T3, P});
        // P ends ALT's second branch; its branches give D, E, T4 and F the parallel as parent,
        // which the lock and root-step checks rely on.
        branch(P, {D});
        branch(P, {E, T4, F});
    }

    std::shared_ptr<sfc::SFCSimple> A, B, C, D, E, F;
    std::shared_ptr<sfc::SFCTransition> T1, T2, T3, T4;
    std::shared_ptr<sfc::SFCAlternative> ALT;
    std::shared_ptr<sfc::SFCParallel> P;
    std::shared_ptr<sfc::SFCJump> J;
};

// Reads a recorded payload as T, which must be the type the sender stored: SFCItem::Ptr for
// ItemInserted, int for BranchAdded.
template <class T>
T payload(const test::Notification& notification) {
    return notification.payload.value<T>();
}

// getPrev of a branch's first item is the branching item, getParent is the branching item inside
// branches and null in the root sequence, and getStartItem past the last branch (index 2 of two)
// gives null.
TEST_F(ItemsTest, ChartWithBranchesAndJumpKeepsItsTree) {
    buildSample();
    EXPECT_EQ(chart->getRootItem(), A);
    EXPECT_EQ(A->getNext(), T1);
    EXPECT_EQ(ALT->getPrev(), T1);
    EXPECT_EQ(ALT->getNext(), C);
    EXPECT_EQ(ALT->getNumBranches(), 2u);
    EXPECT_EQ(ALT->getStartItem(0), T2);
    EXPECT_EQ(ALT->getStartItem(2), nullptr);
    EXPECT_EQ(T2->getPrev(), ALT);
    EXPECT_EQ(T2->getParent(), ALT.get());
    EXPECT_EQ(J->getParent(), ALT.get());
    EXPECT_EQ(J->getNext(), nullptr);
    EXPECT_EQ(J->getJumpDestination(), A);
    EXPECT_EQ(F->getParent(), P.get());
    EXPECT_EQ(A->getParent(), nullptr);

    // Locks: items inside a parallel are guarded by the parallel, which locks the chart first.
    EXPECT_EQ(B->getSFCParentProgram(), static_cast<model::Program*>(chart.get()));
    // F, inside P, is guarded by P itself, while B, inside an alternative, reports the chart.
    EXPECT_EQ(F->getSFCParentProgram(), static_cast<model::Program*>(P.get()));
    EXPECT_EQ(P->getParentProgramCount(), 1u);
    EXPECT_EQ(*P->getParentProgramsBegin(), static_cast<model::Program*>(chart.get()));

    // Preset to 7 so the checks show the index is written on every call: 1 for F in P's second
    // branch, -1 when no parallel encloses the item, even for a step never linked in.
    int index = 7;
    EXPECT_EQ(F->getSFCParentParallel(&index), P);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(B->getSFCParentParallel(&index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(step("detached")->getSFCParentParallel(&index), nullptr);
    EXPECT_EQ(index, -1);

    // A parallel branch starts its own root step, so F and T4 resolve to E; B, inside an
    // alternative, resolves to A.
    EXPECT_EQ(F->getRootStep(), E);
    EXPECT_EQ(T4->getRootStep(), E);
    EXPECT_EQ(B->getRootStep(), A);

    // An item counts as its own predecessor and null matches any predecessor or ancestor, but
    // hasSuccessor and hasDescendant reject null.
    EXPECT_TRUE(T1->hasPredecessor(A));
    EXPECT_TRUE(A->hasPredecessor(A));
    EXPECT_TRUE(A->hasPredecessor(nullptr));
    EXPECT_FALSE(A->hasPredecessor(T1));
    EXPECT_TRUE(B->hasPredecessor(A)); // through the branching item
    EXPECT_TRUE(A->hasSuccessor(B));
    EXPECT_FALSE(A->hasSuccessor(nullptr));
    EXPECT_TRUE(F->hasAncestor(ALT));
    EXPECT_TRUE(F->hasAncestor(nullptr));
    EXPECT_FALSE(C->hasAncestor(ALT));
    EXPECT_TRUE(ALT->hasDescendant(F));
    EXPECT_FALSE(ALT->hasDescendant(nullptr));

    // Steps are listed depth first: ALT's branches (B, then D, E, F through P) come before C. Name
    // lookup is case-sensitive, and a jump accepts a step nested inside a parallel.
    EXPECT_EQ(stepNames(), (std::vector<std::string>{"A", "B", "D", "E", "F", "C"}));
    EXPECT_EQ(chart->getInitialState(), A);
    EXPECT_EQ(chart->numSFCSimples(), 6u);
    EXPECT_EQ(chart->findSFCSimple("E"), E);
    EXPECT_EQ(chart->findSFCSimple("e"), nullptr);
    EXPECT_TRUE(J->isValidJumpDestination("D"));
    EXPECT_FALSE(J->isValidJumpDestination("X"));

    const auto transitions = ALT->getTransitions();
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(transitions[0], T2);
    EXPECT_EQ(transitions[1], T3);
}

// A branch opening with a nested alternative contributes that alternative's start transitions in
// place (t0, then t1, t2); the branch starting with step X contributes none.
TEST_F(ItemsTest, NestedAlternativeContributesItsTransitions) {
    auto outer = alternative(), inner = alternative();
    auto t0 = transition(), t1 = transition(), t2 = transition();
    root({step("S"), transition(), outer});
    branch(outer, {t0});
    branch(outer, {inner});
    branch(inner, {t1});
    branch(inner, {t2});
    branch(outer, {step("X")});
    const auto transitions = outer->getTransitions();
    ASSERT_EQ(transitions.size(), 3u);
    EXPECT_EQ(transitions[0], t0);
    EXPECT_EQ(transitions[1], t1);
    EXPECT_EQ(transitions[2], t2);
}

// The initial state skips the leading parallel to the first root-sequence step; a chart without a
// root has none. The count here is 1, only "after".
TEST_F(ItemsTest, InitialStateSkipsBranchingsBeforeTheFirstStep) {
    auto p = parallel();
    auto s = step("after");
    root({p, s});
    branch(p, {step("inside")});
    EXPECT_EQ(chart->getInitialState(), s);
    EXPECT_EQ(chart->numSFCSimples(), 1u);
    EXPECT_EQ(sfc::Model::create(project.get())->getInitialState(), nullptr);
}

// The item observer sees ItemInsertedAfter with the inserted t as source and an empty payload,
// then ItemInsertedBefore from the newly placed item. The chart observer gets RootItemChanged from
// the new root, then ItemInserted per insertion, sourced by the chart with the inserted item as
// payload.
TEST_F(ItemsTest, InsertionsAnnounceThemselvesWithTheirPayloads) {
    test::Recorder onChart, onItem;
    chart->registerObserver(&onChart);
    auto a = step("A");
    chart->setRootItem(a);
    a->registerObserver(&onItem);
    auto t = transition();
    a->insertAfter(t);
    auto before = step("B");
    t->registerObserver(&onItem);
    t->insertBefore(before);

    EXPECT_EQ(a->getNext(), before);
    EXPECT_EQ(before->getNext(), t);
    EXPECT_EQ(t->getPrev(), before);
    ASSERT_EQ(onItem.roles(), (std::vector<int>{roles::ItemInsertedAfter, roles::ItemInsertedBefore}));
    EXPECT_EQ(onItem.received[0].source, t.get());
    EXPECT_TRUE(onItem.received[0].payload.isEmpty());
    EXPECT_EQ(onItem.received[1].source, before.get());

    ASSERT_EQ(onChart.roles(), (std::vector<int>{roles::RootItemChanged, roles::ItemInserted, roles::ItemInserted}));
    EXPECT_EQ(onChart.received[0].source, a.get());
    EXPECT_EQ(onChart.received[1].source, chart.get());
    EXPECT_EQ(payload<SFCItem::Ptr>(onChart.received[1]), t);
    EXPECT_EQ(payload<SFCItem::Ptr>(onChart.received[2]), before);

    onChart.received.clear();
    chart->setProtection(Protection_Hidden);
    EXPECT_EQ(chart->protection(), Protection_Hidden);
    ASSERT_EQ(onChart.roles(), (std::vector<int>{roles::ProtectionChanged}));
    EXPECT_EQ(payload<Protection_t>(onChart.received[0]), Protection_Hidden);
}

// insertBefore on the root makes the new item the root; on a branch's start item it becomes that
// branch's start, with the branching item as previous item and parent.
TEST_F(ItemsTest, InsertingBeforeTheRootOrABranchStartMakesTheNewItemTheFirst) {
    auto a = step("A");
    chart->setRootItem(a);
    auto front = step("Front");
    a->insertBefore(front);
    EXPECT_EQ(chart->getRootItem(), front);
    EXPECT_EQ(front->getNext(), a);
    EXPECT_EQ(stepNames(), (std::vector<std::string>{"Front", "A"}));

    auto alt = alternative();
    a->insertAfter(alt);
    auto start = transition();
    branch(alt, {start});
    auto newStart = transition();
    start->insertBefore(newStart);
    EXPECT_EQ(alt->getStartItem(0), newStart);
    EXPECT_EQ(newStart->getPrev(), alt);
    EXPECT_EQ(newStart->getParent(), alt.get());
    EXPECT_EQ(newStart->getNext(), start);
    EXPECT_EQ(start->getPrev(), newStart);
}

// BranchAdded carries the index as passed (-1), not the resulting position 1.
TEST_F(ItemsTest, ABranchInsertedAtANegativeIndexIsAppendedAsItsAnnouncementSays) {
    auto p = parallel();
    root({step("S"), p});
    auto first = step("first");
    p->appendBranch(first);
    test::Recorder onParallel;
    p->registerObserver(&onParallel);

    auto last = step("last");
    p->insertBranch(last, -1);
    EXPECT_EQ(p->getStartItem(0), first);
    EXPECT_EQ(p->getStartItem(1), last);
    EXPECT_EQ(last->getParent(), p.get());
    ASSERT_EQ(onParallel.roles(), std::vector<int>{roles::BranchAdded});
    EXPECT_EQ(payload<int>(onParallel.received[0]), -1);
}

// An index past the end (9 of one branch) appends too: once early goes in at 0, late sits at 2.
// tail, cut off by appendBranch, starts no branch, so its index is -1.
TEST_F(ItemsTest, BranchEditsAnnounceIndexAndRemovedItem) {
    auto p = parallel();
    root({step("S"), p});
    test::Recorder onParallel;
    p->registerObserver(&onParallel);

    auto first = step("first");
    auto tail = step("tail");
    first->setNext(tail); // appendBranch drops what followed the item
    p->appendBranch(first);
    EXPECT_EQ(first->getNext(), nullptr);
    auto late = step("late");
    p->insertBranch(late, 9);
    auto early = step("early");
    p->insertBranch(early, 0);
    EXPECT_EQ(p->getNumBranches(), 3u);
    EXPECT_EQ(p->getStartItem(0), early);
    EXPECT_EQ(p->getStartItem(2), late);
    EXPECT_EQ(p->getBranchIndex(late), 2);
    EXPECT_EQ(p->getBranchIndex(tail), -1);

    // An out-of-range index (5 of three) or an item that starts no branch (tail) removes and
    // announces nothing; only early's removal sends BranchRemoved and detaches it.
    p->removeBranch(5);
    p->removeBranch(tail);
    p->removeBranch(early);
    EXPECT_EQ(early->getPrev(), nullptr);
    EXPECT_EQ(early->getParent(), nullptr);

    ASSERT_EQ(onParallel.roles(),
              (std::vector<int>{roles::BranchAdded, roles::BranchAdded, roles::BranchAdded, roles::BranchRemoved}));
    EXPECT_EQ(payload<int>(onParallel.received[0]), -1);
    EXPECT_EQ(payload<int>(onParallel.received[1]), 9);
    EXPECT_EQ(payload<int>(onParallel.received[2]), 0);
    EXPECT_EQ(onParallel.received[1].source, late.get());
    EXPECT_EQ(onParallel.received[3].source, early.get());

    // A longer branch loses only its start item, without announcement; a one-item branch goes.
    first->insertAfter(tail);
    onParallel.received.clear();
    p->removeBranchStartItem(0);
    EXPECT_EQ(p->getStartItem(0), tail);
    EXPECT_EQ(tail->getPrev(), p);
    EXPECT_TRUE(onParallel.received.empty());
    // The branch is now only tail, so removing its start item removes the whole branch.
    p->removeBranchStartItem(0);
    EXPECT_EQ(p->getNumBranches(), 1u);
    EXPECT_EQ(onParallel.roles(), (std::vector<int>{roles::BranchRemoved}));
}

// B and C both run sub, so the project lists two steps for it; each removal that takes a step out
// of the chart drops it from that list.
TEST_F(ItemsTest, RemovingItemsRepairsTheTreeAndForgetsTheirSteps) {
    auto sub = test::addProgram(*project, "sub");
    buildSample();
    B->setSDFModel(sub);
    C->setSDFModel(sub);
    EXPECT_EQ(project->getSFCSimples(sub).size(), 2u);
    test::Recorder onChart, onAlt;
    chart->registerObserver(&onChart);
    ALT->registerObserver(&onAlt);

    // The start item of a longer branch: the next item begins the branch.
    chart->removeItem(T2);
    EXPECT_EQ(ALT->getStartItem(0), B);
    EXPECT_EQ(B->getPrev(), ALT);
    EXPECT_EQ(T2->getNext(), nullptr);
    ASSERT_EQ(onChart.roles(), (std::vector<int>{roles::ItemRemoved}));
    EXPECT_EQ(payload<SFCItem::Ptr>(onChart.received[0]), T2);

    // In the middle of a sequence: neighbours are joined, the step is forgotten by the project.
    onChart.received.clear();
    chart->removeItem(C);
    EXPECT_EQ(ALT->getNext(), nullptr);
    EXPECT_EQ(project->getSFCSimples(sub).size(), 1u);
    EXPECT_EQ(onChart.roles(), (std::vector<int>{roles::ItemRemoved}));

    // The only item of a branch: the branch goes, with 42 and without 37.
    onChart.received.clear();
    auto branchOfOne = step("lonely");
    ALT->appendBranch(branchOfOne);
    onAlt.received.clear();
    chart->removeItem(branchOfOne);
    EXPECT_EQ(ALT->getNumBranches(), 2u);
    EXPECT_EQ(onAlt.roles(), (std::vector<int>{roles::BranchRemoved}));
    // ALT's observer gets BranchRemoved; the chart observer may record nothing or a single
    // ItemInserted.
    EXPECT_TRUE(onChart.received.empty() || onChart.roles() == std::vector<int>{roles::ItemInserted});

    // A branching item takes its branches along.
    chart->removeItem(ALT);
    // B, D, E and F leave with ALT, leaving T1 at the end and only A among the steps.
    EXPECT_EQ(T1->getNext(), nullptr);
    EXPECT_EQ(project->getSFCSimples(sub).size(), 0u);
    EXPECT_EQ(stepNames(), (std::vector<std::string>{"A"}));

    // The root item: its successor becomes the root.
    chart->removeItem(A);
    EXPECT_EQ(chart->getRootItem(), T1);
    EXPECT_EQ(T1->getPrev(), nullptr);

    // Also when the root is passed as the chart holds it: the removed item is announced, and the new
    // root keeps its successors.
    auto last = step("last");
    T1->insertAfter(last);
    onChart.received.clear();
    chart->removeItem(chart->getRootItem());
    EXPECT_EQ(chart->getRootItem(), last);
    ASSERT_FALSE(onChart.received.empty());
    EXPECT_EQ(payload<SFCItem::Ptr>(onChart.received.back()), T1);
    // After removing the step root, the transition behind it becomes the root.
    chart->getRootItem()->insertAfter(transition());
    chart->removeItem(chart->getRootItem());
    ASSERT_TRUE(chart->getRootItem());
    EXPECT_TRUE(std::dynamic_pointer_cast<sfc::SFCTransition>(chart->getRootItem()));
}

// Renaming B reaches the jump's observer as NameChanged, sourced by the jump, with the new name as
// payload.
TEST_F(ItemsTest, JumpFollowsItsDestination) {
    auto a = step("A"), b = step("B");
    auto t = transition();
    root({a, t, b});
    auto j = jump(b);
    b->insertAfter(j);
    test::Recorder onJump;
    j->registerObserver(&onJump);

    b->setName(util::XmlString("Renamed"));
    ASSERT_EQ(onJump.roles(), (std::vector<int>{roles::NameChanged}));
    EXPECT_EQ(onJump.received[0].source, j.get());
    EXPECT_EQ(payload<std::string>(onJump.received[0]), "Renamed");

    // Its destination leaves the chart: the jump goes to its root step (here the chart's root).
    onJump.received.clear();
    chart->removeItem(b);
    EXPECT_EQ(j->getJumpDestination(), a);
    ASSERT_EQ(onJump.roles(), (std::vector<int>{roles::JumpDestinationChanged}));
    EXPECT_EQ(payload<SFCItem::Ptr>(onJump.received[0]), a);
    // The old destination is no longer followed.
    onJump.received.clear();
    b->setName(util::XmlString("Again"));
    EXPECT_TRUE(onJump.received.empty());
}

TEST_F(ItemsTest, StepNamesAreMadeUniqueByTheChart) {
    EXPECT_EQ(std::static_pointer_cast<sfc::SFCSimple>(sfc::SFCSimple::create(chart.get(), test::tenMilliseconds))
                  ->getName()
                  .toStdString(),
              "Step0");
    auto init = step("Init");
    chart->setRootItem(init);
    auto second = step("Step2");
    init->insertAfter(second);
    // A taken name gets a number appended (Step2 to Step22); a free name comes back unchanged.
    EXPECT_EQ(chart->generateUniqueSimpleName(std::string("Step2")).toStdString(), "Step22");
    EXPECT_EQ(chart->generateUniqueSimpleName(std::string("Free")).toStdString(), "Free");

    test::Recorder onStep;
    second->registerObserver(&onStep);
    second->setName(util::XmlString("Step2")); // its own name counts as taken
    EXPECT_NE(second->getName().toStdString(), "Step2");
    ASSERT_EQ(onStep.roles(), (std::vector<int>{roles::NameChanged}));
    EXPECT_EQ(payload<std::string>(onStep.received[0]), second->getName().toStdString());

    // Two steps of one name raise the counter.
    auto chart2 = sfc::Model::create(project.get());
    // The swap points step() and stepNames() at a fresh chart; the first stays alive in chart2.
    std::swap(chart, chart2);
    auto s0 = step("Init");
    chart->setRootItem(s0);
    auto s1 = std::static_pointer_cast<sfc::SFCSimple>(sfc::SFCSimple::create(chart.get(), test::tenMilliseconds));
    s0->insertAfter(s1);
    auto s2 = std::static_pointer_cast<sfc::SFCSimple>(sfc::SFCSimple::create(chart.get(), test::tenMilliseconds));
    s1->insertAfter(s2);
    EXPECT_EQ(s1->getName().toStdString(), "Step1");
    EXPECT_EQ(s2->getName().toStdString(), "Step2");
    s2->setName(util::XmlString("Step1")); // counted: Init, Step1, Step2 (itself)
    EXPECT_EQ(s2->getName().toStdString(), "Step12");
    // The counter runs on across names: Step12 is taken, so Step1 becomes Step13.
    EXPECT_EQ(chart->generateUniqueSimpleName(std::string("Step1")).toStdString(), "Step13");
    EXPECT_EQ(chart->findSFCSimple("Step1"), s1);
}

// The chart and each item kind throw NoSFCVisitor with this message for a Generator that is no
// SFCVisitor.
TEST_F(ItemsTest, OtherGeneratorsAreRefused) {
    buildSample();
    lumutil::gen::Generator plain;
    const std::vector<std::shared_ptr<lumutil::gen::Generatable>> all{chart, A, T1, ALT, P, J};
    for (const auto& item : all)
        EXPECT_EQ(test::messageOf<sfc::gen::NoSFCVisitor>([&] { item->acceptGenerator(plain); }),
                  "Generator is not an SFCVisitor!");
}

// The chart gets a numbered identifier, a step adds its lowercased name, the second transition a 2
// suffix; asking for A again in one session repeats its identifier.
TEST_F(ItemsTest, IdentifiersFollowTheKinds) {
    buildSample();
    auto session = gen::session::SerializationIdSession::create();
    EXPECT_EQ(chart->getIdentifier(*session), "sfcmodel_1");
    EXPECT_EQ(A->getIdentifier(*session), "sfcitem_simple_a");
    EXPECT_EQ(T1->getIdentifier(*session), "sfcitem_transition");
    EXPECT_EQ(T2->getIdentifier(*session), "sfcitem_transition2");
    EXPECT_EQ(ALT->getIdentifier(*session), "sfcitem_alternative");
    EXPECT_EQ(P->getIdentifier(*session), "sfcitem_parallel");
    EXPECT_EQ(J->getIdentifier(*session), "sfcitem_jump");
    EXPECT_EQ(A->getIdentifier(*session), "sfcitem_simple_a");
}

} // namespace
