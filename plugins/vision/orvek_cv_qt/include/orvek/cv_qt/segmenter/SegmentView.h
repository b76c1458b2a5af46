#pragma once

#include <orvek/cv/Segment.h>

#include <QImage>
#include <QWidget>

namespace orvek {
namespace cv_qt {
namespace segmenter {

/// Shows the accepted values of one channel of a segment as a bar: 256 positions from left to right, black where
/// the value is accepted, on white.
class SegmentView : public QWidget {
    Q_OBJECT

public:
    explicit SegmentView(QWidget* parent = nullptr);
    ~SegmentView() override;

    /// Shows the index (an empty index shows an empty bar) and schedules a repaint.
    void setColorIndex(const orvek::cv::SegmentColorIndex& index);
    const orvek::cv::SegmentColorIndex& colorIndex() const { return index_; }
    /// The bar as drawn: 270 x 20, one bit per pixel.
    const QImage& bar() const { return bar_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    orvek::cv::SegmentColorIndex index_;
    QImage bar_;
};

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
