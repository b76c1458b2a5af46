// Images between the system's type and Qt's: every pixel and channel in place both ways, for grey, colour and
// colour with opacity, and the channel counts that files of each kind come back with.

#include <imagefiles/ImageFiles.h>

#include <gtest/gtest.h>

#include <QColor>

#include <cstdint>

namespace {

using imagefiles::fromQImage;
using imagefiles::toQImage;
using orvek::core::image::Image;

/// An image whose every byte differs from its neighbours, of an odd width so that Qt's rows carry padding.
Image pattern(int channels) {
    Image image(5, 3, channels);
    auto& pixels = image.mutableData();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return image;
}

TEST(ImageFilesTest, PixelsGoToQtAndBackUnchanged) {
    for (int channels : {1, 3, 4}) {
        const Image image = pattern(channels);
        const QImage converted = toQImage(image);
        ASSERT_FALSE(converted.isNull()) << channels;
        EXPECT_EQ(converted.width(), 5);
        EXPECT_EQ(converted.height(), 3);
        const Image back = fromQImage(converted);
        EXPECT_EQ(back.channels(), channels);
        EXPECT_EQ(back.data(), image.data()) << channels;
    }
    // Blue, green, red in the image's bytes are the colour Qt sees.
    Image bgr(1, 1, 3);
    bgr.mutableData() = {10, 20, 30};
    EXPECT_EQ(toQImage(bgr).pixelColor(0, 0), QColor(30, 20, 10));
}

TEST(ImageFilesTest, EmptyAndUnusableImagesGiveNothing) {
    EXPECT_TRUE(toQImage(Image()).isNull());
    EXPECT_TRUE(toQImage(Image(2, 2, 2)).isNull());
    EXPECT_TRUE(fromQImage(QImage()).isEmpty());
    QImage mono(4, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    EXPECT_EQ(fromQImage(mono).channels(), 1);
    QImage rgb(2, 2, QImage::Format_RGB32);
    rgb.fill(Qt::gray);
    EXPECT_EQ(fromQImage(rgb).channels(), 3) << "a colour picture stays one, grey as its pixels may be";
}

TEST(ImageFilesTest, QtWritesPngAndBmp) {
    const QStringList formats = imagefiles::writableFormats();
    EXPECT_TRUE(formats.contains("png"));
    EXPECT_TRUE(formats.contains("bmp"));
}

} // namespace
