#pragma once

#include <QPointF>

namespace wirebench {

/// Directions of snapToGrid, per coordinate: SnapLeft/SnapUp take the grid line at or below the
/// coordinate, SnapRight/SnapDown the one at or above it. Without a direction for a coordinate it goes
/// to the nearest grid line, halves away from zero.
enum SnapFlags { SnapLeft = 1, SnapRight = 2, SnapUp = 4, SnapDown = 8 };

/// The point moved onto the grid whose step is `grid` cut to a whole number (at least 1). When both
/// directions of a coordinate are given, the first wins.
QPointF snapToGrid(QPointF point, double grid, int flags);
/// The same for the point (x, y).
QPointF snapToGrid(double x, double y, double grid, int flags);

} // namespace wirebench
