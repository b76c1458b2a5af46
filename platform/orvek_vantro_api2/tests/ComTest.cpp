// The connection's link against a stand-in robot: every way a link fails ends in the error and then the closed
// callback, a link ended on purpose ends in the closed callback alone, callbacks run only inside pumps on the
// pumping thread, and a connection comes back after a loss.

#include "ComRecorder.h"
#include "FakeRobot.h"

#include <orvek/vantro/api2/Bumper.h>
#include <orvek/vantro/api2/Camera.h>
#include <orvek/vantro/api2/Charger.h>
#include <orvek/vantro/api2/DigitalOutput.h>
#include <orvek/vantro/api2/VantroException.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using api2test::ComRecorder;
using api2test::FakeRobot;
using api2test::pumpUntil;
using orvek::vantro::api2::VantroException;
namespace protocol = orvek::vantro::api2::protocol;

namespace {

/// A port on 127.0.0.1 on which nothing listens.
std::uint16_t deadPort()
{
    // Port 0 makes the system choose a free port. Its number is read back before probe closes the
    // socket on return.
    std::string error;
    protocol::Fd probe = protocol::listenTcp("127.0.0.1", 0, error);
    return protocol::localPort(probe.get()); // closed when probe goes
}

bool closed(const ComRecorder& com)
{
    // True once any recorded event starts with "closed".
    return com.has("closed");
}

} // namespace

TEST(ComLink, NothingListeningEndsInErrorThenClosedOnlyWhenPumped)
{
    ComRecorder com;
    const std::string address = "127.0.0.1:" + std::to_string(deadPort());
    com.setAddress(address);
    // With false, connectToServer returns without waiting. The sleep gives the attempt time to
    // fail, and the still-empty events then show that the callbacks wait for a pump.
    com.connectToServer(false);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(com.events.empty()) << "callbacks ran without a pump";
    ASSERT_TRUE(pumpUntil(com, [&] { return closed(com); }));
    // Exactly two events in this order: the refusal with the system's reason, then closed.
    EXPECT_EQ(com.events,
              (std::vector<std::string>{"error: Cannot connect to the robot at " + address + ": Connection refused",
                                        "closed"}));
    for (const auto& thread : com.threads) {
        // Every callback ran on the thread that called processEvents, which here is the test's own
        // thread.
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    EXPECT_FALSE(com.isConnected());
}

TEST(ComLink, AnAddressThatNamesNoRobotThrowsAndQueuesNothing)
{
    ComRecorder com;
    for (const char* address : {"", ":80", "host:port"}) {
        com.setAddress(address);
        // A bad address throws straight from connectToServer. The empty events after the pump show
        // that nothing was queued for it.
        EXPECT_THROW(com.connectToServer(false), VantroException) << address;
    }
    com.processEvents();
    EXPECT_TRUE(com.events.empty());
}

TEST(ComLink, ARobotThatRefusesOrDoesNotAnswerEndsInErrorThenClosed)
{
    struct Case {
        FakeRobot::Greeting greeting;
        const char* error;
    };
    // Refuse makes the robot turn the client down with its reason "busy". Silent makes it never
    // answer, so the 3000 ms answer limit ends the attempt.
    for (const Case& c : {Case{FakeRobot::Greeting::Refuse, "error: The robot refused the connection: busy"},
                          Case{FakeRobot::Greeting::Silent, "error: The robot did not answer within 3000 ms"}}) {
        FakeRobot robot(c.greeting);
        ComRecorder com;
        com.setAddress(robot.address());
        com.connectToServer(false);
        ASSERT_TRUE(pumpUntil(com, [&] { return closed(com); }));
        EXPECT_EQ(com.events, (std::vector<std::string>{c.error, "closed"}));
    }
}

TEST(ComLink, ALostLinkEndsInErrorThenClosedAndConnectingAgainWorks)
{
    FakeRobot robot;
    ComRecorder com;
    com.setAddress(robot.address());
    com.connectToServer(true);
    // With true, connectToServer waits for the link, so isConnected already holds when it returns.
    EXPECT_TRUE(com.isConnected());
    // A blocking connect returns with its event queued.
    com.processComEvents();
    ASSERT_EQ(com.events, std::vector<std::string>{"connected"});
    // The robot side drops the link, which is reported as a loss naming the address.
    robot.closeClient();
    ASSERT_TRUE(pumpUntil(com, [&] { return closed(com); }));
    EXPECT_EQ(com.events, (std::vector<std::string>{"connected",
                                                    "error: Lost the connection to the robot at " + robot.address()
                                                        + ": the robot closed the connection",
                                                    "closed"}));
    EXPECT_FALSE(com.isConnected());

    com.events.clear();
    com.connectToServer(false);
    ASSERT_TRUE(pumpUntil(com, [&] { return com.has("connected"); }));
    // waitForClients(2) confirms that the robot really accepted a second client for the new
    // connection.
    EXPECT_TRUE(robot.waitForClients(2));
    EXPECT_EQ(com.events, std::vector<std::string>{"connected"});
}

// Frames that arrived with the welcome were handed on, but a frame begun behind it was dropped with the reader that
// read the welcome: the rest of it was then read as the next frame's header, and the link ended (as the simulated
// robot's job list of a few megabytes, sent right behind its welcome, ended it now and then).
TEST(ComLink, AFrameBegunBehindTheWelcomeArrivesWhole)
{
    FakeRobot robot;
    // The text is long enough that the frame cannot arrive with the welcome in one piece.
    const std::string text(40000, 'l');
    const std::vector<std::uint8_t> log = protocol::Writer(protocol::Type::RobotLog).i32(1).text(text).finish();
    const std::size_t begun = 1000;
    // Only the first 1000 bytes of the log frame go out together with the welcome, so that frame
    // is cut partway through.
    robot.sendBehindWelcome({log.begin(), log.begin() + begun});
    ComRecorder com;
    com.setAddress(robot.address());
    com.connectToServer(true);
    ASSERT_TRUE(com.isConnected());
    // The rest of the cut frame is sent once the link is up, followed by a short log marking the
    // end.
    robot.send({log.begin() + begun, log.end()});
    robot.send(protocol::Writer(protocol::Type::RobotLog).i32(1).text("after it").finish());
    // The wait also ends on closed, so a broken link fails at once instead of running out the ten
    // seconds.
    ASSERT_TRUE(pumpUntil(com, [&] { return (!com.logs.empty() && com.logs.back() == "after it") || closed(com); }));
    EXPECT_EQ(com.events, std::vector<std::string>{"connected"});
    ASSERT_GE(com.logs.size(), 2u);
    // On failure only the first 100 characters are printed, instead of the whole 40000-character
    // text.
    EXPECT_TRUE(com.logs[com.logs.size() - 2] == text) << com.logs[com.logs.size() - 2].substr(0, 100);
}

TEST(ComLink, ARobotThatNamesNoUploadPortTakesUploadsOnItsWebServersPortAndIsARealOne)
{
    FakeRobot robot;  // its welcome ends with the chargers
    ComRecorder com;
    // Before any link, uploadPort reports defaultUploadPort.
    EXPECT_EQ(com.uploadPort(), orvek::vantro::api2::defaultUploadPort) << "before a link";
    com.setAddress(robot.address());
    com.connectToServer(true);
    ASSERT_TRUE(com.isConnected());
    // A welcome that names no upload port leaves uploads on port 80.
    EXPECT_EQ(com.uploadPort(), 80);
    EXPECT_FALSE(com.isSimulator());
}

TEST(ComLink, DisconnectingEndsALinkOrAnAttemptWithClosedAlone)
{
    {
        FakeRobot robot;
        ComRecorder com;
        com.setAddress(robot.address());
        com.connectToServer(true);
        // Ending a live link on purpose queues closed without any error event.
        com.disconnectFromServer();
        EXPECT_FALSE(com.isConnected());
        ASSERT_TRUE(pumpUntil(com, [&] { return closed(com); }));
        EXPECT_EQ(com.events, (std::vector<std::string>{"connected", "closed"}));
        // Nothing to end: nothing is reported.
        com.disconnectFromServer();
        std::this_thread::sleep_for(50ms);
        com.processEvents();
        EXPECT_EQ(com.events.size(), 2u);
    }
    {
        FakeRobot robot(FakeRobot::Greeting::Silent);
        ComRecorder com;
        com.setAddress(robot.address());
        com.connectToServer(false);
        std::this_thread::sleep_for(100ms);
        const auto before = std::chrono::steady_clock::now();
        com.disconnectFromServer();
        // Disconnecting during a silent robot's greeting returns within one second, well inside
        // the 3000 ms answer limit.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
        ASSERT_TRUE(pumpUntil(com, [&] { return closed(com); }));
        // An attempt that is cut short reports only closed, without the timeout error.
        EXPECT_EQ(com.events, std::vector<std::string>{"closed"});
    }
}

TEST(ComLink, ARobotThatFallsSilentIsGivenUpWithKeepAlive)
{
    FakeRobot robot; // welcomes, then never answers a ping
    ComRecorder com;
    com.setAddress(robot.address());
    com.connectToServer(true);
    // The pump's bound of 15 s leaves room for the 5 s of silence after which the keep-alive gives
    // the link up.
    ASSERT_TRUE(pumpUntil(com, [&] { return closed(com); }, 15s));
    EXPECT_EQ(com.events, (std::vector<std::string>{"connected",
                                                    "error: Lost the connection to the robot at " + robot.address()
                                                        + ": nothing arrived for 5 s",
                                                    "closed"}));
    // It pinged once a second meanwhile.
    std::size_t pings = 0;
    // frames() lists what the robot received from the client.
    for (const auto& frame : robot.frames()) {
        pings += frame.type == protocol::Type::Ping ? 1 : 0;
    }
    // At least three pings are required within the five silent seconds.
    EXPECT_GE(pings, 3u);
}

TEST(ComLink, DestroyingAConnectionWhileItConnectsReturnsPromptly)
{
    // A robot that never answers keeps the connection attempt waiting.
    FakeRobot robot(FakeRobot::Greeting::Silent);
    const auto before = std::chrono::steady_clock::now();
    {
        ComRecorder com;
        com.setAddress(robot.address());
        com.connectToServer(false);
        std::this_thread::sleep_for(50ms);
    }
    // Destroying the connection mid-attempt must not wait for the 3000 ms answer limit.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

namespace {

struct RecordingBumper : orvek::vantro::api2::Bumper {
    std::vector<bool> contacts;
    // Records every contact state that reaches this bumper, in order.
    void bumperEvent(bool contact) override { contacts.push_back(contact); }
};

struct RecordingCharger : orvek::vantro::api2::Charger {
    std::vector<std::string> seen;
    void chargerErrorEvent(unsigned int time, const char* message) override
    {
        // Each entry is "number@time: message", so the test can see which charger received which
        // error.
        seen.push_back(std::to_string(chargerNumber()) + "@" + std::to_string(time) + ": " + message);
    }
    void chargerVersionEvent(unsigned int major, unsigned int minor, unsigned int patch) override
    {
        // Each entry is "major.minor.patch".
        seen.push_back(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch));
    }
};

struct RecordingCamera : orvek::vantro::api2::Camera {
    std::vector<std::vector<std::uint8_t>> pictures;
    void imageReceivedEvent(const unsigned char* data, unsigned int size, unsigned int, unsigned int, unsigned int,
                            unsigned int) override
    {
        // Copies the delivered bytes so the vector owns them.
        pictures.emplace_back(data, data + size);
    }
};

} // namespace

TEST(ComComponents, EventsReachTheBoundComponentsOfTheirKindAndNumberInTheirPumps)
{
    FakeRobot robot;
    ComRecorder com;
    RecordingBumper bumper;
    RecordingCharger charger0, charger2;
    RecordingCamera camera;
    charger0.setChargerNumber(0);
    charger2.setChargerNumber(2);
    for (orvek::vantro::api2::ComObject* component :
         std::initializer_list<orvek::vantro::api2::ComObject*>{&bumper, &charger0, &charger2, &camera}) {
        // Binding each component to the connection's id is what lets the connection route events
        // to it.
        component->setComId(com.id());
    }
    com.setAddress(robot.address());
    com.connectToServer(true);

    robot.send(protocol::Writer(protocol::Type::BumperState).boolean(true).finish());
    // The first u32 is the charger number, so this error is meant for charger 2, with time 61.
    robot.send(protocol::Writer(protocol::Type::ChargerError).u32(2).u32(61).text("overheated").finish());
    // This version is meant for charger 0: version 2.0.15.
    robot.send(protocol::Writer(protocol::Type::ChargerVersion).u32(0).u32(2).u32(0).u32(15).finish());
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6};
    robot.send(protocol::Writer(protocol::Type::CameraImage).u32(0).u32(2).u32(1).u32(3).u32(0)
                   .bytes(pixels.data(), pixels.size()).finish());
    // The sleep lets all four frames arrive before the single pumps that follow, because neither
    // pump waits.
    std::this_thread::sleep_for(200ms);

    // The charger pump delivers charger events only, each to the charger of its number.
    com.processChargerEvents();
    EXPECT_EQ(charger2.seen, std::vector<std::string>{"2@61: overheated"});
    // Each charger received only the event that carries its own number.
    EXPECT_EQ(charger0.seen, std::vector<std::string>{"2.0.15"});
    EXPECT_TRUE(bumper.contacts.empty());
    // The camera was off when its picture came: it is not delivered.
    com.processEvents();
    EXPECT_EQ(bumper.contacts, std::vector<bool>{true});
    EXPECT_TRUE(camera.pictures.empty());

    // Switched on, the camera asks the robot for its pictures and gets them.
    camera.setCameraNumber(0);
    std::vector<std::uint8_t> payload;
    // waitForFrame copies the received frame's payload into payload, which is then checked field
    // by field.
    ASSERT_TRUE(robot.waitForFrame(protocol::Type::CameraEnable, &payload));
    protocol::Reader enable(payload);
    // The enable names camera 0 and switches it on.
    EXPECT_EQ(enable.u32(), 0u);
    EXPECT_TRUE(enable.boolean());
    robot.send(protocol::Writer(protocol::Type::CameraImage).u32(0).u32(2).u32(1).u32(3).u32(0)
                   .bytes(pixels.data(), pixels.size()).finish());
    ASSERT_TRUE(pumpUntil(com, [&] { return !camera.pictures.empty(); }));
    // The picture bytes arrive unchanged.
    EXPECT_EQ(camera.pictures.front(), pixels);
}

TEST(ComComponents, CommandsGoOutOnlyWhileConnectedAndSubscriptionsAreRenewed)
{
    FakeRobot robot;
    ComRecorder com;
    orvek::vantro::api2::DigitalOutput output;
    RecordingCamera camera;
    output.setOutputNumber(5);
    // The output is bound and numbered before any link exists.
    output.setComId(com.id());
    camera.setComId(com.id());
    camera.setCameraNumber(0);
    camera.setFormat(640, 480, "mjpg");
    output.setValue(true); // not connected: dropped

    com.setAddress(robot.address());
    com.connectToServer(true);
    output.setValue(true);
    std::vector<std::uint8_t> payload;
    ASSERT_TRUE(robot.waitForFrame(protocol::Type::DigitalOutputSetValue, &payload));
    protocol::Reader command(payload);
    // The command names output 5 and the value true.
    EXPECT_EQ(command.u32(), 5u);
    EXPECT_TRUE(command.boolean());
    // The camera's wishes from before the connection were sent when it came up.
    ASSERT_TRUE(robot.waitForFrame(protocol::Type::CameraSetFormat, &payload));
    protocol::Reader format(payload);
    EXPECT_EQ(format.u32(), 0u);
    EXPECT_EQ(format.u32(), 640u);
    EXPECT_EQ(format.u32(), 480u);
    EXPECT_EQ(format.text(), "mjpg");
    EXPECT_TRUE(robot.waitForFrame(protocol::Type::CameraEnable));
    std::size_t commands = 0;
    for (const auto& frame : robot.frames()) {
        commands += frame.type == protocol::Type::DigitalOutputSetValue ? 1 : 0;
    }
    // Exactly one command reached the robot, so the setValue made before the link was dropped, not
    // held back and sent later.
    EXPECT_EQ(commands, 1u);
}
