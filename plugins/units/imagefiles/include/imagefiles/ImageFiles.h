#pragma once

// Images between the system's image type and Qt's, and what the image writer and reader know of Qt's image files.
// (The conversions stand in for the two of orvek_qt, which the image units would call there.)

#include <orvek/core/image/Image.h>

#include <QImage>
#include <QString>
#include <QStringList>

namespace imagefiles {

/// The Qt image of an image: three channels (blue, green, red) as 24-bit RGB, four as 32-bit ARGB, one as 8-bit
/// grey; the pixels are copied. The empty image, or one of another channel count, gives the null image.
QImage toQImage(const orvek::core::image::Image& image);

/// The image of a Qt image: pictures of a grey format (or of a grey colour table) with one channel, pictures with
/// an alpha channel with four, all others with three. The null image gives the empty image.
orvek::core::image::Image fromQImage(const QImage& image);

/// The names of the formats Qt can write, in Qt's order ("bmp", "jpg", "png", ...).
QStringList writableFormats();

/// The first of the user's picture folders; empty when there is none.
QString pictureFolder();

} // namespace imagefiles
