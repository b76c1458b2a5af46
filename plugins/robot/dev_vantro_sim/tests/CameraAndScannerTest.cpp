// The camera and laser scanner sub-devices: the simulated robot's pictures and scans arrive as images and laser scans
// under the keys of the sub-device's number, with the calibration and the frame rate, and the camera asks the robot
// for the configured picture size until the robot has it. The frame rate, the calibration's forms and odd pictures
// and scans are tried with the callbacks called directly and a clock of the test's own.

#include "RobotFixture.h"

#include <Camera.h>
#include <LaserRangeFinder.h>

#include <orvek/core/LaserScanMessage.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>
#include <orvek/core/variant/Serializer.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace vantrotest;
using orvek::core::LaserScanMessage;
using orvek::core::Vector;
using orvek::core::image::Image;

class CameraTest : public LinkedRobotTest {
protected:
    void SetUp() override {
        LinkedRobotTest::SetUp();
        bind({&camera});
        // Number 0 makes the camera publish cameraImage0 and cameraFrequency0 and read
        // camera0_resolution. The value -1, used further down, turns it off.
        camera.setCameraNumber(0);
    }

    vantro::MyCamera camera{delegate_};
};

TEST_F(CameraTest, PicturesArriveInTheConfiguredSizeWithTheirCalibrationAndFrameRate) {
    // The robot starts at 320 x 240: the first picture comes in that size; the configuration asks for 640 x 480.
    ASSERT_TRUE(pumpUntilWritten("input cameraImage0"));
    // A list of two unsigned integers is a size: width 640, height 480.
    values_.setConfig("camera0_resolution", Variant(Vector<unsigned int>{640, 480}));
    camera.write();
    // The write asks the robot for that size, in mjpg.
    ASSERT_TRUE(received("Camera::setFormat"));
    EXPECT_EQ(sentAs("Camera::setFormat"),
              std::vector<std::string>{R"({"camera":0,"width":640,"height":480,"format":"mjpg"})"});
    // Pictures of the old size may still arrive, so the test pumps until one is 640 wide.
    ASSERT_TRUE(api2test::pumpUntil(com, [&] { return values_.input("cameraImage0").value<Image>().width() == 640; }));

    const Image picture = values_.input("cameraImage0").value<Image>();
    EXPECT_EQ(picture.height(), 480);
    EXPECT_EQ(picture.channels(), 3);
    // Three bytes per pixel with no padding gives 640 × 480 × 3 = 921600.
    EXPECT_EQ(picture.data().size(), 640u * 480u * 3u);
    // The simulator's pinhole camera at 640 pixels: f = 320 / tan 30 degrees, centre (320, 240), no distortion.
    const Variant matrixEntry = picture.customDataConst().value("calib_camera_matrix");
    const Variant coefficientsEntry = picture.customDataConst().value("calib_dist_coeffs");
    const auto* matrix = matrixEntry.get<cv::Mat>();
    const auto* coefficients = coefficientsEntry.get<cv::Mat>();
    ASSERT_NE(matrix, nullptr);
    ASSERT_NE(coefficients, nullptr);
    EXPECT_EQ(matrix->type(), CV_64F);
    // 320 / tan(π/6) ≈ 554.256.
    EXPECT_NEAR(matrix->at<double>(0, 0), 320 / std::tan(M_PI / 6), 1e-3);
    EXPECT_EQ(matrix->at<double>(1, 2), 240);
    EXPECT_EQ(coefficients->cols, 5);
    EXPECT_EQ(matrix->data, camera.cameraMatrix().data) << "every picture shares the sub-device's matrix";

    ASSERT_TRUE(pumpUntilWritten("input cameraFrequency0"));
    EXPECT_TRUE(values_.input("cameraFrequency0").is<float>());
    EXPECT_GT(values_.input("cameraFrequency0").toFloat(), 0.0f);
    // The camera reads or writes only its picture, its rate and its size setting.
    for (const std::string& used : values_.namesUsed())
        EXPECT_TRUE(used == "input cameraImage0" || used == "input cameraFrequency0" ||
                    used == "config camera0_resolution")
            << used;

    // The robot reported the new size: no more requests.
    simulator_->clearCommands();
    // The robot now reports 640 × 480 in mjpg, which matches the configuration, so this pass asks
    // for nothing.
    camera.write();
    flush();
    EXPECT_TRUE(sentAs("Camera::setFormat").empty());
}

TEST_F(CameraTest, TheSizeIsAskedForInEveryPassUntilTheRobotReportsItAndOddSizesAreIgnored) {
    // Whatever the link carried before this test's passes has arrived and is forgotten.
    flush();
    simulator_->clearCommands();
    values_.setConfig("camera0_resolution", Variant(Vector<unsigned int>{800, 600}));
    // All three passes run before any pumping. The robot has not reported 800 × 600, so each pass
    // asks again.
    for (int pass = 0; pass < 3; ++pass)
        camera.write();
    flush();
    EXPECT_EQ(sentAs("Camera::setFormat").size(), 3u) << "nothing was pumped: the robot's answer has not come";

    // A report in another format at the asked size still asks again.
    camera.settingsChangedEvent(800, 600, "yuyv");
    simulator_->clearCommands();
    camera.write();
    // Size and format both match now, so the next pass sends nothing.
    camera.settingsChangedEvent(800, 600, "mjpg");
    camera.write();
    // Three numbers, or another type, leave the asked size alone.
    values_.setConfig("camera0_resolution", Variant(Vector<unsigned int>{1, 2, 3}));
    camera.write();
    values_.setConfig("camera0_resolution", Variant(Vector<int>{1, 2}));
    camera.write();
    // A camera that is off asks for nothing.
    values_.setConfig("camera0_resolution", Variant(Vector<unsigned int>{160, 120}));
    // -1 turns the camera off, so 160 × 120 is never asked for.
    camera.setCameraNumber(-1);
    camera.write();
    flush();
    // Only the request from the pass after the yuyv report remains.
    EXPECT_EQ(sentAs("Camera::setFormat"),
              std::vector<std::string>{R"({"camera":0,"width":800,"height":600,"format":"mjpg"})"});
}

// ---- callbacks called directly ----

class CameraEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera.setCameraNumber(1);
        // Camera 1 takes its time from the test's now, so every interval is exact.
        camera.setClock([this] { return now; });
    }

    /// A picture of 2 x 1 pixels `after` the previous one.
    void picture(std::chrono::milliseconds after, unsigned int size = 6) {
        // The clock moves before every picture is handed over, dropped or not.
        now += after;
        const unsigned char pixels[6] = {10, 20, 30, 40, 50, 60};
        // Two pixels of three bytes need six bytes, so a smaller size makes the picture not match.
        camera.imageReceivedEvent(pixels, size, 2, 1, 3, 0);
    }

    DeviceValues values_;
    plugin::simulation::DeviceDelegate delegate_{&values_};
    vantro::MyCamera camera{delegate_};
    vantro::MyCamera::Clock::time_point now{};
};

TEST_F(CameraEventTest, APictureIsCopiedOnceInBlueGreenRedAndDroppedWhenItsSizeDoesNotMatch) {
    picture(std::chrono::milliseconds(40));
    const Image image = values_.input("cameraImage1").value<Image>();
    EXPECT_EQ(image.width(), 2);
    // Each pixel's three bytes are reversed, so 10 20 30 becomes 30 20 10.
    EXPECT_EQ(image.data(), (std::vector<std::uint8_t>{30, 20, 10, 60, 50, 40}));
    EXPECT_TRUE(image.customDataConst().isEmpty()) << "no calibration yet";

    values_.take();
    // Five bytes for a 2 × 1 picture of three channels, which needs six, so it is dropped.
    picture(std::chrono::milliseconds(40), 5);
    const unsigned char few[3] = {1, 2, 3};
    // 60000 × 60000 × 3 bytes are needed but only 3 are given, so this is dropped too. Neither
    // drop writes a rate.
    camera.imageReceivedEvent(few, 3, 60000, 60000, 3, 0);
    EXPECT_TRUE(values_.take().empty());
    // The next interval runs from the dropped picture.
    picture(std::chrono::milliseconds(10));
    // The first picture's interval is 40 ms, from the clock's zero. The next is 10 ms, from the
    // dropped pictures at 80 ms. The drops add no interval themselves, and over fifty places the
    // mean is (40 + 10) / 50 = 1.
    EXPECT_FLOAT_EQ(camera.meanInterval(), (40.0f + 10.0f) / 50.0f);
}

TEST_F(CameraEventTest, TheFrameRateIsTheMeanOfFiftyIntervalsCountingThoseNotYetTaken) {
    // At 0 ms the first interval is 0, measured from the clock's zero.
    picture(std::chrono::milliseconds(0));
    EXPECT_EQ(values_.count("input cameraImage1"), 1u);
    EXPECT_EQ(values_.count("input cameraFrequency1"), 0u) << "a mean of 0 gives no rate";

    picture(std::chrono::milliseconds(40));
    // Intervals 0 and 40 over fifty places give a mean of 0.8 ms, and 1000 / 0.8 = 1250 per
    // second.
    EXPECT_FLOAT_EQ(values_.input("cameraFrequency1").toFloat(), 1250.0f);
    for (int i = 0; i < 49; ++i)
        picture(std::chrono::milliseconds(40));
    // Fifty more intervals of 40 ms push the 0 out, giving a mean of 40 ms and 1000 / 40 = 25.
    EXPECT_FLOAT_EQ(values_.input("cameraFrequency1").toFloat(), 25.0f);
    EXPECT_TRUE(values_.input("cameraFrequency1").is<float>());
}

TEST_F(CameraEventTest, TheCalibrationGivesAMatrixAndCoefficientsAtSinglePrecisionOrNothing) {
    // The order is fx, cx, fy, cy, then four distortion coefficients.
    const double eight[8] = {500.1, 320, 501, 240, 0.1, -0.2, 0.001, 0.002};
    camera.calibrationChangedEvent(eight, 8);
    picture(std::chrono::milliseconds(1));
    const Image first = values_.input("cameraImage1").value<Image>();
    const Variant matrixEntry = first.customDataConst().value("calib_camera_matrix");
    const Variant coefficientsEntry = first.customDataConst().value("calib_dist_coeffs");
    const auto* matrix = matrixEntry.get<cv::Mat>();
    const auto* coefficients = coefficientsEntry.get<cv::Mat>();
    ASSERT_TRUE(matrix && coefficients);
    // fx is 500.1 rounded to float and back. The other entries are exact in float.
    const cv::Mat expected = (cv::Mat_<double>(3, 3) << static_cast<float>(500.1), 0, 320, 0, 501, 240, 0, 0, 1);
    EXPECT_EQ(cv::norm(*matrix, expected, cv::NORM_INF), 0.0);
    EXPECT_EQ(coefficients->rows, 1);
    // The four coefficients sit in one row, also rounded through float.
    ASSERT_EQ(coefficients->cols, 4);
    EXPECT_EQ(coefficients->at<double>(0, 2), static_cast<double>(0.001f));

    const double twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    camera.calibrationChangedEvent(twelve, 12);
    EXPECT_EQ(camera.distortionCoefficients().cols, 8);
    // The new calibration builds new matrices, so the matrix held by the earlier picture keeps
    // 500.1 as a float.
    EXPECT_EQ(matrix->at<double>(0, 0), static_cast<float>(500.1)) << "a published picture keeps its calibration";

    // Only the first seven values are read. Three coefficients do not make a calibration, so the
    // picture carries none and the camera's matrix is emptied.
    camera.calibrationChangedEvent(twelve, 7);
    picture(std::chrono::milliseconds(1));
    EXPECT_TRUE(values_.input("cameraImage1").value<Image>().customDataConst().isEmpty());
    EXPECT_TRUE(camera.cameraMatrix().empty());
}

// ---- laser scanners ----

class ScannerTest : public LinkedRobotTest {
protected:
    // The fixture does not bind the scanner; each test binds and numbers it itself.
    vantro::MyLaserRangeFinder scanner{delegate_};
};

TEST_F(ScannerTest, EveryScanArrivesWholeAsALaserScanUnderItsScannersKey) {
    bind({&scanner});
    scanner.setLaserRangeFinderNumber(0);
    // Two scans are needed so their sequence numbers can be compared.
    ASSERT_TRUE(pumpUntilWritten("input scan0", 2));
    const std::vector<Variant> scans = values_.values("input scan0");
    const auto* scan = scans.back().get<LaserScanMessage>();
    ASSERT_NE(scan, nullptr);
    // The simulator's scanner: 270 degrees in 541 ranges up to 5.6 m, with intensities.
    EXPECT_EQ(scan->frame_id, "laser0");
    // The sequence numbers are consecutive, so no scan from the robot was lost between the two.
    EXPECT_EQ(scan->seq, scans.front().get<LaserScanMessage>()->seq + 1);
    EXPECT_GT(scan->stamp, 0u);
    // The range runs from -135° = -2.35619 rad to 135° = 2.35619 rad in steps of 0.5° = 0.0087266
    // rad, which gives 540 steps and 541 ranges.
    EXPECT_NEAR(scan->angle_min, -135 * M_PI / 180, 1e-5);
    EXPECT_NEAR(scan->angle_max, 135 * M_PI / 180, 1e-5);
    EXPECT_NEAR(scan->angle_increment, 0.5 * M_PI / 180, 1e-6);
    EXPECT_FLOAT_EQ(scan->scan_time, 0.1f);
    EXPECT_FLOAT_EQ(scan->range_min, 0.02f);
    EXPECT_FLOAT_EQ(scan->range_max, 5.6f);
    EXPECT_EQ(scan->ranges.size(), 541u);
    EXPECT_EQ(scan->intensities.size(), 541u);
    for (const float range : scan->ranges)
        EXPECT_TRUE(range > 0 && range <= 5.6f) << range;
    // The scanner only writes its scan and reads no setting.
    EXPECT_EQ(values_.namesUsed(), std::set<std::string>{"input scan0"});
}

TEST(ScannerEventTest, AScanIsCopiedFieldByFieldWhateverItsListsAndFrame) {
    DeviceValues values;
    plugin::simulation::DeviceDelegate delegate(&values);
    // There is no link here; the scan is handed to scanEvent directly.
    vantro::MyLaserRangeFinder scanner(delegate);
    orvek::vantro::api2::LaserRangeFinderScan scan;
    scan.seq = 7;
    scan.stamp = 1234;
    scan.angle_min = -1;
    scan.angle_max = 1;
    scan.angle_increment = 0.5f;
    scan.time_increment = 0.001f;
    scan.scan_time = 0.1f;
    scan.range_min = 0.05f;
    scan.range_max = 4;
    const std::string frame(3000, 'f');
    // frame_id points into `frame`, which lives until the test ends. Its 3000 characters check
    // that the frame is copied whole.
    scan.frame_id = frame.c_str();
    scanner.scanEvent(scan);
    EXPECT_TRUE(values.take().empty()) << "a scanner that is off publishes nothing";

    // Number 1 turns the scanner on and names its key scan1.
    scanner.setLaserRangeFinderNumber(1);
    scanner.scanEvent(scan);
    // No ranges were given, so the lists stay empty while every other field is copied.
    const LaserScanMessage empty = values.input("scan1").value<LaserScanMessage>();
    EXPECT_EQ(empty.seq, 7u);
    EXPECT_EQ(empty.stamp, 1234u);
    EXPECT_EQ(empty.frame_id, frame);
    EXPECT_EQ(empty.angle_increment, 0.5f);
    EXPECT_EQ(empty.time_increment, 0.001f);
    EXPECT_EQ(empty.range_max, 4.0f);
    EXPECT_TRUE(empty.ranges.empty());
    EXPECT_TRUE(empty.intensities.empty());

    std::vector<float> ranges(541);
    for (std::size_t i = 0; i < ranges.size(); ++i)
        ranges[i] = 0.01f * static_cast<float>(i);
    // The ranges point into the vector and are numRanges long. No intensities are given, so they
    // stay empty.
    scan.ranges = ranges.data();
    scan.numRanges = static_cast<unsigned int>(ranges.size());
    scanner.scanEvent(scan);
    const LaserScanMessage full = values.input("scan1").value<LaserScanMessage>();
    EXPECT_EQ(full.ranges.toStdVector(), ranges);
    EXPECT_TRUE(full.intensities.empty());
    // The scan value prints and compares like the other values.
    bool ok = false;
    // Printed and loaded back as a "laserscan" value, the scan compares equal to the published
    // one.
    const Variant back = orvek::core::variant::Serializer::singleton().load(values.input("scan1").toString(),
                                                                            "laserscan", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back, values.input("scan1"));
}

} // namespace
