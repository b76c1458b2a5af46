#pragma once

#include <orvek/core/Geometry.h>
#include <orvek/core/image/Image.h>
#include <orvek/core/image/Segmentation.h>

#include <QImage>
#include <QMetaType>
#include <QPoint>
#include <QRectF>
#include <QWidget>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// Shows a picture, scaled to the widget with its proportions kept, and what is drawn over it:
/// - the picture itself, unless image display is switched off (setShowImageEnabled): then a black area of its size;
/// - its colour segments (orvek/core/image/Segmentation.h), while segment drawing is on: every segment, or only the
///   one chosen, each in its colour with its edge in black or white; a highlighted segment is drawn opaque and
///   framed, the others translucent;
/// - its overlays (circles and lines), while visualisation is on;
/// - the region the user selects with the mouse, while region selection is on.
///
/// A frozen view keeps its picture: setImage changes nothing until it thaws, while segments given with
/// setSegmentation are still drawn (a user teaches segments on a still picture and sees the result).
///
/// Colour conversion (on at first) shows pictures of other colour spaces in their true colours (toQImage); the
/// image-processing dialogs switch it off to show what the channels hold.
///
/// roiChanged is emitted when the user finishes a selection (mouse released) and when setRoi changes the region;
/// nothing is emitted while the mouse moves or when the region stays as it was.
class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget* parent = nullptr);
    ~ImageView() override;

    /// Shows the picture (a frozen view keeps its own) with the segments it carries; with `repaint` the widget is
    /// repainted at once, else at the next update.
    void setImage(const orvek::core::image::Image& picture, bool repaint = true);
    /// The picture shown; the empty picture when there is none.
    const orvek::core::image::Image& image() const { return picture_; }
    bool hasImage() const { return !picture_.isEmpty(); }
    /// Forgets the picture and its segments (also when frozen).
    void clear();

    /// Replaces the segments drawn over the picture (also when frozen); an empty segmentation draws none.
    void setSegmentation(const orvek::core::image::Segmentation& segmentation);
    const orvek::core::image::Segmentation& segmentation() const { return segmentation_; }

    void setColorConversionEnabled(bool enabled);
    bool isColorConversionEnabled() const { return colorConversion_; }

    void setShowImageEnabled(bool enabled);
    bool isShowImageEnabled() const { return showImage_; }

    /// Switches segment drawing; `segment` is the number of the one segment to draw, -1 for all.
    void setSegmentDrawingEnabled(bool enabled, int segment = -1);
    bool isSegmentDrawingEnabled() const { return segmentDrawing_; }
    int drawnSegment() const { return drawnSegment_; }
    /// Draws the segment of that number opaque and framed; -1 highlights none.
    void setHighlightedSegment(int segment);
    int highlightedSegment() const { return highlightedSegment_; }

    void setFreezeImage(bool frozen);
    bool isImageFrozen() const { return frozen_; }

    /// The visualisation flag: whether the picture's overlays are drawn.
    void setVisualizationEnabled(bool enabled);
    bool isVisualizationEnabled() const { return visualization_; }

    /// Lets the user draw a region with the mouse; the region is drawn while this is on.
    void setRegionSelectionEnabled(bool enabled);
    bool isRegionSelectionEnabled() const { return regionSelection_; }
    /// The selected region in picture pixels (empty at first).
    orvek::core::Roi roi() const { return roi_; }
    /// Sets the region; emits roiChanged when it changed.
    void setRoi(const orvek::core::Roi& roi);

    /// Where the picture lies in the widget (empty without a picture).
    QRectF imageRect() const;
    /// The picture pixel under a widget position, clipped to the picture (its width and height included, so that
    /// a region can reach the last row and column).
    QPoint toImage(const QPointF& position) const;

    QSize sizeHint() const override;

signals:
    void roiChanged(const orvek::core::Roi& roi);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void convertPicture();
    void buildSegmentLayer();
    void drawOverlays(class QPainter& painter, const QRectF& target) const;
    orvek::core::Roi regionBetween(const QPoint& a, const QPoint& b) const;

    orvek::core::image::Image picture_;
    orvek::core::image::Segmentation segmentation_;
    QImage shown_;
    QImage segmentLayer_;
    QRect highlightBounds_;
    bool colorConversion_ = true;
    bool showImage_ = true;
    bool segmentDrawing_ = false;
    int drawnSegment_ = -1;
    int highlightedSegment_ = -1;
    bool frozen_ = false;
    bool visualization_ = false;
    bool regionSelection_ = false;
    orvek::core::Roi roi_;
    bool selecting_ = false;
    QPoint selectionStart_;
    orvek::core::Roi roiBeforeSelection_;
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek

Q_DECLARE_METATYPE(orvek::core::Roi)
