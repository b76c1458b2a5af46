// The editor project's undo stack: the rule that refuses undoing and redoing structural device commands
// while a program runs (also inside macros), the counted switch of undo and redo, undo macros around an
// engine program's update, and commands that a notification of an undo or redo would push.

#include "ProjectFixture.h"

#include <editor/project/actions/Action.h>
#include <editor/project/actions/DeviceActions.h>
#include <editor/sdf/model/actions/ItemActions.h>

#include <engine/device/model/DeviceType.h>
#include <engine/model/TypeRegistry.h>

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using lumgen::sim::ExecutionState;
using wirebench::project::Project;

namespace {

// The undo or redo action shows this tooltip while a run refuses it.
const QString runningReason = QStringLiteral("Action not permitted while program is running");
// The undo action shows this tooltip while setUndoRedoEnabled(false) is in force.
const QString disabledReason = QStringLiteral("Action is currently not permitted");

/// A command that only has a text.
class Marker : public wirebench::project::actions::Action {
public:
    // Only sets its text. Undo of this command is not refused while a program runs, which lets the
    // tests put commands on the stack that sit apart from device commands.
    explicit Marker(const QString& text) : Action(40, false) { setText(text); }
};

/// Counts a program's reschedules.
class ScheduleCounter : public lumgen::observer::Observer {
public:
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                   const orvek::core::variant::Variant&) override {
        // Counts only ScheduleChanged notifications; every other role is ignored.
        if (role == lumgen::observer::ScheduleChanged)
            ++count;
    }
    int count = 0;
};

class UndoStackTest : public ProjectFixture {
protected:
    // Adds a device of the test UI type, found by its XML id. The addition lands on the undo stack
    // as a device command.
    wirebench::project::DevicePtr addTestDevice() {
        return project->addDevice(lumgen::device::model::DeviceTypeRegistry::singleton()
                                      .getByXmlId(util::XmlString("Orvek GmbH Test UI Device"))
                                      ->getId());
    }
    // Drives the project's mode directly through the execution-state handler; no program is
    // actually started or stopped.
    void run() { project->on_executionStateChanged(ExecutionState::Running); }
    void stop() { project->on_executionStateChanged(ExecutionState::Terminated); }
};

} // namespace

TEST_F(UndoStackTest, WhileAProgramRunsAddingADeviceCannotBeUndoneAndAfterwardsItCan) {
    // Records each mode change. Running and then stopping gives exactly two, Run first.
    QSignalSpy modes(project.get(), &Project::modeChanged);
    addTestDevice();
    EXPECT_TRUE(project->undoAction()->isEnabled());
    run();
    EXPECT_EQ(project->getMode(), Project::Mode_Run);
    EXPECT_FALSE(project->undoAction()->isEnabled());
    EXPECT_EQ(project->undoAction()->toolTip(), runningReason);
    EXPECT_FALSE(project->startAllAction()->isEnabled());
    EXPECT_TRUE(project->terminateAction()->isEnabled());
    // A disabled action is refused even when triggered.
    project->undoAction()->trigger();
    // The refused trigger leaves the stack index at 1, so the device addition is still in place.
    EXPECT_EQ(stack().index(), 1);
    stop();
    EXPECT_EQ(project->getMode(), Project::Mode_Edit);
    EXPECT_TRUE(project->undoAction()->isEnabled());
    EXPECT_NE(project->undoAction()->toolTip(), runningReason);
    ASSERT_EQ(modes.count(), 2);
    EXPECT_EQ(modes.at(0).at(0).value<Project::Mode_t>(), Project::Mode_Run);

    // Redo is refused the same way.
    project->undoAction()->trigger();
    // After this undo the index is 0. Under a run, redo of the device addition is refused, and
    // undo is disabled because nothing is left to undo.
    EXPECT_EQ(stack().index(), 0);
    run();
    EXPECT_FALSE(project->redoAction()->isEnabled());
    EXPECT_EQ(project->redoAction()->toolTip(), runningReason);
    EXPECT_FALSE(project->undoAction()->isEnabled());
    stop();
}

TEST_F(UndoStackTest, AMacroThatHoldsOneRefusedCommandIsRefusedAsAWhile) {
    project->beginUndoMacro(nullptr, QStringLiteral("Set up"));
    project->push(new Marker(QStringLiteral("first")));
    addTestDevice();
    project->push(new Marker(QStringLiteral("last")));
    project->endUndoMacro(nullptr, true);
    project->push(new Marker(QStringLiteral("after")));
    // The macro's three commands form one entry, so the stack holds the macro and "after".
    ASSERT_EQ(stack().count(), 2);
    EXPECT_EQ(stack().text(0), QStringLiteral("Set up"));
    run();
    // The marker on top may be undone; the macro below it may not.
    EXPECT_TRUE(project->undoAction()->isEnabled());
    project->undoAction()->trigger();
    // After "after" is undone the macro is on top, and its device command makes the whole macro
    // refused.
    EXPECT_FALSE(project->undoAction()->isEnabled());
    EXPECT_EQ(project->undoAction()->toolTip(), runningReason);
    stop();
}

TEST_F(UndoStackTest, ChangingADeviceVariableStaysUndoableWhileAProgramRuns) {
    const auto device = addTestDevice();
    // Clearing the stack leaves the variable change as its only command.
    stack().clear();
    const auto& instance = device->deviceInstance();
    const auto period = instance->getConfigVar("period");
    ASSERT_TRUE(period);
    project->push(new wirebench::project::actions::SetDeviceVariableValue(instance, period,
                                                                          orvek::core::variant::Variant(25)));
    run();
    EXPECT_TRUE(project->undoAction()->isEnabled());
    project->undoAction()->trigger();
    // Undo under a run sets the period back to its earlier value, 10, which shows variable changes
    // are not refused the way structural changes are.
    EXPECT_EQ(period->read().toInt(), 10);
    EXPECT_TRUE(project->redoAction()->isEnabled());
    stop();
}

TEST_F(UndoStackTest, UndoAndRedoSwitchedOffTwiceComeBackAfterTheSecondSwitchOn) {
    EXPECT_FALSE(project->undoAction()->isEnabled());
    EXPECT_FALSE(project->redoAction()->isEnabled());
    project->push(new Marker(QStringLiteral("one")));
    project->push(new Marker(QStringLiteral("two")));
    stack().undo();
    EXPECT_TRUE(project->undoAction()->isEnabled());
    EXPECT_TRUE(project->redoAction()->isEnabled());

    // Each switch-off is counted, so two switch-offs need two switch-ons.
    project->setUndoRedoEnabled(false);
    project->setUndoRedoEnabled(false);
    EXPECT_FALSE(project->undoAction()->isEnabled());
    EXPECT_FALSE(project->redoAction()->isEnabled());
    project->push(new Marker(QStringLiteral("three")));
    // The push while switched off fills the stack but leaves undo disabled, and the tooltip gives
    // the disabled reason.
    EXPECT_EQ(project->undoAction()->toolTip(), disabledReason);
    project->setUndoRedoEnabled(true);
    EXPECT_FALSE(project->undoAction()->isEnabled());
    project->setUndoRedoEnabled(true);
    EXPECT_TRUE(project->undoAction()->isEnabled());
    // Redo stays disabled after re-enabling because pushing "three" dropped the redo of "two".
    EXPECT_FALSE(project->redoAction()->isEnabled());
    EXPECT_NE(project->undoAction()->toolTip(), disabledReason);
    // A switch-on without its switch-off is ignored.
    project->setUndoRedoEnabled(true);
    project->setUndoRedoEnabled(false);
    EXPECT_FALSE(project->undoAction()->isEnabled());
    project->setUndoRedoEnabled(true);
    EXPECT_TRUE(project->undoAction()->isEnabled());
}

TEST_F(UndoStackTest, AMacroHoldsItsProgramInOneUpdateSoThatItIsRescheduledOncePerRun) {
    auto& model = *diagram();
    const auto first = createUnit(model, "Count");
    const auto second = createUnit(model, "Count", QPointF(120, 60));
    ASSERT_TRUE(first && second);
    ScheduleCounter schedules;
    firstProgram()->registerObserver(lumgen::observer::ScheduleChanged, &schedules);

    model.beginUndoMacro(QStringLiteral("Remove selection"));
    // Opening the macro marks the program's update as pending, which holds back rescheduling while
    // both removals run.
    EXPECT_TRUE(firstProgram()->updatePending());
    model.push(new wirebench::sdf::model::actions::RemoveActor(&model, first));
    model.push(new wirebench::sdf::model::actions::RemoveActor(&model, second));
    EXPECT_EQ(schedules.count, 0);
    model.endUndoMacro(true);
    EXPECT_FALSE(firstProgram()->updatePending());
    // Closing the macro runs the held update: both units are gone, and there is a single
    // reschedule and a single stack entry.
    EXPECT_EQ(schedules.count, 1);
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().text(0), QStringLiteral("Remove selection"));

    stack().undo();
    // Undo and redo each reschedule once; the vertex count goes 2, then 0.
    EXPECT_EQ(schedules.count, 2);
    EXPECT_FALSE(firstProgram()->updatePending());
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numVertices(), 2u);
    stack().redo();
    EXPECT_EQ(schedules.count, 3);
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numVertices(), 0u);
    firstProgram()->deregisterObserver(lumgen::observer::ScheduleChanged, &schedules);
}

TEST_F(UndoStackTest, ACommandThatANotificationOfAnUndoWouldPushIsNotPushed) {
    project->lumgenProject()->addGlobalVariable("level",
                                                lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")));
    const auto level = project->getGlobalVariable(QStringLiteral("level"));
    // Whoever follows the variable answers each change with a command of its own, in a macro.
    std::vector<bool> pushed;
    // Each value change answers with its own macro holding an "echo" command, and the test records
    // whether that push was taken.
    QObject::connect(project.get(), &Project::variableValueChanged, project.get(), [&] {
        project->beginUndoMacro(nullptr, QStringLiteral("echo"));
        pushed.push_back(project->push(new Marker(QStringLiteral("echo"))));
        project->endUndoMacro(nullptr, true);
    });
    level->setValue(orvek::core::variant::Variant(3.0f));
    // Pushed from inside the first redo of the push: taken, before the command that caused it.
    EXPECT_EQ(pushed, std::vector<bool>{true});
    ASSERT_EQ(stack().count(), 2);
    EXPECT_EQ(stack().text(0), QStringLiteral("echo"));
    EXPECT_FALSE(wirebench::project::actions::Action::stackRunning());

    stack().undo();
    stack().redo();
    stack().undo();
    // The undo, redo and undo each notify, and each echo push is refused (false), so the stack
    // count stays 2.
    EXPECT_EQ(pushed, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(stack().count(), 2);
    // Index 1 means the set command was undone while "echo" stays done, so level is back to 0.
    EXPECT_EQ(stack().index(), 1);
    EXPECT_EQ(level->value().toFloat(), 0.0f);
    // No macro was left open: the stack still takes commands of its own.
    project->push(new Marker(QStringLiteral("later")));
    // The new command replaces the undone set command, keeping the count at 2.
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(stack().text(1), QStringLiteral("later"));
}
