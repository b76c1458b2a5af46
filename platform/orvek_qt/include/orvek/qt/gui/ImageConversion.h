#pragma once

// Pictures of orvek_core as Qt images and back.

#include <orvek/core/image/Image.h>

#include <QImage>

namespace orvek {
namespace qt {
namespace gui {

/// The picture as a Qt image to show (QImage::Format_RGB888, a copy of the pixels). With colour conversion, the
/// picture's format (orvek/core/image/Format.h) gives the colour of each pixel, so pictures in other colour spaces
/// show their true colours; without it, the first three channels are shown as blue, green and red as they are (a
/// picture converted into another colour space shows its channels), and one channel as grey. The empty picture
/// gives the null image.
QImage toQImage(const orvek::core::image::Image& picture, bool colorConversion = true);

/// A picture of three channels (blue, green, red) with the Qt image's colours; the opacity is dropped. The null
/// image gives the empty picture.
orvek::core::image::Image fromQImage(const QImage& image);

} // namespace gui
} // namespace qt
} // namespace orvek
