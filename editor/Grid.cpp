/*
 * Moves a point onto a square grid one coordinate at a time. Each coordinate is first cut to the
 * grid line toward zero. It then moves one step when a direction flag, given or chosen from the
 * distance, asks for it.
 */
#include <editor/Grid.h>

#include <QPoint>

namespace wirebench {

namespace {

/// One coordinate: `rounded` is the coordinate rounded to a whole number, `lower` and `upper` the
/// coordinate's two flags.
double snapCoordinate(double coordinate, int rounded, int step, double halfStep, int& flags, int lower, int upper) {
    double snapped = step * (rounded / step);
    const double difference = snapped - coordinate;
    // Example with step 10: 17 cuts to 10, which is 7 away, at least half a step, so SnapRight is
    // set and gives 20; 14 stays at 10.
    if (!(flags & (lower | upper))) {
        if (difference >= halfStep)
            flags |= lower;
        else if (-difference >= halfStep)
            flags |= upper;
    }
    if ((flags & lower) && difference > 0)
        snapped -= step;
    else if ((flags & upper) && difference < 0)
        snapped += step;
    return snapped;
}

} // namespace

QPointF snapToGrid(QPointF point, double grid, int flags) {
    const int step = static_cast<int>(grid);
    const double halfStep = grid * 0.5;
    const QPoint rounded = point.toPoint();
    const double x = snapCoordinate(point.x(), rounded.x(), step, halfStep, flags, SnapLeft, SnapRight);
    const double y = snapCoordinate(point.y(), rounded.y(), step, halfStep, flags, SnapUp, SnapDown);
    return QPointF(x, y);
}

QPointF snapToGrid(double x, double y, double grid, int flags) { return snapToGrid(QPointF(x, y), grid, flags); }

} // namespace wirebench
