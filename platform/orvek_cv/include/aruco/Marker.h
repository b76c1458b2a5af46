#pragma once

// The record of one detected fiducial marker, as detection stages attach them to an image: its custom data
// entry "aruco_markers" holds a std::vector<aruco::Marker>.

#include <opencv2/core/mat.hpp>
#include <opencv2/core/matx.hpp>
#include <opencv2/core/types.hpp>

#include <vector>

namespace aruco {

class Marker {
public:
    /// The four corners in the picture, in pixels, in the marker's own order (its top left corner first, then
    /// clockwise as the marker is printed).
    std::vector<cv::Point2f> corners;
    /// The marker's number in its dictionary; -1 when none.
    int id = -1;
    /// The length of a side, in the units of the translation; -1 when unknown.
    float size = -1.0f;
    /// The marker's rotation relative to the camera as a rotation vector (axis times angle in radians).
    cv::Vec3f rvec{0.0f, 0.0f, 0.0f};
    /// The position of the marker's centre in the camera's frame (x right, y down, z along the view).
    cv::Vec3f tvec{0.0f, 0.0f, 0.0f};

    /// True with an id of 0 or more and four corners.
    bool isValid() const;
    /// The mean of the corners; (0, 0) without corners.
    cv::Point2f getCenter() const;

    /// Draws the marker's outline into the picture in the colour, with the line width; its first corner gets a
    /// small square, and with `writeId` the text "id=" and the number is written at its centre. Nothing is drawn
    /// for a marker without four corners. The picture is an 8-bit picture of 1, 3 or 4 channels.
    void draw(cv::Mat& picture, cv::Scalar color, int lineWidth = 1, bool writeId = true) const;

    bool operator==(const Marker& other) const;
    bool operator!=(const Marker& other) const { return !(*this == other); }
};

} // namespace aruco
