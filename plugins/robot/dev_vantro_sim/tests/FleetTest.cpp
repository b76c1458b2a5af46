// The fleet link's sub-device against the simulated robot, which relays a small fleet: the robot states become the
// idle, busy and error sets of every read pass, the job list a shared list that readers keep while the next one is
// loaded, and a new command map in the output becomes one text command for the fleet manager, a second after the
// connection came up and once per map. The command texts of every kind of map are checked on their own.

#include "RobotFixture.h"

#include <Fleet.h>

#include <QSet>
#include <QVariantMap>

#include <thread>

namespace {

using namespace vantrotest;
using orvek::smartsoft::JobList;

class FleetTest : public LinkedRobotTest {
protected:
    std::vector<orvek::vantro::api2::ComObject*> boundBeforeConnecting() override { return {&fleet}; }

    /// The read pass's busy set, after the robot states pumped so far.
    QSet<int> busy() {
        values_.take();
        fleet.read();
        return values_.stateValue("smartsoft_busy").value<QSet<int>>();
    }

    /// A robot-state report given to the sub-device directly.
    void report(const std::string& json) { fleet.fleetStateEvent(json.data(), static_cast<unsigned int>(json.size())); }

    vantro::MyFactory4 fleet{delegate_};
};

TEST_F(FleetTest, TheRobotStatesBecomeThreeSetsOfIdsThatEveryReadPassPublishes) {
    // The simulated fleet reports its robots every second; their states are compared in lower case.
    simulator_->modifyRobot([](vantrosim::Robot& robot) {
        robot.fleet = {{1, "idle"}, {2, "Busy"}, {3, "ERROR"}, {4, "charging"}, {5, "busy"}};
    });
    ASSERT_TRUE(api2test::pumpUntil(com, [&] { return busy() == QSet<int>{2, 5}; }));
    std::vector<std::string> order;
    for (const Event& event : values_.take())
        order.push_back(event.what + " = " + event.value.toString());
    EXPECT_EQ(order, (std::vector<std::string>{"state smartsoft_idle = (1)", "state smartsoft_busy = (2 5)",
                                               "state smartsoft_error = (3)"}));

    // A report without "DATA" empties them, and so does one that is no JSON; a record without an id counts as 0.
    report(R"({"data":[{"id":7,"state":"idle"}]})");
    fleet.read();
    EXPECT_EQ(values_.stateValue("smartsoft_idle"), Variant(QSet<int>()));
    report(R"({"DATA":[{"state":"idle"},{"id":"7","state":"busy"}]})");
    fleet.read();
    EXPECT_EQ(values_.stateValue("smartsoft_idle"), Variant(QSet<int>{0}));
    EXPECT_EQ(values_.stateValue("smartsoft_busy"), Variant(QSet<int>{0}));
    report("{\"DATA\":[");
    fleet.read();
    EXPECT_EQ(values_.stateValue("smartsoft_idle"), Variant(QSet<int>()));

    // A lost connection forgets them.
    report(R"({"DATA":[{"id":7,"state":"idle"}]})");
    fleet.resetConnection();
    fleet.read();
    EXPECT_EQ(values_.stateValue("smartsoft_idle"), Variant(QSet<int>()));
}

TEST_F(FleetTest, ANewCommandMapIsSentOnceASecondAfterTheConnectionCameUpAndItsJobComesBackInTheList) {
    const QVariantMap gotoPosition{{"COMMAND", "GotoPosition"}, {"ROBOTID", 3}, {"JOBID", 17u}, {"POSITIONID", 5}};
    values_.setOutput("smartsoft_pushcommand", Variant(gotoPosition));
    fleet.start();
    EXPECT_TRUE(values_.stateValue("smartsoft_joblist").is<JobList>()) << "the start publishes the list";
    fleet.write();
    EXPECT_FALSE(fleet.connectedFor()) << "the clock stands until the connection says it came up";

    fleet.startConnectionClock();
    fleet.write();
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    fleet.write();
    fleet.write();
    values_.setOutput("smartsoft_pushcommand", Variant(gotoPosition));
    fleet.write();
    flush();
    EXPECT_EQ(sentAs("Factory4::sendMessage"),
              std::vector<std::string>{R"({"message":"PushJob GotoPosition 17 1 3 5"})"})
        << "once, however often the same map is written";

    // The fleet runs the job: the next job list holds it; a reader keeps the list it had.
    const Variant before = values_.stateValue("smartsoft_joblist");
    ASSERT_TRUE(api2test::pumpUntil(com, [&] {
        const JobList list = values_.stateValue("smartsoft_joblist").value<JobList>();
        return list && list->container.findJob(17);
    }));
    const JobList list = values_.stateValue("smartsoft_joblist").value<JobList>();
    EXPECT_EQ(list->container.jobState(17), QStringLiteral("running"));
    EXPECT_EQ(list->container.findJob(17)->robot, 3);
    EXPECT_FALSE(before.value<JobList>()->container.findJob(17)) << "the earlier list is unchanged";
    EXPECT_EQ(fleet.jobList(), list) << "the device hands out the list it published";

    // Another map is sent; after a start the same map is sent again; an unknown command is sent as an empty text.
    simulator_->clearCommands();
    values_.setOutput("smartsoft_pushcommand", Variant(QVariantMap{{"COMMAND", "EndJob"}, {"JOBID", 17}}));
    fleet.write();
    fleet.start();
    fleet.write();
    values_.setOutput("smartsoft_pushcommand", Variant(QVariantMap{{"COMMAND", "Dance"}}));
    fleet.write();
    fleet.write();
    values_.setOutput("smartsoft_pushcommand", Variant(std::string("EndJob 17")));
    fleet.write();
    flush();
    EXPECT_EQ(sentAs("Factory4::sendMessage"),
              (std::vector<std::string>{R"({"message":"EndJob 17"})", R"({"message":"EndJob 17"})",
                                        R"({"message":""})"}));
}

TEST(FleetCommandTest, EachCommandHasItsText) {
    const auto text = [](const QVariantMap& map) { return vantro::MyFactory4::commandText(map).toStdString(); };
    EXPECT_EQ(text({{"COMMAND", "GotoPosition"}, {"ROBOTID", 3}, {"JOBID", 17u}, {"POSITIONID", 5}}),
              "PushJob GotoPosition 17 1 3 5");
    EXPECT_EQ(text({{"COMMAND", "BatteryChargerDocking"}, {"ROBOTID", 2}, {"JOBID", 4000000000u}, {"ACTION", "DOCK"}}),
              "PushJob BatteryChargerDocking 4000000000 1 2 DOCK");
    EXPECT_EQ(text({{"COMMAND", "CellbayDocking"}, {"ROBOTID", 2}, {"JOBID", 8}, {"ACTION", "DOCK %1"}, {"TOBELT", 4}}),
              "PushJob CellbayDocking 8 1 2 DOCK %1 4")
        << "an argument's text is sent as it is";
    EXPECT_EQ(text({{"COMMAND", "RobotGripper"}, {"ROBOTID", 1}, {"JOBID", 9}, {"ACTION", "GRASP"}}),
              "PushJob RobotGripper 9 1 1 GRASP");
    EXPECT_EQ(text({{"COMMAND", "EndJob"}, {"ROBOTID", 1}, {"JOBID", 9}}), "EndJob 9");
    EXPECT_EQ(text({{"COMMAND", "EndTask"}, {"ROBOTID", 4}}), "EndTask 4");
    EXPECT_EQ(text({{"COMMAND", "ClearError"}, {"ROBOTID", 4}}), "ClearError 4");
    EXPECT_EQ(text({{"COMMAND", "AbortJobAndClearError"}, {"ROBOTID", 2}}), "EndTask 2\nAbortJobAndClearError 2");
    EXPECT_EQ(text({{"COMMAND", "GotoPosition"}}), "PushJob GotoPosition 0 1 0 0") << "missing keys read as 0";
    EXPECT_EQ(text({{"COMMAND", "gotoposition"}, {"ROBOTID", 1}}), "") << "compared case-sensitively";
    EXPECT_EQ(text({}), "");
}

} // namespace
