// A new project edited through commands of every kind (subprograms, devices, global variables, units,
// connectors, texts, nets with a type cast and a delay, a paste, removals from the middle of every list, a
// macro that removes a net, and the chart's insert, remove and data commands) and then undone step by step back to
// the start and redone to the end: after every step the engine's writer writes the project, in the same order
// of programs, devices, units and edges, and the chart model dumps the chart as they did at that step on the
// way forward. While a program runs, the structural device commands on the way are refused.

#include "ChartDump.h"
#include "ProjectFixture.h"

#include <editor/project/actions/DeviceActions.h>
#include <editor/project/actions/GlobalVariableActions.h>
#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/model/actions/ItemActions.h>
#include <editor/sdf/model/actions/NetActions.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/actions/InsertActions.h>
#include <editor/sfc/model/actions/InsertBranch.h>
#include <editor/sfc/model/actions/RemoveItem.h>
#include <editor/sfc/model/actions/SetData.h>

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCSimple.h>

#include <engine/device/model/DeviceType.h>

#include <QAction>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using editor_test::sameText;
using orvek::core::variant::Variant;
using namespace wirebench::sdf::model;
namespace projectActions = wirebench::project::actions;

namespace {

class RoundTripTest : public ProjectFixture {
protected:
    /// The engine's writer output and the chart model's dump.
    std::string state() const {
        return engineXml() + wirebench::sfc::tools::dumpChart(*project->chartModel(), true).toStdString();
    }
    /// Records the project and the stack's index after a step (one or more commands).
    void step(const char* what) {
        steps.emplace_back(what);
        states.push_back(state());
        indexes.push_back(stack().index());
    }
    /// The chart item of the step of that name.
    wirebench::sfc::model::ModelIndex chartStep(const char* name) const {
        return project->chartModel()->registeredItem(project->chartModel()->sfcModel()->findSFCSimple(name).get())->id();
    }
    /// A unit added through the command that pasting pushes: made, taken out again, then added back.
    std::shared_ptr<ActorItem> addUnit(Model& model, const char* variantName, QPointF position) {
        const auto unit = createUnit(model, variantName, position);
        model.removeActor(unit);
        model.push(new actions::AddActor(&model, unit));
        return unit;
    }

    std::vector<std::string> steps;
    std::vector<std::string> states;
    std::vector<int> indexes = {0};
};

} // namespace

TEST_F(RoundTripTest, EveryCommandUndoesAndRedoesBackToTheSameEngineProject) {
    namespace chart = wirebench::sfc::model::actions;
    auto& model = *diagram();
    // The net that a macro removes later on, made before the recorded steps.
    const auto source = createUnit(model, "Scale", QPointF(0, 0));
    const auto target = createUnit(model, "Count", QPointF(120, 0));
    ASSERT_TRUE(model.connect(output(*source, "out"), input(*target, "in")));
    states.push_back(state());

    const auto drive = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Drive"));
    project->addSDFModel(drive);
    step("add subprogram");
    project->addSDFModel(lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Other")));
    step("add second subprogram");
    project->renameSDFModel(drive, QStringLiteral("Steer"));
    step("rename subprogram");

    const auto deviceType = lumgen::device::model::DeviceTypeRegistry::singleton()
                                .getByXmlId(util::XmlString("Orvek GmbH Test UI Device"))
                                ->getId();
    const auto device = project->addDevice(deviceType);
    step("add device");
    project->addDevice(deviceType);
    step("add second device");
    project->push(new projectActions::RenameDeviceInstance(device, QStringLiteral("Bench")));
    step("rename device");
    device->writeConfigVariable("period", Variant(40));
    step("set device value");

    project->push(new projectActions::AddGlobalVariable(QStringLiteral("speed"), "float", project.get()));
    step("add global variable");
    project->getGlobalVariable(QStringLiteral("speed"))->setName(QStringLiteral("velocity"));
    step("rename global variable");
    project->getGlobalVariable(QStringLiteral("velocity"))->setValue(Variant(2.5f));
    step("set global variable");

    const auto scale = addUnit(model, "Scale", QPointF(60, 120));
    step("add unit");
    const auto count = addUnit(model, "Count", QPointF(180, 120));
    step("add second unit");
    model.push(new actions::SetData(&model, count, QStringLiteral("Ticker"), NameRole, QStringLiteral("rename")));
    step("rename unit");
    input(*scale, "factor")->setValue(Variant(3));
    step("set connector value");
    model.push(new actions::SetData(&model, input(*scale, "in"), QStringLiteral("int32"), TypeNameRole,
                                    QStringLiteral("type")));
    step("choose connector type");
    input(*count, "in")->setProperty("debug", Variant(false));
    step("set connector property");
    model.push(new actions::AddText(&model, QStringLiteral("Note"), QPointF(12, 240)));
    step("add text");
    const ItemPtr text = model.textsItem()->child(0);
    model.push(new actions::SetData(&model, text, QStringLiteral("Edited"), TextRole, QStringLiteral("text")));
    step("change text");
    model.push(new actions::AddText(&model, QStringLiteral("Second"), QPointF(12, 300)));
    step("add second text");
    model.push(new actions::RemoveText(&model, text));
    step("remove first text");

    // Nets: one plain, one through a type cast with its delay, in one macro as the scene pushes them.
    auto* plain = new actions::AddNet(&model, input(*count, "in"), output(*scale, "out"));
    model.push(plain);
    step("add net");
    const auto label = addUnit(model, "Label", QPointF(300, 120));
    step("add text unit");
    model.beginUndoMacro(QStringLiteral("Add net"));
    auto* cast = new actions::AddNet(&model, output(*count, "out"), input(*label, "in"));
    model.push(cast);
    model.push(new actions::AddDelay(&model, output(*count, "out"), input(*label, "in")));
    model.endUndoMacro(true);
    ASSERT_TRUE(cast->castUnit());
    step("add net through a type cast");
    model.copy({scale->index(), count->index()}, {plain->item()->index()}, {model.textsItem()->child(0)->index()});
    ASSERT_EQ(model.paste().size(), 4); // the text, the units and the line of the net between them
    step("paste");

    // Hiding a connector with a net elsewhere: the net goes in a macro, then the change is recorded; both
    // are one step here, since the connector was hidden before either was pushed.
    model.setData(output(*source, "out")->index(), QVariant::fromValue(VariableProperty{"visible", Variant(false)}),
                  PropertyRole);
    step("hide connector with its net");
    EXPECT_EQ(stack().index(), indexes[indexes.size() - 2] + 2);

    // Removals from the middle of their lists.
    model.push(new actions::RemoveNet(&model, std::static_pointer_cast<NetItem>(plain->item())));
    model.push(new actions::RemoveDelay(&model));
    step("remove the first net");
    model.push(new actions::RemoveActor(&model, scale));
    step("remove a unit in the middle");

    // The chart: a step with a transition, an alternative and a parallel branch, a jump, a removal.
    const auto chartModel = project->chartModel();
    chartModel->push(new chart::InsertStepTransition(chartModel.get(), {chartStep("Init")}, 1));
    step("insert step and transition");
    const auto firstTransition = chartModel->initialItem()->firstSuccessor()->id();
    chartModel->push(new chart::InsertAlternativeBranch(chartModel.get(), {firstTransition}, 0));
    step("insert alternative branch");
    chartModel->push(new chart::InsertParallelBranch(chartModel.get(), {chartStep("Step1")}, 1, 0.01));
    step("insert parallel branch");
    chartModel->push(new chart::InsertJump(chartModel.get(), {chartStep("Step1")}));
    step("insert jump");
    chartModel->push(new chart::RemoveItem(chartModel.get(), {firstTransition}, false));
    step("remove a transition");
    chartModel->push(new chart::SetData(chartModel.get(), chartModel->item(chartStep("Step1")), QStringLiteral("Drive"),
                                        wirebench::sfc::model::NameRole, QStringLiteral("rename step")));
    step("rename a step");

    project->push(new projectActions::RemoveGlobalVariable(
        project->getGlobalVariable(QStringLiteral("velocity"))->lumgenVariable(), project.get()));
    step("remove global variable");
    project->removeSDFModel(drive, true);
    step("remove subprogram in the middle");
    project->push(new projectActions::RemoveDeviceInstance(device));
    step("remove device in the middle");
    ASSERT_EQ(states.size(), steps.size() + 1);

    // While a program runs, removing the device is not undone; afterwards it is.
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Running);
    project->undoAction()->trigger();
    EXPECT_TRUE(sameText(state(), states.back()));
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Terminated);

    for (std::size_t i = steps.size(); i > 0; --i) {
        while (stack().index() > indexes[i - 1]) {
            ASSERT_TRUE(project->undoAction()->isEnabled()) << steps[i - 1];
            project->undoAction()->trigger();
        }
        EXPECT_TRUE(sameText(state(), states[i - 1])) << "undo " << steps[i - 1];
    }
    EXPECT_FALSE(project->undoAction()->isEnabled());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        while (stack().index() < indexes[i + 1])
            project->redoAction()->trigger();
        EXPECT_TRUE(sameText(state(), states[i + 1])) << "redo " << steps[i];
    }
    EXPECT_FALSE(project->redoAction()->isEnabled());
    // And back once more, as far as the first unit.
    while (stack().index() > indexes[10])
        stack().undo();
    EXPECT_TRUE(sameText(state(), states[10]));
}
