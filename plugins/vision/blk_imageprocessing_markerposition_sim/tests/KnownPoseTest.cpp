// Markers at known poses in front of a known camera: each picture is drawn with OpenCV's marker module (the
// marker's picture set into the scene by the projection of its pose), the markers are detected and their
// poses estimated as a detection stage does, and the unit must report the poses it was drawn with.
//
// A marker turned by R = Rz(c) * Ry(b) * Rx(180 deg + a) (it faces the camera when a = b = c = 0) at the
// translation t in millimetres reads as rotx = a, roty = -b, rotz = -c degrees and position (t0, -t1, -t2) / 10,
// in centimetres. Tolerance: 0.5 cm for positions and 2 degrees for angles, the accuracy of a pose estimated
// from the four corners of a marker some 150 pixels wide.

#include "MarkerUnit.h"

#include <orvek/cv/Mat.h>

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using markertest::Image;
using markertest::MarkerUnitTest;
using markertest::Variant;

constexpr double degree = CV_PI / 180.0;
constexpr float sideMm = 100.0f;
const cv::Size pictureSize(800, 600);
const cv::Matx33d cameraMatrix(760, 0, 400, 0, 760, 300, 0, 0, 1);

struct Pose {
    int id;
    double a, b, c;  // degrees
    cv::Vec3d t;     // millimetres
};

cv::Matx33d rotationOf(const Pose& pose) {
    const double a = CV_PI + pose.a * degree, b = pose.b * degree, c = pose.c * degree;
    const cv::Matx33d rx(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
    const cv::Matx33d ry(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
    const cv::Matx33d rz(std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1);
    return rz * ry * rx;
}

/// The marker's corners in its own frame: centred, x to the right, y up, in the order of a detection.
std::vector<cv::Point3f> squareCorners() {
    const float half = sideMm / 2;
    return {{-half, half, 0}, {half, half, 0}, {half, -half, 0}, {-half, -half, 0}};
}

const cv::Ptr<cv::aruco::Dictionary>& dictionary() {
    static const auto markers = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_4X4_50);
    return markers;
}

/// Sets the marker's picture (with a white margin) into the scene where the camera sees it at its pose.
void drawInto(cv::Mat& scene, const Pose& pose) {
    constexpr int side = 240;
    constexpr int margin = 60;
    cv::Mat marker;
    dictionary()->drawMarker(pose.id, side, marker, 1);
    cv::Mat padded(side + 2 * margin, side + 2 * margin, CV_8UC1, cv::Scalar(255));
    marker.copyTo(padded(cv::Rect(margin, margin, side, side)));
    cv::cvtColor(padded, padded, cv::COLOR_GRAY2BGR);

    const std::vector<cv::Point3f> corners = squareCorners();
    cv::Vec3d rvec;
    cv::Rodrigues(rotationOf(pose), rvec);
    std::vector<cv::Point2f> projected;
    cv::projectPoints(corners, rvec, pose.t, cameraMatrix, cv::noArray(), projected);
    const std::vector<cv::Point2f> source = {
        {margin, margin}, {margin + side, margin}, {margin + side, margin + side}, {margin, margin + side}};
    const cv::Mat homography = cv::getPerspectiveTransform(source, projected);

    cv::Mat warped;
    cv::Mat mask;
    cv::warpPerspective(padded, warped, homography, scene.size(), cv::INTER_LINEAR);
    cv::warpPerspective(cv::Mat(padded.size(), CV_8UC1, cv::Scalar(255)), mask, homography, scene.size(),
                        cv::INTER_NEAREST);
    warped.copyTo(scene, mask);
}

/// What a detection stage attaches: the markers found in the picture with their estimated poses.
std::vector<aruco::Marker> detect(const cv::Mat& scene) {
    std::vector<std::vector<cv::Point2f>> corners;
    std::vector<int> ids;
    const auto parameters = cv::aruco::DetectorParameters::create();
    parameters->cornerRefinementMethod = cv::aruco::CORNER_REFINE_SUBPIX;
    cv::aruco::detectMarkers(scene, dictionary(), corners, ids, parameters);
    // The pose of a square from its corners, in the marker's frame as the drawing places them.
    const std::vector<cv::Point3f> square = squareCorners();
    std::vector<cv::Vec3d> rvecs(ids.size());
    std::vector<cv::Vec3d> tvecs(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        cv::solvePnP(square, corners[i], cameraMatrix, cv::noArray(), rvecs[i], tvecs[i], false,
                     cv::SOLVEPNP_IPPE_SQUARE);
    std::vector<aruco::Marker> markers;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        aruco::Marker marker;
        marker.id = ids[i];
        marker.size = sideMm;
        marker.corners = corners[i];
        marker.rvec = rvecs[i];
        marker.tvec = tvecs[i];
        markers.push_back(marker);
    }
    return markers;
}

/// The difference of two angles in degrees, the short way round.
double angleDifference(double a, double b) {
    double difference = std::fmod(a - b, 360.0);
    if (difference > 180)
        difference -= 360;
    if (difference <= -180)
        difference += 360;
    return std::fabs(difference);
}

TEST_F(MarkerUnitTest, MarkersAtKnownPosesGiveThosePositionsAndAngles) {
    // Two markers per picture: the unit reports the one of its id, wherever it lies in the list.
    const std::vector<std::vector<Pose>> pictures = {
        {{3, 0, 0, 0, {0, 0, 600}}, {8, 30, 0, 0, {-220, 120, 900}}},
        {{3, 0, 25, 0, {60, -40, 550}}, {8, 0, 0, 40, {-180, 80, 700}}},
        {{3, -20, 0, -60, {150, 90, 800}}, {8, 20, -15, 120, {-140, -60, 650}}},
        {{3, 35, 20, 170, {-90, -110, 700}}, {8, -25, 30, -150, {200, 100, 750}}},
    };
    int compared = 0;
    for (const auto& poses : pictures) {
        cv::Mat scene(pictureSize, CV_8UC3, cv::Scalar(90, 110, 100));
        for (const Pose& pose : poses)
            drawInto(scene, pose);
        const Image picture = withMarkers(orvek::cv::fromMat(scene), detect(scene));
        vars.set(vars.inputs, "image", picture);
        for (const Pose& pose : poses) {
            SCOPED_TRACE("marker " + std::to_string(pose.id) + " at a=" + std::to_string(pose.a) + " b=" +
                         std::to_string(pose.b) + " c=" + std::to_string(pose.c));
            vars.set(vars.inputs, "id", pose.id);
            unit->step();
            const auto events = vars.take();
            ASSERT_EQ(written(events, "found"), Variant(true));
            EXPECT_NEAR(written(events, "posx").toFloat(), pose.t[0] / 10, 0.5);
            EXPECT_NEAR(written(events, "posy").toFloat(), -pose.t[1] / 10, 0.5);
            EXPECT_NEAR(written(events, "posz").toFloat(), -pose.t[2] / 10, 0.5);
            EXPECT_LE(angleDifference(written(events, "rotx").toFloat(), pose.a), 2.0);
            EXPECT_LE(angleDifference(written(events, "roty").toFloat(), -pose.b), 2.0);
            EXPECT_LE(angleDifference(written(events, "rotz").toFloat(), -pose.c), 2.0);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 8);
}

} // namespace
