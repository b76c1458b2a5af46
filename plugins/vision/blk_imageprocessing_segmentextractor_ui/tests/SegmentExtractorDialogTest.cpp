// The segment extractor unit's dialog, loaded by name on the fake editor with a segmented fixture scene: the
// chosen segment is drawn over the picture, edits are written, histories are written back when they change a spin
// box, and inputs fed by edges cannot be edited.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/core/image/Segmentation.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>

namespace {

using orvek::core::Color;
using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

// The type id must equal the second name that the dialog's PluginGuiInterface registers, or
// unitDialogModule finds no interface.
const char* const typeId = "Orvek GmbH Segment Extractor";

/// The scene with two segments: the ball (0) and the box (1).
Image segmentedScene() {
    Image scene = visiontest::fixture("scene.png");
    orvek::core::image::Segmentation segments;
    // The label image has one channel and the scene's size; pixels outside both regions keep label
    // 0.
    segments.labels = Image(scene.width(), scene.height(), 1);
    auto& labels = segments.labels.mutableData();
    for (int y = 0; y < scene.height(); ++y)
        for (int x = 0; x < scene.width(); ++x) {
            if ((x - 80) * (x - 80) + (y - 90) * (y - 90) < 30 * 30)
                labels[y * scene.width() + x] = 1;
            else if (x >= 172 && x < 248 && y >= 52 && y < 118)
                labels[y * scene.width() + x] = 2;
        }
    // One colour is given per labelled region, in label order.
    segments.colors = {Color{220, 40, 40}, Color{30, 90, 190}};
    orvek::core::image::setSegmentation(scene, segments);
    return scene;
}

TEST(SegmentExtractorDialog, EditsTheSegmentAndTheAreaAndDrawsTheChosenSegment) {
    auto* interface = visiontest::unitDialogModule("blk_imageprocessing_segmentextractor_ui", "Segment Extractor", typeId);
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;
    host.setValue(VariableKind::Input, "segment", Variant(1));
    host.setValue(VariableKind::Input, "minarea", Variant(200));
    // One connected edge makes the dialog treat "minarea" as fed, so its spin box starts disabled
    // while "segment" stays editable.
    host.setProperty(VariableKind::Input, "minarea", "connected-edges", Variant(1));
    auto dialog = host.loadWidget(*interface, typeId, "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* segment = child<QSpinBox>(dialog.get(), "segmentSelector");
    auto* area = child<QSpinBox>(dialog.get(), "minAreaSpinBox");
    auto* view = child<ImageView>(dialog.get(), "imageView");
    EXPECT_EQ(segment->value(), 1);
    EXPECT_EQ(segment->maximum(), 31);
    EXPECT_EQ(area->value(), 200);
    EXPECT_EQ(area->singleStep(), 50);
    EXPECT_TRUE(segment->isEnabled());
    EXPECT_FALSE(area->isEnabled()) << "an edge feeds the minimum area";
    EXPECT_TRUE(view->isSegmentDrawingEnabled());
    EXPECT_EQ(view->drawnSegment(), 1);
    EXPECT_EQ(view->highlightedSegment(), 1);
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Selected segment", "Minimum area"}));
    // Only the registrations appear, because the initial setValue calls happen before the slots
    // are connected.
    EXPECT_EQ(host.calls(), (Lines{"register input segment 1", "register input minarea 1", "register input source 1"}));

    host.clearCalls();
    // A user edit is written at once, but the drawing keeps segment 1 until a "segment" history
    // arrives.
    segment->setValue(0);
    EXPECT_EQ(host.calls(), (Lines{"write input segment 0"}));
    EXPECT_EQ(view->drawnSegment(), 1) << "the drawing follows the input's history";

    host.clearCalls();
    // With the edge gone, the next delivery runs update, whose enableEditors call enables the area
    // spin box again.
    host.setProperty(VariableKind::Input, "minarea", "connected-edges", Variant(0));
    host.deliver(VariableKind::Input, "source", Variant(segmentedScene()));
    // The spin box already shows 0, so nothing is written back; only the drawing moves to segment
    // 0.
    host.deliver(VariableKind::Input, "segment", Variant(0));
    EXPECT_EQ(view->drawnSegment(), 0);
    EXPECT_TRUE(area->isEnabled());
    EXPECT_TRUE(host.calls().empty()) << "a history equal to the spin box is not written back";
    // The value 300 differs from the 200 shown, and segment 1 differs from 0, so each is written
    // back in delivery order.
    host.deliver(VariableKind::Input, "minarea", Variant(300));
    host.deliver(VariableKind::Input, "segment", Variant(1));
    EXPECT_EQ(host.calls(), (Lines{"write input minarea 300", "write input segment 1"}))
        << "a history that changes a spin box is written back";
    // The pixel at (80, 90), the disc centre, is indexed as y * 320 + x; its label 1 shows the
    // scene's segmentation reached the view.
    EXPECT_EQ(view->segmentation().labels.data()[90 * 320 + 80], 1);
    visiontest::screenshot(*dialog, QStringLiteral("segmentextractor_dialog"), QSize(420, 340));
}

} // namespace
