// A client built on the robot API against the simulated robot, in-process: readings arrive only while the client
// pumps, the robot drives into a wall and the client sees the bumper, commands land in the command log with their
// arguments, and every way the link can break ends in the error and the closed callback.

#include "Client.h"

#include <vantrosim/Simulator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;
using api2test::pumpUntil;
using simtest::Client;
using simtest::readFile;
using simtest::TempDir;
using simtest::testOptions;
using vantrosim::Options;
using vantrosim::Simulator;
using namespace orvek::vantro::api2;

namespace {

// Compares the command name and the whole arguments text exactly, so a record matches only if its
// JSON has the same key order and number formatting as the expected string.
bool logged(const Simulator& simulator, const std::string& command, const std::string& arguments)
{
    for (const auto& record : simulator.commands()) {
        if (record.command == command && record.arguments == arguments) {
            return true;
        }
    }
    return false;
}

} // namespace

// Counts the calls before and after a 300 ms sleep without pumping, then again after 300 ms of
// pumping; only the pumped interval may add calls.
TEST(SimulatedRobot, ReadingsArriveOnlyWhileTheClientPumpsAndOnItsThread)
{
    Simulator simulator(testOptions());
    simulator.start();
    Client client(simulator.port());
    ASSERT_TRUE(client.connect()) << client.eventsText();
    // Drains whatever arrived during the connect first, so the baseline counts include it and the
    // sleep below measures only later deliveries.
    client.com.processEvents();
    const int bumps = client.bumper.calls.count;
    const int odometry = client.odometry.calls.count;
    const int distances = client.distances.calls.count;
    // A sleep, not a pump: any callback counted during it would have come from some other thread.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(client.bumper.calls.count, bumps);
    EXPECT_EQ(client.odometry.calls.count, odometry);
    EXPECT_EQ(client.distances.calls.count, distances);

    const auto until = std::chrono::steady_clock::now() + 300ms;
    // The predicate ignores the link and only checks the clock, so this pumps for about 300 ms.
    pumpUntil(client.com, [&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_GT(client.bumper.calls.count, bumps);
    EXPECT_GT(client.odometry.calls.count, odometry);
    EXPECT_GT(client.distances.calls.count, distances);
    // Each recorded thread id must be the test's own, since pumping happens only here.
    for (simtest::Calls* calls : {&client.bumper.calls, &client.odometry.calls, &client.distances.calls}) {
        for (const auto& thread : calls->threads) {
            EXPECT_EQ(thread, std::this_thread::get_id());
        }
    }
    // Nine sensors, 40 degrees apart, read the room.
    std::lock_guard<std::mutex> lock(client.distances.mutex);
    // One distance and one voltage per sensor, read under the callback's mutex held by the lock
    // above.
    EXPECT_EQ(client.distances.distances.size(), 9u);
    EXPECT_EQ(client.distances.voltages.size(), 9u);
}

TEST(SimulatedRobot, TheClientDrivesIntoAWallAndSeesTheBumper)
{
    Simulator simulator(testOptions());
    // Set before start, so the first reading already comes from x 3.2 facing along +x; the
    // expectations below put the wall at x 4.
    simulator.modifyRobot([](vantrosim::Robot& robot) { robot.pose = {3.2, 1.5, 0}; });
    simulator.start();
    Client client(simulator.port());
    ASSERT_TRUE(client.connect()) << client.eventsText();
    // The predicate resends the velocity on every pump round until the bumper reports contact;
    // pumpUntil returns false if it gives up first.
    ASSERT_TRUE(pumpUntil(client.com, [&] {
        client.drive.setVelocity(0.3f, 0, 0);
        return client.bumper.contact.load();
    }));
    // A copy of the simulator's robot after contact; the expected stop is the wall at 4 minus the
    // robot's radius.
    const vantrosim::Robot robot = simulator.robot();
    EXPECT_NEAR(robot.pose.x, 4 - robot.radius, 0.003);
    EXPECT_TRUE(robot.bumper);
    // The odometry counted the way to the wall.
    EXPECT_NEAR(client.odometry.x.load(), 4 - robot.radius - 3.2, 0.03);
    // Its front distance sensor sees the wall at its nearest.
    std::lock_guard<std::mutex> lock(client.distances.mutex);
    // The nearest reading the sensor reports is 0.04, and touching the wall gives exactly that.
    EXPECT_FLOAT_EQ(client.distances.distances.at(0), 0.04f);
}

TEST(SimulatedRobot, CommandsAppearInTheCommandLogWithTheirArguments)
{
    TempDir dir;
    Options options = testOptions();
    // Logging goes to a file in a temporary directory so the test can read it back.
    options.commandLog = (dir.path / "commands.jsonl").string();
    {
        // Scoped so the simulator is destroyed before the log file is read below.
        Simulator simulator(options);
        simulator.start();
        Client client(simulator.port());
        ASSERT_TRUE(client.connect()) << client.eventsText();
        client.drive.setVelocity(0.1f, -0.2f, 0.5f);
        client.output.setValue(true);
        // These objects are bound to the client's link by its id, so their commands travel on the
        // same connection as the client's own.
        Odometry odometry;
        odometry.setComId(client.com.id());
        odometry.set(1.5, -2, 0.25, 9);
        Factory4 fleet;
        fleet.setComId(client.com.id());
        fleet.sendMessage("EndJob 9");
        // Waits only for the last command sent; the earlier ones are then checked without waiting.
        ASSERT_TRUE(api2test::waitUntil([&] { return logged(simulator, "Factory4::sendMessage",
                                                              R"({"message":"EndJob 9"})"); }));
        // The hello that the client's connect sends, with the protocol version and client name.
        EXPECT_TRUE(logged(simulator, "Com::hello", R"({"version":1,"name":"test_client"})"));
        EXPECT_TRUE(logged(simulator, "OmniDrive::setVelocity", R"({"vx":0.1,"vy":-0.2,"omega":0.5})"));
        // The client's output is number 3, as the logged arguments show.
        EXPECT_TRUE(logged(simulator, "DigitalOutput::setValue", R"({"output":3,"value":true})"));
        EXPECT_TRUE(logged(simulator, "Odometry::set", R"({"x":1.5,"y":-2,"phi":0.25,"sequence":9})"));
        // The robot answered the odometry command with its new readings.
        ASSERT_TRUE(pumpUntil(client.com, [&] { return client.odometry.sequence == 9u; }));
        // Loose tolerance: the drive command sent earlier keeps the robot moving after the
        // odometry was set to 1.5.
        EXPECT_NEAR(client.odometry.x.load(), 1.5, 0.05); // it drives on from there
    }
    const std::string log = readFile(dir.path / "commands.jsonl");
    // The record holds the command name followed by its arguments object as the last member.
    EXPECT_NE(log.find(R"("command":"OmniDrive::setVelocity","args":{"vx":0.1,"vy":-0.2,"omega":0.5}})"),
              std::string::npos)
        << log;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind at position 0 tests that each line begins with the time member.
        EXPECT_EQ(line.rfind("{\"time\":", 0), 0u) << line;
        EXPECT_EQ(line.back(), '}') << line;
    }
}

TEST(SimulatedRobot, ADigitalOutputComesBackOnItsInputAtOnce)
{
    Simulator simulator(testOptions());
    simulator.start();
    Client client(simulator.port());
    ASSERT_TRUE(client.connect()) << client.eventsText();
    client.output.setValue(true);
    // With the loopback on, output 3 shows up as input 3 among the eight inputs.
    ASSERT_TRUE(pumpUntil(client.com, [&] {
        std::lock_guard<std::mutex> lock(client.inputs.mutex);
        return client.inputs.values.size() == 8 && client.inputs.values[3] == 1;
    }));
    EXPECT_EQ(simulator.robot().digitalOutputs[3], 1);
    // Inputs set by a test replace the loopback.
    simulator.modifyRobot([](vantrosim::Robot& robot) {
        robot.digitalInputsFollowOutputs = false;
        // Eight values, replacing what the outputs would give.
        robot.digitalInputs = {1, 0, 1, 0, 0, 0, 0, 1};
    });
    ASSERT_TRUE(pumpUntil(client.com, [&] {
        std::lock_guard<std::mutex> lock(client.inputs.mutex);
        return client.inputs.values == std::vector<int>{1, 0, 1, 0, 0, 0, 0, 1};
    }));
}

// Connects, has the simulator drop the link, expects an error followed by closed, then a fresh
// connect on the same client.
TEST(SimulatedRobotLink, ADroppedClientGetsErrorThenClosedAndCanConnectAgain)
{
    Simulator simulator(testOptions());
    simulator.start();
    Client client(simulator.port());
    ASSERT_TRUE(client.connect()) << client.eventsText();
    // Waits until the simulator has the client before dropping it, so the drop hits an open link.
    ASSERT_TRUE(simulator.waitForClient(true, 5s));
    simulator.dropClient();
    ASSERT_TRUE(pumpUntil(client.com, [&] { return client.com.has("closed"); }));
    EXPECT_TRUE(client.com.has("error: Lost the connection to the robot at 127.0.0.1:"));
    // closed must be the last event, after the error.
    EXPECT_EQ(client.com.events.back(), "closed");
    // The simulator must notice the link is gone before a new connect, or the client would be
    // refused as a second one.
    ASSERT_TRUE(simulator.waitForClient(false, 5s));

    client.com.events.clear();
    ASSERT_TRUE(client.connect()) << client.eventsText();
    // Both links are counted, so dropping does not reset the count.
    EXPECT_EQ(simulator.clientsServed(), 2u);
}

TEST(SimulatedRobotLink, TheRobotNamesItsProtocolsPortForProgramUploadsAndSaysItIsSimulated)
{
    Simulator simulator(testOptions());
    simulator.start();
    Client client(simulator.port());
    // The flag is false before any link exists.
    EXPECT_FALSE(client.com.isSimulator()) << "before a link";
    ASSERT_TRUE(client.connect()) << client.eventsText();
    // Uploads go to the same port the robot link uses.
    EXPECT_EQ(client.com.uploadPort(), simulator.port());
    EXPECT_TRUE(client.com.isSimulator());
}

TEST(SimulatedRobotLink, AStoppedSimulatorEndsTheLinkWithErrorThenClosed)
{
    // Held by pointer so the simulator can be destroyed mid-test while the client lives on.
    auto simulator = std::make_unique<Simulator>(testOptions());
    simulator->start();
    // Kept before the simulator goes, for the expected refusal message below.
    const std::uint16_t port = simulator->port();
    Client client(port);
    ASSERT_TRUE(client.connect()) << client.eventsText();
    simulator.reset();
    ASSERT_TRUE(pumpUntil(client.com, [&] { return client.com.has("closed"); }));
    EXPECT_TRUE(client.com.has("error: "));
    // Nothing listens now: the next attempt fails the same way.
    client.com.events.clear();
    EXPECT_FALSE(client.connect());
    // The failed connect gives exactly two events: the refusal with the port and system message,
    // then closed.
    EXPECT_EQ(client.com.events,
              (std::vector<std::string>{"error: Cannot connect to the robot at 127.0.0.1:" + std::to_string(port)
                                            + ": Connection refused",
                                        "closed"}));
}

TEST(SimulatedRobotLink, ASecondClientIsRefusedWhileTheFirstIsServedAndServedAfterIt)
{
    Simulator simulator(testOptions());
    simulator.start();
    // Held by pointer so destroying it frees the simulator for the second client.
    auto first = std::make_unique<Client>(simulator.port());
    ASSERT_TRUE(first->connect()) << first->eventsText();
    Client second(simulator.port());
    EXPECT_FALSE(second.connect());
    EXPECT_EQ(second.com.events, (std::vector<std::string>{
                                     "error: The robot refused the connection: the robot is serving another client",
                                     "closed"}));
    // Destroying the first client ends its link; the wait below keeps the second from connecting
    // before the simulator sees that.
    first.reset();
    ASSERT_TRUE(simulator.waitForClient(false, 5s));
    second.com.events.clear();
    EXPECT_TRUE(second.connect());
    EXPECT_EQ(simulator.clientsServed(), 2u);
}
