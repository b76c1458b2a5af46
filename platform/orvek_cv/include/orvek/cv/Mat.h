#pragma once

// The bridge between orvek_core's images and OpenCV's matrices. Only the vision plug-ins include it: it brings
// OpenCV's core headers along.

#include <orvek/core/image/Image.h>

#include <opencv2/core/mat.hpp>

namespace orvek::cv {

/// A matrix over the image's own pixels, without a copy: 8-bit, one element per channel, the image's rows and
/// columns, its step as the row stride. It is meant for reading: writing through it would change every copy that
/// shares the pixels. It stays valid while the image lives and does not change its pixels. The empty image gives
/// the empty matrix.
::cv::Mat toMat(const core::image::Image& image);

/// A matrix over the image's pixels for writing: the pixels are first detached from every copy of the image, so
/// what is drawn reaches this image only. Valid as for toMat.
::cv::Mat mutableMat(core::image::Image& image);

/// An image holding a copy of the matrix's pixels (8-bit depth, 1 to 4 channels; rows may have gaps). The empty
/// matrix gives the empty image. Throws core::Exception for any other depth or channel count.
core::image::Image fromMat(const ::cv::Mat& mat);

} // namespace orvek::cv
