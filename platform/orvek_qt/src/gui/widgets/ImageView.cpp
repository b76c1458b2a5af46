/*
 * Shows a picture scaled to fit and centred in the widget. It can add a layer that colours each
 * labelled segment, the picture's line and circle overlays, and a dashed region of interest that
 * the user drags out with the left button. setImage converts the picture into shown_, derives a
 * segmentation from it, and buildSegmentLayer turns that label image into an ARGB layer whenever
 * the segmentation, drawn segment or highlight changes. imageRect is the one picture-to-widget
 * mapping that painting and toImage share; with no picture it falls back to the label image's
 * size. The region is kept in picture pixels, and roiChanged is emitted only when a drag or setRoi
 * actually changes it.
 */
#include <orvek/qt/gui/widgets/ImageView.h>

#include <orvek/qt/gui/ImageConversion.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

namespace image = orvek::core::image;

namespace {

QColor toQColor(const orvek::core::Color& color) { return QColor(color.r, color.g, color.b, color.a); }

/// Translucency of segments beside a highlighted one.
constexpr int dimmedAlpha = 90;

/// Whether a labelled pixel has a neighbour (left, right, above, below) of another label or the picture's border.
bool onEdge(const image::Image& labels, int x, int y) {
    const std::uint8_t* data = labels.data().data();
    const int width = labels.width();
    const std::uint8_t label = data[y * width + x];
    // Testing the border first keeps the four neighbour reads below inside the image; at x == 0,
    // for example, the left neighbour would otherwise be the previous row's last pixel.
    if (x == 0 || y == 0 || x == width - 1 || y == labels.height() - 1)
        return true;
    return data[y * width + x - 1] != label || data[y * width + x + 1] != label ||
           data[(y - 1) * width + x] != label || data[(y + 1) * width + x] != label;
}

/// Black for light colours, white for dark ones.
orvek::core::Color contrasting(const orvek::core::Color& color) {
    // Weighted luminance on the 0–255 scale, with weights summing to 1000. For example, yellow
    // (255, 255, 0) gives (76245 + 149685) / 1000 = 225, so black is chosen.
    const int luminance = (299 * color.r + 587 * color.g + 114 * color.b) / 1000;
    return luminance >= 128 ? orvek::core::Color::black : orvek::core::Color::white;
}

} // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    // Registering Roi lets roiChanged carry it through queued connections.
    qRegisterMetaType<orvek::core::Roi>();
    setMinimumSize(32, 32);
    // paintEvent fills the whole rect before anything else, which is what this attribute requires.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ImageView::~ImageView() = default;

void ImageView::setImage(const image::Image& picture, bool repaint) {
    // A frozen view ignores new pictures, but clear, setSegmentation and the other setters still
    // work.
    if (frozen_)
        return;
    picture_ = picture;
    // Each picture brings its own segmentation, replacing any set earlier with setSegmentation.
    segmentation_ = image::getSegmentation(picture);
    convertPicture();
    buildSegmentLayer();
    // With repaint true the widget is painted before returning; otherwise a paint is only
    // scheduled.
    if (repaint)
        this->repaint();
    else
        update();
}

void ImageView::clear() {
    // Once both picture and segmentation are empty, imageRect is empty and paintEvent draws only
    // the background; frozen_ is not consulted here.
    picture_ = image::Image();
    segmentation_ = image::Segmentation();
    shown_ = QImage();
    segmentLayer_ = QImage();
    update();
}

void ImageView::setSegmentation(const image::Segmentation& segmentation) {
    // Only the labels change; when the picture is empty, the label image's size sets the drawing
    // area.
    segmentation_ = segmentation;
    buildSegmentLayer();
    update();
}

void ImageView::setColorConversionEnabled(bool enabled) {
    // The early return spares reconverting an unchanged picture.
    if (colorConversion_ == enabled)
        return;
    colorConversion_ = enabled;
    convertPicture();
    update();
}

void ImageView::setShowImageEnabled(bool enabled) {
    showImage_ = enabled;
    update();
}

// A negative segment draws every segment; otherwise only the one with that zero-based index is
// drawn.
void ImageView::setSegmentDrawingEnabled(bool enabled, int segment) {
    segmentDrawing_ = enabled;
    drawnSegment_ = segment;
    buildSegmentLayer();
    update();
}

void ImageView::setHighlightedSegment(int segment) {
    // A non-negative index dims every other segment to dimmedAlpha and records the highlighted
    // segment's bounding box for the dashed frame.
    highlightedSegment_ = segment;
    buildSegmentLayer();
    update();
}

void ImageView::setFreezeImage(bool frozen) { frozen_ = frozen; }

void ImageView::setVisualizationEnabled(bool enabled) {
    visualization_ = enabled;
    update();
}

void ImageView::setRegionSelectionEnabled(bool enabled) {
    regionSelection_ = enabled;
    // Switching selection either way abandons a drag in progress; the region itself is kept.
    selecting_ = false;
    update();
}

void ImageView::setRoi(const orvek::core::Roi& roi) {
    // Equal regions return early, so no roiChanged is emitted for them.
    if (roi == roi_)
        return;
    roi_ = roi;
    update();
    emit roiChanged(roi_);
}

QRectF ImageView::imageRect() const {
    const int width = picture_.isEmpty() ? segmentation_.labels.width() : picture_.width();
    const int height = picture_.isEmpty() ? segmentation_.labels.height() : picture_.height();
    if (width <= 0 || height <= 0)
        return QRectF();
    // The source size is fitted into the widget with its aspect ratio kept. For example, 640x480
    // in an 800x400 widget gives scale min(1.25, 0.833) = 0.833, a size of 533x400 and a left edge
    // at (800 - 533) / 2 ≈ 133.
    const double scale = std::min(double(this->width()) / width, double(this->height()) / height);
    const QSizeF size(width * scale, height * scale);
    return QRectF(QPointF((this->width() - size.width()) / 2.0, (this->height() - size.height()) / 2.0), size);
}

QPoint ImageView::toImage(const QPointF& position) const {
    const QRectF target = imageRect();
    if (target.isEmpty())
        return QPoint();
    const int width = picture_.isEmpty() ? segmentation_.labels.width() : picture_.width();
    const int height = picture_.isEmpty() ? segmentation_.labels.height() : picture_.height();
    // One scale serves both axes because imageRect keeps the aspect ratio.
    const double scale = target.width() / width;
    const int x = static_cast<int>((position.x() - target.left()) / scale);
    const int y = static_cast<int>((position.y() - target.top()) / scale);
    // The clamp is inclusive of width and height, so a press past the right or bottom edge maps
    // one beyond the last pixel and a dragged region can cover the full picture; positions left of
    // or above the picture clamp to 0.
    return QPoint(std::clamp(x, 0, width), std::clamp(y, 0, height));
}

QSize ImageView::sizeHint() const {
    // The picture's own size, limited to 640x480 and at least 160x120.
    if (!picture_.isEmpty())
        return QSize(picture_.width(), picture_.height()).boundedTo(QSize(640, 480)).expandedTo(QSize(160, 120));
    return QSize(320, 240);
}

void ImageView::convertPicture() { shown_ = toQImage(picture_, colorConversion_); }

void ImageView::buildSegmentLayer() {
    // Layer and highlight box are cleared first, so turning drawing off or emptying the
    // segmentation leaves nothing stale behind.
    segmentLayer_ = QImage();
    highlightBounds_ = QRect();
    if (!segmentDrawing_ || segmentation_.isEmpty())
        return;
    const image::Image& labels = segmentation_.labels;
    QImage layer(labels.width(), labels.height(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    // Labels are one byte per pixel in one row-major run, so label advances once per column while
    // the layer is addressed by scan line.
    const std::uint8_t* label = labels.data().data();
    // The inverted box (left = width, right = -1) lets the first highlighted pixel set all four
    // bounds; right stays -1 if that segment has no pixels.
    int left = labels.width(), top = labels.height(), right = -1, bottom = -1;
    for (int row = 0; row < labels.height(); ++row) {
        auto* target = reinterpret_cast<QRgb*>(layer.scanLine(row));
        for (int column = 0; column < labels.width(); ++column, ++label) {
            if (*label == 0)
                continue;
            // Label 0 is background; label n is segment n - 1, the index into colors, so label 3
            // uses colors[2].
            const int segment = *label - 1;
            if (drawnSegment_ >= 0 && segment != drawnSegment_)
                continue;
            // Segments with no entry in the colour list are drawn white.
            orvek::core::Color color = segment < static_cast<int>(segmentation_.colors.size())
                                           ? segmentation_.colors[segment]
                                           : orvek::core::Color::white;
            // The edge of a segment is drawn in a contrasting colour, so a segment shows over a picture of its
            // own colour.
            if (onEdge(labels, column, row))
                color = contrasting(color);
            int alpha = 255;
            if (highlightedSegment_ >= 0 && segment != highlightedSegment_)
                alpha = dimmedAlpha;
            if (segment == highlightedSegment_) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
            target[column] = qRgba(color.r, color.g, color.b, alpha);
        }
    }
    segmentLayer_ = layer;
    // QRect built from two points is inclusive, so a single highlighted pixel gives a 1x1 box.
    if (right >= 0)
        highlightBounds_ = QRect(QPoint(left, top), QPoint(right, bottom));
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Painting runs from the bottom up: background, picture or black, segment layer, highlight
    // frame, overlays, then the region on top.
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    if (showImage_ && !shown_.isNull())
        painter.drawImage(target, shown_);
    else
        painter.fillRect(target, Qt::black);
    if (!segmentLayer_.isNull()) {
        painter.drawImage(target, segmentLayer_);
        if (!highlightBounds_.isNull()) {
            // The layer has the label image's size, so its width gives the scale for the box
            // recorded in label pixels.
            const double scale = target.width() / segmentLayer_.width();
            const QRectF frame(target.left() + highlightBounds_.left() * scale,
                               target.top() + highlightBounds_.top() * scale, (highlightBounds_.width()) * scale,
                               (highlightBounds_.height()) * scale);
            painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // Grown by one pixel on each side so the dashed line lies outside the highlighted
            // pixels.
            painter.drawRect(frame.adjusted(-1, -1, 1, 1));
        }
    }
    if (visualization_)
        drawOverlays(painter, target);
    // A region with zero width and zero height is not drawn.
    if (regionSelection_ && (roi_.width != 0 || roi_.height != 0)) {
        const int width = picture_.isEmpty() ? segmentation_.labels.width() : picture_.width();
        const double scale = target.width() / width;
        painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(target.left() + roi_.x * scale, target.top() + roi_.y * scale, roi_.width * scale,
                                roi_.height * scale));
    }
}

void ImageView::drawOverlays(QPainter& painter, const QRectF& target) const {
    if (picture_.isEmpty())
        return;
    const double scale = target.width() / picture_.width();
    // Points are pixel indices, and the 0.5 puts them at pixel centres; x = 3 at scale 2 maps to
    // left + 7.
    const auto at = [&](const orvek::core::Point& point) {
        return QPointF(target.left() + (point.x + 0.5) * scale, target.top() + (point.y + 0.5) * scale);
    };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const orvek::core::Line& line : picture_.lines()) {
        painter.setPen(QPen(toQColor(line.color), 1));
        painter.drawLine(at(line.from), at(line.to));
    }
    for (const orvek::core::Circle& circle : picture_.circles()) {
        painter.setPen(QPen(toQColor(circle.color), 1));
        painter.drawEllipse(at(circle.center), circle.radius * scale, circle.radius * scale);
    }
    // Antialiasing is switched off again because the same painter goes on to draw the region.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

orvek::core::Roi ImageView::regionBetween(const QPoint& a, const QPoint& b) const {
    // The two corners are normalised to a top-left origin and a non-negative size; equal points
    // give a zero-size region at that point.
    return orvek::core::Roi{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                            std::abs(a.y() - b.y())};
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    // Only a left press starts a selection, and only with selection on and something shown; any
    // other press goes to QWidget.
    if (!regionSelection_ || event->button() != Qt::LeftButton || imageRect().isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    selecting_ = true;
    // The region from before the drag is kept so the release can tell whether anything changed.
    roiBeforeSelection_ = roi_;
    selectionStart_ = toImage(event->localPos());
    roi_ = regionBetween(selectionStart_, selectionStart_);
    update();
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The region follows the mouse; it is reported when the button is released.
    roi_ = regionBetween(selectionStart_, toImage(event->localPos()));
    update();
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!selecting_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    roi_ = regionBetween(selectionStart_, toImage(event->localPos()));
    update();
    // roiChanged fires at most once per drag, on release, and only if the final region differs
    // from the one before the press.
    if (roi_ != roiBeforeSelection_)
        emit roiChanged(roi_);
}

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
