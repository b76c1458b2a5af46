// The simulated robot's components seen through the robot API: each answers its commands and reports its readings
// with plausible values, and the scripted events reach the client in the pump of their kind.

#include "Client.h"

#include <vantrosim/Simulator.h>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace std::chrono_literals;
using api2test::pumpUntil;
using simtest::Client;
using simtest::testOptions;
using vantrosim::Options;
using vantrosim::Simulator;
using namespace orvek::vantro::api2;

namespace {

/// A started simulator with a connected client.
struct Connected {
    // The simulator is started before the Client is built, so simulator.port() gives the port it
    // actually listens on, which testOptions leaves for the system to choose.
    explicit Connected(Options options = testOptions()) : simulator(std::move(options))
    {
        simulator.start();
        client = std::make_unique<Client>(simulator.port());
    }
    // Probes declared after the Client are not yet tied to its connection; each must get the
    // connection's id before its events can reach it.
    void bind(std::initializer_list<ComObject*> components)
    {
        for (ComObject* component : components) {
            component->setComId(client->com.id());
        }
    }
    bool connect() { return client->connect(); }
    // Tests pump through this, so events are delivered on the test's own thread.
    Com& com() { return client->com; }

    Simulator simulator;
    std::unique_ptr<Client> client;
};

struct CameraProbe : Camera {
    std::vector<std::vector<unsigned char>> pictures;
    unsigned int width = 0, height = 0, channels = 0;
    std::string format;
    std::vector<double> calibration;
    std::string formats;
    // Each picture is copied, because the data pointer is valid only during the callback.
    void imageReceivedEvent(const unsigned char* data, unsigned int size, unsigned int w, unsigned int h,
                            unsigned int c, unsigned int) override
    {
        pictures.emplace_back(data, data + size);
        width = w;
        height = h;
        channels = c;
    }
    void settingsChangedEvent(unsigned int w, unsigned int h, const char* name) override
    {
        format = std::to_string(w) + "x" + std::to_string(h) + " " + name;
    }
    void calibrationChangedEvent(const double* values, unsigned int size) override
    {
        calibration.assign(values, values + size);
    }
    void capabilitiesChangedEvent(const char* names, const unsigned int*, const unsigned int*, unsigned int) override
    {
        formats = names;
    }
};

} // namespace

TEST(SimulatedComponents, ACameraSendsPicturesOfTheRequestedFormatThatChangeWithThePose)
{
    Connected robot;
    CameraProbe camera;
    robot.bind({&camera});
    ASSERT_TRUE(robot.connect()) << robot.client->eventsText();
    camera.setCameraNumber(0);
    camera.setFormat(640, 480, "mjpg");
    // Two pictures are awaited so that the picture compared below is a steady one in the new
    // format, not the first one sent.
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return camera.width == 640 && camera.pictures.size() >= 2; }));
    EXPECT_EQ(camera.format, "640x480 mjpg");
    EXPECT_EQ(camera.formats, "mjpg,yuyv,rgb");
    ASSERT_EQ(camera.calibration.size(), 9u);
    // The first calibration entry is expected to be half the width over tan(30 degrees): 320 /
    // 0.5774 is about 554.3, which matches a 60-degree horizontal field of view; the second entry
    // is expected to equal that half width, 320.
    EXPECT_NEAR(camera.calibration[0], 320 / std::tan(M_PI / 6), 1e-9);
    EXPECT_EQ(camera.calibration[1], 320);
    EXPECT_EQ(camera.height, 480u);
    EXPECT_EQ(camera.channels, 3u);
    EXPECT_EQ(camera.pictures.back().size(), 640u * 480u * 3u);

    // The robot stands still: every picture is the same until it turns.
    const std::vector<unsigned char> before = camera.pictures.back();
    // Turning the robot by 1 radian has to change the rendered view, which shows the pictures come
    // from the pose.
    robot.simulator.modifyRobot([](vantrosim::Robot& r) { r.pose.phi += 1.0; });
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return camera.pictures.back() != before; }));

    // An unknown capture format leaves the camera's own; switched off, the pictures stop.
    camera.setFormat(320, 240, "h264");
    // The requested size 320x240 is taken, but the h264 format is not among the offered
    // "mjpg,yuyv,rgb", so the reported format stays mjpg.
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return camera.format == "320x240 mjpg"; }));
    camera.setCameraNumber(-1);
    // Once the robot has taken the command, what it queued before is drained; then nothing more comes.
    ASSERT_TRUE(api2test::waitUntil([&] {
        // The simulator's command log is polled until the switch-off has been recorded, so the
        // later checks do not race with a command still in flight.
        for (const auto& record : robot.simulator.commands())
            if (record.command == "Camera::setCameraNumber"
                && record.arguments.find("\"on\":false") != std::string::npos) {
                return true;
            }
        return false;
    }));
    // The first sleep and pump drain pictures sent before the switch-off; the count is taken only
    // after that, and a second, longer wait must add none.
    std::this_thread::sleep_for(100ms);
    robot.com().processEvents();
    const std::size_t off = camera.pictures.size();
    std::this_thread::sleep_for(200ms);
    robot.com().processEvents();
    EXPECT_EQ(camera.pictures.size(), off);
}

namespace {

struct ScannerProbe : LaserRangeFinder {
    std::vector<float> ranges;
    unsigned int intensities = 0;
    std::string frame;
    float angleMin = 0, increment = 0;
    void scanEvent(const LaserRangeFinderScan& scan) override
    {
        ranges.assign(scan.ranges, scan.ranges + scan.numRanges);
        intensities = scan.numIntensities;
        frame = scan.frame_id;
        angleMin = scan.angle_min;
        increment = scan.angle_increment;
    }
};

} // namespace

TEST(SimulatedComponents, ALaserRangeFinderMeasuresTheRoomWhileItIsSwitchedOn)
{
    Connected robot;
    // The pose is set before the client connects, so the first scan is already taken from (1.0,
    // 1.5) facing along x.
    robot.simulator.modifyRobot([](vantrosim::Robot& r) { r.pose = {1.0, 1.5, 0}; });
    ScannerProbe scanner;
    robot.bind({&scanner});
    scanner.setLaserRangeFinderNumber(0);
    ASSERT_TRUE(robot.connect()) << robot.client->eventsText();
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return !scanner.ranges.empty(); }));
    // 541 readings with index 270 pointing straight ahead at 0.5-degree steps means the scan runs
    // from -135 to +135 degrees.
    ASSERT_EQ(scanner.ranges.size(), 541u);
    EXPECT_EQ(scanner.intensities, 541u);
    EXPECT_EQ(scanner.frame, "laser0");
    // The scanner sits at the robot's front edge, (1.2, 1.5): ahead it sees the wall at x = 4, to its left the
    // box that starts at y = 2.2.
    const std::size_t ahead = 270;
    EXPECT_NEAR(scanner.angleMin + ahead * scanner.increment, 0.0f, 1e-5);
    // The wall at x = 4 minus the scanner's x of 1.2 gives 2.8 m.
    EXPECT_NEAR(scanner.ranges[ahead], 2.8f, 1e-4);
    const std::size_t left = ahead + 180; // 90 degrees in steps of 0.5 degrees
    // The box edge at y = 2.2 minus the scanner's y of 1.5 gives 0.7 m.
    EXPECT_NEAR(scanner.ranges[left], 0.7f, 1e-4);
}

namespace {

struct ChargerProbe : Charger {
    std::vector<std::string> seen;
    // Each status is reduced to a text such as "status idle 0 1", where the last field is 1 when
    // the voltage is above 20.
    void chargerStatusEvent(unsigned int, float voltage, float, float, float, int number, const char* state) override
    {
        seen.push_back(std::string("status ") + state + " " + std::to_string(number) + " "
                       + std::to_string(voltage > 20));
    }
    void chargerErrorEvent(unsigned int, const char* message) override { seen.push_back(std::string("error ") + message); }
    void chargerVersionEvent(unsigned int a, unsigned int b, unsigned int c) override
    {
        seen.push_back("version " + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c));
    }
    // The whole history is searched, so the order in which events arrive does not matter.
    bool saw(const std::string& text) const { return std::find(seen.begin(), seen.end(), text) != seen.end(); }
};

struct ButtonProbe : PowerButton {
    std::vector<bool> presses;
    void buttonStateEvent(bool pressed) override { presses.push_back(pressed); }
};

struct FleetProbe : Factory4 {
    std::string state, jobs;
    void fleetStateEvent(const char* data, unsigned int size) override { state.assign(data, size); }
    void jobListEvent(const char* data, unsigned int size) override { jobs.assign(data, size); }
};

struct PackProbe : KordanCharger {
    std::string json;
    void chargerJsonEvent(const char* data, unsigned int size) override { json.assign(data, size); }
};

struct PowerProbe : PowerManagement {
    float voltage = 0;
    int chargers = -1;
    std::string type;
    void readingsEvent(float v, float, bool, int n, const char* battery, bool, int) override
    {
        voltage = v;
        chargers = n;
        type = battery;
    }
};

} // namespace

TEST(SimulatedComponents, ChargerButtonFleetAndPackEventsArriveInTheirOwnPumps)
{
    Connected robot;
    ChargerProbe charger;
    ButtonProbe button;
    FleetProbe fleet;
    PackProbe pack;
    PowerProbe power;
    charger.setChargerNumber(1);
    robot.bind({&charger, &button, &fleet, &pack, &power});
    ASSERT_TRUE(robot.connect()) << robot.client->eventsText();
    ASSERT_TRUE(robot.simulator.waitForClient(true, 5s));
    // Resetting to -1 lets the check below show that the three kind-specific pumps did not deliver
    // the power readings.
    power.chargers = -1; // connecting pumped everything that had arrived
    robot.simulator.raiseChargerError(1, "overheated");
    robot.simulator.pressPowerButton();
    fleet.sendMessage("PushJob GotoPosition 17 1 3 5");

    // The pumps an idle owner runs deliver these; the power readings wait for a full pump.
    ASSERT_TRUE(api2test::waitUntil([&] {
        robot.com().processChargerEvents();
        robot.com().processPowerButtonEvents();
        robot.com().processFactory4Events();
        // Two button events are awaited because one simulated press arrives as pressed and then
        // released.
        return charger.saw("error overheated") && button.presses.size() == 2
            && fleet.jobs.find("PushJob GotoPosition 17 1 3 5") != std::string::npos && !pack.json.empty();
    }));
    EXPECT_TRUE(charger.saw("version 1.4.13"));
    EXPECT_EQ(button.presses, (std::vector<bool>{true, false}));
    EXPECT_NE(fleet.jobs.find(R"({"id":17,"robot":3,"command":"PushJob GotoPosition 17 1 3 5","state":"running"})"),
              std::string::npos)
        << fleet.jobs;
    EXPECT_NE(fleet.state.find(R"({"id":3,"state":"busy")"), std::string::npos) << fleet.state;
    EXPECT_NE(pack.json.find(R"("payload":{"time":[)"), std::string::npos) << pack.json;
    EXPECT_NE(pack.json.find(R"("accuConnected":[1,1])"), std::string::npos) << pack.json;
    EXPECT_EQ(power.chargers, -1);
    // A full pump of the connection then delivers the power readings, with three chargers
    // reported.
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return power.chargers == 3; }));
    EXPECT_EQ(power.type, "NiMH");
    EXPECT_GT(power.voltage, 20.0f);

    charger.seen.clear();
    charger.clearError();
    // After clearError the charger reports "status idle 0 1": state idle, number 0 and a voltage
    // above 20; the same clearing is then checked on the simulator's own state.
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return charger.saw("status idle 0 1"); }));
    EXPECT_TRUE(robot.simulator.robot().chargers[1].error.empty());
}

// A job beyond the job list's bound, or with a command longer than a job's may be, is refused with a warning in the
// robot's log: one for each fleet message, with the number of its commands refused.
TEST(SimulatedComponents, AJobBeyondTheJobListsBoundsIsRefusedWithAWarning)
{
    Connected robot;
    FleetProbe fleet;
    robot.bind({&fleet});
    robot.simulator.modifyRobot([](vantrosim::Robot& r) {
        // The list is filled to one below its bound, so exactly one more job fits: of the three
        // jobs in the next message only id 17 is taken and two are refused, which yields the first
        // warning.
        r.jobs.resize(vantrosim::Robot::maxJobs - 1, vantrosim::Robot::Job{1, 1, "PushJob GotoPosition 1 1 1 5", "done"});
    });
    ASSERT_TRUE(robot.connect()) << robot.client->eventsText();
    fleet.sendMessage("PushJob GotoPosition 17 1 3 5\nPushJob GotoPosition 18 1 3 5\nPushJob GotoPosition 19 1 3 5");
    // The command is "PushJob GotoPosition 20 1 3 " followed by 1024 bytes, so it is longer than
    // 1024 bytes and yields the second warning, with the list already full.
    fleet.sendMessage(("PushJob GotoPosition 20 1 3 " + std::string(1024, 'x')).c_str());
    const std::vector<std::string> warnings = {"PushJob refused: the robot keeps at most 1000 jobs (2 commands refused)",
                                               "PushJob refused: a job's command may be at most 1024 bytes long"};
    std::vector<std::string> refusals;
    ASSERT_TRUE(pumpUntil(robot.com(), [&] {
        refusals.clear();
        for (const auto& line : robot.client->com.logs) {
            // Only log lines that begin with "PushJob" are collected; rfind starting at position 0
            // checks a prefix.
            if (line.rfind("PushJob", 0) == 0) {
                refusals.push_back(line);
            }
        }
        return refusals.size() >= warnings.size();
    })) << robot.client->eventsText();
    EXPECT_EQ(refusals, warnings);
    const std::vector<vantrosim::Robot::Job> jobs = robot.simulator.robot().jobs;
    ASSERT_EQ(jobs.size(), vantrosim::Robot::maxJobs);
    // The last job is the one accepted from the first message, id 17.
    EXPECT_EQ(jobs.back().id, 17u);
}

// The job list grew with every job pushed and was sent whole every second: a million jobs made a frame of 124 MB,
// above the protocol's limit, which ended the link of every client that connected after them.
TEST(SimulatedComponents, AFloodOfJobsLocksNoLaterClientOut)
{
    Simulator simulator(testOptions());
    simulator.start();
    // The flooder speaks the protocol by hand: only the greeting is sent, and it takes no events
    // through an API client.
    const protocol::Fd flooder = simtest::connectSending(simulator.port(), simtest::greeting("floods"));
    ASSERT_TRUE(flooder.valid());
    ASSERT_TRUE(simulator.waitForClient(true, 5s));
    // Without a send time-out: the robot takes its time over messages of megabytes. What it sends is read on a thread
    // of its own until the end.
    protocol::configureStream(flooder.get(), 0);
    std::atomic<bool> ponged{false};
    std::thread reading([&] {
        protocol::FrameReader reader;
        protocol::Frame frame;
        std::string error;
        // The loop ends when waiting no longer reports data or reading fails, which the shutdown
        // further down brings about.
        while (protocol::waitFor(flooder.get(), -1, 60000) == protocol::Wait::Ready
               && reader.fill(flooder.get(), error)) {
            while (reader.next(frame, error)) {
                // ponged stays true once any Pong has been seen; the frames around it are read
                // only to keep the robot's sending from blocking.
                ponged = ponged || frame.type == protocol::Type::Pong;
            }
        }
    });
    // Twelve thousand jobs whose commands of control characters take 6 KB each in the job list: 72 MB.
    const auto flood = [&] {
        const std::string arguments(990, '\x01');
        std::string error;
        for (int part = 0; part < 6; ++part) {
            std::string message;
            // Six frames of 2000 jobs each push jobs 0 to 11999; only jobs 0 to 999 fit under the
            // bound.
            for (int job = part * 2000; job < (part + 1) * 2000; ++job) {
                message += "PushJob GotoPosition " + std::to_string(job) + " 1 3 " + arguments + "\n";
            }
            const std::vector<std::uint8_t> frame = protocol::Writer(protocol::Type::Factory4Send).text(message).finish();
            if (!protocol::sendAll(flooder.get(), frame.data(), frame.size(), error)) {
                return error;
            }
        }
        // The pong comes once the robot has taken every message before it.
        const std::vector<std::uint8_t> ping = protocol::Writer(protocol::Type::Ping).finish();
        protocol::sendAll(flooder.get(), ping.data(), ping.size(), error);
        return error;
    };
    EXPECT_EQ(flood(), "");
    EXPECT_TRUE(api2test::waitUntil([&] { return ponged.load(); }, 60s));
    ::shutdown(flooder.get(), SHUT_RDWR);
    reading.join();
    // The job list stops at maxJobs however many jobs were pushed.
    EXPECT_EQ(simulator.robot().jobs.size(), vantrosim::Robot::maxJobs);
    // The flooder's departure must be noticed before the next client connects, so the later client
    // is served by itself.
    ASSERT_TRUE(simulator.waitForClient(false, 10s));

    Client later(simulator.port());
    FleetProbe fleet;
    fleet.setComId(later.com.id());
    ASSERT_TRUE(later.connect()) << later.eventsText();
    ASSERT_TRUE(pumpUntil(later.com, [&] { return !fleet.jobs.empty(); }, 20s)) << later.eventsText();
    // The later client receives a job list that ends at id 999 and still stays connected, because
    // the list is bounded.
    EXPECT_NE(fleet.jobs.find(R"({"id":999,"robot":3,"command":"PushJob GotoPosition 999 1 3 \u0001)"),
              std::string::npos);
    EXPECT_EQ(fleet.jobs.find(R"({"id":1000,)"), std::string::npos);
    EXPECT_TRUE(later.com.isConnected()) << later.eventsText();
}

// A frame longer than the protocol allows ends the client's link; it is not sent, and the link goes on.
TEST(SimulatedComponents, AFrameAboveTheProtocolsLimitIsNotSent)
{
    Connected robot;
    FleetProbe fleet;
    robot.bind({&fleet});
    ASSERT_TRUE(robot.connect()) << robot.client->eventsText();
    // A payload of maxPayload bytes plus its frame header is larger than the protocol allows.
    robot.simulator.sendFleetMessage(static_cast<unsigned int>(protocol::Factory4Kind::JobList),
                                     std::string(protocol::maxPayload, 'x'));
    robot.simulator.sendFleetMessage(static_cast<unsigned int>(protocol::Factory4Kind::JobList), "after");
    // The wait also ends on "closed", so a dropped link fails the checks below instead of timing
    // out.
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return fleet.jobs == "after" || robot.client->com.has("closed"); }));
    EXPECT_EQ(fleet.jobs, "after");
    // The events show only the connect: the oversized frame was dropped without closing the link.
    EXPECT_EQ(robot.client->eventsText(), "connected; ");
}

namespace {

struct ArmProbe : Grappler {
    GrapplerReadings limits, readings, stored;
    bool torque = true;
    void servoLimitsEvent(const GrapplerReadings& r) override { limits = r; }
    void readingsEvent(const GrapplerReadings& r) override { readings = r; }
    void storePositionEvent(const GrapplerReadings& r) override { stored = r; }
    void torqueChangedEvent(bool enabled) override { torque = enabled; }
};

struct DebugProbe : MotorDebug {
    int motor = -1;
    int samples = -1;
    void motorDebugEvent(int m, const unsigned int*, const float*, const float*, const float*, const float*,
                         int size) override
    {
        motor = m;
        samples = size;
    }
};

struct GripperProbe : ElectricalGripper {
    std::vector<int> states;
    void gripperStateEvent(int state) override
    {
        // Only changes are recorded, so repeated reports of one state count once.
        if (states.empty() || states.back() != state) {
            states.push_back(state);
        }
    }
};

} // namespace

TEST(SimulatedComponents, ArmGripperAndMotorDebuggingAnswerTheirCommands)
{
    Connected robot;
    ArmProbe arm;
    DebugProbe debug;
    GripperProbe gripper;
    robot.bind({&arm, &debug, &gripper});
    ASSERT_TRUE(robot.connect()) << robot.client->eventsText();
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return arm.limits.numServosFound == 3; }));
    EXPECT_EQ(arm.limits.cwAxesLimits[0], -150.0f);
    EXPECT_EQ(arm.limits.ccwAxesLimits[2], 150.0f);
    EXPECT_EQ(arm.info(), arm.limits);

    // The arrays have nine entries for the API's nine axes; only the first three are set and the
    // rest are zero.
    const float positions[9] = {20, -30, 0};
    const float speeds[9] = {200, 200, 200};
    EXPECT_TRUE(arm.setAxes(positions, 9, speeds, 9));
    ASSERT_TRUE(pumpUntil(robot.com(), [&] {
        return arm.readings.positions[0] == 20.0f && arm.readings.positions[1] == -30.0f;
    }));
    const unsigned int sequence = arm.readings.sequenceNumber;
    // The readings keep coming after the move: a new sequence number shows a later reading has
    // arrived.
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return arm.readings.sequenceNumber != sequence; }));
    arm.toggleTorque();
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return !arm.torque; }));
    robot.simulator.pressArmStoreButton();
    // The stored position is the pose last set, 20 on the first axis.
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return arm.stored.positions[0] == 20.0f; }));

    gripper.close();
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return !gripper.states.empty() && gripper.states.back() == 2; }));
    // The gripper is expected to pass through state 3 before it settles in state 2.
    EXPECT_NE(std::find(gripper.states.begin(), gripper.states.end(), 3), gripper.states.end());

    debug.startDebug(1);
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return debug.motor == 1; }));
    // The debugging reply for motor 1 is expected to carry at least 100 samples.
    EXPECT_GE(debug.samples, 100);
}

TEST(SimulatedComponents, AShutdownEndsTheLinkAndTheRobotServesTheNextClient)
{
    Connected robot;
    Shutdown shutdown;
    robot.bind({&shutdown});
    ASSERT_TRUE(robot.connect()) << robot.client->eventsText();
    shutdown.shutdown();
    ASSERT_TRUE(pumpUntil(robot.com(), [&] { return robot.client->com.has("closed"); }));
    EXPECT_TRUE(robot.client->com.has("error: "));
    EXPECT_NE(std::find(robot.client->com.logs.begin(), robot.client->com.logs.end(), "The robot shuts down"),
              robot.client->com.logs.end());
    // Clearing the events matters because connect pumps until "connected" or "closed" is recorded,
    // and the stale "closed" would end it at once.
    robot.client->com.events.clear();
    EXPECT_TRUE(robot.connect());
}
