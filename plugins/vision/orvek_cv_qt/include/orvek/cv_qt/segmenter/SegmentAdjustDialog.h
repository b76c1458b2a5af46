#pragma once

#include <orvek/core/image/Image.h>
#include <orvek/cv/Segment.h>

#include <QWidget>

class QComboBox;
class QPushButton;

namespace orvek {
namespace cv_qt {
namespace segmenter {

class SegmentView;

/// Widens and narrows one segment of a list, channel by channel: a channel selector named after the channels of the
/// pictures' format, the segment view of the chosen channel's index, and the buttons "+" (widen by one value at
/// both ends of every run) and "-" (narrow). The dialog keeps its own copy of the list; segmentListChanged tells
/// that the copy changed (segmentList gives it).
///
/// The selector and the buttons are enabled exactly while a segment of the list is chosen.
class SegmentAdjustDialog : public QWidget {
    Q_OBJECT

public:
    explicit SegmentAdjustDialog(QWidget* parent = nullptr);
    ~SegmentAdjustDialog() override;

    /// Takes the list; the chosen segment stays chosen, or the first when it lies beyond the list (none while the
    /// list is empty, and none while none was chosen).
    void setSegmentList(const orvek::cv::SegmentList& segments);
    const orvek::cv::SegmentList& segmentList() const { return segments_; }

    /// Chooses the segment of that number; a number outside the list chooses none (and is kept: a later list that
    /// is long enough has it chosen).
    void setCurrentSegment(int segment);
    int currentSegment() const { return current_; }

    /// A picture arrived: when its format differs from the last one, the selector is filled with its channels.
    void setImage(const orvek::core::image::Image& picture);
    int currentFormat() const { return format_; }
    int currentChannel() const { return channel_; }

    /// Names the channels in the current language.
    void translate();

    QComboBox* channelSelector() const { return channelSelector_; }
    SegmentView* segmentView() const { return segmentView_; }

signals:
    void segmentListChanged();

public slots:
    void on_plus_clicked();
    void on_minus_clicked();
    void on_channelSelector_currentIndexChanged(int index);

private:
    void applyFormat(int format);
    bool hasCurrentSegment() const;
    void showCurrent();
    void dilate(int amount);

    orvek::cv::SegmentList segments_;
    int current_ = 0;
    int format_ = 0;
    int channel_ = 0;
    QComboBox* channelSelector_;
    SegmentView* segmentView_;
    QPushButton* plus_;
    QPushButton* minus_;
};

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
