/*
 * Turns the markers a detection stage attached to an image into the pose of the one whose id is
 * asked for. step returns early while the image and id values carry the stamps of the last step.
 * Otherwise it finds the marker through markersOf, converts it with poseOf and writes all seven
 * outputs, with found false and a zero pose when nothing matched. While isGuiVisible holds,
 * visualize publishes the image, drawn on when the marker is shown.
 */
#include "MarkerPosition.h"

#include <orvek/core/Angle.h>
#include <orvek/core/image/Image.h>
#include <orvek/cv/Mat.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace imageprocessing {

using orvek::core::Variant;
using orvek::core::image::Image;

namespace {

// The constants of the angle computation, in single precision.
constexpr float pi = 3.1415927f;
constexpr float halfPi = 1.5707964f;
constexpr float twoPi = 6.2831855f;

/// Brings an angle into the range from 0 (included) to 2 pi (excluded).
float toFullTurn(float angle)
{
    // Infinities would keep the loops below running forever, so they and NaN come back unchanged.
    if (!std::isfinite(angle)) {
        return angle;
    }
    // One whole turn at a time: -1.0 becomes about 5.283, and 7.0 about 0.717.
    while (angle < 0.0f) {
        angle += twoPi;
    }
    while (angle >= twoPi) {
        angle -= twoPi;
    }
    return angle;
}

float degrees(float angle)
{
    return orvek::core::mapToMinusPItoPI(angle) * 180.0f / pi;
}

// Gives a shared empty list when the image has no "aruco_markers" entry or get yields null for it.
const std::vector<aruco::Marker>& markersOf(const Image& image)
{
    static const std::vector<aruco::Marker> none;
    const auto& data = image.customDataConst();
    const auto entry = data.find("aruco_markers");
    if (entry == data.end()) {
        return none;
    }
    const auto* markers = entry->second.get<std::vector<aruco::Marker>>();
    return markers ? *markers : none;
}

} // namespace

MarkerPose poseOf(const aruco::Marker& marker)
{
    MarkerPose pose;
    const cv::Vec3f& t = marker.tvec;
    // For example, tvec (60, -40, 550) gives posx 6, posy 4 and posz -55.
    pose.posx = t[0] / 10.0f;
    pose.posy = t[1] / -10.0f;
    pose.posz = t[2] / -10.0f;

    const cv::Vec3f& r = marker.rvec;
    // A zero rotation vector keeps all three angles at 0.
    if (r[0] == 0.0f && r[1] == 0.0f && r[2] == 0.0f) {
        return pose;
    }
    cv::Matx33f rotation;
    cv::Rodrigues(r, rotation);
    const auto R = [&rotation](int row, int column) { return rotation(row, column); };
    float psi;
    float theta;
    float phi;
    // When |R(2,0)| is exactly 1, cos(theta) would be 0 in the divisions below, so the else branch
    // fixes phi at 0 and takes psi from the first row.
    if (std::fabs(R(2, 0)) != 1.0f) {
        // asin lies in [-pi/2, pi/2], so theta lies between pi/2 and 3 pi/2 and c is below 0,
        // which flips the signs of both atan2 arguments.
        theta = pi - std::asin(R(2, 0));
        const float c = std::cos(theta);
        psi = std::atan2(R(2, 1) / c, R(2, 2) / c);
        phi = std::atan2(R(1, 0) / c, R(0, 0) / c);
    } else {
        phi = 0.0f;
        if (R(2, 0) == -1.0f) {
            theta = halfPi;
            psi = std::atan2(R(0, 1), R(0, 2)) + halfPi;
        } else {
            theta = -halfPi;
            psi = std::atan2(-R(0, 0), -R(0, 2)) + halfPi;
        }
    }
    pose.rotx = degrees(toFullTurn(psi));
    pose.roty = degrees(toFullTurn(pi - theta));
    pose.rotz = degrees(toFullTurn(pi - phi));
    return pose;
}

MarkerPosition::MarkerPosition(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange),
      lastImageStamp(orvek::core::variant::Id::next()),
      lastIdStamp(orvek::core::variant::Id::next())
{
}

MarkerPosition::~MarkerPosition() = default;

void MarkerPosition::step()
{
    const Variant imageValue = readInput("image");
    const Variant idValue = readInput("id");
    // Equal stamps on both values mean nothing changed since the last computed step, so no output
    // is written at all.
    if (imageValue.getId() == lastImageStamp && idValue.getId() == lastIdStamp) {
        return;
    }
    lastImageStamp = imageValue.getId();
    lastIdStamp = idValue.getId();
    const Image* image = imageValue.get<Image>();
    const int id = idValue.toInt();

    bool found = false;
    MarkerPose pose;
    // With no usable image or a negative id, nothing is searched or published, and the outputs are
    // false and 0.
    if (image && !image->isEmpty() && id >= 0) {
        const aruco::Marker* wanted = nullptr;
        for (const aruco::Marker& marker : markersOf(*image)) {
            if (marker.id == id) {
                wanted = &marker;
                break;
            }
        }
        if (wanted) {
            found = true;
            pose = poseOf(*wanted);
        }
        if (isGuiVisible()) {
            visualize(*image, wanted && readInput("visualizeposition").toBool() ? wanted : nullptr);
        }
    }

    writeOutput("found", Variant(found));
    writeOutput("posx", Variant(pose.posx));
    writeOutput("posy", Variant(pose.posy));
    writeOutput("posz", Variant(pose.posz));
    writeOutput("rotx", Variant(pose.rotx));
    writeOutput("roty", Variant(pose.roty));
    writeOutput("rotz", Variant(pose.rotz));
}

void MarkerPosition::visualize(const Image& image, const aruco::Marker* marker)
{
    Image picture = image;
    // Drawing needs colour pixels: a grey picture is shown in colour, other layouts are shown undrawn.
    if (marker && picture.channels() == 1) {
        cv::Mat colour;
        cv::cvtColor(orvek::cv::toMat(picture), colour, cv::COLOR_GRAY2BGR);
        Image converted = orvek::cv::fromMat(colour);
        // cvtColor yields a new image, so the custom data and the ROI are copied over by hand.
        converted.customData() = picture.customDataConst();
        if (picture.hasRoi()) {
            converted.setRoi(picture.roi());
        }
        picture = std::move(converted);
    }
    if (marker && (picture.channels() == 3 || picture.channels() == 4)) {
        cv::Mat pixels = orvek::cv::mutableMat(picture);
        marker->draw(pixels, cv::Scalar(0, 0, 255, 0), 1, true);
    }
    writeStateVariable("imagevisualization", Variant(picture));
}

} // namespace imageprocessing
