// The marker record's drawing and the camera parameters' files.

#include <aruco/CameraParameters.h>
#include <aruco/Marker.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// An axis-aligned 40 by 40 square from (20, 20) to (60, 60), so its centre is (40, 40).
aruco::Marker square(int id) {
    aruco::Marker marker;
    marker.id = id;
    marker.corners = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    return marker;
}

TEST(MarkerRecord, DrawingOutlinesTheMarkerInTheColourAndNeedsFourCorners) {
    cv::Mat picture(80, 80, CV_8UC3, cv::Scalar::all(0));
    const aruco::Marker marker = square(7);
    EXPECT_TRUE(marker.isValid());
    EXPECT_EQ(marker.getCenter(), cv::Point2f(40, 40));
    marker.draw(picture, cv::Scalar(0, 0, 255, 0), 1, false);
    // The outline, and nothing inside it without the id text.
    EXPECT_EQ(picture.at<cv::Vec3b>(20, 40), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(40, 60), cv::Vec3b(0, 0, 255));
    // reshape(1) turns the three channels into separate columns, so x 30 to 50 becomes 90 to 150.
    // This 20 by 20 middle area stays black without the id.
    EXPECT_EQ(cv::countNonZero(picture.reshape(1)(cv::Rect(30 * 3, 30, 20 * 3, 20))), 0);

    marker.draw(picture, cv::Scalar(0, 0, 255, 0), 1, true);
    // With writeId the centred text puts pixels inside that area.
    EXPECT_GT(cv::countNonZero(picture.reshape(1)(cv::Rect(30 * 3, 30, 20 * 3, 20))), 0);

    cv::Mat untouched(80, 80, CV_8UC3, cv::Scalar::all(0));
    aruco::Marker partial = square(3);
    partial.corners.pop_back();
    EXPECT_FALSE(partial.isValid());
    // With three corners, draw leaves the picture black even when asked for the id.
    partial.draw(untouched, cv::Scalar(255, 255, 255), 1, true);
    EXPECT_EQ(cv::countNonZero(untouched.reshape(1)), 0);
}

class CameraParametersFile : public ::testing::Test {
protected:
    void SetUp() override {
        // One directory per run and test, named from the random seed and the test name, so runs do
        // not share files. It is emptied before each test and removed after it.
        directory_ = std::filesystem::temp_directory_path() /
                     ("orvek_cv_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string path(const char* name) const { return (directory_ / name).string(); }

private:
    std::filesystem::path directory_;
};

TEST_F(CameraParametersFile, ACalibrationIsReadBackAsItWasSaved) {
    const cv::Matx33d matrix(500, 0, 320, 0, 510, 240, 0, 0, 1);
    const aruco::CameraParameters saved(cv::Mat(matrix), cv::Mat(cv::Vec4d(0.1, -0.2, 0.001, 0.002)),
                                        cv::Size(640, 480));
    ASSERT_TRUE(saved.isValid());
    saved.saveToFile(path("camera.yml"));
    std::ifstream written(path("camera.yml"));
    std::string head;
    std::getline(written, head);
    // The default save writes XML even though the name ends in .yml, and leaves no .part file
    // behind.
    EXPECT_EQ(head.rfind("<?xml", 0), 0u) << head;
    EXPECT_FALSE(std::filesystem::exists(path("camera.yml.part.yml")));

    aruco::CameraParameters read;
    EXPECT_FALSE(read.isValid());
    read.readFromXMLFile(path("camera.yml"));
    EXPECT_TRUE(read.isValid());
    EXPECT_EQ(read.size, cv::Size(640, 480));
    // Reading gives 32-bit floats, so the matrix is compared with the float form of the saved one.
    EXPECT_EQ(read.cameraMatrix.type(), CV_32F);
    EXPECT_EQ(cv::norm(read.cameraMatrix, cv::Mat(cv::Matx33f(matrix))), 0.0);
    EXPECT_NEAR(read.distortion.at<float>(1), -0.2f, 1e-7);
    // Equality compares sizes and values, so the double-precision original equals the float copy
    // read back.
    EXPECT_EQ(read, saved) << "the same size and values, as 32-bit floats";
    aruco::CameraParameters other = read;
    // The copy shares read's matrix data, so it is cloned before being changed; otherwise read
    // would change too.
    other.cameraMatrix = read.cameraMatrix.clone();
    other.cameraMatrix.at<float>(0, 0) = 501.0f;
    EXPECT_NE(other, read);
    // A calibration that lacks a matrix differs from one that has it.
    EXPECT_NE(aruco::CameraParameters(), read);
    EXPECT_NE(aruco::CameraParameters(read.cameraMatrix, cv::Mat(), read.size), read);

    saved.saveToFile(path("camera_yaml.yml"), false);
    std::ifstream yaml(path("camera_yaml.yml"));
    std::getline(yaml, head);
    EXPECT_EQ(head, "%YAML:1.0");
}

TEST_F(CameraParametersFile, AFileWithoutDistortionOrSizeIsRefusedAndChangesNothing) {
    {
        cv::FileStorage file(path("partial.yml"), cv::FileStorage::WRITE);
        // Holds a size and a matrix but no distortion.
        file << "image_width" << 640 << "image_height" << 480 << "camera_matrix" << cv::Mat::eye(3, 3, CV_64F);
    }
    aruco::CameraParameters parameters(cv::Mat::eye(3, 3, CV_32F), cv::Mat::zeros(5, 1, CV_32F), cv::Size(320, 240));
    // A failed read, of a partial or a missing file, throws and keeps the earlier size and
    // distortion.
    EXPECT_THROW(parameters.readFromXMLFile(path("partial.yml")), cv::Exception);
    EXPECT_THROW(parameters.readFromXMLFile(path("missing.yml")), cv::Exception);
    EXPECT_EQ(parameters.size, cv::Size(320, 240));
    EXPECT_EQ(parameters.distortion.total(), 5u);
    // Saving parameters without a calibration throws and creates no file.
    EXPECT_THROW(aruco::CameraParameters().saveToFile(path("none.yml")), cv::Exception);
    EXPECT_FALSE(std::filesystem::exists(path("none.yml")));
}

} // namespace
