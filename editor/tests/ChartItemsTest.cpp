// The chart items through the chart model: what each kind answers and takes, and what it announces when
// its engine item changes by another road (a transition's condition set on the engine, a step's
// subprogram renamed, a jump's destination renamed or removed, a global variable that guards name renamed).

#include "ChartFixture.h"

#include <editor/project/actions/GlobalVariableActions.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Model.h>

#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>

using editor_test::ChartChange;
using editor_test::ChartFixture;
using editor_test::ChartRecorder;
using namespace wirebench::sfc::model;

namespace {

class ChartItemsTest : public ChartFixture {
protected:
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const auto& entry : log.entries())
            if (entry.first == lumutil::Log::Error)
                found.push_back(entry.second);
        return found;
    }
    /// The item of the engine item that follows the named step `steps` places on.
    ChartItemPtr after(const std::string& stepName, int steps = 1) const {
        EnginePtr item = step(stepName);
        for (int i = 0; i < steps; ++i)
            item = item->getNext();
        return itemOf(item);
    }
};

} // namespace

TEST_F(ChartItemsTest, ATransitionTellsWhetherItsConditionParsesAndLogsEachTextThatDoesNot) {
    const ChartItemPtr never = after("Step1");
    ASSERT_EQ(never->type(), TransitionType);
    EXPECT_EQ(model().data(never->id(), ConditionRole).toString(), QStringLiteral("false"));
    EXPECT_TRUE(model().data(never->id(), ConditionValidRole).toBool());
    const auto transition = std::static_pointer_cast<lumgen::sfc::SFCTransition>(never->sfcItem());

    ChartRecorder recorder(model());
    log.clear();
    model().setData(never->id(), QStringLiteral("1 >"), ConditionRole);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Syntax error in transition condition \"1 >\"!"}));
    EXPECT_FALSE(model().data(never->id(), ConditionValidRole).toBool());
    EXPECT_EQ(transition->getExprStr(), util::XmlString("1 >")) << "the text is stored all the same";
    // The engine reports the new text (the item announces it and parses it again, the model announces
    // the verdict too), the item announces its verdict, the model the text.
    EXPECT_EQ(recorder.changes, (std::vector<ChartChange>{{never->id(), ConditionRole},
                                                          {never->id(), ConditionValidRole},
                                                          {never->id(), ConditionValidRole},
                                                          {never->id(), ConditionValidRole},
                                                          {never->id(), ConditionRole}}));

    log.clear();
    model().setData(never->id(), QStringLiteral("1 > 0"), ConditionRole);
    EXPECT_TRUE(model().data(never->id(), ConditionValidRole).toBool());
    EXPECT_TRUE(errors().empty());

    // Set on the engine: the text announced, parsed again and announced, nothing logged.
    recorder.changes.clear();
    transition->setExprStr(util::XmlString("and"));
    EXPECT_FALSE(model().data(never->id(), ConditionValidRole).toBool());
    EXPECT_EQ(recorder.with(ConditionRole).size(), 1u);
    EXPECT_EQ(recorder.with(ConditionValidRole).size(), 2u);
    EXPECT_TRUE(errors().empty());

    // Parsed anew with the same text (as when a step's subprogram changes): the verdict alone, so that nothing
    // that shows the text takes it for an edit of the chart.
    recorder.changes.clear();
    transition->refresh();
    EXPECT_TRUE(recorder.with(ConditionRole).empty());
    EXPECT_EQ(recorder.with(ConditionValidRole).size(), 2u);
}

TEST_F(ChartItemsTest, EachKindAnswersOnlyItsOwnRoles) {
    build("s:Init t:a A( t:x s:A | t:y j:TERMINATE ) t:b j:Init");
    const ModelIndex init = itemOf("Init")->id();
    const ModelIndex transition = after("Init")->id();
    const ModelIndex open = after("Init", 2)->id();
    const ModelIndex jump = itemOf(branching(after("Init", 2)->sfcItem()).getStartItem(1)->getNext())->id();
    const struct {
        ModelIndex index;
        DataRole role;
        bool valid;
    } cases[] = {
        {init, TypeRole, true},        {init, NameRole, true},           {init, SubprogramRole, true},
        {init, TimeSliceRole, true},   {init, ConditionRole, false},     {init, JumpDestinationRole, false},
        {init, JumpDestinationsRole, false},
        {transition, ConditionRole, true}, {transition, ConditionValidRole, true}, {transition, NameRole, false},
        {transition, TimeSliceRole, false},
        {jump, JumpDestinationRole, true}, {jump, NameRole, true}, {jump, JumpDestinationsRole, true},
        {jump, ConditionRole, false},  {jump, SubprogramRole, false},
        {open, SuccessorsRole, true},  {open, DisplayWidthRole, true},   {open, NameRole, false},
        {open, ProtectionRole, false}, {init, ItemAddedRole, false},     {init, PositionChangedRole, false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(model().data(entry.index, entry.role).isValid(), entry.valid)
            << "item " << entry.index << ", role " << entry.role;
    EXPECT_EQ(model().data(init, TypeRole).toInt(), InitialStepType);
    EXPECT_EQ(model().data(open, TypeRole).toInt(), AlternativeOpenType);

    // Roles a kind does not take change nothing; the model announces them all the same.
    model().setData(transition, QStringLiteral("Name"), NameRole);
    model().setData(open, 3, ColumnRole);
    EXPECT_FALSE(model().data(transition, NameRole).isValid());
    EXPECT_EQ(model().data(open, ColumnRole).toInt(), 0);
    expectSound();
}

TEST_F(ChartItemsTest, AJumpOffersTheStepsOfItsOwnParallelBranchOrOutsideEveryOneTheOthersAndTerminate) {
    build("s:Init t:a P( s:A t:x s:B t:y j:A | s:C A( t:p s:E | t:q s:F ) ) t:b s:D t:c j:TERMINATE");
    const ChartItemPtr inner = itemOf(step("B")->getNext()->getNext());
    ASSERT_EQ(inner->type(), JumpType);
    const ChartItemPtr outer = after("D", 2);
    ASSERT_EQ(outer->type(), JumpType);

    EXPECT_EQ(model().data(inner->id(), JumpDestinationsRole).toStringList(), (QStringList{"A", "B"}));
    EXPECT_EQ(model().data(outer->id(), JumpDestinationsRole).toStringList(),
              (QStringList{"Init", "D", "TERMINATE"}));
    EXPECT_EQ(model().data(outer->id(), JumpDestinationRole).toString(), QStringLiteral("TERMINATE"));
    EXPECT_EQ(model().data(outer->id(), NameRole).toString(), QStringLiteral("TERMINATE"));
    EXPECT_TRUE(static_cast<JumpItem&>(*outer).isValidDestination(QStringLiteral("C")));
    EXPECT_FALSE(static_cast<JumpItem&>(*outer).isValidDestination(QStringLiteral("TERMINATE")));

    ChartRecorder recorder(model());
    // A destination renamed: the jump's name follows.
    model().setData(itemOf("A")->id(), QStringLiteral("Start"), NameRole);
    EXPECT_EQ(model().data(inner->id(), NameRole).toString(), QStringLiteral("Start"));
    // The step and the jump hear the engine's rename (in the engine's order of observers), then the
    // model announces the role it set.
    const ModelIndex start = itemOf("Start")->id();
    std::vector<ModelIndex> named = recorder.with(NameRole);
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named.back(), start);
    named.pop_back();
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<ModelIndex>{std::min(start, inner->id()), std::max(start, inner->id())}));
    // A name of no step: no destination.
    recorder.changes.clear();
    model().setData(outer->id(), QStringLiteral("Nobody"), JumpDestinationRole);
    EXPECT_EQ(model().data(outer->id(), JumpDestinationRole).toString(), QStringLiteral("TERMINATE"));
    model().setData(outer->id(), QStringLiteral("D"), JumpDestinationRole);
    EXPECT_EQ(std::static_pointer_cast<lumgen::sfc::SFCJump>(outer->sfcItem())->getJumpDestination(), step("D"));
    EXPECT_EQ(recorder.with(JumpDestinationRole),
              (std::vector<ModelIndex>{outer->id(), outer->id(), outer->id(), outer->id()}));

    // The destination removed: the engine sends the jump to its root step, and the jump says so.
    recorder.changes.clear();
    chart()->removeItem(step("D"));
    EXPECT_EQ(model().data(outer->id(), JumpDestinationRole).toString(), QStringLiteral("Init"));
    EXPECT_EQ(recorder.with(JumpDestinationRole), (std::vector<ModelIndex>{outer->id()}));
}

TEST_F(ChartItemsTest, AStepsSubprogramIsChosenByNameAndItsRenameIsAnnounced) {
    const ChartItemPtr stepOne = itemOf("Step1");
    const auto engineStep = std::static_pointer_cast<lumgen::sfc::SFCSimple>(stepOne->sfcItem());
    const auto program = engineStep->getSDFModel();
    ASSERT_TRUE(program);
    EXPECT_EQ(model().data(stepOne->id(), SubprogramRole).toString(), QStringLiteral("Step1"));

    ChartRecorder recorder(model());
    program->setName(util::XmlString("Drive"));
    EXPECT_EQ(recorder.with(SubprogramRole), (std::vector<ModelIndex>{stepOne->id()}));
    EXPECT_EQ(model().data(stepOne->id(), SubprogramRole).toString(), QStringLiteral("Drive"));

    // A name of no program leaves the step without one; the program's name brings it back.
    model().setData(stepOne->id(), QStringLiteral("Nothing"), SubprogramRole);
    EXPECT_FALSE(engineStep->getSDFModel());
    EXPECT_EQ(model().data(stepOne->id(), SubprogramRole).toString(), QString());
    model().setData(stepOne->id(), QStringLiteral("Drive"), SubprogramRole);
    EXPECT_EQ(engineStep->getSDFModel(), program);

    // A step renamed on the engine, or to a name that is taken (the chart makes it unique).
    recorder.changes.clear();
    engineStep->setName(util::XmlString("Init"));
    EXPECT_EQ(recorder.changes, (std::vector<ChartChange>{{stepOne->id(), NameRole}}));
    EXPECT_NE(model().data(stepOne->id(), NameRole).toString(), QStringLiteral("Init"));
    EXPECT_EQ(model().data(stepOne->id(), NameRole).toString(), QString::fromStdString(engineStep->getName().toStdString()));
}

TEST_F(ChartItemsTest, GuardsFollowTheRenameOfAGlobalVariableTheyNameInTheSameUndoStep) {
    const auto global = [&](const std::string& name) {
        const auto made = lumgen::model::GlobalVariable::create(
            lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")),
            lumgen::model::VariableType::ReadWrite, name, project->lumgenProject().get());
        project->lumgenProject()->addGlobalVariable(made);
        return made;
    };
    const auto count = global("count");
    global("count2");
    build("s:Init t:count<=3&&count2>1 s:S1 A( t:!(count>3) s:S2 | t:count2==count ) t:true j:Init");
    const auto conditions = [&] {
        std::vector<std::string> texts;
        for (ChartItem* item : model().shownOrder())
            if (item->type() == TransitionType) {
                texts.push_back(item->data(ConditionRole).toString().toStdString());
                EXPECT_TRUE(item->data(ConditionValidRole).toBool()) << texts.back() << " is not red";
            }
        return texts;
    };
    const std::vector<std::string> before = conditions();

    QUndoStack& stack = *project->undoStack();
    const int steps = stack.index();
    stack.push(new wirebench::project::actions::RenameGlobalVariable(count, "counter"));
    EXPECT_EQ(stack.index(), steps + 1) << "one step";
    const std::vector<std::string> renamed{"counter<=3&&count2>1", "!(counter>3)", "true", "count2==counter"};
    EXPECT_EQ(conditions(), renamed);
    stack.undo();
    EXPECT_EQ(count->getVarName(), "count");
    EXPECT_EQ(conditions(), before);
    stack.redo();
    EXPECT_EQ(conditions(), renamed);

    // Only whole names change, and numbers are no names.
    using wirebench::project::actions::RenameGlobalVariable;
    EXPECT_EQ(RenameGlobalVariable::renamedInCondition("a_1 >= 2a && xa_1 || a_1", "a_1", "b"), "b >= 2a && xa_1 || b");
    EXPECT_EQ(RenameGlobalVariable::renamedInCondition("1.5 < a && 2a > 0", "a", "b"), "1.5 < b && 2b > 0");
}

TEST_F(ChartItemsTest, WhatNamesNoItemGivesNothingAndChangesNothing) {
    ChartRecorder recorder(model());
    EXPECT_FALSE(model().data(987654321, NameRole).isValid());
    model().setData(987654321, QStringLiteral("x"), NameRole);
    model().setData(987654321, true, ActiveRole);
    EXPECT_FALSE(model().item(987654321));
    // A removed item is no longer reached through the model.
    const ChartItemPtr stepOne = itemOf("Step1");
    chart()->removeItem(stepOne->sfcItem());
    recorder.changes.clear();
    model().setData(stepOne->id(), QStringLiteral("Other"), NameRole);
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_FALSE(model().data(stepOne->id(), NameRole).isValid());
    EXPECT_EQ(std::static_pointer_cast<lumgen::sfc::SFCSimple>(stepOne->sfcItem())->getName(),
              util::XmlString("Step1"));
}
