// The fleet units against the robot device's fleet values: the command maps the job units push, how they follow
// their job through the job list's states, abort it when its robot changes or the program ends, and the command and
// state units.

#include "RobotUnitTest.h"

#include <orvek/smartsoft/JobContainer.h>

#include <QSet>
#include <QVariantMap>

#include <string>

namespace {

using namespace robottest;
using orvek::smartsoft::JobContainerData;
using orvek::smartsoft::JobList;

/// A job list of one job of that id and state.
Variant jobList(unsigned int id, const std::string& state) {
    JobList list(new JobContainerData);
    // Every job names robot 3 and command PushJob; only the id and the state vary. The state is
    // pasted into the JSON text as is.
    const std::string json =
        R"({"jobs":[{"id":)" + std::to_string(id) + R"(,"robot":3,"command":"PushJob","state":")" + state + R"("}]})";
    // A failed load shows up here as a test failure, not as an empty list further on.
    EXPECT_TRUE(list->container.load(QByteArray::fromStdString(json)));
    return Variant(list);
}

/// A command map.
QVariantMap command(std::initializer_list<std::pair<const char*, QVariant>> entries) {
    QVariantMap map;
    // Keys are plain ASCII names, so the Latin-1 conversion keeps them as written.
    for (const auto& [key, value] : entries)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

class FleetUnitsTest : public RobotUnitTest {
protected:
    /// The command map the unit last wrote to the device, and forgets the device's events.
    static QVariantMap pushed(RobotUnit& robot) {
        // Clearing the device's events does not clear its outputs. The map read afterwards is the
        // last one pushed, so an unchanged map means nothing new went out.
        robot.device.take();
        return robot.device.outputs["smartsoft_pushcommand"].value<QVariantMap>();
    }
    /// The outputs of the unit's step, by name.
    static std::map<std::string, Variant> stepped(RobotUnit& robot) {
        robot.unit->step();
        std::map<std::string, Variant> written;
        // Event texts are "output name"; the part after the first space becomes the key, and a
        // later write of the same name within the step replaces an earlier one.
        for (const Event& event : robot.vars.take())
            written[event.what.substr(event.what.find(' ') + 1)] = event.value;
        return written;
    }
};

TEST_F(FleetUnitsTest, ADriveJobIsPushedAtOnceAndFollowedThroughTheJobList) {
    // GotoPosition pushes its job in its first step even for robot 0, unlike the command units
    // further down, which wait for a robot other than 0.
    const auto robot = build("SmartSoft GotoPosition");
    ASSERT_TRUE(robot);
    robot->unit->start();
    robot->vars.inputs["VantroID"] = Variant(0);
    robot->vars.inputs["PositionID"] = Variant(3);
    // Pushed in the first step, even for robot 0; until the list holds the job only its id is reported.
    auto written = stepped(*robot);
    QVariantMap map = pushed(*robot);
    const unsigned int id = map.value(QStringLiteral("JOBID")).toUInt();
    // The job id must fit in 16 bits. Its exact value is not fixed, so the expected map reuses the
    // id that was pushed.
    EXPECT_LE(id, 65535u);
    EXPECT_EQ(map, command({{"COMMAND", QStringLiteral("GotoPosition")},
                            {"JOBID", id},
                            {"ROBOTID", 0},
                            {"POSITIONID", 3}}));
    EXPECT_EQ(written, (std::map<std::string, Variant>{{"jobid", Variant(id)}}));

    // Progress is 1 for started, 2 for both driving states and 3 for finished. "started error"
    // counts as started, "error" sets error with no progress, and "nil" counts as finished. Each
    // of these steps writes error, finished and jobid again.
    const struct {
        const char* state;
        int progress;  // 0: none
        bool error, finished;
    } states[] = {{"started", 1, false, false},        {"driving", 2, false, false},
                  {"driving finished", 2, false, false}, {"started error", 1, false, false},
                  {"error", 0, true, false},             {"finished", 3, false, true},
                  {"nil", 3, false, true}};
    for (const auto& s : states) {
        robot->device.state["smartsoft_joblist"] = jobList(id, s.state);
        written = stepped(*robot);
        std::map<std::string, Variant> expected{
            {"error", Variant(s.error)}, {"finished", Variant(s.finished)}, {"jobid", Variant(id)}};
        if (s.progress)
            expected["progress"] = Variant(s.progress);
        EXPECT_EQ(written, expected) << s.state;
        EXPECT_EQ(pushed(*robot), map) << "nothing pushed again";
    }
    // Finished: the program's end aborts nothing, and a new position pushes a new job directly.
    robot->unit->stop();
    EXPECT_EQ(robot->device.take(), Events{});
    robot->vars.inputs["PositionID"] = Variant(4);
    stepped(*robot);
    EXPECT_EQ(pushed(*robot).value(QStringLiteral("POSITIONID")), QVariant(4));
}

// The step that sees the new robot id pushes the abort to the old robot, and only the following
// step pushes the new job. GotoPosition aborts with EndTask, Undock with AbortJobAndClearError.
TEST_F(FleetUnitsTest, AChangedRobotAbortsTheRunningJobAndTheNextStepPushesTheNewOne) {
    const struct {
        const char* suffix;
        const char* abort;
    } units[] = {{"SmartSoft GotoPosition", "EndTask"}, {"SmartSoft Undock", "AbortJobAndClearError"}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.suffix);
        const auto robot = build(u.suffix);
        ASSERT_TRUE(robot);
        robot->unit->start();
        robot->vars.inputs["VantroID"] = Variant(2);
        stepped(*robot);
        const QVariantMap first = pushed(*robot);
        // The list marks the first job as started before the robot changes.
        robot->device.state["smartsoft_joblist"] = jobList(first.value(QStringLiteral("JOBID")).toUInt(), "started");
        stepped(*robot);
        robot->vars.inputs["VantroID"] = Variant(5);
        stepped(*robot);
        EXPECT_EQ(pushed(*robot), command({{"COMMAND", QString::fromLatin1(u.abort)}, {"ROBOTID", 2}}));
        stepped(*robot);
        const QVariantMap next = pushed(*robot);
        EXPECT_EQ(next.value(QStringLiteral("ROBOTID")), QVariant(5));
        EXPECT_NE(next.value(QStringLiteral("COMMAND")), QVariant(QString::fromLatin1(u.abort)));
        // The program ends before the job finished: it is aborted.
        robot->unit->stop();
        EXPECT_EQ(pushed(*robot), command({{"COMMAND", QString::fromLatin1(u.abort)}, {"ROBOTID", 5}}));
    }
}

// The finished job 41 in the list sets the numbering: both CellbayDocking units must push job 42,
// and the other units' ids are not checked. Only DockTo carries the belt, as TOBELT.
TEST_F(FleetUnitsTest, EachJobUnitPushesItsOwnCommand) {
    const struct {
        const char* suffix;
        const char* command;
        const char* action;
    } units[] = {{"SmartSoft DockTo", "CellbayDocking", "DOCK"},
                 {"SmartSoft Undock", "CellbayDocking", "UNDOCK"},
                 {"SmartSoft GripperClose", "RobotGripper", "GRASP"},
                 {"SmartSoft GripperOpen", "RobotGripper", "RELEASE"},
                 {"SmartSoft BatteryChargerDocking", "BatteryChargerDocking", "DOCK"},
                 {"SmartSoft BatteryChargerUndocking", "BatteryChargerDocking", "UNDOCK"}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.suffix);
        const auto robot = build(u.suffix);
        ASSERT_TRUE(robot);
        robot->unit->start();
        robot->vars.inputs["VantroID"] = Variant(3);
        robot->vars.inputs["BeltID"] = Variant(7);
        robot->device.state["smartsoft_joblist"] = jobList(41, "finished");
        stepped(*robot);
        const QVariantMap map = pushed(*robot);
        EXPECT_EQ(map.value(QStringLiteral("COMMAND")), QVariant(QString::fromLatin1(u.command)));
        EXPECT_EQ(map.value(QStringLiteral("ACTION")), QVariant(QString::fromLatin1(u.action)));
        EXPECT_EQ(map.value(QStringLiteral("ROBOTID")), QVariant(3));
        EXPECT_EQ(map.contains(QStringLiteral("TOBELT")), std::string(u.suffix) == "SmartSoft DockTo");
        // The docking jobs number after the list's largest id.
        if (std::string(u.command) == "CellbayDocking") {
            EXPECT_EQ(map.value(QStringLiteral("JOBID")), QVariant(42u));
        }
        // In the error state, GripperOpen reports objectingripper false where the others report
        // error true. Every unit writes finished false, and none writes jobid in this step.
        robot->device.state["smartsoft_joblist"] = jobList(map.value(QStringLiteral("JOBID")).toUInt(), "error");
        const auto written = stepped(*robot);
        if (std::string(u.suffix) == "SmartSoft GripperOpen") {
            EXPECT_EQ(written.at("objectingripper"), Variant(false));
        } else {
            EXPECT_EQ(written.at("error"), Variant(true));
        }
        EXPECT_EQ(written.at("finished"), Variant(false));
        EXPECT_EQ(written.count("jobid"), 0u);
    }
}

TEST_F(FleetUnitsTest, CommandsGoOnceForEachRisingEdgeOfAValidRobot) {
    for (const auto& [suffix, trigger, name] :
         {std::tuple{"SmartSoft Abort Job", "AbortJob", "AbortJobAndClearError"},
          std::tuple{"SmartSoft Clear Error", "ClearError", "ClearError"}}) {
        const Events sent{
            out("smartsoft_pushcommand", command({{"COMMAND", QString::fromLatin1(name)}, {"ROBOTID", 2}}))};
        // The rising edge seen while the robot is 0 is dropped, and the robot becoming 2 while the
        // trigger stays true sends nothing. Only a fresh rising edge with robot 2 sends a single
        // command, addressed to robot 2; holding the trigger true sends nothing more.
        run(suffix,
            {{{}, {{"VantroID", 0}, {trigger, true}}, {}, {}},
             {{}, {{"VantroID", 2}}, {}, {}},  // the edge seen with robot 0 is not sent later
             {{}, {{trigger, false}}, {}, {}},
             {{}, {{trigger, true}}, {}, sent},
             {{}, {{trigger, true}}, {}, {}}});
    }
}

TEST_F(FleetUnitsTest, TheStateUnitTellsWhichSetsHoldTheRobot) {
    const QSet<int> idle{1, 3};
    const QSet<int> busy{2};
    // smartsoft_error holds an integer rather than a set, and the unit reports error false for it.
    const Values sets{{"smartsoft_idle", idle}, {"smartsoft_busy", busy}, {"smartsoft_error", 5}};
    // The sets reach the device with the first step. Robot 3 is only in the idle set and robot 4
    // in none, and all three flags are written in both steps.
    const auto robot =
        run("SmartSoft State",
            {{{}, {{"VantroID", 3}}, {out("idle", true), out("busy", false), out("error", false)}, {}, sets},
             {{}, {{"VantroID", 4}}, {out("idle", false), out("busy", false), out("error", false)}, {}}});
    ASSERT_TRUE(robot);
}

} // namespace
