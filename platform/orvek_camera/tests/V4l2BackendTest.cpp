// The V4L2 cameras as far as a machine without a camera shows them: the device nodes listed from a sysfs
// folder, and the clean failures of a node that is missing or is no video device.

#include <common/TempFolder.h>

#include <orvek/camera/Backends.h>
#include <orvek/camera/Camera.h>

#include <orvek/core/Exception.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using lumgen::test::TempFolder;
using orvek::camera::Camera;
using orvek::core::StringList;

// Fakes one sysfs entry as sys/<name>. A null index leaves it without an index file; any other
// index is written to that file with a line end.
void node(const TempFolder& sysfs, const std::string& name, const char* index) {
    std::filesystem::create_directories(sysfs.path() / "sys" / name);
    if (index)
        std::ofstream(sysfs / ("sys/" + name + "/index")) << index << "\n";
}

// Turns the core exception that selectDevice throws into its message, or into "no exception" when
// the call succeeds, so failures compare as text.
std::string openFailure(Camera& camera, int index) {
    try {
        camera.selectDevice(index);
    } catch (const orvek::core::Exception& error) {
        return error.getMessage();
    }
    return "no exception";
}

TEST(V4l2Cameras, TheFirstNodeOfEachVideoDeviceIsListedInNumberOrder) {
    TempFolder folder;
    node(folder, "video10", nullptr);
    node(folder, "video2", "0");
    node(folder, "video0", "0");
    node(folder, "video1", "1");  // the metadata node of video0's device
    node(folder, "vbi0", "0");
    node(folder, "video", "0");
    // The dev folder is never created, because listing only builds node paths from it.
    const std::string dev = (folder.path() / "dev").string();
    Camera::Backends backends;
    backends.push_back(orvek::camera::makeV4l2Backend((folder.path() / "sys").string(), dev));
    Camera camera(std::move(backends));
    // The test expects number order, which puts video10 after video2 where text order would not.
    // It also expects video1 to be left out by its index 1, vbi0 and the bare "video" by their
    // names, and video10 to stay listed without an index file.
    EXPECT_EQ(camera.getAvailableCameras(), (StringList{dev + "/video0", dev + "/video2", dev + "/video10"}));
}

TEST(V4l2Cameras, AMissingNodeOrAFileThatIsNoVideoDeviceFailsCleanly) {
    TempFolder folder;
    node(folder, "video0", "0");
    node(folder, "video1", "0");
    std::filesystem::create_directories(folder.path() / "dev");
    // video0 gets no node at all, and video1 becomes a plain file, so each takes a different
    // failure path.
    std::ofstream(folder / "dev/video1") << "plain file";
    const std::string dev = (folder.path() / "dev").string();
    Camera::Backends backends;
    backends.push_back(orvek::camera::makeV4l2Backend((folder.path() / "sys").string(), dev));
    Camera camera(std::move(backends));
    // Both entries are listed even though neither node can be opened.
    ASSERT_EQ(camera.getAvailableCameras().size(), 2u);

    EXPECT_EQ(openFailure(camera, 0), "Cannot open " + dev + "/video0: No such file or directory.");
    // The expected messages end with the system's error text for the failed open or ioctl.
    EXPECT_EQ(openFailure(camera, 1), dev + "/video1 is no video device: Inappropriate ioctl for device.");
    // After the failed opens, no format is current and none are offered.
    EXPECT_FALSE(camera.getCurrentFormat().isValid());
    EXPECT_TRUE(camera.getAvailableFormats(true).empty());
    // A negative index gives only the short message, unlike an index beyond an empty list.
    EXPECT_EQ(openFailure(camera, -1), "Camera not found.");
}

TEST(V4l2Cameras, AMachineWithoutCamerasListsNoneFromAMissingSysfsFolder) {
    TempFolder folder;
    Camera::Backends backends;
    // The sysfs folder "nothing" is never created. The dev path is never consulted because nothing
    // is listed.
    backends.push_back(orvek::camera::makeV4l2Backend((folder.path() / "nothing").string(), "/dev"));
    Camera camera(std::move(backends));
    EXPECT_TRUE(camera.getAvailableCameras().empty());
    EXPECT_EQ(openFailure(camera, 0), "Camera not found: the camera list has 0 entries, none at position 0.");
}

} // namespace
