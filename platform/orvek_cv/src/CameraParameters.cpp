/*
 * Implements the camera calibration. The constructor stores both matrices as 32-bit floats, with
 * the distortion reshaped to a single column. Reading builds a candidate through that constructor
 * and replaces this object only when the candidate is valid. Saving writes to a temporary file
 * beside the target and renames it into place.
 */
#include <aruco/CameraParameters.h>

#include <opencv2/core.hpp>
#include <opencv2/core/persistence.hpp>

#include <filesystem>
#include <system_error>

namespace aruco {

namespace {

// Converts to 32-bit floats; an empty matrix stays empty, since it is not converted.
cv::Mat asFloats(const cv::Mat& values)
{
    cv::Mat floats;
    if (!values.empty()) {
        values.convertTo(floats, CV_32F);
    }
    return floats;
}

// Puts the coefficients in one column: a 1 x 5 row becomes 5 x 1.
cv::Mat asColumn(const cv::Mat& values)
{
    return asFloats(values).reshape(1, static_cast<int>(values.total()));
}

} // namespace

CameraParameters::CameraParameters(const cv::Mat& cameraMatrix, const cv::Mat& distortion, cv::Size size)
    : cameraMatrix(asFloats(cameraMatrix)), distortion(distortion.empty() ? cv::Mat() : asColumn(distortion)),
      size(size)
{
}

bool CameraParameters::isValid() const
{
    return cameraMatrix.rows == 3 && cameraMatrix.cols == 3 && (distortion.total() == 4 || distortion.total() == 5)
        && size.width > 0 && size.height > 0;
}

namespace {

// Two empty matrices count as equal; one empty and one not are unequal.
bool sameMatrix(const cv::Mat& a, const cv::Mat& b)
{
    if (a.empty() || b.empty()) {
        return a.empty() && b.empty();
    }
    // Size and type are checked before the norm, which needs both to match; a largest absolute
    // difference of 0 means every element is equal.
    return a.size == b.size && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

} // namespace

bool CameraParameters::operator==(const CameraParameters& other) const
{
    return size == other.size && sameMatrix(cameraMatrix, other.cameraMatrix) && sameMatrix(distortion, other.distortion);
}

void CameraParameters::readFromXMLFile(const std::string& path)
{
    // OpenCV logs a failed open as an error of its own; a missing file is this function's error only.
    std::error_code error;
    // A missing file is rejected before cv::FileStorage tries to open it.
    if (!std::filesystem::is_regular_file(path, error)) {
        CV_Error(cv::Error::StsBadArg, "Cannot read the camera parameters in " + path);
    }
    cv::FileStorage file(path, cv::FileStorage::READ);
    if (!file.isOpened()) {
        CV_Error(cv::Error::StsBadArg, "Cannot read the camera parameters in " + path);
    }
    // Absent keys leave -1 and empty matrices, which the validity check rejects.
    int width = -1;
    int height = -1;
    cv::Mat matrix;
    cv::Mat coefficients;
    file["image_width"] >> width;
    file["image_height"] >> height;
    file["camera_matrix"] >> matrix;
    file["distortion_coefficients"] >> coefficients;
    // Built through the constructor, so the values read are normalised like any others before they
    // are checked.
    const CameraParameters read(matrix, coefficients, cv::Size(width, height));
    if (!read.isValid()) {
        CV_Error(cv::Error::StsBadArg, "The file " + path
                                           + " lacks a valid image size, camera matrix or distortion coefficients");
    }
    *this = read;
}

void CameraParameters::saveToFile(const std::string& path, bool inXml) const
{
    if (!isValid()) {
        CV_Error(cv::Error::StsBadArg, "Camera parameters that are not valid cannot be saved");
    }
    // Written beside the file under a name of its own (with the same suffix, which chooses the form) and renamed
    // into place, so that a failed save leaves an earlier file whole.
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // For "cal.yml", the temporary is "cal.yml.part.yml", which keeps the suffix that picks the
    // format.
    temporary += ".part" + target.extension().string();
    {
        cv::FileStorage file(temporary.string(),
                             cv::FileStorage::WRITE | (inXml ? cv::FileStorage::FORMAT_XML : 0));
        if (!file.isOpened()) {
            CV_Error(cv::Error::StsError, "Cannot write the camera parameters to " + path);
        }
        file << "image_width" << size.width;
        file << "image_height" << size.height;
        file << "camera_matrix" << cameraMatrix;
        file << "distortion_coefficients" << distortion;
        // Release flushes and closes the file before the rename.
        file.release();
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        // The temporary is removed on a failed rename, which leaves any earlier target as it was.
        std::filesystem::remove(temporary, error);
        CV_Error(cv::Error::StsError, "Cannot write the camera parameters to " + path);
    }
}

} // namespace aruco
