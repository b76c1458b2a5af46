#pragma once

// The calibration of a camera for one picture size: the camera matrix and the lens distortion coefficients, read
// from and written to OpenCV's file storage under the keys "image_width", "image_height", "camera_matrix" and
// "distortion_coefficients".

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <string>

namespace aruco {

class CameraParameters {
public:
    /// 3 x 3, 32-bit floats (fx 0 cx; 0 fy cy; 0 0 1); empty when not calibrated.
    cv::Mat cameraMatrix;
    /// 4 or 5 coefficients in one column, 32-bit floats (k1 k2 p1 p2 [k3]); empty when not calibrated.
    cv::Mat distortion;
    /// The picture size the calibration belongs to; (-1, -1) when not calibrated.
    cv::Size size{-1, -1};

    /// Not calibrated.
    CameraParameters() = default;
    /// The calibration given; both matrices are converted to 32-bit floats and copied.
    CameraParameters(const cv::Mat& cameraMatrix, const cv::Mat& distortion, cv::Size size);

    /// True with a 3 x 3 camera matrix, 4 or 5 distortion coefficients and a positive size.
    bool isValid() const;

    /// Reads a calibration file. Throws cv::Exception when the file cannot be read or lacks a positive size, a
    /// 3 x 3 camera matrix or 4 or 5 distortion coefficients; this object is then unchanged.
    void readFromXMLFile(const std::string& path);
    /// Writes the calibration to the file, in XML when `inXml` is set (whatever the file's suffix), else in the
    /// form the suffix names. Throws cv::Exception when the calibration is not valid or the file cannot be written.
    void saveToFile(const std::string& path, bool inXml = true) const;

    /// The same size and matrices of the same shape and values.
    bool operator==(const CameraParameters& other) const;
    bool operator!=(const CameraParameters& other) const { return !(*this == other); }
};

} // namespace aruco
