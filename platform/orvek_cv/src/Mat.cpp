/*
 * Bridges images and OpenCV matrices. toMat and mutableMat wrap the image's own pixel buffer,
 * without copying, in a matrix with the image's height, width, channel count and row step. fromMat
 * copies an 8-bit matrix of 1 to 4 channels into a new image. A wrapping matrix is only usable
 * while the image's buffer lives. mutableMat takes the buffer through mutableData, and the tests
 * show that a copy of the image then keeps its old pixels.
 */
#include <orvek/cv/Mat.h>

#include <orvek/core/Exception.h>

#include <cstring>
#include <string>

namespace orvek::cv {

namespace {

::cv::Mat view(const core::image::Image& image, const std::uint8_t* pixels)
{
    // An empty image gives an empty matrix, so callers can test the result with empty().
    if (image.isEmpty()) {
        return ::cv::Mat();
    }
    // OpenCV's matrices take a non-const pointer; toMat documents that its matrix is for reading only.
    return ::cv::Mat(image.height(), image.width(), CV_8UC(image.channels()), const_cast<std::uint8_t*>(pixels),
                     static_cast<std::size_t>(image.step()));
}

} // namespace

::cv::Mat toMat(const core::image::Image& image)
{
    return view(image, image.data().data());
}

::cv::Mat mutableMat(core::image::Image& image)
{
    if (image.isEmpty()) {
        return ::cv::Mat();
    }
    // Empty images are answered before mutableData is called, so no writable buffer is requested
    // for them.
    return view(image, image.mutableData().data());
}

core::image::Image fromMat(const ::cv::Mat& mat)
{
    if (mat.empty()) {
        return core::image::Image();
    }
    // Only 8-bit depth, 1 to 4 channels and two dimensions are taken. For example CV_16UC1 or
    // CV_8UC(5) throws.
    if (mat.depth() != CV_8U || mat.channels() < 1 || mat.channels() > 4 || mat.dims != 2) {
        throw core::Exception("Only pictures of 8 bits per channel and 1 to 4 channels can be taken over (type "
                              + std::to_string(mat.type()) + ").");
    }
    core::image::Image image(mat.cols, mat.rows, mat.channels());
    std::uint8_t* target = image.mutableData().data();
    const std::size_t rowBytes = static_cast<std::size_t>(image.step());
    // A continuous matrix has no gaps between rows, so one copy of rows times rowBytes covers it.
    // A part of a larger matrix has gaps and is copied row by row through ptr(row).
    if (mat.isContinuous()) {
        std::memcpy(target, mat.data, rowBytes * static_cast<std::size_t>(mat.rows));
    } else {
        for (int row = 0; row < mat.rows; ++row) {
            std::memcpy(target + rowBytes * static_cast<std::size_t>(row), mat.ptr(row), rowBytes);
        }
    }
    return image;
}

} // namespace orvek::cv
