// The colour-range finder unit's dialog, loaded by name on the fake editor with the fixture scene: the ranges come
// from the input and go back to it, a region of the picture gives the ranges of its colours, the picture is cut to
// its region of interest, and an edge that feeds the ranges locks them.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/core/Vector.h>
#include <orvek/qt/colorrangefinder/Dialog.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QSpinBox>

#include <vector>

namespace {

using orvek::core::Roi;
using orvek::core::Vector;
using orvek::core::image::Image;
using orvek::qt::colorrangefinder::Dialog;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

const char* const typeId = "Orvek GmbH ColorRangeFinder";

std::vector<int> values(const Variant& ranges) { return ranges.value<Vector<int>>().toStdVector(); }

TEST(ColorRangeFinderDialog, TheRangesAreEditedAndFoundInTheUnitsPicture) {
    auto* interface = visiontest::unitDialogModule("blk_imageprocessing_colorrangefinder_ui", "Imageprocessing", typeId);
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;
    // Set before loading, so the constructor's read of "ranges" picks these values up.
    host.setValue(VariableKind::Input, "ranges", Variant(Vector<int>{10, 20, 30, 40, 50, 60}));
    auto widget = host.loadWidget(*interface, typeId, "dialog");
    ASSERT_NE(widget, nullptr);
    auto* dialog = child<Dialog>(widget.get(), "dialog");
    EXPECT_EQ(dialog->ranges().toStdVector(), (std::vector<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_FALSE(dialog->imageView()->isColorConversionEnabled());
    EXPECT_FALSE(dialog->resultView()->isColorConversionEnabled());
    // Only the three registrations are recorded: showing the starting ranges writes nothing.
    EXPECT_EQ(host.calls(), (Lines{"register input ranges 1", "register input input 1", "register output output 1"}));

    host.clearCalls();
    // The spin box "maximum2" holds the last of the six values, so raising it changes 60 to 70 in
    // the written vector.
    child<QSpinBox>(dialog, "maximum2")->setValue(70);
    EXPECT_EQ(host.calls(), (Lines{"write input ranges (10 20 30 40 50 70)"}));

    // The unit's picture, cut to its region: the ball's square.
    Image scene = visiontest::fixture("scene.png");
    // A 60×60 region at (50, 60) of the scene.
    scene.setRoi(Roi{50, 60, 60, 60});
    host.clearCalls();
    host.deliver(VariableKind::Input, "input", Variant(scene));
    // The picture arrives cut to its region: 60 pixels wide, not the scene's full width.
    EXPECT_EQ(dialog->imageView()->image().width(), 60);
    EXPECT_TRUE(host.calls().empty());
    // Choosing a region of the shown picture makes the dialog find that region's colour ranges and
    // write them, exactly once.
    dialog->imageView()->setRoi(Roi{20, 20, 20, 20});
    ASSERT_EQ(host.calls().size(), 1u);
    const std::vector<int> ball = values(host.value(VariableKind::Input, "ranges"));
    ASSERT_EQ(ball.size(), 6u);
    EXPECT_GT(ball[4], 180) << "the ball's red channel is high";
    EXPECT_LT(ball[1], 80) << "and its blue channel low";

    host.clearCalls();
    // A ranges history sets the spin boxes, and the host records no write.
    host.deliver(VariableKind::Input, "ranges", Variant(Vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(dialog->ranges().toStdVector(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(host.calls().empty()) << "ranges from the history are not written back";

    // A single-channel 60×60 result with a white disk of radius 20 (20² = 400) centred at (30,
    // 30).
    Image result(60, 60, 1);
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 50; ++x)
            if ((x - 30) * (x - 30) + (y - 30) * (y - 30) < 400)
                result.mutableData()[y * 60 + x] = 255;
    // The edge is set before the delivery, because update reads it while handling the output.
    host.setProperty(VariableKind::Input, "ranges", "connected-edges", Variant(1));
    host.deliver(VariableKind::Output, "output", Variant(result));
    EXPECT_EQ(dialog->resultView()->image(), result);
    EXPECT_FALSE(dialog->areRangeModifiersEnabled());
    EXPECT_FALSE(child<QSpinBox>(dialog, "minimum0")->isEnabled());
    host.setProperty(VariableKind::Input, "ranges", "connected-edges", Variant(0));
    // With no edge left, delivering the ball's ranges again re-enables the range controls and
    // leaves those ranges shown for the screenshot.
    host.deliver(VariableKind::Input, "ranges", Variant(Vector<int>{ball[0], ball[1], ball[2], ball[3], ball[4], ball[5]}));
    EXPECT_TRUE(dialog->areRangeModifiersEnabled());
    visiontest::screenshot(*widget, QStringLiteral("colorrangefinder_dialog"), QSize(520, 360));
}

} // namespace
