/*
 * Gives the marker record its checks and drawing. A marker is valid with a non-negative id and
 * exactly four corners, and its centre is the mean of its corners. draw outlines the
 * quadrilateral, boxes the first corner and can print the id centred on the marker; it does
 * nothing when the corners are not four or the picture is empty.
 */
#include <aruco/Marker.h>

#include <opencv2/imgproc.hpp>

#include <string>

namespace aruco {

bool Marker::isValid() const
{
    return id >= 0 && corners.size() == 4;
}

cv::Point2f Marker::getCenter() const
{
    cv::Point2f sum(0.0f, 0.0f);
    // With no corners the origin is returned, so the division by the corner count never sees zero.
    if (corners.empty()) {
        return sum;
    }
    for (const cv::Point2f& corner : corners) {
        sum += corner;
    }
    return sum / static_cast<float>(corners.size());
}

void Marker::draw(cv::Mat& picture, cv::Scalar color, int lineWidth, bool writeId) const
{
    if (corners.size() != 4 || picture.empty()) {
        return;
    }
    // Corner i is joined to corner (i + 1) % 4, so the fourth edge closes back to corner 0.
    for (std::size_t i = 0; i < 4; ++i) {
        cv::line(picture, corners[i], corners[(i + 1) % 4], color, lineWidth, cv::LINE_8);
    }
    // Half the side of the small square drawn around corners[0]. For lineWidth 1 it is 3, giving a
    // 6 by 6 box that shows which corner comes first.
    const cv::Point2f mark(2.0f + static_cast<float>(lineWidth), 2.0f + static_cast<float>(lineWidth));
    cv::rectangle(picture, corners[0] - mark, corners[0] + mark, color, lineWidth, cv::LINE_8);
    if (writeId) {
        const std::string text = "id=" + std::to_string(id);
        int baseline = 0;
        const cv::Size extent = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, 0.5, lineWidth, &baseline);
        const cv::Point2f center = getCenter();
        // putText anchors text at its bottom-left point. Moving left by half the text width and
        // down by half its height centres the label on the marker.
        const cv::Point origin(cvRound(center.x) - extent.width / 2, cvRound(center.y) + extent.height / 2);
        cv::putText(picture, text, origin, cv::FONT_HERSHEY_SIMPLEX, 0.5, color, lineWidth, cv::LINE_AA);
    }
}

bool Marker::operator==(const Marker& other) const
{
    return id == other.id && size == other.size && corners == other.corners && rvec == other.rvec
        && tvec == other.tvec;
}

} // namespace aruco
