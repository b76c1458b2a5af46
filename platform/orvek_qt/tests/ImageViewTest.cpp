// Pictures shown in Qt: the conversion of their channels, and the image view's drawing of segments and overlays,
// its frozen state and the region a user selects with the mouse.

#include "Application.h"

#include <orvek/qt/gui/ImageConversion.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <orvek/core/image/Format.h>
#include <orvek/core/image/Segmentation.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

using orvek::core::Color;
using orvek::core::Roi;
using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
namespace image = orvek::core::image;

/// A picture of one colour (given as red, green, blue) in BGR.
Image filled(int width, int height, Color color) {
    // Three channels stored as blue, green, red, so each step of 3 writes one pixel.
    Image picture(width, height, 3);
    auto& data = picture.mutableData();
    for (std::size_t i = 0; i < data.size(); i += 3) {
        data[i] = color.b;
        data[i + 1] = color.g;
        data[i + 2] = color.r;
    }
    return picture;
}

/// The colour the view shows at a picture pixel (the view is 2:1 to the picture, see View).
QColor shownAt(ImageView& view, int x, int y) {
    const QImage grabbed = view.grab().toImage();
    // Samples at (2x + 1, 2y + 1), inside the 2 by 2 block of widget pixels that shows picture
    // pixel (x, y) and away from the block's edges.
    return grabbed.pixelColor(2 * x + 1, 2 * y + 1);
}

class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvek_qt_test::application();
        view.resize(200, 100);
    }

    // Declared before view so the QApplication exists when the widget is built.
    QApplication& app = orvek_qt_test::application();
    /// A 100 x 50 picture fills the 200 x 100 view exactly, two widget pixels per picture pixel.
    ImageView view;
};

TEST(ImageConversion, ChannelsBecomeColoursByTheirFormatWhenConversionIsOn) {
    orvek_qt_test::application();
    // An empty picture gives a null QImage.
    EXPECT_TRUE(orvek::qt::gui::toQImage(Image()).isNull());
    // The Color is given as red, green, blue; filled stores it as BGR, and the conversion turns it
    // back into the QColor (200, 100, 50).
    const QImage bgr = orvek::qt::gui::toQImage(filled(2, 2, Color{200, 100, 50}));
    EXPECT_EQ(bgr.pixelColor(1, 1), QColor(200, 100, 50));

    Image hsv(1, 1, 3);
    // Hue 60 at full saturation and value is expected to show as pure green, so hue 60 here means
    // 120 degrees, half the angle.
    hsv.mutableData() = {60, 255, 255};
    image::setFormat(hsv, image::Format_HSV);
    EXPECT_EQ(orvek::qt::gui::toQImage(hsv, true).pixelColor(0, 0), QColor(0, 255, 0));
    // Without conversion, the bytes 60, 255, 255 are read as blue, green, red, giving red 255,
    // green 255 and blue 60.
    EXPECT_EQ(orvek::qt::gui::toQImage(hsv, false).pixelColor(0, 0), QColor(255, 255, 60))
        << "without conversion the channels show as blue, green, red";

    Image grey(1, 1, 1);
    grey.mutableData() = {90};
    // A single channel shows as grey, with its value in red, green and blue.
    EXPECT_EQ(orvek::qt::gui::toQImage(grey).pixelColor(0, 0), QColor(90, 90, 90));

    // Converted back from the QImage, the bytes match the original BGR picture.
    const Image back = orvek::qt::gui::fromQImage(bgr);
    EXPECT_EQ(back.channels(), 3);
    EXPECT_EQ(back.data(), filled(2, 2, Color{200, 100, 50}).data());
}

/// Labels of a 100 x 50 picture: segment 0 in the square from (2, 2) to (6, 6), segment 1 from (8, 2) to (12, 6).
image::Segmentation twoSquares(Color first, Color second) {
    image::Segmentation segments;
    // One channel stored row by row with a width of 100, so index y * 100 + x is pixel (x, y).
    // Label 1 is drawn in the first colour and label 2 in the second.
    segments.labels = Image(100, 50, 1);
    auto& labels = segments.labels.mutableData();
    for (int y = 2; y <= 6; ++y)
        for (int x = 2; x <= 6; ++x) {
            labels[y * 100 + x] = 1;
            // Adding 6 shifts the second square to columns 8 to 12.
            labels[y * 100 + x + 6] = 2;
        }
    segments.colors = {first, second};
    return segments;
}

TEST_F(ImageViewTest, SegmentsAreDrawnOverThePictureOneOrAllAndTheHighlightedOneOpaque) {
    Image picture = filled(100, 50, Color{0, 0, 255});
    image::setSegmentation(picture, twoSquares(Color{255, 0, 0}, Color{0, 255, 0}));
    view.setImage(picture, true);
    EXPECT_EQ(shownAt(view, 4, 4), QColor(0, 0, 255)) << "segments are drawn only while switched on";

    // -1 draws every segment; a segment index draws only that segment, and index 1 is the second
    // square.
    view.setSegmentDrawingEnabled(true, -1);
    EXPECT_EQ(shownAt(view, 4, 4), QColor(255, 0, 0));
    EXPECT_EQ(shownAt(view, 10, 4), QColor(0, 255, 0));
    // x 2 and x 12 lie on the squares' borders: red counts as dark and gets a white edge, while
    // green counts as light and gets a black one.
    EXPECT_EQ(shownAt(view, 2, 4), QColor(255, 255, 255)) << "a dark segment's edge is white";
    EXPECT_EQ(shownAt(view, 12, 4), QColor(0, 0, 0)) << "a light segment's edge is black";
    EXPECT_EQ(shownAt(view, 20, 20), QColor(0, 0, 255));

    view.setSegmentDrawingEnabled(true, 1);
    EXPECT_EQ(shownAt(view, 4, 4), QColor(0, 0, 255)) << "only the chosen segment";
    EXPECT_EQ(shownAt(view, 10, 4), QColor(0, 255, 0));

    view.setSegmentDrawingEnabled(true, -1);
    view.setHighlightedSegment(1);
    // Segment 0 is blended with the blue picture beneath it, so it is no longer pure red.
    EXPECT_NE(shownAt(view, 4, 4), QColor(255, 0, 0)) << "beside the highlighted one segments are translucent";
    EXPECT_EQ(shownAt(view, 10, 4), QColor(0, 255, 0));

    view.setShowImageEnabled(false);
    // Drawing segments is still on, but no segment covers (20, 20), so black shows there.
    EXPECT_EQ(shownAt(view, 20, 20), QColor(0, 0, 0)) << "without the picture its area is black";
}

TEST_F(ImageViewTest, AFrozenViewKeepsItsPictureButTakesNewSegments) {
    view.setImage(filled(100, 50, Color{10, 20, 30}), true);
    // While frozen, new pictures are ignored until the view is unfrozen.
    view.setFreezeImage(true);
    view.setImage(filled(100, 50, Color{200, 200, 200}), true);
    EXPECT_EQ(shownAt(view, 4, 4), QColor(10, 20, 30));

    view.setSegmentDrawingEnabled(true);
    // Segments still replace the drawn ones while frozen, so yellow covers (4, 4) over the old
    // picture.
    view.setSegmentation(twoSquares(Color{255, 255, 0}, Color{0, 0, 0}));
    EXPECT_EQ(shownAt(view, 4, 4), QColor(255, 255, 0));

    view.setFreezeImage(false);
    view.setImage(filled(100, 50, Color{200, 200, 200}), true);
    EXPECT_EQ(shownAt(view, 4, 4), QColor(200, 200, 200)) << "a new picture brings its own segments (none)";
}

TEST_F(ImageViewTest, OverlaysAreDrawnWhileVisualisationIsOn) {
    Image picture = filled(100, 50, Color{0, 0, 0});
    // A red line along row 20 from x 10 to 60, kept beside the pixels rather than drawn into them,
    // so it stays hidden until visualisation is turned on.
    image::addLine(picture, orvek::core::Line{{10, 20}, {60, 20}, Color::red});
    view.setImage(picture, true);
    EXPECT_EQ(shownAt(view, 30, 20), QColor(0, 0, 0));
    view.setVisualizationEnabled(true);
    const QImage grabbed = view.grab().toImage();
    // Widget pixel (61, 41) is the sample shownAt takes for picture pixel (30, 20); it is checked
    // only for strong red, not an exact colour.
    EXPECT_GT(grabbed.pixelColor(61, 41).red(), 100) << "the line runs through the pixel's centre";
}

TEST_F(ImageViewTest, TheUserDrawsARegionThatIsReportedWhenTheMouseIsReleased) {
    view.setImage(filled(100, 50, Color{0, 0, 0}), true);
    view.show();
    QSignalSpy changes(&view, &ImageView::roiChanged);
    // Widget points (20, 10) and (60, 50) are picture points (10, 5) and (30, 25).
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(changes.count(), 0) << "nothing is selected while region selection is off";

    view.setRegionSelectionEnabled(true);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(60, 50));
    // The left button is held. Widget (30, 20) is picture (15, 10), so the region runs from there
    // to the pressed corner (30, 25), 15 wide and 15 high.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    EXPECT_EQ(changes.count(), 0) << "moving reports nothing";
    EXPECT_EQ(view.roi(), (Roi{15, 10, 15, 15}));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EQ(changes.count(), 1);
    // Pressed at picture (30, 25) and released at (10, 5), the region is put in order as x 10, y
    // 5, 20 by 20.
    EXPECT_EQ(changes.at(0).at(0).value<Roi>(), (Roi{10, 5, 20, 20})) << "corners in either order";

    // Widget (500, 500) is picture (250, 250), which is clipped to the corner (100, 50), giving a
    // region of zero size there.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(500, 500));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(view.roi(), (Roi{100, 50, 0, 0})) << "clipped to the picture; a click selects nothing wide";

    view.setRoi(Roi{1, 2, 3, 4});
    view.setRoi(Roi{1, 2, 3, 4});
    // One report comes from the clipped click and one from the first setRoi; setting the same
    // region again reports nothing.
    EXPECT_EQ(changes.count(), 3) << "setRoi reports a change once";
}

} // namespace
