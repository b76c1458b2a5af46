// The colour-segment dialog on the fixture scene: segments taught from a selected region, named, ordered, removed,
// widened channel by channel, and the preview of what they find, computed at most once per 200 ms of its clock.

#include <orvek/cv_qt/segmenter/Dialog.h>
#include <orvek/cv_qt/segmenter/SegmentAdjustDialog.h>
#include <orvek/cv_qt/segmenter/SegmentListView.h>
#include <orvek/cv_qt/segmenter/SegmentView.h>

#include <orvek/cv/Segment.h>
#include <orvek/qt/gui/widgets/ImageView.h>
#include <orvek/qt/translation/Manager.h>

#include <orvek/core/image/Format.h>
#include <orvek/core/image/Segmentation.h>

#include <visiontest/UiTest.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using orvek::core::Roi;
using orvek::core::image::Image;
using orvek::cv::Segment;
using orvek::cv::SegmentList;
using orvek::cv_qt::segmenter::Dialog;
using visiontest::child;
namespace image = orvek::core::image;

/// The ball of the scene, well inside its edge.
const Roi ballRegion{70, 80, 20, 20};

// Collects the segment names in list order for comparison.
std::vector<std::string> names(const SegmentList& segments) {
    std::vector<std::string> result;
    for (const Segment& segment : segments)
        result.push_back(segment.name());
    return result;
}

/// The label of a pixel in the view's segmentation (-1 without one).
int labelAt(const Dialog& dialog, int x, int y) {
    const image::Segmentation& segments = dialog.imageView()->segmentation();
    if (segments.isEmpty())
        return -1;
    // The labels are stored row by row, so pixel (x, y) sits at y * width + x.
    return segments.labels.data()[static_cast<std::size_t>(y) * segments.labels.width() + x];
}

// Each test gets a fresh dialog whose preview clock reads the member clock, which starts at 1000,
// so a test moves time by adding to it. Members are built in declaration order, so the application
// exists before the dialog is constructed.
class SegmenterDialogTest : public ::testing::Test {
protected:
    SegmenterDialogTest() { dialog.setPreviewClock([this] { return clock; }); }

    QToolButton* button(const char* name) { return child<QToolButton>(&dialog, name); }
    int selectedRow() {
        const auto selected = dialog.segmentListView()->selectedItems();
        return selected.isEmpty() ? -1 : dialog.segmentListView()->row(selected.first());
    }
    /// A list of segments with these names that accept nothing.
    static SegmentList named(std::initializer_list<const char*> names) {
        // A segment built from a name alone has no taught pixels.
        SegmentList segments;
        for (const char* name : names)
            segments.push_back(Segment(name));
        return segments;
    }

    QApplication& app = visiontest::application();
    qint64 clock = 1000;
    Dialog dialog;
    const Image scene = visiontest::fixture("scene.png");
};

TEST_F(SegmenterDialogTest, ASelectedRegionBecomesASegmentWhosePreviewFindsTheBall) {
    // Before a picture and a region, nothing can be added or removed and the channel selector is
    // off.
    EXPECT_FALSE(button("addSegment")->isEnabled());
    EXPECT_FALSE(button("removeSegment")->isEnabled());
    EXPECT_FALSE(dialog.segmentAdjustDialog()->channelSelector()->isEnabled());
    dialog.setImage(scene);
    dialog.imageView()->setRoi(ballRegion);
    // The region reaches the dialog through the view's roiChanged signal.
    EXPECT_TRUE(button("addSegment")->isEnabled());

    QSignalSpy listChanges(&dialog, &Dialog::segmentListChanged);
    QSignalSpy selections(&dialog, &Dialog::currentSegmentChanged);
    // setImage restarted the preview time at 1000; 201 ms later a preview is due, so the add
    // computes one.
    clock += 201;
    button("addSegment")->click();

    EXPECT_EQ(listChanges.count(), 1);
    ASSERT_EQ(names(dialog.segmentList()), (std::vector<std::string>{"0"}));
    const Segment ball = dialog.segmentList()[0];
    // The 20 x 20 pixels of the region.
    EXPECT_EQ(ball.pixelCount(), 400u);
    EXPECT_GT(ball.meanColor().r, 180) << "the ball is red";
    ASSERT_FALSE(selections.isEmpty());
    EXPECT_EQ(selections.last().at(0).toInt(), 0);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(dialog.segmentListView()->item(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.segmentListView()->item(0)->data(Qt::UserRole).toInt(), 0);
    EXPECT_TRUE(button("removeSegment")->isEnabled());

    // The preview: the segment's colours find the ball, not the box, the disc, the strip or the table.
    EXPECT_EQ(labelAt(dialog, 80, 90), 1);
    EXPECT_EQ(labelAt(dialog, 60, 70), 1) << "a part of the ball outside the taught region";
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {210, 85}, {240, 185}, {90, 185}})
        EXPECT_EQ(labelAt(dialog, x, y), 0) << x << ", " << y;
    // The selection slot highlighted the new segment in the view.
    EXPECT_EQ(dialog.imageView()->highlightedSegment(), 0);

    // The adjust dialog shows the blue channel's index of the ball.
    EXPECT_TRUE(dialog.segmentAdjustDialog()->channelSelector()->isEnabled());
    // Blue is channel 0 of the BGR order.
    EXPECT_EQ(dialog.segmentAdjustDialog()->channelSelector()->currentText(), QStringLiteral("Blue"));
    EXPECT_EQ(dialog.segmentAdjustDialog()->segmentView()->colorIndex(), ball.colorIndex(0));
    EXPECT_FALSE(ball.colorIndex(0).isEmpty());

    // Drawing the segments before the screenshot shows the preview over the picture.
    dialog.setShowSegments(true);
    visiontest::screenshot(dialog, QStringLiteral("segmenter_dialog"));
}

TEST_F(SegmenterDialogTest, ANewSegmentIsNamedOneAboveTheLargestNumber) {
    dialog.setImage(scene);
    // Of "0", "5" and "x" only the numbers count, so the new name is "6", and the new segment, as
    // the last row, is selected.
    dialog.setSegmentList(named({"0", "5", "x"}));
    dialog.imageView()->setRoi(ballRegion);
    button("addSegment")->click();
    EXPECT_EQ(names(dialog.segmentList()), (std::vector<std::string>{"0", "5", "x", "6"}));
    EXPECT_EQ(selectedRow(), 3);

    // The region is still set; "007" reads as 7, so the next name is "8".
    dialog.setSegmentList(named({"x", "007"}));
    button("addSegment")->click();
    EXPECT_EQ(names(dialog.segmentList()).back(), "8");
}

TEST_F(SegmenterDialogTest, ARegionWithoutWidthOrHeightCannotBeAdded) {
    dialog.setImage(scene);
    for (const Roi& region : {Roi{10, 10, 0, 5}, Roi{10, 10, 5, 0}}) {
        // A valid region first enables the button, so each case checks that an empty region
        // disables it again.
        dialog.imageView()->setRoi(Roi{1, 1, 2, 2});
        dialog.imageView()->setRoi(region);
        EXPECT_FALSE(button("addSegment")->isEnabled()) << region.width << " x " << region.height;
    }
}

TEST_F(SegmenterDialogTest, SegmentsMoveWithinTheListAndTheLastRemovalDisablesTheButtons) {
    // No picture is set, so no preview runs in this test.
    dialog.setSegmentList(named({"a", "b", "c"}));
    EXPECT_EQ(selectedRow(), 0) << "the first row is selected when none was";
    QSignalSpy listChanges(&dialog, &Dialog::segmentListChanged);

    // Row 0 cannot move up, so there is no change and no signal.
    button("moveSegmentUp")->click();
    EXPECT_EQ(listChanges.count(), 0) << "the first segment cannot move up";
    button("moveSegmentDown")->click();
    EXPECT_EQ(names(dialog.segmentList()), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(selectedRow(), 1);
    // Row 1 moves down to row 2 and stays selected, giving b, c, a; the next click at the last row
    // does nothing.
    button("moveSegmentDown")->click();
    EXPECT_EQ(selectedRow(), 2);
    button("moveSegmentDown")->click();
    EXPECT_EQ(names(dialog.segmentList()), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(listChanges.count(), 2) << "the last segment cannot move down";

    // Selecting row 0 of b, c, a removes b.
    dialog.segmentListView()->item(0)->setSelected(true);
    button("removeSegment")->click();
    EXPECT_EQ(names(dialog.segmentList()), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(selectedRow(), 1) << "the last row is selected after a removal";
    // Two more removals empty the list, for five changes in all: two moves and three removals.
    button("removeSegment")->click();
    button("removeSegment")->click();
    EXPECT_TRUE(dialog.segmentList().empty());
    EXPECT_EQ(listChanges.count(), 5);
    for (const char* name : {"removeSegment", "moveSegmentUp", "moveSegmentDown"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    // With the list empty the adjuster has no current segment.
    EXPECT_FALSE(dialog.segmentAdjustDialog()->channelSelector()->isEnabled());
}

TEST_F(SegmenterDialogTest, ThePreviewIsComputedAtMostOncePer200Milliseconds) {
    // The same 400 pixels the add button would teach from ballRegion.
    Segment ball("0");
    for (int y = ballRegion.y; y < ballRegion.y + ballRegion.height; ++y)
        for (int x = ballRegion.x; x < ballRegion.x + ballRegion.width; ++x)
            ball.addPixel(scene, x, y);

    dialog.setImage(scene);
    // setImage restarted the time at 1000; at 1200 exactly 200 ms have passed, which is not more
    // than the interval, so no preview.
    clock += 200;
    dialog.setSegmentList(SegmentList{ball});
    EXPECT_EQ(labelAt(dialog, 80, 90), -1) << "200 ms after the picture: no preview yet";
    clock += 1;
    // At 1201 the preview runs and restarts the time.
    dialog.setSegmentList(SegmentList{ball});
    EXPECT_EQ(labelAt(dialog, 80, 90), 1);
    clock += 150;
    // At 1351 only 150 ms have passed, so the empty list is not previewed and the ball keeps its
    // label.
    dialog.setSegmentList(SegmentList());
    EXPECT_EQ(labelAt(dialog, 80, 90), 1) << "the preview restarted the time";
    clock += 51;
    // At 1402, 201 ms after the last preview, the empty list is previewed and finds nothing.
    dialog.setSegmentList(SegmentList());
    EXPECT_EQ(labelAt(dialog, 80, 90), 0);
}

TEST_F(SegmenterDialogTest, CheckBoxesSwitchTheViewAndReportTheirChanges) {
    QSignalSpy segments(&dialog, &Dialog::showSegmentsStateChanged);
    QSignalSpy shows(&dialog, &Dialog::showImageStateChanged);
    QSignalSpy freezes(&dialog, &Dialog::freezeImageStateChanged);
    EXPECT_TRUE(child<QCheckBox>(&dialog, "showImage")->isChecked()) << "as the view starts";
    EXPECT_FALSE(child<QCheckBox>(&dialog, "showSegments")->isChecked());

    dialog.setShowSegments(true);
    // The second call sets the state the box already has, so no second signal follows.
    dialog.setShowSegments(true);
    EXPECT_TRUE(dialog.imageView()->isSegmentDrawingEnabled());
    // The dialog turns drawing on with segment -1.
    EXPECT_EQ(dialog.imageView()->drawnSegment(), -1);
    ASSERT_EQ(segments.count(), 1) << "only a change is reported";
    EXPECT_TRUE(segments.at(0).at(0).toBool());

    dialog.setShowImage(false);
    dialog.setFreezeImage(true);
    EXPECT_FALSE(dialog.imageView()->isShowImageEnabled());
    EXPECT_TRUE(dialog.imageView()->isImageFrozen());
    EXPECT_EQ(shows.count(), 1);
    EXPECT_EQ(freezes.count(), 1);

    dialog.setViewColorConversionEnabled(false);
    EXPECT_FALSE(dialog.isViewColorConversionEnabled());
}

TEST_F(SegmenterDialogTest, PlusAndMinusWidenAndNarrowTheChosenChannel) {
    Segment segment("0");
    // The segment accepts only the value 100 in all three channels.
    orvek::cv::SegmentColorIndex green;
    green.insert(100);
    for (int channel = 0; channel < 3; ++channel)
        segment.setColorIndex(channel, green);
    dialog.setSegmentList(SegmentList{segment});
    QSignalSpy listChanges(&dialog, &Dialog::segmentListChanged);
    auto* adjust = dialog.segmentAdjustDialog();
    // Channel 1 is Green in the BGR order. The slot accepts the choice because setSegmentList gave
    // the adjuster a current segment.
    adjust->channelSelector()->setCurrentIndex(1);

    child<QPushButton>(adjust, "plus")->click();
    EXPECT_EQ(listChanges.count(), 1);
    EXPECT_TRUE(dialog.segmentList()[0].colorIndex(1).contains(101));
    EXPECT_FALSE(dialog.segmentList()[0].colorIndex(0).contains(101)) << "only the chosen channel";
    // The first minus undoes the plus and the second leaves channel 1 accepting nothing; each
    // click reports a change.
    child<QPushButton>(adjust, "minus")->click();
    child<QPushButton>(adjust, "minus")->click();
    EXPECT_TRUE(dialog.segmentList()[0].colorIndex(1).isEmpty());
    EXPECT_EQ(listChanges.count(), 3);
}

TEST_F(SegmenterDialogTest, TheChannelSelectorNamesTheChannelsOfThePicturesFormat) {
    QComboBox* selector = dialog.segmentAdjustDialog()->channelSelector();
    const auto items = [selector] {
        QStringList texts;
        for (int i = 0; i < selector->count(); ++i)
            texts << selector->itemText(i);
        return texts;
    };
    // Without a picture the selector names the BGR channels.
    EXPECT_EQ(items(), (QStringList{"Blue", "Green", "Red"}));
    Image hsv(4, 4, 3);
    image::setFormat(hsv, image::Format_HSV);
    // A picture of another format rebuilds the names.
    dialog.setImage(hsv);
    EXPECT_EQ(items(), (QStringList{"Hue", "Saturation", "Value"}));
    // A one-channel picture gets a single channel name.
    dialog.setImage(Image(4, 4, 1));
    EXPECT_EQ(items(), (QStringList{"Grey"}));
}

TEST_F(SegmenterDialogTest, TheTextsFollowTheLanguageFromTheShippedCatalogue) {
    auto& manager = orvek::qt::translation::Manager::singleton();
    // The catalogue is read from the source tree named by an environment variable.
    const QString source = qEnvironmentVariable("VANVIEW_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(manager.load(QFileInfo(QDir(source).filePath("vanview2/translations/translations.xml"))))
        << manager.currentError().toStdString();
    // The change of language emits languageChanged, which runs the dialog's translate and, through
    // it, the adjuster's, so the channel names follow too.
    manager.setLanguage(QStringLiteral("de"));
    EXPECT_EQ(child<QCheckBox>(&dialog, "freezeImage")->text(), QStringLiteral("Bild anhalten"));
    EXPECT_EQ(button("addSegment")->toolTip(), QStringLiteral("Segment hinzufügen"));
    EXPECT_EQ(dialog.segmentAdjustDialog()->channelSelector()->itemText(0), QStringLiteral("Blau"));
    // Switching back restores the English texts and leaves the shared manager in English.
    manager.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(child<QCheckBox>(&dialog, "freezeImage")->text(), QStringLiteral("Freeze image"));
}

} // namespace
