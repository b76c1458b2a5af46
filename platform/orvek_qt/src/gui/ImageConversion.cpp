/*
 * Converts between the core image type and QImage, both as 8-bit three-channel pixels. toQImage
 * walks each source row using the picture's step and writes RGB888 with the first and third bytes
 * swapped, or with colours from image::toRgb. fromQImage converts any QImage to RGB888 and writes
 * the bytes into a new three-channel picture in reverse order.
 */
#include <orvek/qt/gui/ImageConversion.h>

#include <orvek/core/image/Format.h>

#include <cstring>

namespace orvek {
namespace qt {
namespace gui {

namespace image = orvek::core::image;

QImage toQImage(const image::Image& picture, bool colorConversion) {
    if (picture.isEmpty())
        return QImage();
    const int width = picture.width();
    const int height = picture.height();
    const int channels = picture.channels();
    const image::Format format = image::getFormat(picture);
    // The result is always RGB888, whatever the source's channel count.
    QImage result(width, height, QImage::Format_RGB888);
    const std::uint8_t* source = picture.data().data();
    for (int row = 0; row < height; ++row) {
        uchar* target = result.scanLine(row);
        // step is the source row stride in bytes, so any padding after a row is skipped.
        const std::uint8_t* pixel = source + static_cast<std::size_t>(row) * picture.step();
        for (int column = 0; column < width; ++column, pixel += channels, target += 3) {
            // One- or two-channel pixels become gray from their first byte.
            if (channels < 3) {
                target[0] = target[1] = target[2] = pixel[0];
            } else if (!colorConversion || format == image::Format_BGR || format == image::Format_BGRA) {
                target[0] = pixel[2];
                target[1] = pixel[1];
                target[2] = pixel[0];
            } else {
                const orvek::core::Color color = image::toRgb(format, pixel);
                target[0] = color.r;
                target[1] = color.g;
                target[2] = color.b;
            }
        }
    }
    return result;
}

image::Image fromQImage(const QImage& image) {
    if (image.isNull())
        return image::Image();
    // Conversion drops any alpha and handles every input format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    image::Image picture(rgb.width(), rgb.height(), 3);
    std::uint8_t* target = picture.mutableData().data();
    for (int row = 0; row < rgb.height(); ++row) {
        const uchar* pixel = rgb.constScanLine(row);
        for (int column = 0; column < rgb.width(); ++column, pixel += 3, target += 3) {
            // Stored as B, G, R, which toQImage reverses back when colour conversion is off.
            target[0] = pixel[2];
            target[1] = pixel[1];
            target[2] = pixel[0];
        }
    }
    return picture;
}

} // namespace gui
} // namespace qt
} // namespace orvek
