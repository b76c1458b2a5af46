#pragma once

// A chart scene as a picture: what wb_render_sfc writes and what the picture tests look at.

#include <QImage>
#include <QPoint>
#include <QPointF>

namespace wirebench {
namespace sfc {
namespace schematic {
class Model;
} // namespace schematic
} // namespace sfc
} // namespace wirebench

namespace wirebench {
namespace sfc {
namespace tools {

/// The scene drawn at scale 1 on white with the chart's grid (its cells of 100 × 40 in light grey, rgb(225,
/// 225, 225)) under the items, as the view draws it without selection. The picture covers the scene's items
/// with a margin of 10 around them and always the point (-20, -20): the scene point (x, y) is the pixel
/// pictureOrigin + (x, y) rounded down.
QImage chartPicture(const schematic::Model& scene);

/// The pixel of the scene point (0, 0) in every chart picture.
constexpr QPoint pictureOrigin(20, 20);

} // namespace tools
} // namespace sfc
} // namespace wirebench
