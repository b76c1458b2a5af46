#pragma once

#include <orvek/cv/Segment.h>

#include <QListWidget>

namespace orvek {
namespace cv_qt {
namespace segmenter {

/// The segments of a list, one row each: the segment's number as text, a 20 x 20 square of its mean colour, and
/// the number under the user-data role. One row at a time can be selected.
class SegmentListView : public QListWidget {
    Q_OBJECT

public:
    explicit SegmentListView(QWidget* parent = nullptr);
    ~SegmentListView() override;

    /// Shows the segments, one row each, with no row selected; emits nothing.
    void setSegmentList(const orvek::cv::SegmentList& segments);

signals:
    /// The selection changed: the number of the selected segment, -1 when none is selected.
    void currentSegementChanged(int segment);

public slots:
    void on_itemSelectionChanged();
};

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
