// The chart model without a scene: what it answers on its own index, its item ids, the executing-step
// marks and the project's modes, the hand-over of commands, the re-announcement of the chart, the
// engine edits it offers the commands (a step with a transition, a jump at the end of a branch), the
// chart's data command, its layout entry, and how the editor project hosts it.

#include "ChartFixture.h"

#include <editor/sfc/model/BranchEnd.h>
#include <editor/sfc/model/actions/SetData.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/ProjectFile.h>
#include <engine/sim/ExecutionState.h>

#include <lumutil/DOMUtil.h>

#include <QSignalSpy>

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

using editor_test::ChartChange;
using editor_test::ChartFixture;
using editor_test::ChartRecorder;
using namespace wirebench::sfc::model;

namespace {

// Fixture for the chart model tests, adding two read helpers on top of the shared chart fixture.
class ChartModelTest : public ChartFixture {
protected:
    /// The ids of the shown items in the order of the model's refresh.
    std::vector<ModelIndex> refreshOrder() {
        // The recorder must exist before the refresh so that it sees every announcement; only the
        // ids sent with ItemAddedRole are returned.
        ChartRecorder recorder(model());
        model().refresh();
        return recorder.with(ItemAddedRole);
    }
    QString nameOf(ModelIndex index) const { return model().data(index, NameRole).toString(); }
};

/// A command of an id that the chart model does not put on the stack.
class CountedCommand : public QUndoCommand {
public:
    // The counter belongs to the test and must outlive the command; each redo adds one to it.
    CountedCommand(int id, int* runs) : id_(id), runs_(runs) {}
    // The ids used below are 40 and 2, both different from the 41 that the data command reports.
    int id() const override { return id_; }
    void redo() override { ++*runs_; }

private:
    int id_;
    int* runs_;
};

} // namespace

TEST_F(ChartModelTest, TheModelAnswersMainProgramAndTheChartsProtectionOnItsOwnIndex) {
    // Attached first, so that the protection loop below can expect exactly one change per setting.
    ChartRecorder recorder(model());
    EXPECT_EQ(model().data(modelIndex, NameRole).toString(), QStringLiteral("Main program"));
    EXPECT_EQ(model().data(modelIndex, ProtectionRole).toInt(), 0);
    EXPECT_FALSE(model().data(modelIndex, TypeRole).isValid());
    // Each protection level yields one ProtectionRole change on the model's own index, and the
    // value read back is the enum's integer.
    for (auto protection : {lumgen::Protection_Locked, lumgen::Protection_Hidden}) {
        recorder.changes.clear();
        chart()->setProtection(protection);
        EXPECT_EQ(recorder.changes, (std::vector<ChartChange>{{modelIndex, ProtectionRole}}));
        EXPECT_EQ(model().data(modelIndex, ProtectionRole).toInt(), static_cast<int>(protection));
    }
    // An id that names no item answers with an invalid variant instead of failing.
    EXPECT_FALSE(model().data(123456789, NameRole).isValid());
}

TEST_F(ChartModelTest, ItemIdsAreNeverZeroAndNeverSharedBetweenTwoModels) {
    std::set<ModelIndex> first;
    // Every key in the item map must equal its item's own id and must not be zero.
    for (const auto& entry : model().items()) {
        EXPECT_NE(entry.first, 0u);
        EXPECT_EQ(entry.second->id(), entry.first);
        first.insert(entry.first);
    }
    // The new project's chart has five items: Init, the "true" transition, Step1, the "false"
    // transition and the jump.
    EXPECT_EQ(first.size(), 5u);
    // A second model over the same chart must number its items afresh, with no id taken from the
    // first model's set.
    const auto second = ChartModel::create(chart(), project.get());
    EXPECT_EQ(second->items().size(), 5u);
    for (const auto& entry : second->items()) {
        EXPECT_NE(entry.first, 0u);
        EXPECT_EQ(first.count(entry.first), 0u);
    }
    // The two dumps match although every id differs, so this dump cannot rest on the raw ids.
    EXPECT_EQ(wirebench::sfc::tools::dumpChart(*second, true), wirebench::sfc::tools::dumpChart(model(), true));
}

TEST_F(ChartModelTest, TheNewProjectsChartStandsInOneColumnFromTheInitialStepDown) {
    EXPECT_EQ(dump(),
              "1 initial row=0 col=0 width=1 span=1 bar=1 pred=[] succ=[2] Init\n"
              "2 transition row=1 col=0 width=1 span=1 bar=1 pred=[1] succ=[3] \"true\"\n"
              "3 step row=2 col=0 width=1 span=1 bar=1 pred=[2] succ=[4] Step1\n"
              "4 transition row=3 col=0 width=1 span=1 bar=1 pred=[3] succ=[5] \"false\"\n"
              "5 jump row=4 col=0 width=1 span=1 bar=1 pred=[4] succ=[] -> Init\n");
    // Checks the fixture's consistency rules on the chart that was just dumped.
    expectSound();
}

TEST_F(ChartModelTest, RefreshClearsThenAnnouncesEveryShownItemDepthFirstWithItsPosition) {
    // Builds a parallel branching with two branches: branch 0 holds A, b and B, and branch 1 holds
    // only C.
    build("s:Init t:a P( s:A t:b s:B | s:C ) t:c j:Init");
    ChartRecorder recorder(model());
    model().refresh();
    ASSERT_FALSE(recorder.changes.empty());
    // Role -1 marks the clear, which must come before any item is announced.
    EXPECT_EQ(recorder.changes.front().role, static_cast<DataRole>(-1));
    std::vector<QString> order;
    // From index 1 on, the changes come in pairs: ItemAddedRole for an item, then
    // PositionChangedRole for the same item.
    for (std::size_t i = 1; i + 1 < recorder.changes.size(); i += 2) {
        EXPECT_EQ(recorder.changes[i].role, ItemAddedRole);
        EXPECT_EQ(recorder.changes[i + 1], (ChartChange{recorder.changes[i].index, PositionChangedRole}));
        const ModelIndex index = recorder.changes[i].index;
        const int type = model().data(index, TypeRole).toInt();
        // Transitions are recorded by condition and steps by name; any other item is recorded by
        // its type number.
        order.push_back(type == TransitionType ? model().data(index, ConditionRole).toString()
                                               : type == StepType || type == InitialStepType
                                                     ? nameOf(index)
                                                     : QString::number(type));
    }
    // The open bar's branches come one after the other, the close bar after the first branch that
    // reaches it, each item once.
    EXPECT_EQ(order, (std::vector<QString>{"Init", "a", "3", "A", "b", "B", "4", "c", "7", "C"}));
    // One clear plus two changes for each item: 1 + 2 × 10 = 21 for this chart.
    EXPECT_EQ(recorder.changes.size(), 1 + 2 * order.size());
}

TEST_F(ChartModelTest, ExecutingStepsAreMarkedOneByOneAndSurviveTheRefresh) {
    const ModelIndex stepOne = itemOf("Step1")->id();
    const ModelIndex transition = itemOf("Step1")->firstSuccessor()->id();
    ChartRecorder recorder(model());
    // A step takes the executing mark, but a transition ignores it: no change is recorded and it
    // still reads false.
    model().setData(stepOne, true, ActiveRole);
    model().setData(transition, true, ActiveRole);
    EXPECT_EQ(recorder.changes, (std::vector<ChartChange>{{stepOne, ActiveRole}}));
    EXPECT_TRUE(model().data(stepOne, ActiveRole).toBool());
    EXPECT_FALSE(model().data(transition, ActiveRole).toBool());
    // Only Step1 is held as an executing step.
    EXPECT_EQ(model().activeSteps(), (std::set<ModelIndex>{stepOne}));

    // Marking through the model's index reaches every item, bars and transitions too, but records no
    // executing step: the refresh marks again only the step marked by itself.
    model().setData(modelIndex, true, ActiveRole);
    // Marking through modelIndex sets ActiveRole on every entry of the item map.
    for (const auto& entry : model().items())
        EXPECT_TRUE(entry.second->data(ActiveRole).toBool());
    EXPECT_EQ(model().activeSteps(), (std::set<ModelIndex>{stepOne}));
    recorder.changes.clear();
    // The refresh sends ActiveRole again for Step1 alone, not for the items marked through the
    // model's index.
    model().refresh();
    EXPECT_EQ(recorder.with(ActiveRole), (std::vector<ModelIndex>{stepOne}));
}

TEST_F(ChartModelTest, BackToEditingClearsEveryMarkWhileTheOtherModesLeaveThem) {
    const auto stepOne = std::static_pointer_cast<lumgen::sfc::SFCSimple>(step("Step1"));
    const ModelIndex stepIndex = itemOf("Step1")->id();
    // Marking through the project reaches the chart model's ActiveRole for the step.
    project->setExecutionState(stepOne, true);
    EXPECT_TRUE(model().data(stepIndex, ActiveRole).toBool());

    ChartRecorder recorder(model());
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Running); // mode 2
    // The start mode is set to debug before the Terminated state arrives.
    project->setStartMode(wirebench::project::Owner::Mode_Debug);
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Terminated); // mode 1
    // The mark and the set of executing steps are both cleared.
    EXPECT_FALSE(model().data(stepIndex, ActiveRole).toBool());
    EXPECT_TRUE(model().activeSteps().empty());
    // The clearing announces ActiveRole once for every item, marked or not.
    EXPECT_EQ(recorder.with(ActiveRole).size(), model().items().size());

    project->setExecutionState(stepOne, true);
    // With a debug start, Running leaves the project in debug mode and the step's mark stays.
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Running); // mode 0
    EXPECT_EQ(project->getMode(), wirebench::project::Owner::Mode_Debug);
    EXPECT_TRUE(model().data(stepIndex, ActiveRole).toBool());
    // Clearing through the project removes the mark again and leaves no executing step.
    project->setExecutionState(stepOne, false);
    EXPECT_FALSE(model().data(stepIndex, ActiveRole).toBool());
    EXPECT_TRUE(model().activeSteps().empty());
}

TEST_F(ChartModelTest, OnlyTheChartCommandsGoOnTheStackAnyOtherRunsOnceWithoutUndo) {
    int runs = 0;
    const int before = stack().count();
    // Neither id is the chart's own, so each command runs once and the stack count does not
    // change.
    model().push(new CountedCommand(40, &runs));
    model().push(new CountedCommand(2, &runs));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(stack().count(), before);

    model().push(new actions::SetData(&model(), itemOf("Step1"), QStringLiteral("Drive"), NameRole,
                                      QStringLiteral("Set step name to \"Drive\"")));
    EXPECT_EQ(stack().count(), before + 1);
    // The data command goes on the stack with id 41 and keeps its text as the undo text.
    EXPECT_EQ(stack().command(before)->id(), 41);
    EXPECT_EQ(stack().text(before), QStringLiteral("Set step name to \"Drive\""));
}

TEST_F(ChartModelTest, TheDataCommandReadsTheOldValueAtEveryRedoAndUndoWritesItBack) {
    const ChartItemPtr stepOne = itemOf("Step1");
    ChartRecorder recorder(model());
    // Pushing runs redo at once: the name changes and a NameRole change is announced.
    model().push(new actions::SetData(&model(), stepOne, QStringLiteral("Drive"), NameRole, QStringLiteral("x")));
    EXPECT_EQ(model().data(stepOne->id(), NameRole).toString(), QStringLiteral("Drive"));
    EXPECT_FALSE(recorder.with(NameRole).empty());
    // Undo writes back the value that redo read, here "Step1"; a second redo reapplies "Drive".
    stack().undo();
    EXPECT_EQ(model().data(stepOne->id(), NameRole).toString(), QStringLiteral("Step1"));
    stack().redo();
    EXPECT_EQ(model().data(stepOne->id(), NameRole).toString(), QStringLiteral("Drive"));

    model().push(new actions::SetData(&model(), stepOne, 0.25, TimeSliceRole, QStringLiteral("Set time slice")));
    EXPECT_DOUBLE_EQ(model().data(stepOne->id(), TimeSliceRole).toDouble(), 0.25);
    stack().undo();
    // Undo returns the time slice to the new step default of 0.01 seconds.
    EXPECT_DOUBLE_EQ(model().data(stepOne->id(), TimeSliceRole).toDouble(), 0.01);

    // "TERMINATE" is chosen as an empty name: the jump loses its destination until undo.
    const ChartItemPtr jump = itemOf(chart()->getRootItem())->successorAt(0)->successorAt(0)->successorAt(0)->successorAt(0);
    ASSERT_EQ(jump->type(), JumpType);
    // An empty string as the destination, which the model reports as "TERMINATE".
    model().push(new actions::SetData(&model(), jump, QString(), JumpDestinationRole, QStringLiteral("Set jump destination")));
    EXPECT_EQ(model().data(jump->id(), JumpDestinationRole).toString(), QStringLiteral("TERMINATE"));
    // The engine jump is left without any destination.
    EXPECT_FALSE(std::static_pointer_cast<lumgen::sfc::SFCJump>(jump->sfcItem())->getJumpDestination());
    stack().undo();
    EXPECT_EQ(model().data(jump->id(), JumpDestinationRole).toString(), QStringLiteral("Init"));
    // Undo restores the same engine pointer to Init, not only the name that is shown.
    EXPECT_EQ(std::static_pointer_cast<lumgen::sfc::SFCJump>(jump->sfcItem())->getJumpDestination(), step("Init"));
}

TEST_F(ChartModelTest, TheLayoutEntryNamesTheChartAndOnlyAnActiveOneSaysSo) {
    const auto document = lumgen::model::ProjectFile::createDocument();
    const auto session = lumgen::gen::session::SerializationIdSession::create();
    // The id the session gives the chart must appear in the layout as md:sfcmodel.
    const std::string id = session->addSFCModel(chart().get());
    auto* parent = document->getDocumentElement();
    // Written twice under the same parent, first inactive and then active, giving two sibling
    // elements in that order.
    model().saveLayout(parent, session, false);
    model().saveLayout(parent, session, true);
    const auto elements = util::DOMUtil::getChildElements(parent);
    ASSERT_EQ(elements.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(util::DOMUtil::getName(elements[i]), util::XmlString("md:sfc"));
        EXPECT_EQ(util::DOMUtil::getAttribute(elements[i], util::XmlString("md:sfcmodel")), util::XmlString(id));
    }
    EXPECT_FALSE(util::DOMUtil::hasAttribute(elements[0], util::XmlString("md:active")));
    EXPECT_EQ(util::DOMUtil::getAttribute(elements[1], util::XmlString("md:active")), util::XmlString("true"));
    // The inactive entry carries md:sfcmodel alone.
    EXPECT_EQ(elements[0]->getAttributes()->getLength(), 1u);
}

TEST_F(ChartModelTest, AStepsSubprogramIsRaisedAndMarkedWhenItHasOne) {
    QSignalSpy raised(&model(), &ChartModel::raiseSDFView);
    ChartRecorder recorder(model());
    // Two known steps followed by an id that has no item.
    model().on_raiseSDFView(itemOf("Step1")->id());
    model().on_raiseSDFView(itemOf("Init")->id());
    model().on_raiseSDFView(987654321);
    // The unknown id raises nothing, and each known step is raised with its own item.
    ASSERT_EQ(raised.count(), 2);
    EXPECT_EQ(raised.at(0).at(0).value<ModelItemPtr>(), itemOf("Step1"));
    EXPECT_EQ(raised.at(1).at(0).value<ModelItemPtr>(), itemOf("Init"));
    // Of the two raised steps, only Step1 records an ActiveRole change.
    EXPECT_EQ(recorder.changes, (std::vector<ChartChange>{{itemOf("Step1")->id(), ActiveRole}}));
}

TEST_F(ChartModelTest, ANewStepGetsTheDefaultTimeSliceAndNeverNone) {
    const struct {
        QVariant setting;
        double expected;
    } cases[] = {{QVariant(), 0.01}, {0.5, 0.5}, {0.0, 0.01}, {-1.0, 0.01}, {QStringLiteral("fast"), 0.01}};
    for (const auto& entry : cases) {
        if (entry.setting.isValid())
            QSettings().setValue("Models/SDF/DefaultTimeSlice", entry.setting);
        else
            QSettings().remove("Models/SDF/DefaultTimeSlice");
        EnginePtr newStep;
        EnginePtr newTransition;
        // Each pass inserts one more step and transition after Step1, so the chart grows by one
        // pair per case.
        model().insertStepTransition(itemOf("Step1"), false, newStep, newTransition);
        ASSERT_TRUE(newStep);
        EXPECT_DOUBLE_EQ(std::static_pointer_cast<lumgen::sfc::SFCSimple>(newStep)->getTimeSlice().toSeconds(),
                         entry.expected)
            << entry.setting.toString().toStdString();
        EXPECT_EQ(std::static_pointer_cast<lumgen::sfc::SFCTransition>(newTransition)->getExprStr(),
                  util::XmlString("false"));
    }
    // Restores the default so that later tests find a 0.01 time slice.
    QSettings().setValue("Models/SDF/DefaultTimeSlice", 0.01);
    expectSound();
}

TEST_F(ChartModelTest, AStepAndATransitionGoWhereTheSelectionSays) {
    const auto names = [this] {
        std::vector<std::string> order;
        // Walks the top-level sequence through getNext from the root step, labelling steps by
        // name, transitions by condition and anything else as "jump".
        for (EnginePtr item = chart()->getRootItem(); item; item = item->getNext()) {
            if (auto* s = dynamic_cast<lumgen::sfc::SFCSimple*>(item.get()))
                order.push_back(s->getName().toStdString());
            else if (auto* t = dynamic_cast<lumgen::sfc::SFCTransition*>(item.get()))
                order.push_back(t->getExprStr().toStdString());
            else
                order.push_back("jump");
        }
        return order;
    };
    const auto insert = [this](const ChartItemPtr& selected, bool before, const std::string& name) {
        EnginePtr newStep;
        EnginePtr newTransition;
        // The new step and transition are renamed so that the sequence can be traced, and the
        // refresh creates the chart items that itemOf looks up afterwards.
        model().insertStepTransition(selected, before, newStep, newTransition);
        std::static_pointer_cast<lumgen::sfc::SFCSimple>(newStep)->setName(util::XmlString(name));
        std::static_pointer_cast<lumgen::sfc::SFCTransition>(newTransition)->setExprStr(util::XmlString(name + "?"));
        model().refresh();
        return std::make_pair(newStep, newTransition);
    };
    // After a step that its transition follows: behind that transition.
    insert(itemOf("Init"), false, "A");
    EXPECT_EQ(names(), (std::vector<std::string>{"Init", "true", "A", "A?", "Step1", "false", "jump"}));
    // Before a transition: in front of the step that precedes it.
    insert(itemOf("Step1")->firstSuccessor(), true, "B");
    EXPECT_EQ(names(), (std::vector<std::string>{"Init", "true", "A", "A?", "B", "B?", "Step1", "false", "jump"}));
    // After a transition: right behind it.
    insert(itemOf("A")->firstSuccessor(), false, "C");
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Init", "true", "A", "A?", "C", "C?", "B", "B?", "Step1", "false", "jump"}));
    // Before a jump: in front of it.
    const auto [step, transition] = insert(itemOf("Step1")->firstSuccessor()->firstSuccessor(), true, "D");
    EXPECT_EQ(names(), (std::vector<std::string>{"Init", "true", "A", "A?", "C", "C?", "B", "B?", "Step1", "false",
                                                 "D", "D?", "jump"}));
    expectSound();

    // Taken out and linked again, the same two engine items get their same two chart items.
    const ModelIndex stepIndex = itemOf(step)->id();
    // The ids are captured before removal so that they can be checked after relinking.
    const ModelIndex transitionIndex = itemOf(transition)->id();
    chart()->removeItem(step);
    chart()->removeItem(transition);
    // Removing the engine items drops their chart items from the model.
    EXPECT_FALSE(model().item(stepIndex));
    // Linked again in front of the jump, the same engine items are added back.
    model().linkStepTransition(itemOf("Step1")->firstSuccessor()->firstSuccessor(), true, step, transition);
    EXPECT_TRUE(model().item(stepIndex));
    EXPECT_TRUE(model().item(transitionIndex));
    expectSound();
}

TEST_F(ChartModelTest, AStepAndATransitionBeforeTheFirstItemOfABranchBeginThatBranch) {
    build("s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init");
    // The item two places after Init is the parallel open bar.
    auto& parallel = branching(chart()->getRootItem()->getNext()->getNext());
    EnginePtr newStep;
    EnginePtr newTransition;
    // Inserted before C, the first item of branch 1, so the new step becomes that branch's start
    // item.
    model().insertStepTransition(itemOf("C"), true, newStep, newTransition);
    EXPECT_EQ(parallel.getStartItem(1), newStep);
    EXPECT_EQ(newStep->getNext(), newTransition);
    EXPECT_EQ(newTransition->getNext(), step("C"));
    // The same applies to A in branch 0; the output variables are overwritten with the second
    // pair.
    model().insertStepTransition(itemOf("A"), true, newStep, newTransition);
    EXPECT_EQ(parallel.getStartItem(0), newStep);
    // The refresh is needed before the columns of the new items can be read.
    model().refresh();
    expectSound();
    // The new steps begin their branches side by side.
    EXPECT_EQ(itemOf(parallel.getStartItem(0))->column(), 0);
    EXPECT_EQ(itemOf(parallel.getStartItem(1))->column(), 1);
}

TEST_F(ChartModelTest, AJumpGoesAtTheEndOfTheBranchToTheFirstStepOfItsParallelBranch) {
    build("s:Init t:a P( s:A t:x s:B | s:C ) t:b j:Init");
    EnginePtr transition;
    EnginePtr jump;
    ChartItemPtr branchEnd;
    // Branch 0 ends with step B, so a transition is created before the jump.
    model().insertJump(itemOf("A"), transition, jump, branchEnd);
    ASSERT_TRUE(jump);
    ASSERT_TRUE(transition) << "a branch that ends with a step gets a transition before its jump";
    // The branch end that is reported is B, the last item of A's branch.
    EXPECT_EQ(branchEnd, itemOf("B"));
    EXPECT_EQ(step("B")->getNext(), transition);
    EXPECT_EQ(transition->getNext(), jump);
    // The jump targets A, the first step of its own branch.
    EXPECT_EQ(std::static_pointer_cast<lumgen::sfc::SFCJump>(jump)->getJumpDestination(), step("A"));
    model().refresh();
    expectSound();

    // Now only branch 1 goes on without a jump: no second jump fits anywhere in the branching.
    EnginePtr t2;
    EnginePtr j2;
    ChartItemPtr end2;
    // With branch 0 ended by the jump, C's branch has no end where a jump can go.
    EXPECT_FALSE(findBranchEnd(itemOf("C").get()));
    // Cleared so that the single message from the refused insertion can be counted.
    log.clear();
    model().insertJump(itemOf("C"), t2, j2, end2);
    EXPECT_FALSE(j2);
    EXPECT_FALSE(t2);
    // The refusal creates neither item and writes exactly one log text.
    EXPECT_EQ(log.texts().size(), 1u);
    // Nor in the top-level sequence.
    EXPECT_FALSE(findBranchEnd(itemOf("Init").get()));
}

TEST_F(ChartModelTest, AJumpAfterABranchThatEndsWithATransitionComesAloneAndLeavesTheChartAtTheRoot) {
    // Both alternative branches end with transitions, so a jump can follow one directly.
    build("s:Init A( t:a s:A t:x | t:b s:B ) t:c j:Init");
    EnginePtr transition;
    EnginePtr jump;
    ChartItemPtr branchEnd;
    // No transition is needed, and the reported branch end is the transition that closes A's
    // branch.
    model().insertJump(itemOf("A"), transition, jump, branchEnd);
    ASSERT_TRUE(jump);
    EXPECT_FALSE(transition);
    EXPECT_EQ(branchEnd->type(), TransitionType);
    // Here the destination is Init, the root step, not the first step of the branch.
    EXPECT_EQ(std::static_pointer_cast<lumgen::sfc::SFCJump>(jump)->getJumpDestination(), step("Init"));
    chart()->removeItem(jump);
    // Relinking places the jump right behind the branch's last transition again.
    model().linkJump(itemOf("A"), jump, transition, branchEnd);
    EXPECT_EQ(branchEnd->sfcItem()->getNext(), jump);
    model().refresh();
    expectSound();
}

TEST_F(ChartModelTest, TheProjectKeepsOneChartModelAndGivesAStepANewSubprogramInOneMacro) {
    // The project hands out the same chart model through both accessors.
    EXPECT_EQ(project->getModelController(chart()), project->sfcModel());
    EXPECT_EQ(project->chartModel().get(), &model());
    const ChartItemPtr init = itemOf("Init");
    const auto program = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Drive"));
    const int before = stack().count();
    // Adding the program and naming the step's subprogram take one stack entry.
    project->addSDFModel(program, init->id());
    EXPECT_EQ(stack().count(), before + 1);
    EXPECT_EQ(stack().text(before), QStringLiteral("Set subprogram name to \"Drive\""));
    EXPECT_EQ(model().data(init->id(), SubprogramRole).toString(), QStringLiteral("Drive"));
    EXPECT_TRUE(project->getModelController(program));
    // One undo clears the step's subprogram and removes the program from the project.
    stack().undo();
    EXPECT_EQ(model().data(init->id(), SubprogramRole).toString(), QString());
    EXPECT_EQ(project->lumgenProject()->findSDFModel(util::XmlString("Drive")),
              project->lumgenProject()->getSDFModelsEnd());
    stack().redo();
    EXPECT_EQ(model().data(init->id(), SubprogramRole).toString(), QStringLiteral("Drive"));

    // Without a step of that id only the program is added.
    const auto other = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Other"));
    // An id with no step adds only the program, under the text "Add subprogram".
    project->addSDFModel(other, 987654321u);
    EXPECT_EQ(stack().text(stack().count() - 1), QStringLiteral("Add subprogram \"Other\"."));
}
