// The local camera device as the engine drives it: the module entered through its entry symbol, the device
// built through loadDevice, connected (open), read once per cycle and disconnected (close), and commanded by
// its dialog through simulationDirectExec. The camera behind it is orvek_camera's scripted fake backend; the
// tests check the device's exact writes ("log" messages each followed by an empty text, configuration and
// state variables, the input "image") and its connection reports for every case.

#include <common/Threads.h>

#include <localcamera/SimulationDirectExecRole.h>
#include <plugintest/Callbacks.h>

#include <plugin/simulation/Device.h>

#include <orvek/camera/Camera.h>
#include <orvek/camera/FakeBackend.h>
#include <orvek/core/Exception.h>
#include <orvek/core/image/Image.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvek::camera::Camera;
using orvek::camera::FakeBackend;
using orvek::camera::Format;
using orvek::core::StringList;
using orvek::core::Variant;
using orvek::core::image::Image;
using plugintest::DeviceVariables;
using plugintest::Event;
using plugintest::Owned;

// The one type id the module serves; the test below shows that ids differing in case or by a
// trailing space are refused.
const char* const typeId = "Orvek GmbH Local Camera";

/// Events compare by text and value; a text alone stands for an event without value.
struct Expected {
    Expected(std::string what, Variant value = Variant()) : what(std::move(what)), value(std::move(value)) {}
    std::string what;
    Variant value;
};

// Both sides become lines of "what = value" (just "what" for an empty value), so one mismatch
// prints the two whole sequences.
void expectEvents(const std::vector<Event>& events, const std::vector<Expected>& expected) {
    std::vector<std::string> got;
    for (const Event& event : events)
        got.push_back(event.what + (event.value.isEmpty() ? "" : " = " + event.value.toString()));
    std::vector<std::string> wanted;
    for (const Expected& event : expected)
        wanted.push_back(event.what + (event.value.isEmpty() ? "" : " = " + event.value.toString()));
    EXPECT_EQ(got, wanted);
    // Texts compare as texts, not as anything that prints alike.
    for (std::size_t i = 0; i < events.size() && i < expected.size(); ++i) {
        if (expected[i].value.is<std::string>()) {
            EXPECT_TRUE(events[i].value.is<std::string>()) << events[i].what;
        }
    }
}

// Every log entry is a write of the state variable "log".
Expected log(const std::string& text) { return {"state log", Variant(text)}; }

class CameraDeviceTest : public ::testing::Test {
protected:
    // The module is loaded once and shared by every test of the suite; each test then builds its
    // own device.
    static void SetUpTestSuite() {
        interface_ = plugintest::loadInterface(PLUGIN_MODULE_DIR, "dev_localcamera_sim");
    }

    void SetUp() override {
        ASSERT_NE(interface_, nullptr);
        // Two cameras, so "front" sits at position 1 (seen as "open 1"), and three formats, so
        // positions 0 to 2 are valid choices.
        fake->cameras = {"usb", "front"};
        fake->formats = {Format{0, 320, 240, "YUYV"}, Format{1, 640, 480, "MJPG"}, Format{2, 1280, 720, "MJPG"}};
        // Every orvek::camera::Camera built from here on gets a FakeBackend over the shared state,
        // so the test scripts samples and failures and reads back the backend calls.
        Camera::setBackendFactory([state = fake] {
            Camera::Backends backends;
            backends.push_back(std::make_unique<FakeBackend>(state));
            return backends;
        });
        // Configuration the device reads on open: camera "front" and the second format.
        vars.set(vars.config, "selectedCamera", std::string("front"));
        vars.set(vars.config, "selectedResolution", 1);
        device.reset(interface_->loadDevice(typeId, delegate, nullptr));
        ASSERT_TRUE(device);
    }
    void TearDown() override {
        // The device, and its camera, go before the factory is reset.
        device.reset();
        Camera::setBackendFactory(nullptr);
    }

    /// Connects the device and forgets what that wrote.
    void connect() {
        device->open();
        ASSERT_TRUE(device->isConnected());
        // Drops the connection's writes and backend calls so each test checks only what follows.
        vars.take();
        fake->calls.clear();
    }

    /// A picture that the fake camera gives out next.
    void queue(const Image& image) { fake->samples.push_back({image, std::nullopt}); }
    void queueEmpty(int count) {
        for (int i = 0; i < count; ++i)
            queue(Image());
    }

    // The device does not use the second argument, so an empty Variant serves.
    Variant exec(const Variant& command) { return device->simulationDirectExec(command, Variant()); }

    static plugin::simulation::Interface* interface_;
    std::shared_ptr<FakeBackend::State> fake = std::make_shared<FakeBackend::State>();
    DeviceVariables vars;
    plugin::simulation::DeviceDelegate delegate{&vars};
    Owned<plugin::simulation::Device> device;
};

plugin::simulation::Interface* CameraDeviceTest::interface_ = nullptr;

TEST_F(CameraDeviceTest, TheModuleServesTheLocalCameraUnderItsIdOnly) {
    EXPECT_EQ(interface_->getPluginInfo(),
              plugin::plugin::PluginInfo("Orvek GmbH", "Local Camera", "not specified", -1, -1, -1, -1));
    // Different case, a trailing space, another name and the empty id all yield no device, as does
    // a null id.
    for (const char* other : {"Orvek GmbH Local camera", "Orvek GmbH Local Camera ", "Generic", ""})
        EXPECT_EQ(interface_->loadDevice(other, delegate, nullptr), nullptr) << other;
    EXPECT_EQ(interface_->loadDevice(nullptr, delegate, nullptr), nullptr);
    plugin::simulation::UnitDelegate unitDelegate(nullptr);
    // The module builds no unit under the device's id.
    EXPECT_EQ(interface_->loadUnit(typeId, unitDelegate), nullptr);
    EXPECT_FALSE(device->isConnected());
    EXPECT_TRUE(vars.take().empty());
}

TEST_F(CameraDeviceTest, ConnectingSelectsTheNamedCameraStartsItAndAppliesTheChosenFormat) {
    device->open();
    expectEvents(vars.take(), {log("Successfully connected to \"front\""), log(""),
                               {"config selectedResolution", Variant(1)}, {"connected"}});
    EXPECT_TRUE(device->isConnected());
    // The backend sees listing, opening "front", start, the format list, setting format id 1 and
    // the query of the current format, in that order.
    EXPECT_EQ(fake->calls,
              (std::vector<std::string>{"cameras", "open 1", "start", "formats", "setFormat 1", "currentFormat"}));

    // The run's start and stop and every write leave the camera alone.
    device->start();
    device->write();
    device->stop();
    EXPECT_TRUE(device->isConnected());
    EXPECT_TRUE(vars.take().empty());

    device->close();
    expectEvents(vars.take(), {log("Disconnected from camera."), log(""), {"disconnected"}});
    EXPECT_FALSE(device->isConnected());
    // After close the dialog's command also reports capture stopped.
    EXPECT_EQ(exec(Variant(localcamera::SimulationDirectExecRole_IsStarted)), Variant(false));
}

TEST_F(CameraDeviceTest, AChosenFormatOutsideTheListSetsNoneAndTheCurrentOnesPositionIsWrittenBack) {
    // With three formats, -1, 3 and 100 are all outside the list; the current format's position 0
    // is written back each time.
    for (int chosen : {-1, 3, 100}) {
        SCOPED_TRACE(chosen);
        fake->calls.clear();
        fake->formatSet.reset();
        vars.set(vars.config, "selectedResolution", chosen);
        device->open();
        expectEvents(vars.take(), {log("Successfully connected to \"front\""), log(""),
                                   {"config selectedResolution", Variant(0)}, {"connected"}});
        // No setFormat reached the backend.
        EXPECT_FALSE(fake->formatSet.has_value());
        device->close();
        vars.take();
    }
}

TEST_F(CameraDeviceTest, EveryFailureOfTheConnectionIsLoggedAndEndsInADisconnection) {
    struct Case {
        const char* name;
        std::function<void(FakeBackend::State&, DeviceVariables&)> arrange;
        std::vector<Expected> logged;
        std::vector<std::string> calls;
    };
    const Expected success = log("Successfully connected to \"front\"");
    // Each case makes one step of open fail; later steps never reach the backend, and a stop
    // appears only once capture had started.
    const std::vector<Case> cases = {
        {"camera not in the list",
         [](FakeBackend::State&, DeviceVariables& vars) { vars.set(vars.config, "selectedCamera", std::string("rear")); },
         {log("Error selecting camera: Camera not found."), log("")}, {"cameras"}},
        {"camera that cannot be opened",
         [](FakeBackend::State& fake, DeviceVariables&) { fake.failures["open"] = "Device or resource busy"; },
         {log("Error selecting camera: Device or resource busy"), log("")}, {"cameras", "open 1"}},
        {"capture that cannot start",
         [](FakeBackend::State& fake, DeviceVariables&) { fake.failures["start"] = "no bandwidth"; },
         {log("Error selecting camera: no bandwidth"), log("")}, {"cameras", "open 1", "start"}},
        {"format that is refused",
         [](FakeBackend::State& fake, DeviceVariables&) { fake.failures["setFormat"] = "refused"; },
         {success, log(""), log("Error selecting camera: refused"), log("")},
         {"cameras", "open 1", "start", "formats", "setFormat 1", "stop"}},
        {"current format that is not listed",
         [](FakeBackend::State& fake, DeviceVariables&) { fake.reportedFormat = Format{7, 800, 600, "GREY"}; },
         {success, log(""), log("Error selecting camera: Available formats are not supported."), log("")},
         {"cameras", "open 1", "start", "formats", "setFormat 1", "currentFormat", "formats", "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A device of its own for each case, as after loading a project.
        device.reset();
        fake->failures.clear();
        fake->reportedFormat.reset();
        fake->calls.clear();
        vars.set(vars.config, "selectedCamera", std::string("front"));
        c.arrange(*fake, vars);
        device.reset(interface_->loadDevice(typeId, delegate, nullptr));
        const auto begin = std::chrono::steady_clock::now();
        device->open();
        // The 500 ms pause before close is part of every failure path.
        EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
        std::vector<Expected> expected = c.logged;
        // Every case ends in the same close writes after its own log entries.
        expected.insert(expected.end(), {log("Disconnected from camera."), log(""), {"disconnected"}});
        expectEvents(vars.take(), expected);
        EXPECT_EQ(fake->calls, c.calls);
        EXPECT_FALSE(device->isConnected());
    }
}

TEST_F(CameraDeviceTest, EachReadHandsThePictureToTheProgramAlsoWhenThereIsNone) {
    connect();
    Image picture(4, 3, 3);
    picture.mutableData()[0] = 42;
    queue(picture);
    device->read();
    // The second read finds no queued sample, so it writes the empty picture.
    device->read();
    const auto events = vars.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].what, "input image");
    ASSERT_TRUE(events[0].value.is<Image>());
    // The picture itself, not a copy of its pixels.
    EXPECT_TRUE(events[0].value.get<Image>()->sharesPixelsWith(picture));
    EXPECT_EQ(events[1].what, "input image");
    EXPECT_TRUE(events[1].value.get<Image>()->isEmpty());
}

TEST_F(CameraDeviceTest, TheFiftyFirstEmptyPictureInARowEndsTheConnectionAndAGoodOneResetsTheCount) {
    connect();
    // 50 empties (count 50, not over the limit), a good picture (count back to 0), 50 more
    // empties: 101 reads and still connected.
    queueEmpty(50);
    queue(Image(2, 2, 1));
    queueEmpty(50);
    for (int i = 0; i < 101; ++i)
        device->read();
    EXPECT_TRUE(device->isConnected());
    EXPECT_EQ(vars.values("input image").size(), 101u);
    vars.take();

    // The 51st empty in a row passes the limit and closes.
    queueEmpty(1);
    device->read();
    // The close writes come first, then cameraIndex and selectedCamera, and the empty picture is
    // still written last.
    expectEvents(vars.take(), {log("Disconnected from camera."), log(""), {"disconnected"},
                               {"state cameraIndex", Variant(-1)}, {"config selectedCamera", Variant(std::string())},
                               {"input image", Variant(Image())}});
    EXPECT_FALSE(device->isConnected());

    // Closed, empty pictures change nothing but the input.
    for (int i = 0; i < 60; ++i)
        device->read();
    const auto closed = vars.take();
    EXPECT_EQ(closed.size(), 60u);
    for (const Event& event : closed)
        EXPECT_EQ(event.what, "input image");
}

TEST_F(CameraDeviceTest, AConnectionAfterOneThatEndedForLackOfPicturesCountsAfresh) {
    connect();
    // No sample is queued, so all 51 reads are empty and the last one closes.
    for (int i = 0; i < 51; ++i)
        device->read();
    ASSERT_FALSE(device->isConnected());
    // The closing read emptied "selectedCamera".
    vars.set(vars.config, "selectedCamera", std::string("front"));
    connect();
    // Without the reset in open the count would stand at 51 and this single empty read would close
    // again.
    device->read();
    EXPECT_TRUE(device->isConnected());
    expectEvents(vars.take(), {{"input image", Variant(Image())}});
}

TEST_F(CameraDeviceTest, AFailingPictureIsLoggedWithItsMessageAndTheInputIsNotWritten) {
    connect();
    // The second member is the failure message the fake raises for this sample.
    fake->samples.push_back({Image(), std::string("Cannot take a picture from /dev/video0: No such device.")});
    device->read();
    // The message becomes its own log entry after the fixed text.
    expectEvents(vars.take(), {log("Error getting image"), log("Cannot take a picture from /dev/video0: No such device."),
                               log("")});
    EXPECT_TRUE(device->isConnected());
}

TEST_F(CameraDeviceTest, TheDialogsCommandsListCamerasAndFormatsTellTheStateAndApplyTheFormat) {
    // An empty or non-integer first argument lists the cameras.
    for (const Variant& command : {Variant(), Variant(std::string("1")), Variant(2.0)})
        EXPECT_EQ(exec(command).value<StringList>(), (StringList{"usb", "front"})) << command.toString();
    // 2 asks whether capture runs, false before connecting; 7 and -1 match no command.
    EXPECT_EQ(exec(Variant(2)), Variant(false));
    EXPECT_TRUE(exec(Variant(7)).isEmpty());
    EXPECT_TRUE(exec(Variant(-1)).isEmpty());

    connect();
    EXPECT_EQ(exec(Variant(localcamera::SimulationDirectExecRole_ListFormats)).value<StringList>(),
              (StringList{"320x240 YUYV", "640x480 MJPG", "1280x720 MJPG"}));
    EXPECT_EQ(exec(Variant(localcamera::SimulationDirectExecRole_IsStarted)), Variant(true));

    vars.set(vars.config, "selectedResolution", 2);
    // An unsigned 8-bit 3 is an integer kind and applies "selectedResolution" 2, which is format
    // id 2.
    EXPECT_TRUE(exec(Variant(std::uint8_t(3))).isEmpty());
    EXPECT_EQ(fake->formatSet, 2);
    expectEvents(vars.take(), {{"config selectedResolution", Variant(2)}});

    // A format that only a new list holds is found after the list is read again.
    fake->formats.push_back(Format{3, 800, 600, "GREY"});
    fake->reportedFormat = Format{3, 800, 600, "GREY"};
    exec(Variant(localcamera::SimulationDirectExecRole_ApplyResolution));
    expectEvents(vars.take(), {{"config selectedResolution", Variant(3)}});

    // One that no list holds reaches the caller.
    fake->reportedFormat = Format{9, 1, 1, "Y16"};
    // Y16 is in no list even after rereading, so the throw comes before any write.
    EXPECT_THROW(exec(Variant(localcamera::SimulationDirectExecRole_ApplyResolution)), orvek::core::Exception);
    EXPECT_TRUE(vars.take().empty());
}

TEST_F(CameraDeviceTest, ReadsAndTheDialogsCommandsOnTwoThreadsKeepTheFormatListsWhole) {
    connect();
    for (int i = 0; i < 20; ++i) {
        // 51 empties, so the run's last read closes and clears the lists while the dialog thread
        // keeps reading them.
        queueEmpty(51);
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        lumgen::test::Worker dialog([&] {
            while (!stop) {
                // Command 1 is ListFormats; a result other than empty or all three formats would
                // show a list read while half-cleared or half-built.
                const StringList names = exec(Variant(1)).value<StringList>();
                if (!names.empty() && names.size() != 3)
                    ++torn;
            }
        });
        // The execution thread: the 51st empty picture closes the device and clears the lists.
        lumgen::test::Worker run([&] {
            for (int read = 0; read < 51; ++read)
                device->read();
        });
        // The run thread is awaited first; only then is the dialog thread told to stop.
        ASSERT_TRUE(run.finishedWithin(std::chrono::seconds(10)));
        stop = true;
        ASSERT_TRUE(dialog.finishedWithin(std::chrono::seconds(10)));
        EXPECT_EQ(torn, 0);
        EXPECT_FALSE(device->isConnected());
        vars.set(vars.config, "selectedCamera", std::string("front"));
        // Reconnecting restores the three formats for the next of the 20 rounds.
        connect();
    }
}

} // namespace
