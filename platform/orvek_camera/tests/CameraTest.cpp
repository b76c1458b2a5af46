// The camera over its backends: one list of all backends' cameras, selection by position in the list last
// given out, the "not found" cases, capture start and stop, and the factory that default-constructed cameras
// take their backends from.

#include <orvek/camera/Camera.h>
#include <orvek/camera/FakeBackend.h>

#include <orvek/core/Exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvek::camera::Camera;
using orvek::camera::FakeBackend;
using orvek::camera::Format;
using orvek::core::StringList;
using orvek::core::image::Image;

// Returns the message of an orvek exception, or "no exception"; other exceptions propagate and
// fail the test.
std::string failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const orvek::core::Exception& error) {
        return error.getMessage();
    }
    return "no exception";
}

// Each backends() call makes new FakeBackend objects over the same two states, so the tests can
// inspect what the camera did after it has taken the backends.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // Positions 0 and 1 of the joined list fall in the first backend, and position 2 falls in
        // the second.
        first->cameras = {"usb", "front"};
        first->formats = {Format{0, 320, 240, "YUYV"}, Format{1, 640, 480, "MJPG"}};
        second->cameras = {"sequence"};
        second->formats = {Format{0, 100, 50, "BGR3"}};
    }

    Camera::Backends backends() const {
        Camera::Backends made;
        made.push_back(std::make_unique<FakeBackend>(first));
        made.push_back(std::make_unique<FakeBackend>(second));
        return made;
    }

    std::shared_ptr<FakeBackend::State> first = std::make_shared<FakeBackend::State>();
    std::shared_ptr<FakeBackend::State> second = std::make_shared<FakeBackend::State>();
};

TEST_F(CameraTest, TheListJoinsTheBackendsAndAPositionSelectsInTheRightOne) {
    Camera camera(backends());
    EXPECT_EQ(camera.getAvailableCameras(), (StringList{"usb", "front", "sequence"}));

    camera.selectDevice(2);
    // Position 2 of the joined list is position 0 within the second backend.
    EXPECT_EQ(second->opened, 0);
    EXPECT_EQ(camera.getAvailableFormats(false).size(), 1u);
    EXPECT_EQ(camera.getCurrentFormat().toString(), "100x50 BGR3");

    // A new selection closes the camera selected before.
    camera.selectDevice(1);
    // -1 means closed.
    EXPECT_EQ(second->opened, -1);
    EXPECT_EQ(first->opened, 1);
    camera.setFormat(1);
    EXPECT_EQ(camera.getCurrentFormat(), (Format{1, 640, 480, "MJPG"}));
    EXPECT_EQ(camera.getCurrentFormat().toString(), "640x480 MJPG");
}

TEST_F(CameraTest, ACameraThatIsNotInTheListIsNotFoundAndLeavesNothingSelected) {
    Camera camera(backends());
    // Selecting without a list takes one first.
    EXPECT_EQ(failure([&] { camera.selectDevice(-1); }), "Camera not found.");
    // Three entries means positions 0 to 2, so 3 is one past the end.
    EXPECT_EQ(failure([&] { camera.selectDevice(3); }),
              "Camera not found: the camera list has 3 entries, none at position 3.");
    // The fake throws the given message from the named operation; the checks below show the failed
    // open leaves nothing selected.
    first->failures["open"] = "busy";
    EXPECT_EQ(failure([&] { camera.selectDevice(0); }), "busy");
    for (const auto& attempt : std::vector<std::function<void()>>{[&] { camera.start(); },
                                                                   [&] { camera.setFormat(0); }})
        EXPECT_EQ(failure(attempt), "No camera selected.");
    EXPECT_FALSE(camera.getCurrentFormat().isValid());
    EXPECT_EQ(camera.getCurrentFormat().toString(), "");
    EXPECT_TRUE(camera.getAvailableFormats(false).empty());
    EXPECT_TRUE(camera.getSample().isEmpty());
    EXPECT_FALSE(camera.isStarted());
}

TEST_F(CameraTest, PicturesComeOnlyWhileCaptureRuns) {
    // Each sample is an image plus an optional error; the third sample throws "cable".
    first->samples.push_back({Image(2, 2, 3), std::nullopt});
    first->samples.push_back({Image(), std::nullopt});
    first->samples.push_back({Image(), std::string("cable")});
    Camera camera(backends());
    camera.getAvailableCameras();
    camera.selectDevice(0);
    // Before start, the camera gives an empty picture without asking the backend, as the call list
    // below shows.
    EXPECT_TRUE(camera.getSample().isEmpty());
    EXPECT_FALSE(camera.isStarted());

    camera.start();
    EXPECT_TRUE(camera.isStarted());
    EXPECT_EQ(camera.getSample().width(), 2);
    EXPECT_TRUE(camera.getSample().isEmpty());
    EXPECT_EQ(failure([&] { camera.getSample(); }), "cable");
    camera.stop();
    EXPECT_FALSE(camera.isStarted());
    // The second stop does not reach the backend, so the call list holds one "stop".
    camera.stop();
    EXPECT_EQ(first->calls, (std::vector<std::string>{"cameras", "open 0", "start", "sample", "sample", "sample",
                                                      "stop"}));
    // A failed start leaves capture stopped.
    first->failures["start"] = "no bandwidth";
    EXPECT_EQ(failure([&] { camera.start(); }), "no bandwidth");
    EXPECT_FALSE(camera.isStarted());
}

TEST_F(CameraTest, DefaultCamerasTakeTheInstalledFactorysBackendsAndAreClosedWhenDestroyed) {
    // The factory's backends share the fixture's states, so the camera's effects show in first.
    Camera::setBackendFactory([this] { return backends(); });
    {
        Camera camera;
        EXPECT_EQ(camera.getAvailableCameras(), (StringList{"usb", "front", "sequence"}));
        camera.selectDevice(0);
        camera.start();
        EXPECT_TRUE(first->capturing);
    }
    // Destroying the camera stopped capture and closed the device.
    EXPECT_EQ(first->opened, -1);
    EXPECT_FALSE(first->capturing);

    // The standard factory again: whatever this machine has, listing it works.
    Camera::setBackendFactory(nullptr);
    Camera standard;
    const StringList names = standard.getAvailableCameras();
    // names.size() is one past the last position, so selecting it fails however many cameras the
    // machine has.
    EXPECT_EQ(failure([&] { standard.selectDevice(static_cast<int>(names.size())); }).rfind("Camera not found", 0),
              0u);
}

} // namespace
