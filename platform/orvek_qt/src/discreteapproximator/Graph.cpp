/*
 * Plots the points of a View as a polyline with square handles, plus an optional marked point, on
 * scales whose range fit computes from the data. The mouse edits the points through the View: a
 * press selects and starts a drag, moves call dragPoint, and a release after movement calls
 * finishEdit. A double click or the context menu adds a point with place; Delete, Backspace or the
 * context menu removes one. toPixel and toValue convert between pixels and values over plotRect.
 */
#include <orvek/qt/discreteapproximator/Graph.h>
#include <orvek/qt/discreteapproximator/View.h>

#include <orvek/qt/Menu.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvek {
namespace qt {
namespace discreteapproximator {

namespace {

/// Room around the plot for the scales and the axis titles, in pixels.
constexpr double leftRoom = 60;
constexpr double rightRoom = 14;
constexpr double topRoom = 22;
constexpr double bottomRoom = 40;
/// How near (in pixels) a click must be to a point to take it.
constexpr double grabDistance = 6;

/// A step of 1, 2 or 5 times a power of ten that divides `range` into about `parts` parts.
double niceStep(double range, int parts) {
    // Example: range 730 in 4 parts gives raw 182.5, power 100 and fraction 1.825, which rounds to
    // 2, so the step is 200.
    const double raw = range / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    const double nice = fraction < 1.5 ? 1.0 : fraction < 3.5 ? 2.0 : fraction < 7.5 ? 5.0 : 10.0;
    return nice * power;
}

/// Widens [low, high] to at least some width around it and adds a margin on both sides.
void widen(double& low, double& high) {
    // A range of nearly zero width is opened by 10 % of the value or 0.5 each way, whichever is
    // more: low = high = 3 gives 2.5..3.5, and the 8 % margin then gives 2.42..3.58.
    if (high - low < 1e-9) {
        const double half = std::max(std::abs(low) * 0.1, 0.5);
        low -= half;
        high += half;
    }
    const double margin = (high - low) * 0.08;
    low -= margin;
    high += margin;
}

// Six significant digits, switching to exponent form for very large or very small values.
QString number(double value) { return QString::number(value, 'g', 6); }

/// The multiples of `step` from `low` to `high` (at most 100 of them, so a step too fine for the numbers' precision
/// cannot keep the scale from ending); a multiple within rounding of 0 is 0.
std::vector<double> ticks(double low, double high, double step) {
    std::vector<double> values;
    // Non-finite bounds, or a step that is not positive (NaN included, through the negated
    // comparison), give no ticks.
    if (!std::isfinite(low) || !std::isfinite(high) || !(step > 0))
        return values;
    // Example: low -0.3, high 1.2 and step 0.5 give first = ceil(-0.6) = -0, then ticks 0, 0.5 and
    // 1; 1.5 is past the end.
    const double first = std::ceil(low / step);
    for (int i = 0; i < 100; ++i) {
        const double value = (first + i) * step;
        if (value > high + step * 1e-9)
            break;
        // Snapping to 0.0 avoids labels such as -0 or 1e-17.
        values.push_back(std::abs(value) < step * 1e-9 ? 0.0 : value);
    }
    return values;
}

} // namespace

Graph::Graph(View* view) : QWidget(view), view_(view) {
    setObjectName(QStringLiteral("graph"));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(false);
    fit();
}

Graph::~Graph() = default;

QSize Graph::sizeHint() const { return QSize(420, 280); }

QSize Graph::minimumSizeHint() const { return QSize(160, 120); }

// Never less than one pixel either way, so toValue never divides by zero and toPixel keeps a real
// plot on tiny widgets.
QRectF Graph::plotRect() const {
    return QRectF(leftRoom, topRoom, std::max(1.0, width() - leftRoom - rightRoom),
                  std::max(1.0, height() - topRoom - bottomRoom));
}

// shown_ holds the smallest y in top(), so value y grows upwards. With shown_ x 0..10 and a plot
// with left 60 and width 100, x = 5 lands at 110.
QPointF Graph::toPixel(const orvek::core::PointF& point) const {
    const QRectF plot = plotRect();
    return QPointF(plot.left() + (point.x - shown_.left()) / shown_.width() * plot.width(),
                   plot.bottom() - (point.y - shown_.top()) / shown_.height() * plot.height());
}

orvek::core::PointF Graph::toValue(const QPointF& pixel) const {
    const QRectF plot = plotRect();
    return orvek::core::PointF{shown_.left() + (pixel.x() - plot.left()) / plot.width() * shown_.width(),
                               shown_.top() + (plot.bottom() - pixel.y()) / plot.height() * shown_.height()};
}

// Returns the index of the nearest point within grabDistance pixels, or -1; with equal distances
// the later point wins, since <= replaces.
int Graph::pointAt(const QPointF& pixel) const {
    const auto& points = view_->points_;
    int found = -1;
    double nearest = grabDistance;
    for (int index = 0; index < static_cast<int>(points.size()); ++index) {
        const QPointF handle = toPixel(points[static_cast<std::size_t>(index)]);
        const double distance = std::hypot(handle.x() - pixel.x(), handle.y() - pixel.y());
        if (distance <= nearest) {
            nearest = distance;
            found = index;
        }
    }
    return found;
}

void Graph::fit() {
    // While a point is dragged, the scales stay as they are, so the point keeps following the
    // cursor.
    if (dragged_ >= 0)
        return;
    const auto& points = view_->points_;
    if (selected_ >= static_cast<int>(points.size()))
        selected_ = -1;
    // Without anything to show, the unit square.
    double left = 0, right = 1, bottom = 0, top = 1;
    // The range starts inverted at infinities only when something may be included, so the first
    // finite point sets it.
    if (!points.empty() || view_->showPoint_) {
        left = bottom = HUGE_VAL;
        right = top = -HUGE_VAL;
    }
    const auto include = [&](const orvek::core::PointF& point) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return;
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    };
    for (const auto& point : points)
        include(point);
    if (view_->showPoint_)
        include(view_->point_);
    if (left > right || bottom > top) {  // nothing finite to show
        left = bottom = 0;
        right = top = 1;
    }
    widen(left, right);
    widen(bottom, top);
    // QRectF's y is the smallest value here, so top() means the low end and bottom() the high end
    // of the y range.
    shown_ = QRectF(left, bottom, right - left, top - bottom);
}

void Graph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF plot = plotRect();
    drawScales(painter, plot);

    painter.setRenderHint(QPainter::Antialiasing);
    // The clip reaches 4 pixels past the plot, so handles of points on its edge show whole.
    painter.setClipRect(plot.adjusted(-4, -4, 4, 4));
    const auto& points = view_->points_;
    QPolygonF curve;
    for (const auto& point : points)
        curve << toPixel(point);
    painter.setPen(QPen(QColor(30, 90, 180), 2));
    painter.drawPolyline(curve);
    // Handles are 8 by 8 pixels centred on the point; the selected one is filled orange, the
    // others white.
    for (int index = 0; index < curve.size(); ++index) {
        const bool chosen = index == selected_;
        painter.setPen(QPen(QColor(20, 50, 110), 1));
        painter.setBrush(chosen ? QColor(230, 80, 40) : QColor(255, 255, 255));
        painter.drawRect(QRectF(curve[index] - QPointF(4, 4), QSizeF(8, 8)));
    }
    if (view_->showPoint_) {
        const QPointF mark = toPixel(view_->point_);
        painter.setPen(QPen(QColor(220, 30, 30), 2));
        painter.drawLine(mark - QPointF(7, 7), mark + QPointF(7, 7));
        painter.drawLine(mark - QPointF(7, -7), mark + QPointF(7, -7));
    }
}

void Graph::drawScales(QPainter& painter, const QRectF& plot) const {
    const QColor text = palette().color(QPalette::Text);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics metrics(font);

    // About one x tick per 80 pixels and one y tick per 50, with at least two parts: a plot 400
    // wide asks for 5 parts.
    const double xStep = niceStep(shown_.width(), std::max(2, static_cast<int>(plot.width() / 80)));
    const double yStep = niceStep(shown_.height(), std::max(2, static_cast<int>(plot.height() / 50)));
    for (const double value : ticks(shown_.left(), shown_.right(), xStep)) {
        const double px = toPixel({value, shown_.top()}).x();
        painter.setPen(QPen(QColor(225, 225, 225), 0));
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        painter.setPen(text);
        painter.drawText(QRectF(px - 40, plot.bottom() + 3, 80, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         number(value));
    }
    for (const double value : ticks(shown_.top(), shown_.bottom(), yStep)) {
        const double py = toPixel({shown_.left(), value}).y();
        painter.setPen(QPen(QColor(225, 225, 225), 0));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(text);
        painter.drawText(QRectF(0, py - metrics.height() / 2.0, plot.left() - 5, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, number(value));
    }
    painter.setPen(QPen(QColor(120, 120, 120), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.setPen(text);
    const QString xTitle = view_->xAxisText().isEmpty() ? QStringLiteral("x") : view_->xAxisText();
    const QString yTitle = view_->yAxisText().isEmpty() ? QStringLiteral("y") : view_->yAxisText();
    painter.drawText(QRectF(plot.left(), height() - metrics.height() - 3, plot.width(), metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, xTitle);
    painter.drawText(QRectF(4, 3, width() - 8, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, yTitle);
}

void Graph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press away from every point clears the selection and starts no drag.
    selected_ = pointAt(event->localPos());
    dragged_ = selected_;
    moved_ = false;
    update();
}

void Graph::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking is off, so moves arrive only while a button is held; without a drag they do
    // nothing.
    if (dragged_ < 0)
        return;
    const orvek::core::PointF value = toValue(event->localPos());
    view_->dragPoint(dragged_, value.x, value.y);
    moved_ = true;
    update();
}

void Graph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragged_ < 0)
        return;
    dragged_ = -1;
    // A click without movement only selects and reports no edit.
    if (moved_)
        view_->finishEdit();
    moved_ = false;
}

void Graph::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double-clicking a point does nothing; elsewhere a new point is placed there and selected.
    if (event->button() != Qt::LeftButton || pointAt(event->localPos()) >= 0)
        return;
    const orvek::core::PointF value = toValue(event->localPos());
    dragged_ = -1;
    selected_ = view_->place(-1, value.x, value.y);
    view_->finishEdit();
}

void Graph::contextMenuEvent(QContextMenuEvent* event) {
    const int index = pointAt(event->pos());
    QMenu menu(this);
    QAction* add = nullptr;
    QAction* remove = nullptr;
    if (index >= 0)
        remove = menu.addAction(View::tr("Remove point"));
    else
        add = menu.addAction(View::tr("Add point"));
    if (QAction* help = view_->helpAction()) {
        menu.addSeparator();
        menu.addAction(help);
    }
    // execMenu lets an installed runner answer instead of the real menu; a dismissed menu gives
    // null.
    QAction* chosen = execMenu(menu, event->globalPos());
    if (chosen && chosen == remove) {
        selected_ = -1;
        view_->removePoint(index);
    } else if (chosen && chosen == add) {
        const orvek::core::PointF value = toValue(event->pos());
        selected_ = view_->place(-1, value.x, value.y);
        view_->finishEdit();
    }
}

void Graph::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && selected_ >= 0) {
        const int index = selected_;
        selected_ = -1;
        view_->removePoint(index);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace discreteapproximator
} // namespace qt
} // namespace orvek
