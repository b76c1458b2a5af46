/*
 * Converts images between the system's image type and QImage by choosing a Qt format whose bytes
 * match the image's channel layout and copying row by row, and reports Qt's writable formats and
 * the user's picture folder. Each copy takes its row length from the system image's step, since
 * Qt's scan lines may carry padding at their ends.
 */
#include <imagefiles/ImageFiles.h>

#include <QByteArray>
#include <QImageWriter>
#include <QList>
#include <QStandardPaths>

#include <cstring>

namespace imagefiles {

using orvek::core::image::Image;

namespace {

/// Whether the picture's colour table holds only greys (false without a table).
bool greyTable(const QImage& image) {
    const QVector<QRgb> table = image.colorTable();
    for (QRgb colour : table)
        if (!qIsGray(colour))
            return false;
    // Tested after the loop, so an empty table counts as not grey.
    return !table.isEmpty();
}

} // namespace

QImage toQImage(const Image& image) {
    QImage::Format format = QImage::Format_Invalid;
    switch (image.channels()) {
    case 1:
        format = QImage::Format_Grayscale8;
        break;
    case 3:
        // BGR888 keeps the blue, green, red byte order, so three-channel rows copy unchanged.
        format = QImage::Format_BGR888;
        break;
    case 4:
        format = QImage::Format_ARGB32;  // blue, green, red, alpha in memory on little-endian machines
        break;
    default:
        return QImage();
    }
    // Checked after the switch: an empty image of 1, 3 or 4 channels also gives the null image.
    if (image.isEmpty())
        return QImage();
    QImage converted(image.width(), image.height(), format);
    const std::size_t row = static_cast<std::size_t>(image.step());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(converted.scanLine(y), image.data().data() + row * static_cast<std::size_t>(y), row);
    return converted;
}

Image fromQImage(const QImage& image) {
    if (image.isNull())
        return Image();
    QImage source;
    int channels = 3;
    const QImage::Format format = image.format();
    const bool grey = format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16 ||
                      ((format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
                        format == QImage::Format_MonoLSB) &&
                       greyTable(image));
    // Alpha outranks grey: a grey picture with alpha becomes four channels in ARGB32, and every
    // other picture, grey-looking RGB32 included, three.
    if (grey && !image.hasAlphaChannel()) {
        source = image.convertToFormat(QImage::Format_Grayscale8);
        channels = 1;
    } else if (image.hasAlphaChannel()) {
        source = image.convertToFormat(QImage::Format_ARGB32);
        channels = 4;
    } else {
        source = image.convertToFormat(QImage::Format_BGR888);
    }
    Image converted(source.width(), source.height(), channels);
    const std::size_t row = static_cast<std::size_t>(converted.step());
    auto& pixels = converted.mutableData();
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y), source.constScanLine(y), row);
    return converted;
}

QStringList writableFormats() {
    QStringList names;
    // Qt names the formats as byte arrays; each is read as Latin-1.
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        names.append(QString::fromLatin1(format));
    return names;
}

QString pictureFolder() {
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    return folders.isEmpty() ? QString() : folders.first();
}

} // namespace imagefiles
