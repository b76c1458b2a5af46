// The region-of-interest unit's dialog, loaded by name on the fake editor: the region drawn on the picture is
// written, and a region from the history is shown without being written back. Regions print in the record as the
// programs store them, through the type "roi" that orvek_cv registers.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/cv/Init.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

using orvek::core::Roi;
using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

const char* const typeId = "Orvek GmbH ROI";

TEST(RoiDialog, TheDrawnRegionIsWrittenAndARegionFromTheHistoryIsNot) {
    orvek::cv::init();
    auto* interface = visiontest::unitDialogModule("blk_imageprocessing_roi_ui", "ROI", typeId);
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;
    const Image scene = visiontest::fixture("scene.png");
    host.setValue(VariableKind::Input, "roi", Variant(Roi{160, 40, 100, 90}));
    host.setValue(VariableKind::Input, "source", Variant(scene));
    auto dialog = host.loadWidget(*interface, typeId, "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* view = child<ImageView>(dialog.get(), "imageView");
    EXPECT_EQ(view->roi(), (Roi{160, 40, 100, 90}));
    EXPECT_EQ(view->image(), scene);
    EXPECT_TRUE(view->isRegionSelectionEnabled());
    EXPECT_EQ(host.calls(), (Lines{"register input roi 1", "register input source 1"}));

    // The view is the picture's size: widget and picture pixels are the same.
    dialog->resize(320, 240);
    dialog->show();
    host.clearCalls();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(40, 50));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(120, 130));
    EXPECT_EQ(host.calls(), (Lines{"write input roi (40 50 80 80)"}));

    host.clearCalls();
    host.deliver(VariableKind::Input, "roi", Variant(Roi{20, 160, 140, 50}));
    EXPECT_EQ(view->roi(), (Roi{20, 160, 140, 50}));
    host.deliver(VariableKind::Input, "source", Variant(scene));
    EXPECT_TRUE(host.calls().empty()) << "the history's region is not written back";
    visiontest::screenshot(*dialog, QStringLiteral("roi_dialog"), QSize(320, 240));
}

} // namespace
