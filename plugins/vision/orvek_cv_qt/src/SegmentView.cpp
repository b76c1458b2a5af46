/*
 * Draws a channel's accepted values into a one-bit image and paints that image stretched over the
 * widget.
 */
#include <orvek/cv_qt/segmenter/SegmentView.h>

#include <QPainter>

namespace orvek {
namespace cv_qt {
namespace segmenter {

namespace {

constexpr int barWidth = 270;
constexpr int barHeight = 20;
/// Where value 0 is drawn; the bar leaves a margin on both sides.
constexpr int firstColumn = 5;

} // namespace

SegmentView::SegmentView(QWidget* parent) : QWidget(parent), bar_(barWidth, barHeight, QImage::Format_Mono) {
    // Colour 0 is white and 1 black, so fill(0) clears to white and setPixel(..., 1) marks black.
    bar_.setColor(0, qRgb(255, 255, 255));
    bar_.setColor(1, qRgb(0, 0, 0));
    // Drawing the empty index gives the image defined pixels before the first paint.
    setColorIndex(orvek::cv::SegmentColorIndex());
}

SegmentView::~SegmentView() = default;

void SegmentView::setColorIndex(const orvek::cv::SegmentColorIndex& index) {
    index_ = index;
    bar_.fill(0);
    // Each accepted value becomes a three-pixel-high mark in rows 9 to 11 at column value +
    // firstColumn; 256 values span columns 5 to 260 of the 270.
    for (int value = 0; value < orvek::cv::SegmentColorIndex::size; ++value) {
        if (!index_.contains(value))
            continue;
        for (int row = 9; row <= 11; ++row)
            bar_.setPixel(value + firstColumn, row, 1);
    }
    update();
}

QSize SegmentView::sizeHint() const { return QSize(barWidth, barHeight); }

void SegmentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // drawImage scales the bar to the widget's rectangle, so a wider widget widens each mark.
    painter.drawImage(rect(), bar_);
}

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
