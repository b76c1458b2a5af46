// The vision example run by the interpreter as a user runs it: the local camera plays the example's picture
// sequence through orvek_camera's picture-sequence backend, the camera unit hands each picture to the segment
// tracker, and the interpreter prints the tracked positions until the chart ends at the last picture. Without
// the sequence the camera is not found: the device fails to connect and nothing runs.

#include "InterpreterFixture.h"
#include "../common/Text.h"
#include "Trajectory.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace e2e;

const QString example = QStringLiteral(EXAMPLES_DIRECTORY "/vision_tracking");

class TrackingExampleTest : public InterpreterProgramTest {
protected:
    void SetUp() override {
        InterpreterProgramTest::SetUp();
        const QString programDirectory = QFileInfo(program_).path();
        for (const char* plugin : {"dev_localcamera_sim.so", "blk_localcamera_sim.so",
                                   "blk_imageprocessing_segmenttracker_sim.so"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGIN_DIRECTORY "/") + plugin, programDirectory + '/' + plugin));
        write(work() + "/vanview2.ini", settings(dataDirectory + "/config"));
    }
    void TearDown() override { qunsetenv("VANVIEW_CAMERA_SEQUENCES"); }

    Result runExample() const {
        return run({QStringLiteral("-f"), example + "/tracking.tbp2", QStringLiteral("--global-variable-output-interval"),
                    QStringLiteral("10")});
    }
};

TEST_F(TrackingExampleTest, TheExampleFollowsTheOrangeDiscThroughItsPicturesAndPrintsThePositions) {
    qputenv("VANVIEW_CAMERA_SEQUENCES", (example + "/frames").toUtf8());
    const Result result = runExample();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Connecting to device \"Camera\"... done.\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;

    std::vector<int> xs;
    std::vector<int> ys;
    std::string area;
    std::string segments;
    for (const auto& [name, value] : printedValues(result.out)) {
        if (name == "x")
            xs.push_back(std::stoi(value));
        else if (name == "y")
            ys.push_back(std::stoi(value));
        else if (name == "area")
            area = value;
        else if (name == "segments")
            segments = value;
    }
    // The output thread prints what changed since its last look: every position it prints is one of the disc's,
    // in the order of the pictures, and the last is that of the last picture.
    ASSERT_GE(xs.size(), 3u) << result.out;
    ASSERT_GE(ys.size(), 3u) << result.out;
    std::vector<int> expectedX{0};
    std::vector<int> expectedY{0};
    for (int frame = 0; frame < visionexample::frameCount; ++frame) {
        expectedX.push_back(visionexample::target(frame).x);
        expectedY.push_back(visionexample::target(frame).y);
    }
    const auto inOrder = [](const std::vector<int>& printed, const std::vector<int>& positions) {
        std::size_t next = 0;
        for (int value : printed) {
            while (next < positions.size() && positions[next] != value)
                ++next;
            if (next == positions.size())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(inOrder(xs, expectedX)) << result.out;
    EXPECT_TRUE(inOrder(ys, expectedY)) << result.out;
    EXPECT_EQ(xs.back(), expectedX.back());
    EXPECT_EQ(ys.back(), expectedY.back());
    EXPECT_EQ(area, std::to_string(visionexample::targetArea()));
    EXPECT_EQ(segments, "2");
}

TEST_F(TrackingExampleTest, WithoutItsPicturesTheCameraIsNotFoundAndNothingRuns) {
    const Result result = runExample();
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Connecting to device \"Camera\"... failed.\n\n"
                                     "Error: could not connect to all devices! Program will not run.\n"))
        << result.out;
    EXPECT_TRUE(printedValues(result.out).empty()) << result.out;
}

TEST_F(TrackingExampleTest, TheCommittedPicturesAreThoseOfTheScene) {
    for (int frame = 0; frame < visionexample::frameCount; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frames/frame_%02d.png", frame);
        const cv::Mat committed = cv::imread((example + name).toStdString(), cv::IMREAD_COLOR);
        ASSERT_FALSE(committed.empty()) << name;
        EXPECT_EQ(cv::norm(committed, visionexample::picture(frame), cv::NORM_INF), 0.0) << name;
    }
}

} // namespace
