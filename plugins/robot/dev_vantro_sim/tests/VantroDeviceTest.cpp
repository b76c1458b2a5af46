// The robot device as the engine drives it: built through the module's entry, connected to the simulated robot in
// this process (open), closed (close), and run (start, read and write once per cycle, stop), with its reports to
// the engine, its messages to its editor widget and the commands that reach the robot. The device's owner thread
// is the test's thread, which processes the Qt events while it waits; the run's passes are called on it too, except
// where a test needs the execution thread's view (signals queued to the owner).

#include "ComRecorder.h"
#include "RobotFixture.h"

#include <Vantro.h>

#include <lumutil/PluginLoader.h>
#include <plugin/simulation/Interface.h>

#include <orvek/core/ByteArray.h>
#include <orvek/core/StringList.h>
#include <orvek/core/image/Image.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

using namespace vantrotest;
using orvek::core::StringList;
namespace api2 = orvek::vantro::api2;

// The exact type name the module's loadDevice accepts; the module test shows that a trailing
// blank, other letter case, another type name, an empty name and a null pointer each give no
// device.
const char* const typeId = "Orvek GmbH Vantro";

/// The texts of the events, a value shown after " = ".
std::vector<std::string> texts(const std::vector<Event>& events) {
    // Builds "what" alone when the event's value is empty and "what = value" otherwise; an event
    // "message 1005" with value -1, for example, becomes "message 1005 = -1", the form the
    // expectations below compare against.
    std::vector<std::string> result;
    for (const Event& event : events)
        result.push_back(event.what + (event.value.isEmpty() ? "" : " = " + event.value.toString()));
    return result;
}

/// The events that are reports or messages (not value writes).
std::vector<std::string> reports(const std::vector<Event>& events) {
    std::vector<std::string> result;
    // rfind at position 0 works as a prefix test, so every "message …" text is kept, while
    // "connected" and "disconnected" must match exactly; "state connectedToSimulator = false" and
    // all input, output and state writes drop out.
    for (const std::string& text : texts(events))
        if (text.rfind("message", 0) == 0 || text == "connected" || text == "disconnected")
            result.push_back(text);
    return result;
}

/// What an attempt or a link that fails posts and reports: the state and the error, then the disconnection.
void expectFailure(std::vector<std::string> seen) {
    // Only the leading "message 0" entries are dropped: they are the connecting steps a pending
    // attempt posts every half second, and their number depends on timing; the tests later in this
    // file give no sign of any after the failure.
    while (!seen.empty() && seen.front().rfind("message 0 = ", 0) == 0)
        seen.erase(seen.begin());
    // ASSERT rather than EXPECT, so that the indexed reads below never run past the end of a list
    // with the wrong length.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], "message 1005 = -1");
    // Only the prefix is checked, because the error text differs with the cause: a host name that
    // cannot be found, a robot that is gone or a dropped link.
    EXPECT_EQ(seen[1].rfind("message 1000 = ", 0), 0u) << seen[1];
    EXPECT_EQ((std::vector<std::string>(seen.begin() + 2, seen.end())),
              (std::vector<std::string>{"message 1005 = -1", "disconnected", "message 1013 = 0"}));
}

// Adds ownership of the device under test to the robot fixture, whose values_, delegate_ and
// simulator_ the tests use directly.
class VantroDeviceTest : public RobotTest {
protected:
    void TearDown() override {
        // The device is destroyed before the base fixture's teardown, so a device still connected
        // ends its link while the simulator and delegate it was built on are still there.
        device_.reset();
        RobotTest::TearDown();
    }

    /// A robot device on the test's delegate with "ipAddress" set to `ipAddress`.
    vantro::Vantro& makeDevice(const std::string& ipAddress) {
        // The address is handed over as configuration the device reads, not as a constructor
        // argument.
        values_.setConfig("ipAddress", Variant(ipAddress));
        // Assigning a new device destroys any device a test made before.
        device_ = std::make_unique<vantro::Vantro>(delegate_, nullptr);
        return *device_;
    }

    /// A device connected to the simulated robot, its events so far forgotten.
    vantro::Vantro& connectedDevice() {
        vantro::Vantro& device = makeDevice(address());
        device.open();
        // Connection state 3 is the value the device reports as "message 1005 = 3" once the link
        // is up; waiting for it lets the helper return only after connecting.
        EXPECT_TRUE(waitFor([&] { return device.connectionState() == 3; }));
        // Forgetting the connect reports and the commands sent while connecting leaves each test
        // with only the events and commands its own steps cause.
        values_.take();
        simulator_->clearCommands();
        return device;
    }

    /// Waits until the simulated robot has received a command named `name` `times` times in all.
    bool received(const std::string& name, std::size_t times = 1) const {
        // Counts accumulate from the simulator's last clear, so `times` covers earlier commands of
        // the same name too.
        return waitFor([&] { return commands(*simulator_, name).size() >= times; });
    }

    /// Sends set-points through a component of the device's connection that the device does not have and waits
    /// for them: every command the device sent before has arrived then.
    void flush() {
        // The marker goes out through a MotorArray of the test's own, attached to the device's
        // connection by its id; the speed 4321 tells it apart from any set-point the device sends,
        // which are 0 or a test's small values.
        api2::MotorArray marker;
        marker.setComId(device_->com().id());
        const float speeds[3] = {4321, 0, 0};
        marker.setSpeedSetPoints(speeds, 3);
        // Only the last received command is compared, so a marker already last from an earlier
        // flush satisfies this at once unless the commands were cleared in between.
        ASSERT_TRUE(waitFor([&] {
            const auto sent = commands(*simulator_, "MotorArray::setSpeedSetPoints");
            return !sent.empty() && sent.back() == "{\"speeds\":[4321,0,0]}";
        }));
    }

    /// The commands since the last clear, without the set-points of `flush`.
    std::vector<std::string> sent() const {
        // The filter matches on the marker's exact arguments, so any set-points of exactly 4321,
        // 0, 0 would disappear from the list as well.
        std::vector<std::string> names;
        for (const auto& record : simulator_->commands())
            if (record.arguments != "{\"speeds\":[4321,0,0]}")
                names.push_back(record.command);
        return names;
    }

    std::unique_ptr<vantro::Vantro> device_;
};

// ---- the module ----

TEST(VantroModuleTest, TheModuleServesTheRobotDeviceTypeAndNothingElse) {
    // PLUGIN_MODULE_DIR comes from the build; the search path must be added before the module can
    // be found by its name "dev_vantro_sim".
    util::PluginLoader::singleton().addGlobalSearchPath(PLUGIN_MODULE_DIR);
    util::PluginLoader::Handle handle = nullptr;
    plugin::simulation::Interface* interface = nullptr;
    // Loads the module and fills handle and interface through the entry symbol; on failure
    // interface stays null and lastError says why.
    util::PluginLoader::singleton().loadInterface(util::XmlString(plugin::simulation::interfaceEntrySymbol),
                                                  util::XmlString("dev_vantro_sim"), std::string(), handle,
                                                  interface);
    ASSERT_NE(interface, nullptr) << util::PluginLoader::singleton().lastError();
    // The entry function is looked up and called a second time; getting the same pointer back
    // shows the module hands out a single interface object.
    auto entry = reinterpret_cast<plugin::simulation::InterfaceEntry>(
        util::PluginLoader::singleton().loadInterfaceFunction(handle, plugin::simulation::interfaceEntrySymbol));
    ASSERT_NE(entry, nullptr);
    plugin::simulation::Interface* again = nullptr;
    entry(&again);
    EXPECT_EQ(again, interface);
    EXPECT_EQ(interface->getPluginInfo().getVendor(), "Orvek GmbH");
    EXPECT_EQ(interface->getPluginInfo().getName(), "Vantro");

    DeviceValues values;
    plugin::simulation::DeviceDelegate delegate(&values);
    // The type name must match exactly: a trailing blank, lower case, another device type and an
    // empty string are each refused with null.
    for (const char* other : {"Orvek GmbH Vantro ", "orvek gmbh vantro", "Orvek GmbH Local Camera", ""})
        EXPECT_EQ(interface->loadDevice(other, delegate, nullptr), nullptr) << '"' << other << '"';
    EXPECT_EQ(interface->loadDevice(nullptr, delegate, nullptr), nullptr);
    plugin::simulation::Device* device = interface->loadDevice(typeId, delegate, nullptr);
    ASSERT_NE(device, nullptr);
    // A freshly loaded device is not connected: loading alone opens nothing.
    EXPECT_FALSE(device->isConnected());
    device->remove();
}

// ---- the connection's own pumping ----

TEST(MyComTest, ThePumpTimerStartsAndStopsInTheConnectionsThreadAsTheLastRequestSays) {
    vantro::MyCom com;
    EXPECT_FALSE(com.timerActive()) << "the timer waits for the event loop";
    // Enabling sets the flag at once, but the timer itself only starts once queued events are
    // processed, here during 20 ms of keepProcessing.
    com.setTimerEnabled(true);
    EXPECT_TRUE(com.timerEnabled());
    EXPECT_FALSE(com.timerActive());
    keepProcessing(std::chrono::milliseconds(20));
    EXPECT_TRUE(com.timerActive());

    // Requests from another thread reach the timer through the connection's own event loop.
    std::thread([&] {
        // Both requests are queued to the connection's event loop and handled in order, so the
        // later one, enabling, decides the timer's final state.
        com.setTimerEnabled(false);
        com.setTimerEnabled(true);
    }).join();
    keepProcessing(std::chrono::milliseconds(20));
    EXPECT_TRUE(com.timerEnabled());
    EXPECT_TRUE(com.timerActive());
    // Disabling takes effect in two steps: the flag drops at once, the timer only after the next
    // event processing.
    com.setTimerEnabled(false);
    EXPECT_FALSE(com.timerEnabled()) << "the flag stops pumping at once";
    keepProcessing(std::chrono::milliseconds(20));
    EXPECT_FALSE(com.timerActive());
}

TEST(MyComTest, TheLinksCallbacksBecomeSignals) {
    vantro::MyCom com;
    std::vector<std::string> emitted;
    QObject::connect(&com, &vantro::MyCom::error,
                     [&](QString text) { emitted.push_back("error " + text.toStdString()); });
    QObject::connect(&com, &vantro::MyCom::connected, [&] { emitted.push_back("connected"); });
    QObject::connect(&com, &vantro::MyCom::disconnected, [&] { emitted.push_back("disconnected"); });
    QObject::connect(&com, &vantro::MyCom::log, [&](QString text, int level) {
        emitted.push_back("log " + text.toStdString() + " " + std::to_string(level));
    });
    // Each link callback is turned into its matching signal straight away, in the order called;
    // the lambdas run synchronously because sender and receivers share this thread.
    com.comConnectedEvent();
    com.comLogEvent("a frame", 3);
    com.comErrorEvent("gone");
    com.comClosedEvent();
    EXPECT_EQ(emitted, (std::vector<std::string>{"connected", "log a frame 3", "error gone", "disconnected"}));
    EXPECT_EQ(com.quality(), 0.0f);
}

// ---- connecting and closing ----

TEST_F(VantroDeviceTest, AConnectionIsReportedAndItsAddressMovesToTheFrontOfTheHistory) {
    values_.setConfig("ipAddressHistory", Variant(StringList{"robot.local", address(), "10.0.0.5:9720"}));
    vantro::Vantro& device = makeDevice(" " + address() + " ");
    // Before open the device reports state -1.
    EXPECT_EQ(device.connectionState(), -1);
    device.open();
    // open returns with the connect timer running; it stops once the link is up.
    EXPECT_TRUE(device.connectTimerActive());
    ASSERT_TRUE(waitFor([&] { return values_.count("connected") == 1; }));
    EXPECT_EQ(device.com().address(), address()) << "one blank is taken off each end";
    EXPECT_TRUE(device.isConnected());
    EXPECT_FALSE(device.connectTimerActive());
    EXPECT_EQ(reports(values_.take()), (std::vector<std::string>{"message 1005 = 3", "connected"}));
    EXPECT_EQ(values_.configValue("ipAddressHistory"),
              Variant(StringList{address(), "robot.local", "10.0.0.5:9720"}));

    // Opening again while connected changes nothing.
    device.open();
    // A second open while connected neither posts anything within 150 ms nor opens another link:
    // the simulator still counts only one client served.
    keepProcessing(std::chrono::milliseconds(150));
    EXPECT_EQ(values_.take().size(), 0u);
    EXPECT_EQ(simulator_->clientsServed(), 1u);
}

TEST_F(VantroDeviceTest, ARobotThatSaysItIsSimulatedSetsConnectedToSimulatorWhileTheLinkLasts) {
    vantro::Vantro& device = makeDevice(address());
    // Setting the state to false first makes its change to true on the greeting, and back to false
    // on close, visible.
    values_.setState("connectedToSimulator", Variant(false));
    device.open();
    ASSERT_TRUE(waitFor([&] { return values_.count("connected") == 1; }));
    EXPECT_EQ(values_.stateValue("connectedToSimulator"), Variant(true))
        << "the simulated robot says so when it greets";
    device.close();
    ASSERT_TRUE(waitFor([&] { return values_.count("disconnected") == 1; }));
    EXPECT_EQ(values_.stateValue("connectedToSimulator"), Variant(false));
}

TEST_F(VantroDeviceTest, AnAddressIsTrimmedByOneBlankOnEachEndOnly) {
    // Two leading blanks: only one is removed, so the address the connection gets still starts
    // with a blank.
    vantro::Vantro& device = makeDevice("  " + address());
    device.open();
    // The longer 20 second wait allows for a host name lookup that is slow to fail.
    EXPECT_EQ(device.com().address(), " " + address());
    // A host name with a blank cannot be found: the attempt fails and says so.
    ASSERT_TRUE(waitFor([&] { return values_.count("disconnected") == 1; }, std::chrono::seconds(20)));
    expectFailure(reports(values_.take()));
}

TEST_F(VantroDeviceTest, AnEmptyAddressIsReportedAsADisconnectionAtOnce) {
    // A single blank trims to an empty address; open reports the failure synchronously, since take
    // runs straight after open without any waiting.
    vantro::Vantro& device = makeDevice(" ");
    device.open();
    // Here the error text comes last, after the disconnection, while an address refused by the
    // robot API reports its error first.
    EXPECT_EQ(texts(values_.take()),
              (std::vector<std::string>{"message 1005 = -1", "disconnected", "message 1013 = 0",
                                        "message 1000 = No robot address is given"}));
    EXPECT_FALSE(device.connectTimerActive());
    // No attempt starts, so the connect timer stays off and the state stays at -1.
    EXPECT_EQ(device.connectionState(), -1);
}

TEST_F(VantroDeviceTest, AnAddressTheRobotApiRefusesIsReportedAsAFailedConnection) {
    // Port 99999 is above 65535, so the address is refused before any attempt; like the empty
    // address, all reports arrive synchronously inside open.
    vantro::Vantro& device = makeDevice("127.0.0.1:99999");
    device.open();
    EXPECT_EQ(texts(values_.take()),
              (std::vector<std::string>{
                  "message 1000 = The robot address \"127.0.0.1:99999\" has no valid port (1 to 65535) after its ':'",
                  "message 1005 = -1", "disconnected", "message 1013 = 0"}));
    EXPECT_FALSE(device.connectTimerActive());
}

TEST_F(VantroDeviceTest, ARobotThatIsNotThereEndsTheAttemptWithAnErrorAndADisconnection) {
    // The address is taken while the simulator still listens and used after it has stopped, so
    // nothing answers on it.
    const std::string gone = address();
    simulator_->stop();
    vantro::Vantro& device = makeDevice(gone);
    device.open();
    ASSERT_TRUE(waitFor([&] { return values_.count("disconnected") == 1; }));
    expectFailure(reports(values_.take()));
    EXPECT_FALSE(device.connectTimerActive());
}

/// A TCP port on 127.0.0.1 whose listener never answers: a connection attempt to it stays pending.
class SilentListener {
public:
    // The zero-initialised sockaddr_in has port 0, so bind lets the system pick a free port, which
    // getsockname reads back; nothing ever accepts on or writes to the socket, so a client waits
    // for an answer that never comes.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // On a failed socket call the test is marked failed but goes on, with port_ taken from
        // whatever address holds.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no listener";
        port_ = ntohs(address.sin_port);
    }
    // Closing the socket when the listener goes out of scope ends the port for the next test.
    ~SilentListener() { ::close(fd_); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
};

TEST_F(VantroDeviceTest, APendingAttemptPostsTheConnectingStepEveryHalfSecondUntilClosed) {
    SilentListener silent;
    vantro::Vantro& device = makeDevice(silent.address());
    device.open();
    // At a half-second period, 1750 ms gives about three steps; the range of 2 to 4 leaves room
    // for timing.
    keepProcessing(std::chrono::milliseconds(1750));
    const std::vector<Variant> steps = values_.values("message 0");
    ASSERT_GE(steps.size(), 2u);
    ASSERT_LE(steps.size(), 4u);
    // Each step is the previous one plus 1, wrapping at 3: for example 1, 2, 0.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].toInt(), (steps[i - 1].toInt() + 1) % 3);
    device.close();
    // After close, earlier events are forgotten, so the 700 ms that follow show only what the
    // closed attempt still posts.
    values_.take();
    keepProcessing(std::chrono::milliseconds(700));
    EXPECT_EQ(values_.count("message 0"), 0u);
    EXPECT_EQ(values_.count("disconnected"), 1u) << "the attempt ends with the delayed disconnection";
}

TEST_F(VantroDeviceTest, CloseStopsTheRobotAndEndsTheLinkATenthOfASecondLater) {
    vantro::Vantro& device = connectedDevice();
    // close stops the robot at once, sending zero set-points and power output 0, but ends the link
    // only 100 ms later.
    device.close();
    // close posts these two reports synchronously, before any waiting.
    EXPECT_EQ(texts(values_.take()), (std::vector<std::string>{"message 1005 = 3", "message 1005 = -1"}));
    EXPECT_TRUE(device.isConnected()) << "the link stays up for 100 ms";
    ASSERT_TRUE(waitFor([&] { return values_.count("disconnected") == 1; }));
    EXPECT_FALSE(device.isConnected());
    EXPECT_EQ(texts(values_.take()),
              (std::vector<std::string>{"message 1005 = -1", "state connectedToSimulator = false", "disconnected",
                                        "message 1013 = 0"}));
    // The only commands close sends are the stop: zero speeds to the motors and 0 to the power
    // output.
    EXPECT_EQ(sent(), (std::vector<std::string>{"MotorArray::setSpeedSetPoints", "PowerOutput::setValue"}));
    EXPECT_EQ(commands(*simulator_, "MotorArray::setSpeedSetPoints"),
              (std::vector<std::string>{"{\"speeds\":[0,0,0]}"}));
    EXPECT_EQ(commands(*simulator_, "PowerOutput::setValue"), (std::vector<std::string>{"{\"value\":0}"}));
    // waitForClient(false) waits until the simulator sees the client gone.
    EXPECT_TRUE(simulator_->waitForClient(false, std::chrono::seconds(5)));
}

TEST_F(VantroDeviceTest, ThePowerButtonClosesTheConnection) {
    vantro::Vantro& device = connectedDevice();
    // Pressing the robot's power button makes the device close itself: it switches the power
    // output off and ends the link, as close does.
    simulator_->pressPowerButton();
    ASSERT_TRUE(waitFor([&] { return values_.count("disconnected") == 1; }));
    EXPECT_EQ(reports(values_.take()), (std::vector<std::string>{"message 1005 = 3", "message 1005 = -1",
                                                                 "message 1005 = -1", "disconnected",
                                                                 "message 1013 = 0"}));
    EXPECT_EQ(commands(*simulator_, "PowerOutput::setValue"), (std::vector<std::string>{"{\"value\":0}"}));
    EXPECT_EQ(device.connectionState(), -1);
}

TEST_F(VantroDeviceTest, DestroyingAConnectedDeviceEndsTheLinkAtOnce) {
    connectedDevice();
    // Unlike close, destruction sends nothing: the commands were cleared by connectedDevice and
    // none arrive before the link ends.
    device_.reset();
    EXPECT_TRUE(simulator_->waitForClient(false, std::chrono::seconds(2)));
    EXPECT_EQ(simulator_->commands().size(), 0u);
}

// ---- the run cycle ----

TEST_F(VantroDeviceTest, DuringARunTheReadPassPumpsTheRobotsReadingsAndTheOwnerNoLonger) {
    vantro::Vantro& device = connectedDevice();
    keepProcessing(std::chrono::milliseconds(300));
    // Between runs the owner thread pumps the connection; 300 ms of processing brings no bumper
    // input, so readings are not delivered as inputs outside a run.
    EXPECT_EQ(values_.count("input bumper"), 0u) << "between runs only link, button, charger and fleet events";

    // start hands the pumping to the run's read pass, clearing the connection's timer flag at
    // once; the timer itself stops once events are processed.
    device.start();
    EXPECT_TRUE(device.running());
    EXPECT_FALSE(device.com().timerEnabled());
    keepProcessing(std::chrono::milliseconds(50));
    EXPECT_FALSE(device.com().timerActive());
    device.read();
    // The first read pass delivers the readings that queued while the timer was off.
    EXPECT_GE(values_.count("input bumper"), 1u) << "what waited is delivered at once";
    EXPECT_EQ(values_.input("connection_connected"), Variant(true));
    EXPECT_EQ(values_.input("connection_quality"), Variant(0.0f));
    for (const char* velocity : {"vx_current", "vy_current", "omega_current"})
        EXPECT_TRUE(values_.input(velocity).is<float>()) << velocity;

    // stop gives the pumping back to the owner: the flag comes back at once, the running timer
    // after 50 ms of event processing.
    device.stop();
    EXPECT_FALSE(device.running());
    EXPECT_TRUE(device.com().timerEnabled());
    keepProcessing(std::chrono::milliseconds(50));
    EXPECT_TRUE(device.com().timerActive());
}

TEST_F(VantroDeviceTest, TheReadPassClearsTheCountersAndTheSetPointsOfTheCycle) {
    vantro::Vantro& device = connectedDevice();
    device.start();
    values_.take();
    // A read pass writes the counters and set-points of the cycle back to zero before the units
    // run.
    device.read();
    // Then the fleet link publishes its robot ids (whatever the simulated fleet's states are). The chargers' status
    // arrives whenever the simulated charger sends it, so a slow machine may deliver it in this pass too.
    std::vector<std::string> cleared;
    // Charger states are skipped since their timing varies; smartsoft states are kept by name
    // only, because their values come from the simulated fleet.
    for (const std::string& text : texts(values_.take()))
        if (text.rfind("state charger", 0) == 0)
            continue;
        else if (text.rfind("state smartsoft_", 0) == 0)
            cleared.push_back(text.substr(0, text.find(" = ")));
        else if (text.rfind("state ", 0) == 0 || text.rfind("output ", 0) == 0)
            cleared.push_back(text);
    EXPECT_EQ(cleared, (std::vector<std::string>{
                           "state numDout0 = 0", "state numDout1 = 0", "state numDout2 = 0", "state numDout3 = 0",
                           "state numDout4 = 0", "state numDout5 = 0", "state numDout6 = 0", "state numDout7 = 0",
                           "state numDoutArray = 0", "state numRelay0 = 0", "state numRelay1 = 0",
                           "state numGrippers = 0", "state numDriveSystems = 0", "state numMotorDebug = 0",
                           "output motor0_setVelocity = 0", "output motor1_setVelocity = 0",
                           "output motor2_setVelocity = 0", "output poweroutput_setValue = 0",
                           "state smartsoft_idle", "state smartsoft_busy", "state smartsoft_error"}));
    // The counters are written as unsigned int and the set-points as float; drive below reads a
    // counter with toUInt.
    EXPECT_TRUE(values_.stateValue("numDriveSystems").is<unsigned int>());
    EXPECT_TRUE(values_.output("motor0_setVelocity").is<float>());
    device.stop();
}

/// The units' part of a cycle: raise a counter and write its output, as the robot units do.
void drive(DeviceValues& values, const char* counter) {
    // Reads the counter as unsigned, adds 1 and writes it back; after a read pass has set it to 0,
    // one call makes it 1, which the write pass counts as one unit in this cycle.
    values.setState(counter, Variant(values.stateValue(counter).toUInt() + 1));
}

TEST_F(VantroDeviceTest, TheWritePassSendsWhatTheUnitsCountedAndNothingElse) {
    vantro::Vantro& device = connectedDevice();
    device.start();

    // Cycle 1: a drive unit, the whole digital output array and relay 1; digital output 0 written uncounted.
    device.read();
    // The drive unit is counted, so the write pass sends vx, vy and omega to the omni drive.
    drive(values_, "numDriveSystems");
    values_.setOutput("vx_set", Variant(0.1f));
    values_.setOutput("vy_set", Variant(0.0f));
    values_.setOutput("omega_set", Variant(0.5));
    // doutArray 5 is binary 101, sent bit 0 first as [1,0,1,0,0,0,0,0].
    drive(values_, "numDoutArray");
    values_.setOutput("doutArray", Variant(5u));
    drive(values_, "numRelay1");
    values_.setOutput("relay1", Variant(1u));
    // dout0 is set but numDout0 is not counted, so no DigitalOutput command goes out in this
    // cycle.
    values_.setOutput("dout0", Variant(1u));
    device.write();
    flush();
    // The arm in every pass; the trunk arm's outputs in the first pass of the run, all as they are.
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "OmniDrive::setVelocity", "Grappler::setAxes", "CompactProboa::setPressures",
                          "CompactProboa::setCompressorsEnabled", "CompactProboa::setWaterDrainValve",
                          "CompactProboa::setGripperValve1", "CompactProboa::setGripperValve2", "NorthStar::setRoomId",
                          "NorthStar::setCeilingCal", "PowerOutput::setValue", "DigitalOutputArray::setValues",
                          "Relay::setValue"}));
    EXPECT_EQ(commands(*simulator_, "OmniDrive::setVelocity"),
              (std::vector<std::string>{"{\"vx\":0.1,\"vy\":0,\"omega\":0.5}"}));
    EXPECT_EQ(commands(*simulator_, "DigitalOutputArray::setValues"),
              (std::vector<std::string>{"{\"values\":[1,0,1,0,0,0,0,0]}"}));
    EXPECT_EQ(commands(*simulator_, "Relay::setValue"), (std::vector<std::string>{"{\"relay\":1,\"value\":true}"}));

    // Cycle 2: no drive unit: the motors get their set-points, 0 as the read pass cleared them; digital output 3
    // and a gripper are counted.
    simulator_->clearCommands();
    // Without a drive unit the motors get their own set-points instead, which the read pass
    // cleared to 0.
    device.read();
    drive(values_, "numDout3");
    values_.setOutput("dout3", Variant(1u));
    drive(values_, "numGrippers");
    values_.setOutput("gripper_open", Variant(true));
    device.write();
    flush();
    // The CompactProboa outputs from cycle 1 are missing here, as they are sent only in the run's
    // first pass.
    EXPECT_EQ(sent(), (std::vector<std::string>{"MotorArray::setSpeedSetPoints", "Grappler::setAxes",
                                                "NorthStar::setRoomId", "NorthStar::setCeilingCal",
                                                "ElectricalGripper::open", "DigitalOutput::setValue"}));
    EXPECT_EQ(commands(*simulator_, "MotorArray::setSpeedSetPoints").front(), "{\"speeds\":[0,0,0]}");
    EXPECT_EQ(commands(*simulator_, "DigitalOutput::setValue"),
              (std::vector<std::string>{"{\"output\":3,\"value\":true}"}));

    // Cycle 3: the drive is switched off in the configuration: zero set-points, although a drive unit runs.
    simulator_->clearCommands();
    // The configuration is changed before the read pass, so this cycle already sends zero speeds,
    // even with a drive unit counted and vx_set at 0.3.
    values_.setConfig("disableDriveSystem", Variant(true));
    device.read();
    drive(values_, "numDriveSystems");
    values_.setOutput("vx_set", Variant(0.3f));
    device.write();
    flush();
    EXPECT_EQ(commands(*simulator_, "OmniDrive::setVelocity").size(), 0u);
    EXPECT_EQ(commands(*simulator_, "MotorArray::setSpeedSetPoints").front(), "{\"speeds\":[0,0,0]}");
    device.stop();
}

TEST_F(VantroDeviceTest, OdometryIsSetOnceAndMotorDebuggingIsAskedForInEveryCountedCycle) {
    vantro::Vantro& device = connectedDevice();
    device.start();
    // The motor to debug is read from state, not output, and is the same in both cycles.
    values_.setState("motor_debug_motor_set", Variant(2));
    for (int cycle = 0; cycle < 2; ++cycle) {
        device.read();
        drive(values_, "numMotorDebug");
        if (cycle == 0) {
            // The odometry request is set in the first cycle only.
            values_.setOutput("odometry_set", Variant(true));
            values_.setOutput("odometry_set_x", Variant(1.5f));
            values_.setOutput("odometry_set_y", Variant(-0.25f));
            values_.setOutput("odometry_set_phi", Variant(0.5f));
        }
        device.write();
    }
    flush();
    // The odometry is sent once, with sequence 1, and the device writes odometry_set back to
    // false, so the request is consumed and not sent again in the second cycle.
    EXPECT_EQ(commands(*simulator_, "Odometry::set"),
              (std::vector<std::string>{"{\"x\":1.5,\"y\":-0.25,\"phi\":0.5,\"sequence\":1}"}));
    EXPECT_EQ(values_.output("odometry_set"), Variant(false));
    // Motor debugging is asked for once per counted cycle: two cycles give two startDebug commands
    // for motor 2.
    EXPECT_EQ(commands(*simulator_, "MotorDebug::startDebug"),
              (std::vector<std::string>{"{\"motor\":2}", "{\"motor\":2}"}));
    device.stop();
}

TEST_F(VantroDeviceTest, StopSwitchesOffThePowerOutputThatTheRunSwitchedOnAndKeepsTheLink) {
    vantro::Vantro& device = connectedDevice();
    device.start();
    device.read();
    // poweroutput_setValue is sent as it stands, without any counter.
    values_.setOutput("poweroutput_setValue", Variant(60.0f));
    device.write();
    flush();
    ASSERT_EQ(commands(*simulator_, "PowerOutput::setValue"), std::vector<std::string>{"{\"value\":60}"});
    ASSERT_EQ(simulator_->robot().powerOutput, 60.0f);

    simulator_->clearCommands(); // so that the next flush waits for a marker of its own
    device.stop();
    flush();
    // stop switches the power output off with 0 but, unlike close, leaves the link up.
    EXPECT_EQ(commands(*simulator_, "PowerOutput::setValue"), std::vector<std::string>{"{\"value\":0}"});
    EXPECT_EQ(simulator_->robot().powerOutput, 0.0f);
    EXPECT_TRUE(device.isConnected());
}

TEST_F(VantroDeviceTest, NothingIsSentOnceTheDeviceIsClosed) {
    vantro::Vantro& device = connectedDevice();
    device.start();
    // Closing during a run: the later read and write passes send nothing, even with a drive unit
    // and an output counted.
    device.close();
    device.read();
    drive(values_, "numDriveSystems");
    drive(values_, "numDout0");
    values_.setOutput("dout0", Variant(1u));
    device.write();
    flush();
    EXPECT_EQ(sent(), (std::vector<std::string>{"MotorArray::setSpeedSetPoints", "PowerOutput::setValue"}))
        << "only the stop of close";
    device.stop();
}

TEST_F(VantroDeviceTest, AShutdownRequestEndsTheLinkAndTheDeviceReportsIt) {
    vantro::Vantro& device = connectedDevice();
    device.start();
    device.read();
    // The shutdown request is an output the write pass acts on.
    values_.setOutput("shutdown", Variant(true));
    device.write();
    ASSERT_TRUE(received("Shutdown::shutdown"));
    ASSERT_TRUE(waitFor([&] {
        // During a run only the read pass delivers the connection's events, so the wait keeps
        // calling read until the disconnection reaches the values.
        device.read();
        return values_.count("disconnected") == 1;
    }));
    EXPECT_EQ(device.connectionState(), -1);
    device.stop();
}

TEST_F(VantroDeviceTest, ALostLinkDuringARunIsReportedAndEmptiesTheCameraInputs) {
    vantro::Vantro& device = connectedDevice();
    device.start();
    // The run's passes on a thread of their own: the connection's signals reach the owner queued.
    std::atomic<bool> stopping{false};
    // The passes run every 10 ms on a thread of their own, while the owner thread processes events
    // in waitFor, where the queued signals arrive.
    std::thread execution([&] {
        while (!stopping) {
            device.read();
            device.write();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    simulator_->dropClient();
    const bool reported = waitFor([&] { return values_.count("disconnected") == 1; });
    // The thread is stopped and joined before the ASSERT, since a failed ASSERT returns from the
    // test, and a std::thread destroyed while still joinable terminates the process.
    stopping = true;
    execution.join();
    ASSERT_TRUE(reported);
    expectFailure(reports(values_.take()));
    // A lost link leaves the camera inputs as empty values of their usual types, with size and
    // frequency 0.
    EXPECT_TRUE(values_.input("cameraImage").is<orvek::core::image::Image>());
    EXPECT_TRUE(values_.input("cameraData").is<orvek::core::ByteArray>());
    EXPECT_EQ(values_.input("cameraDataSize"), Variant(0));
    EXPECT_EQ(values_.input("cameraFrequency"), Variant(0));
    device.stop();
}

TEST_F(VantroDeviceTest, ARunSwitchesOnTheCamerasAndScannersThatUnitsCountedAndStopSwitchesThemOff) {
    ::setenv("ORVEK_VANTRO_CAMERAS", "2", 1);
    ::setenv("ORVEK_VANTRO_LASER_RANGE_FINDERS", "2", 1);
    // The counts are read from the environment when the device is built, so they are unset right
    // after, leaving later devices with the defaults.
    vantro::Vantro& device = makeDevice(address());
    ::unsetenv("ORVEK_VANTRO_CAMERAS");
    ::unsetenv("ORVEK_VANTRO_LASER_RANGE_FINDERS");
    ASSERT_EQ(device.cameras().size(), 2u);
    ASSERT_EQ(device.laserRangeFinders().size(), 2u);
    // Three chargers, numbered 0 to 2, are there whatever the environment says.
    EXPECT_EQ(device.chargers().size(), 3u);
    for (std::size_t n = 0; n < device.chargers().size(); ++n)
        EXPECT_EQ(device.chargers()[n]->chargerNumber(), static_cast<int>(n));

    // numCameras1 counts units for camera 1 only, so start switches on camera 1 with number 1
    // while camera 0 stays at -1; likewise, numLaserRangeFinders0 switches on scanner 0 alone.
    values_.setState("numCameras1", Variant(1u));
    values_.setState("numLaserRangeFinders0", Variant(2u));
    device.start();
    EXPECT_EQ(device.cameras()[0]->cameraNumber(), -1);
    EXPECT_EQ(device.cameras()[1]->cameraNumber(), 1);
    EXPECT_EQ(device.laserRangeFinders()[0]->laserRangeFinderNumber(), 0);
    EXPECT_EQ(device.laserRangeFinders()[1]->laserRangeFinderNumber(), -1);
    // stop sets every camera and scanner back to -1.
    device.stop();
    for (const auto& camera : device.cameras())
        EXPECT_EQ(camera->cameraNumber(), -1);
    for (const auto& scanner : device.laserRangeFinders())
        EXPECT_EQ(scanner->laserRangeFinderNumber(), -1);
}

TEST_F(VantroDeviceTest, ARunMayStartUnconnectedAndThenSendsNothing) {
    vantro::Vantro& device = makeDevice(address());
    // The device was never opened, so the run starts without a link.
    device.start();
    device.read();
    // The read pass still reports the link, as false.
    EXPECT_EQ(values_.input("connection_connected"), Variant(false));
    drive(values_, "numDriveSystems");
    device.write();
    device.stop();
    // No client was ever served, so nothing reached the robot.
    EXPECT_EQ(simulator_->clientsServed(), 0u);
}

} // namespace
