// Drawing into images: filling, round dots of the pen's width in the pen's colour or their own, clipped at the
// image's edges, and the channel order of the colours.

#include <orvek/core/image/Painter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using orvek::core::Color;
using orvek::core::image::Image;
using orvek::core::image::Painter;

std::vector<std::uint8_t> pixel(const Image& image, int x, int y)
{
    const auto* at = image.data().data() + (static_cast<std::size_t>(y) * image.width() + x) * image.channels();
    return std::vector<std::uint8_t>(at, at + image.channels());
}

TEST(Painter, DotsAreRoundOfThePensWidthAndClippedAtTheEdges)
{
    Image image(20, 10, 3);
    Painter painter(image);
    painter.fill(Color::white);
    painter.setPen(Color::red, 5);
    painter.drawPoint(10, 5);
    painter.drawPoint(0, 0, Color::blue);

    using Bytes = std::vector<std::uint8_t>;
    const Bytes white{255, 255, 255}, red{0, 0, 255}, blue{255, 0, 0};
    EXPECT_EQ(pixel(image, 10, 5), red);
    EXPECT_EQ(pixel(image, 12, 5), red);   // 2 from the centre: inside a radius of 2.5
    EXPECT_EQ(pixel(image, 12, 6), red);   // about 2.24
    EXPECT_EQ(pixel(image, 12, 7), white); // about 2.83: a round dot has no corners
    EXPECT_EQ(pixel(image, 13, 5), white);
    EXPECT_EQ(pixel(image, 0, 0), blue);
    EXPECT_EQ(pixel(image, 2, 1), blue);
    EXPECT_EQ(pixel(image, 19, 9), white);

    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            redPixels += pixel(image, x, y) == red ? 1 : 0;
        }
    }
    EXPECT_EQ(redPixels, 21);
}

TEST(Painter, ColoursGoToTheChannelsAsTheImageHoldsThem)
{
    Image grey(2, 1, 1);
    Image bgra(2, 1, 4);
    const Image untouched = bgra;
    Painter(grey).fill(Color{255, 0, 0, 255});
    Painter painter(bgra);
    painter.setPen(Color{10, 20, 30, 40});
    painter.drawPoint(1, 0);
    EXPECT_EQ(pixel(grey, 0, 0), std::vector<std::uint8_t>{76});
    EXPECT_EQ(pixel(bgra, 1, 0), (std::vector<std::uint8_t>{30, 20, 10, 40}));
    EXPECT_EQ(pixel(bgra, 0, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(untouched, 1, 0), (std::vector<std::uint8_t>{0, 0, 0, 0})) << "a copy keeps its pixels";
}

} // namespace
