#pragma once

#include <orvek/core/Geometry.h>
#include <orvek/core/image/Image.h>
#include <orvek/cv/Segment.h>

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {
class ImageView;
}
} // namespace gui
} // namespace qt

namespace cv_qt {
namespace segmenter {

class SegmentAdjustDialog;
class SegmentListView;

/// Teaches colour segments: the user selects a region of the picture and adds its colours as a new segment, orders
/// and removes segments, and widens or narrows a segment channel by channel, while the picture shows what the
/// segments find in it.
///
/// The segments found are computed again when the list is set and more than 200 ms have passed since the last
/// picture arrived or the last computation, so a live picture is not segmented at every change.
///
/// Signals: segmentListChanged after every change the user makes to the list (add, remove, move, "+" and "-"; the
/// list then is segmentList()); currentSegmentChanged with the selected segment's number (-1: none) whenever the
/// selection changes; showImageStateChanged, showSegmentsStateChanged and freezeImageStateChanged when the matching
/// check box changes, by the user or through the setters.
class Dialog : public QWidget {
    Q_OBJECT

public:
    /// How long after a picture or a computation the segments are not computed again, in milliseconds.
    static constexpr qint64 previewInterval = 200;

    explicit Dialog(QWidget* parent = nullptr);
    ~Dialog() override;

    /// Shows the picture (a frozen picture stays), hands it to the adjust dialog and restarts the preview time.
    void setImage(const orvek::core::image::Image& picture);
    /// Takes the list: refills the list view (keeping the selected row, else selecting the first), hands it to the
    /// adjust dialog and, when the preview time allows, shows the segments found in the picture.
    void setSegmentList(const orvek::cv::SegmentList& segments);
    /// A copy of the current segment list.
    orvek::cv::SegmentList segmentList() const { return segments_; }

    /// Check or clear the matching check box; a change does what the user's click does.
    void setShowImage(bool show);
    void setShowSegments(bool show);
    void setFreezeImage(bool freeze);

    void setViewColorConversionEnabled(bool enabled);
    bool isViewColorConversionEnabled() const;

    /// Replaces the clock that times the preview (milliseconds of a monotonic clock); tests step it. An empty
    /// function restores the system's clock.
    void setPreviewClock(std::function<qint64()> milliseconds);

    orvek::qt::gui::widgets::ImageView* imageView() const { return imageView_; }
    SegmentListView* segmentListView() const { return segmentListView_; }
    SegmentAdjustDialog* segmentAdjustDialog() const { return segmentAdjustDialog_; }

signals:
    void segmentListChanged();
    void currentSegmentChanged(int segment);
    void showImageStateChanged(bool show);
    void showSegmentsStateChanged(bool show);
    void freezeImageStateChanged(bool freeze);

public slots:
    void translate();
    void on_showImage_stateChanged(int state);
    void on_showSegments_stateChanged(int state);
    void on_freezeImage_stateChanged(int state);
    void on_addSegment_clicked();
    void on_removeSegment_clicked();
    void on_moveSegmentUp_clicked();
    void on_moveSegmentDown_clicked();
    void on_imageView_roiChanged(const orvek::core::Roi& roi);
    void on_segmentListView_currentSegementChanged(int segment);
    void on_segmentAdjustDialog_segmentListChanged();

private:
    qint64 now() const;
    void restartPreviewTime();
    bool previewDue() const;
    void selectRow(int row);
    int currentRow() const;
    void moveCurrent(int offset);

    orvek::qt::gui::widgets::ImageView* imageView_;
    QCheckBox* showImage_;
    QCheckBox* showSegments_;
    QCheckBox* freezeImage_;
    QAbstractButton* addSegment_;
    QAbstractButton* removeSegment_;
    QAbstractButton* moveSegmentUp_;
    QAbstractButton* moveSegmentDown_;
    SegmentListView* segmentListView_;
    SegmentAdjustDialog* segmentAdjustDialog_;
    orvek::cv::SegmentList segments_;
    /// When the preview time was last restarted; none before the first picture.
    bool previewTimeStarted_ = false;
    qint64 previewStart_ = 0;
    std::function<qint64()> clock_;
    QElapsedTimer systemClock_;
};

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
