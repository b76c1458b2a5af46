// Picture sequences as cameras: folders of pictures in file-name order, video files, the entries of the
// environment variable, and the failures of folders without pictures and pictures that cannot be read.

#include <common/TempFolder.h>

#include <orvek/camera/Backends.h>
#include <orvek/camera/Camera.h>

#include <orvek/core/Exception.h>
#include <orvek/cv/Mat.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumgen::test::TempFolder;
using orvek::camera::Camera;
using orvek::camera::Format;
using orvek::core::StringList;

/// A picture filled with one shade of red.
cv::Mat picture(int shade, int width = 32, int height = 24) {
    // Scalar values are in blue, green, red order, so the shade lands in the red channel.
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(0, 0, shade));
}

int redOf(const orvek::core::image::Image& image) {
    // -1 for an empty image; otherwise the red channel of the top-left pixel.
    return image.isEmpty() ? -1 : orvek::cv::toMat(image).at<cv::Vec3b>(0, 0)[2];
}

// With one backend, positions in the camera list are positions in the backend's list.
Camera::Backends sequences(const StringList& entries) {
    Camera::Backends backends;
    backends.push_back(orvek::camera::makeSequenceBackend(entries));
    return backends;
}

TEST(PictureSequence, AFolderPlaysItsPicturesInNameOrderOncePerStart) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "walk");
    // Written out of order to show that the name order decides; the .bmp file counts and notes.txt
    // does not.
    cv::imwrite(folder / "walk/frame_02.png", picture(20));
    cv::imwrite(folder / "walk/frame_01.png", picture(10));
    cv::imwrite(folder / "walk/frame_03.bmp", picture(30));
    std::ofstream(folder / "walk/notes.txt") << "not a picture";

    // The trailing slash still gives the name "walk", and the missing "absent" is left out of the
    // list.
    Camera camera(sequences({folder / "walk/", folder / "absent"}));
    EXPECT_EQ(camera.getAvailableCameras(), (StringList{"walk"}));
    camera.selectDevice(0);
    EXPECT_EQ(camera.getAvailableFormats(false).size(), 1u);
    EXPECT_EQ(camera.getCurrentFormat(), (Format{0, 32, 24, "BGR3"}));
    EXPECT_EQ(camera.getCurrentFormat().toString(), "32x24 BGR3");
    camera.setFormat(0);
    EXPECT_THROW(camera.setFormat(1), orvek::core::Exception);

    camera.start();
    std::vector<int> shades;
    for (int i = 0; i < 5; ++i)
        shades.push_back(redOf(camera.getSample()));
    // Three pictures, then empty images: the folder does not loop.
    EXPECT_EQ(shades, (std::vector<int>{10, 20, 30, -1, -1}));
    camera.stop();
    // A new start plays the sequence from its first picture again.
    camera.start();
    EXPECT_EQ(redOf(camera.getSample()), 10);
}

TEST(PictureSequence, AVideoFilePlaysItsFrames) {
    TempFolder folder;
    const std::string file = folder / "clip.avi";
    {
        // Written with OpenCV's own motion-JPEG writer, which the backend's second reader can
        // read.
        cv::VideoWriter writer(file, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                               cv::Size(64, 48));
        ASSERT_TRUE(writer.isOpened());
        for (int shade : {50, 150, 250})
            writer.write(picture(shade, 64, 48));
    }
    Camera camera(sequences({file}));
    EXPECT_EQ(camera.getAvailableCameras(), (StringList{"clip.avi"}));
    camera.selectDevice(0);
    EXPECT_EQ(camera.getCurrentFormat().toString(), "64x48 BGR3");
    camera.start();
    std::vector<int> shades;
    for (int i = 0; i < 4; ++i)
        shades.push_back(redOf(camera.getSample()));
    ASSERT_EQ(shades.size(), 4u);
    // Compressed frames: the shades within a few steps.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(shades[static_cast<std::size_t>(i)], 50 + 100 * i, 6) << i;
    EXPECT_EQ(shades[3], -1);
}

TEST(PictureSequence, FoldersWithoutPicturesAndBrokenPicturesAreReportedAsFailures) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "empty");
    std::filesystem::create_directories(folder / "broken");
    cv::imwrite(folder / "broken/a.png", picture(1));
    std::ofstream(folder / "broken/b.png") << "no picture";
    std::ofstream(folder / "notavideo.avi") << "no video";

    Camera camera(sequences({folder / "empty", folder / "broken", folder / "notavideo.avi"}));
    // All three entries exist, so all are listed; the failures come only on selection.
    EXPECT_EQ(camera.getAvailableCameras(), (StringList{"empty", "broken", "notavideo.avi"}));
    try {
        camera.selectDevice(0);
        ADD_FAILURE() << "no exception";
    } catch (const orvek::core::Exception& error) {
        EXPECT_EQ(error.getMessage(), "The folder " + (folder / "empty") + " holds no pictures.");
    }
    // The file exists but no reader can play it.
    EXPECT_THROW(camera.selectDevice(2), orvek::core::Exception);

    camera.selectDevice(1);
    camera.start();
    // b.png passes the extension test, so the folder opens; its size comes from a.png, which comes
    // first.
    EXPECT_EQ(redOf(camera.getSample()), 1);
    try {
        camera.getSample();
        ADD_FAILURE() << "no exception";
    } catch (const orvek::core::Exception& error) {
        EXPECT_EQ(error.getMessage(), "Cannot read the picture " + (folder / "broken/b.png") + ".");
    }
    // The failed read has already moved past b.png, the last picture, so the sequence is at its
    // end.
    EXPECT_TRUE(camera.getSample().isEmpty());
}

TEST(PictureSequence, TheEnvironmentNamesTheSequencesOfTheStandardBackends) {
    ASSERT_EQ(::setenv("VANVIEW_CAMERA_SEQUENCES", "/a/b::/c/:", 1), 0);
    // Empty pieces are dropped and the trailing slash is kept.
    EXPECT_EQ(orvek::camera::sequenceEntriesFromEnvironment(), (StringList{"/a/b", "/c/"}));

    TempFolder folder;
    std::filesystem::create_directories(folder / "frames");
    cv::imwrite(folder / "frames/1.png", picture(5));
    ASSERT_EQ(::setenv("VANVIEW_CAMERA_SEQUENCES", (folder / "frames").c_str(), 1), 0);
    Camera camera(Camera::standardBackends());
    const StringList names = camera.getAvailableCameras();
    ASSERT_FALSE(names.empty());
    // The sequence entries come after the other backends' cameras, so the folder is last.
    EXPECT_EQ(names.back(), "frames");

    ASSERT_EQ(::unsetenv("VANVIEW_CAMERA_SEQUENCES"), 0);
    EXPECT_TRUE(orvek::camera::sequenceEntriesFromEnvironment().empty());
}

} // namespace
