// Images beside their pixels: the region of interest, the circle and line overlays and the custom data,
// and what a copy shares with the image it came from. A unit that marks or annotates its copy must leave
// the value that other units read as it was.

#include <orvek/core/Angle.h>
#include <orvek/core/image/Image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using orvek::core::Circle;
using orvek::core::Color;
using orvek::core::Line;
using orvek::core::Roi;
using orvek::core::Variant;
using orvek::core::image::Image;
namespace image = orvek::core::image;

TEST(ImageOverlays, AnImageCarriesACircleListOnlyAfterACircleWasAdded) {
    Image picture(8, 6, 3);
    bool ok = true;
    EXPECT_TRUE(image::getCircles(picture, &ok).empty());
    EXPECT_FALSE(ok);

    image::addCircle(picture, Circle{{2, 3}, 1.5f, Color::blue});
    image::addCircle(picture, Circle{{4, 1}, 2.0f, Color::red});
    const auto circles = image::getCircles(picture, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0], (Circle{{2, 3}, 1.5f, Color::blue}));
    EXPECT_EQ(circles[1].color, Color::red);

    image::clearCircles(picture);
    EXPECT_TRUE(image::getCircles(picture, &ok).empty());
    EXPECT_FALSE(ok);

    image::addLine(picture, Line{{0, 0}, {7, 5}, Color::red});
    EXPECT_EQ(image::getLines(picture, &ok).size(), 1u);
    EXPECT_TRUE(ok);
    image::clearLines(picture);
    EXPECT_TRUE(image::getLines(picture, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST(ImageOverlays, MarkingACopyLeavesTheOriginalAndItsPixelsAlone) {
    Image original(4, 4, 3);
    original.mutableData()[0] = 9;
    original.customData()["note"] = Variant(std::string("kept"));
    image::addCircle(original, Circle{{1, 1}, 1.0f, Color::blue});
    const Variant value(original);

    Image copy = *value.get<Image>();
    image::clearCircles(copy);
    image::addLine(copy, Line{{0, 1}, {3, 1}, Color::red});
    copy.customData()["note"] = Variant(std::string("changed"));
    copy.setRoi(Roi{1, 1, 2, 2});

    const Image& seen = *value.get<Image>();
    EXPECT_TRUE(seen.hasCircles());
    EXPECT_FALSE(seen.hasLines());
    EXPECT_FALSE(seen.hasRoi());
    EXPECT_EQ(seen.customDataConst().value("note").toString(), "kept");
    // Overlays and annotations are no change of the pixels: those stay shared.
    EXPECT_TRUE(copy.sharesPixelsWith(seen));
    EXPECT_NE(copy, seen);

    copy.mutableData()[0] = 1;
    EXPECT_FALSE(copy.sharesPixelsWith(seen));
    EXPECT_EQ(seen.data()[0], 9);
}

TEST(ImageRegion, TheRegionIsTheWholeImageUntilOneIsSet) {
    Image picture(640, 480, 1);
    EXPECT_EQ(image::getRoi(picture), (Roi{0, 0, 640, 480}));
    picture.setRoi(Roi{10, 20, 100, 50});
    EXPECT_EQ(image::getRoi(picture), (Roi{10, 20, 100, 50}));
    picture.clearRoi();
    EXPECT_EQ(image::getRoi(picture), (Roi{0, 0, 640, 480}));
    EXPECT_EQ(image::getRoi(Image()), (Roi{0, 0, 0, 0}));
    EXPECT_EQ(picture.step(), 640);
    EXPECT_EQ(Image(5, 2, 3).step(), 15);
}

TEST(ImageEquality, ImagesAreEqualWhenPixelsRegionOverlaysAndDataAre) {
    Image a(3, 2, 1);
    Image b(3, 2, 1);
    EXPECT_EQ(a, b);
    a.customData()["id"] = Variant(3);
    EXPECT_NE(a, b);
    b.customData()["id"] = Variant(3);
    EXPECT_EQ(a, b);
    image::addCircle(a, Circle{});
    EXPECT_NE(a, b);
    image::clearCircles(a);
    EXPECT_EQ(a, b);
    // An image moved from drops its annotations with its pixels.
    Image taken = std::move(a);
    EXPECT_EQ(a, Image());
    EXPECT_EQ(taken, b);
}

TEST(Angles, AnglesAreBroughtIntoTheHalfOpenRangeAroundZero) {
    const double pi = 3.14159265358979323846;
    const struct {
        double in;
        double out;
    } cases[] = {{0, 0}, {1, 1}, {pi, pi}, {-pi, pi}, {1.5 * pi, -0.5 * pi}, {-1.5 * pi, 0.5 * pi},
                 {7 * pi + 0.25, -pi + 0.25}, {-20 * pi - 1, -1}, {2 * pi, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(orvek::core::mapToMinusPItoPI(c.in), c.out, 1e-9) << c.in;
        EXPECT_NEAR(orvek::core::mapToMinusPItoPI(static_cast<float>(c.in)), c.out, 2e-5) << c.in;
    }
    // The float form of pi itself lies above the true pi but counts as pi, not as -pi.
    EXPECT_EQ(orvek::core::mapToMinusPItoPI(3.1415927f), 3.1415927f);
    EXPECT_TRUE(std::isnan(orvek::core::mapToMinusPItoPI(std::nan(""))));
}

TEST(Angles, DegreesAreBroughtIntoTheHalfOpenRangeAroundZero) {
    const struct {
        double in;
        double out;
    } cases[] = {{0, 0}, {90, 90}, {180, 180}, {-180, 180}, {270, -90}, {-270, 90}, {1260.5, -179.5}, {-721, -1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(orvek::core::mapToMinus180to180Degrees(c.in), c.out, 1e-9) << c.in;
        EXPECT_NEAR(orvek::core::mapToMinus180to180Degrees(static_cast<float>(c.in)), c.out, 1e-4) << c.in;
    }
    EXPECT_TRUE(std::isnan(orvek::core::mapToMinus180to180Degrees(std::nanf(""))));
}

} // namespace
