/*
 * Draws a schematic scene into a white image at scale 1. The source rect always starts at
 * −pictureOrigin and reaches to the items' bounding rect plus a 10 px margin. The grid is painted
 * in scene coordinates first, and then the scene is rendered over it one to one.
 */
#include "ChartPicture.h"

#include <editor/sfc/schematic/ModelItem.h>
#include <editor/sfc/schematic/Model.h>

#include <QPainter>
#include <QPen>

#include <cmath>

namespace wirebench {
namespace sfc {
namespace tools {

QImage chartPicture(const schematic::Model& scene) {
    using schematic::ModelItem;
    // The scene's render is not const, though it changes nothing.
    auto& drawn = const_cast<schematic::Model&>(scene);
    const QRectF covered = drawn.itemsBoundingRect().adjusted(-10, -10, 10, 10);
    const double left = -pictureOrigin.x();
    const double top = -pictureOrigin.y();
    // Rounding up and keeping at least one unit past the origin gives a non-empty picture even
    // when every item lies left of or above it.
    const double right = std::max(std::ceil(covered.right()), left + 1);
    const double bottom = std::max(std::ceil(covered.bottom()), top + 1);
    const QRectF source(left, top, right - left, bottom - top);

    QImage picture(static_cast<int>(source.width()), static_cast<int>(source.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Translating lets the grid be drawn in scene coordinates; its lines start at 0, so no grid is
    // drawn at negative coordinates.
    painter.translate(-left, -top);
    painter.setPen(QPen(QColor(225, 225, 225), 1));
    for (double x = 0; x <= right; x += ModelItem::columnWidth)
        painter.drawLine(QLineF(x, top, x, bottom));
    for (double y = 0; y <= bottom; y += ModelItem::rowHeight)
        painter.drawLine(QLineF(left, y, right, y));
    painter.resetTransform();
    // Target and source are the same size, so the render neither scales nor fits the aspect ratio.
    drawn.render(&painter, QRectF(0, 0, source.width(), source.height()), source, Qt::IgnoreAspectRatio);
    painter.end();
    return picture;
}

} // namespace tools
} // namespace sfc
} // namespace wirebench
