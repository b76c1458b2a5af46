// The colour format of a picture: taken from its custom data where that fits its channels, else from the channel
// count; the channel names editors show; the conversion of a pixel to the colour a view shows.

#include <orvek/core/image/Format.h>
#include <orvek/core/image/Image.h>

#include <gtest/gtest.h>

namespace {

using orvek::core::Color;
using orvek::core::image::Image;
namespace image = orvek::core::image;

// getFormat falls back to the channel count: 1 is Grey, 3 is BGR and 4 is BGRA, while 2 or an
// empty image is Unknown. A stored format is used only when its channel count fits, and setting
// Unknown drops back to that default.
TEST(ImageFormat, ThePictureNamesItsFormatWhereTheChannelsFitElseTheChannelCountDoes) {
    EXPECT_EQ(image::getFormat(Image()), image::Format_Unknown);
    EXPECT_EQ(image::getFormat(Image(2, 2, 1)), image::Format_Grey);
    EXPECT_EQ(image::getFormat(Image(2, 2, 4)), image::Format_BGRA);
    EXPECT_EQ(image::getFormat(Image(2, 2, 2)), image::Format_Unknown);

    Image picture(2, 2, 3);
    EXPECT_EQ(image::getFormat(picture), image::Format_BGR);
    image::setFormat(picture, image::Format_HSV);
    EXPECT_EQ(image::getFormat(picture), image::Format_HSV);
    // The copy is taken while HSV is set, so changing the original afterwards must not reach it.
    const Image copy = picture;
    image::setFormat(picture, image::Format_Unknown);
    EXPECT_EQ(image::getFormat(picture), image::Format_BGR);
    EXPECT_EQ(image::getFormat(copy), image::Format_HSV) << "copies keep their own custom data";

    Image grey(2, 2, 1);
    image::setFormat(grey, image::Format_HSV);
    EXPECT_EQ(image::getFormat(grey), image::Format_Grey) << "a format of other channels is not taken";
}

TEST(ImageFormat, ChannelsHaveNamesAUserReads) {
    EXPECT_EQ(image::channelCount(image::Format_BGR), 3);
    // An unknown format has no channels, and a channel index out of range for the format, or any
    // index for an unknown format, gives an empty name.
    EXPECT_EQ(image::channelCount(99), 0);
    EXPECT_EQ(image::friendlyChannelName(image::Format_BGR, 0), "Blue");
    EXPECT_EQ(image::friendlyChannelName(image::Format_HSV, 2), "Value");
    EXPECT_EQ(image::friendlyChannelName(image::Format_BGRA, 3), "Alpha");
    EXPECT_EQ(image::friendlyChannelName(image::Format_Grey, 1), "");
    EXPECT_EQ(image::friendlyChannelName(-1, 0), "");
    EXPECT_EQ(image::friendlyFormatName(image::Format_YCbCr), "YCbCr");
}

TEST(ImageFormat, PixelsBecomeTheColoursAViewShows) {
    // Hue runs in half degrees: 60 is green at 120 and 120 is blue at 240, with a V of 128 scaling
    // that channel to 128. In HLS a lightness of 128 lies just above the middle, so full
    // saturation gives 255 and 1 for the other channels.
    const struct {
        image::Format format;
        std::uint8_t pixel[3];
        Color expected;
    } cases[] = {
        {image::Format_BGR, {10, 20, 30}, Color{30, 20, 10, 255}},
        {image::Format_RGB, {10, 20, 30}, Color{10, 20, 30, 255}},
        {image::Format_Grey, {77, 0, 0}, Color{77, 77, 77, 255}},
        {image::Format_HSV, {0, 255, 255}, Color{255, 0, 0, 255}},
        {image::Format_HSV, {60, 255, 255}, Color{0, 255, 0, 255}},
        {image::Format_HSV, {120, 255, 128}, Color{0, 0, 128, 255}},
        {image::Format_HLS, {0, 128, 255}, Color{255, 1, 1, 255}},
        {image::Format_YCbCr, {128, 128, 128}, Color{128, 128, 128, 255}},
        {image::Format_Unknown, {1, 2, 3}, Color{0, 0, 0, 255}},
    };
    // With both chroma channels at their middle of 128, YCbCr shows the grey of its luma; an
    // unknown format gives opaque black.
    for (const auto& c : cases)
        EXPECT_EQ(image::toRgb(c.format, c.pixel), c.expected) << image::friendlyFormatName(c.format);
}

} // namespace
