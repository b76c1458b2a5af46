// The evdev backend where no controller is attached (as on a build machine): a missing device folder lists
// nothing, nodes that are no input devices are left out, and the library over it starts and reports an empty
// list rather than failing.

#include <orvek/joystick/Backend.h>
#include <orvek/joystick/Joystick.h>

#include <orvek/core/Exception.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orvek::joystick;
namespace fs = std::filesystem;

TEST(EvdevBackendTest, AMissingFolderListsNoController) {
    const auto backend = makeEvdevBackend("/nonexistent/input");
    std::vector<DeviceEntry> devices;
    EXPECT_TRUE(backend->enumerate(devices));
    EXPECT_TRUE(devices.empty());
    EXPECT_FALSE(backend->createDevice("/nonexistent/input/event0"));
}

TEST(EvdevBackendTest, NodesThatAreNoInputDevicesAreLeftOut) {
    const fs::path folder = fs::temp_directory_path() / ("joystick_input_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const char* name : {"event0", "event12", "mouse0", "eventx", "js0"})
        std::ofstream(folder / name) << "not a device";
    const auto backend = makeEvdevBackend(folder.string());
    std::vector<DeviceEntry> devices;
    EXPECT_TRUE(backend->enumerate(devices));
    EXPECT_TRUE(devices.empty());
    EXPECT_FALSE(backend->createDevice((folder / "event0").string()));
    fs::remove_all(folder);
}

TEST(EvdevBackendTest, TheLibraryStartsOverTheSystemsDevicesAndSelectsNothingBeyondTheList) {
    Backend::setFactory(nullptr);
    Joystick joystick;
    const orvek::core::StringList names = joystick.getAvailableJoysticks();
    EXPECT_THROW(joystick.selectDevice(static_cast<int>(names.size())), orvek::core::Exception);
    Joystick::State state;
    joystick.getState(&state);
    EXPECT_FALSE(state.attached);
}

} // namespace
