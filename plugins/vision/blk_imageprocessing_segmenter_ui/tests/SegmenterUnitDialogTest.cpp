// The segmenter unit's dialog, loaded by name on the fake editor with the fixture scene as the unit's picture: a
// segment taught from a selected region is written to the unit's input and previewed, the check boxes edit their
// inputs, and histories reach the embedded colour-segment dialog.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/cv/Segment.h>
#include <orvek/cv_qt/segmenter/Dialog.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <orvek/core/image/Segmentation.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QToolButton>

namespace {

using orvek::core::Roi;
using orvek::core::image::Image;
using orvek::cv::Segment;
using orvek::cv::SegmentList;
using orvek::cv_qt::segmenter::Dialog;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

const char* const typeId = "Orvek GmbH Segmenter";

class SegmenterUnitDialogTest : public ::testing::Test {
protected:
    // Only the module is loaded here. Each test sets its inputs first and then calls load(),
    // because the dialog reads them when it is built.
    void SetUp() override {
        interface = visiontest::unitDialogModule("blk_imageprocessing_segmenter_ui", "Segmenter", typeId);
        ASSERT_NE(interface, nullptr);
    }

    void load() {
        widget = host.loadWidget(*interface, typeId, "dialog");
        ASSERT_NE(widget, nullptr);
        dialog = child<Dialog>(widget.get(), "dialog");
        // The preview reads its time from the member clock, so each test decides when time moves
        // on.
        dialog->setPreviewClock([this] { return clock; });
    }

    // Reads back what the dialog wrote as "segmentlist", through the host's stored value.
    SegmentList inputList() { return host.value(VariableKind::Input, "segmentlist").value<SegmentList>(); }

    // Declared first, so the application exists before any widget is built.
    QApplication& app = visiontest::application();
    plugin::gui::Interface* interface = nullptr;
    FakeUnitHost host;
    std::unique_ptr<plugin::gui::UnitWidget> widget;
    Dialog* dialog = nullptr;
    qint64 clock = 0;
};

TEST_F(SegmenterUnitDialogTest, TheModuleServesTheDialogOnlyAndAUnitWithoutAListOpensEmpty) {
    // The module serves only the "dialog" widget. Asking for "schematic" gives null.
    EXPECT_EQ(host.loadWidget(*interface, typeId, "schematic"), nullptr);

    // A string stands where a list belongs, which the dialog must open as an empty list.
    host.setValue(VariableKind::Input, "segmentlist", Variant(std::string("not a list")));
    host.setValue(VariableKind::Input, "showimage", Variant(true));
    host.setValue(VariableKind::Input, "showsegments", Variant(true));
    host.setValue(VariableKind::Input, "freezeimage", Variant(false));
    load();
    EXPECT_TRUE(dialog->segmentList().empty());
    EXPECT_FALSE(dialog->isViewColorConversionEnabled());
    // These follow the inputs: showsegments true enables segment drawing, and freezeimage false
    // leaves the image live.
    EXPECT_TRUE(dialog->imageView()->isSegmentDrawingEnabled());
    EXPECT_FALSE(dialog->imageView()->isImageFrozen());
    EXPECT_EQ(host.calls(), (Lines{"register input segmentlist 1", "register input showimage 1",
                                   "register input showsegments 1", "register input freezeimage 1",
                                   "register output dest 1"}))
        << "setting the dialog from the inputs writes nothing";
}

TEST_F(SegmenterUnitDialogTest, ASegmentTaughtFromTheUnitsPictureIsWrittenAndPreviewed) {
    host.setValue(VariableKind::Input, "showimage", Variant(true));
    load();
    const Image scene = visiontest::fixture("scene.png");
    // Delivering "dest" makes the scene the picture that segments are taught from.
    host.deliver(VariableKind::Output, "dest", Variant(scene));
    EXPECT_EQ(dialog->imageView()->image(), scene);

    host.clearCalls();
    // Checking this box writes "showsegments true", which is the first of the two writes expected.
    child<QCheckBox>(dialog, "showSegments")->setChecked(true);
    // The selected region is 60 by 40, so the taught segment holds 60 * 40 = 2400 pixels.
    dialog->imageView()->setRoi(Roi{170, 60, 60, 40});
    // The fake clock moves on by 500 before the segment is added.
    clock += 500;
    child<QToolButton>(dialog, "addSegment")->click();
    const Lines writes = host.callsStartingWith("write");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], "write input showsegments true");
    // rfind with position 0 is a starts-with test. The new segment is named "0", and the rest of
    // the printed list may vary.
    EXPECT_EQ(writes[1].rfind("write input segmentlist ((\"0\" ", 0), 0u) << writes[1];
    const SegmentList written = inputList();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].pixelCount(), 2400u);
    EXPECT_GT(written[0].meanColor().b, 150) << "the box is blue";

    const auto& segments = dialog->imageView()->segmentation();
    ASSERT_FALSE(segments.isEmpty()) << "the preview shows what the new segment finds";
    // The labels are stored row by row, so (x, y) is at y * width + x.
    const auto label = [&](int x, int y) { return segments.labels.data()[y * segments.labels.width() + x]; };
    // (175, 115) lies below the taught region, whose y runs 60 to 100, yet it is labelled 1. The
    // segment finds more of the box than the taught part.
    EXPECT_EQ(label(175, 115), 1) << "the whole box";
    EXPECT_EQ(label(80, 90), 0) << "not the ball";
    visiontest::screenshot(*widget, QStringLiteral("segmenter_unit_dialog"), QSize(640, 420));
}

TEST_F(SegmenterUnitDialogTest, HistoriesReachTheDialogAndChangedCheckBoxesAreWrittenBack) {
    host.setValue(VariableKind::Input, "showimage", Variant(true));
    load();
    host.clearCalls();
    // The delivered value equals the current one, so the check box does not change and nothing is
    // written.
    host.deliver(VariableKind::Input, "showimage", Variant(true));
    EXPECT_TRUE(host.calls().empty()) << "an unchanged check box reports nothing";
    host.deliver(VariableKind::Input, "freezeimage", Variant(true));
    EXPECT_TRUE(dialog->imageView()->isImageFrozen());
    // This value does change the box, and the change is written back to "freezeimage".
    EXPECT_EQ(host.calls(), (Lines{"write input freezeimage true"}));

    host.clearCalls();
    host.deliver(VariableKind::Input, "segmentlist", Variant(SegmentList{Segment("a"), Segment("b")}));
    EXPECT_EQ(dialog->segmentList().size(), 2u);
    // A delivered list reaches the dialog but is not written back, unlike a changed check box.
    EXPECT_TRUE(host.calls().empty()) << "a list from the history is not written back";
}

} // namespace
