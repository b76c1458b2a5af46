// The simple graphics view and the polyline item: a polyline is drawn and hit along its segments only, never closed
// or filled; the view shows a set of items whole wherever they are placed, leaves hidden ones out, and zooms within
// its limits about the view's centre or the point under the mouse.

#include "Application.h"
#include "Screens.h"

#include <orvek/qt/graphics/PolylineItem.h>
#include <orvek/qt/graphics/SimpleView.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <cmath>
#include <initializer_list>
#include <limits>

using orvek::qt::graphics::PolylineItem;
using orvek::qt::graphics::SimpleView;

namespace {

/// The points as a polygon.
QPolygonF polygon(std::initializer_list<QPointF> points) { return QPolygonF(QVector<QPointF>(points)); }

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { orvek_qt_test::application(); }
};

/// What the item draws on a white 100 x 100 picture, in item coordinates.
QImage drawn(PolylineItem& item) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option);
    return picture;
}

TEST_F(GraphicsTest, APolylineIsDrawnOpenAndUnfilledInItsPen) {
    // A "V" from (10, 10) down to (50, 90) and up to (90, 10): the closing side would run along y = 10.
    PolylineItem item(polygon({{10, 10}, {50, 90}, {90, 10}}));
    item.setPen(QPen(Qt::red, 3));
    item.setBrush(Qt::blue);
    const QImage picture = drawn(item);
    using orvek_qt_test::pixelsNear;
    EXPECT_GT(pixelsNear(picture, QRect(28, 48, 5, 5), Qt::red), 0) << "on the first segment";
    EXPECT_GT(pixelsNear(picture, QRect(68, 48, 5, 5), Qt::red), 0) << "on the second segment";
    EXPECT_EQ(pixelsNear(picture, QRect(30, 8, 40, 5), Qt::red), 0) << "no closing side";
    EXPECT_EQ(pixelsNear(picture, picture.rect(), Qt::blue), 0) << "no fill";

    for (const QPolygonF& tooFew : {QPolygonF(), polygon({{50, 50}})}) {
        PolylineItem dot(tooFew);
        dot.setPen(QPen(Qt::red, 3));
        EXPECT_EQ(pixelsNear(drawn(dot), QRect(0, 0, 100, 100), Qt::red), 0) << tooFew.size();
    }
}

TEST_F(GraphicsTest, APolylineIsHitAlongItsSegmentsOnlyAndBoundedWithItsPen) {
    PolylineItem item(polygon({{0, 0}, {100, 0}, {100, 100}}));
    item.setPen(QPen(Qt::black, 10));
    EXPECT_TRUE(item.contains({50, 0}));
    EXPECT_TRUE(item.contains({50, 4}));
    EXPECT_FALSE(item.contains({50, 6})) << "beyond half the pen's width";
    EXPECT_TRUE(item.contains({100, 50}));
    EXPECT_FALSE(item.contains({70, 30})) << "inside the corner the segments enclose";
    EXPECT_FALSE(item.contains({0, 100})) << "on the side that would close the polygon";
    const QRectF bounds = item.boundingRect();
    EXPECT_LE(bounds.left(), -5);
    EXPECT_LE(bounds.top(), -5);
    EXPECT_GE(bounds.right(), 105);
    EXPECT_GE(bounds.bottom(), 105);

    item.setPen(QPen(Qt::black, 0, Qt::DashLine));
    EXPECT_TRUE(item.contains({50, 0})) << "a thin dashed line is hit at least one unit wide, gaps included";
    EXPECT_TRUE(PolylineItem().shape().isEmpty());
}

/// A marker like the ones the navigation dialogs place: a circle around the origin of its item, moved by position.
QGraphicsEllipseItem* marker(QGraphicsScene& scene, QPointF at, qreal radius = 8) {
    auto* item = scene.addEllipse(-radius, -radius, 2 * radius, 2 * radius, QPen(Qt::blue), QBrush(Qt::blue));
    item->setPos(at);
    return item;
}

/// Whether the scene rectangle is shown inside the view's viewport.
bool shownWhole(const SimpleView& view, const QRectF& rect) {
    return view.viewport()->rect().contains(view.mapFromScene(rect).boundingRect());
}

TEST_F(GraphicsTest, ShowingItemsFitsTheirRectanglesInSceneCoordinatesAndLeavesHiddenOnesOut) {
    QGraphicsScene scene;
    auto* line = new PolylineItem(polygon({{0, 0}, {1000, -500}}));
    line->setPen(QPen(Qt::black, 2));
    scene.addItem(line);
    QGraphicsEllipseItem* start = marker(scene, {0, 0});
    QGraphicsEllipseItem* far = marker(scene, {3000, -2000});
    QGraphicsEllipseItem* hidden = marker(scene, {-50000, 50000});
    hidden->hide();
    SimpleView view(&scene);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();

    const QList<QGraphicsItem*> items{line, start, far, hidden, static_cast<QGraphicsItem*>(nullptr)};
    EXPECT_EQ(SimpleView::sceneRectOf(items), QRectF(-8.5, -2008.5, 3017, 2017)) << "the markers' pen included";
    view.showItems(items);
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(line), static_cast<QGraphicsItem*>(start),
                                static_cast<QGraphicsItem*>(far)})
        EXPECT_TRUE(shownWhole(view, item->sceneBoundingRect()));
    const QRect used = view.mapFromScene(SimpleView::sceneRectOf(items)).boundingRect();
    EXPECT_GT(used.width(), view.viewport()->width() * 0.9) << "the drawing fills the view's width";
    EXPECT_LT(used.width(), view.viewport()->width());
    EXPECT_FALSE(view.viewport()->rect().contains(view.mapFromScene(QPointF(-50000, 50000))));
    orvek_qt_test::screenshot(view, "simple_view");

    const QTransform before = view.transform();
    view.showItems(QList<QGraphicsItem*>{hidden, nullptr});
    view.showItems(QList<QGraphicsItem*>());
    EXPECT_EQ(view.transform(), before) << "nothing visible to show changes nothing";

    // A vertical line drawn without a pen has no width: it is shown as wide as it is high.
    auto* vertical = new PolylineItem(polygon({{5000, 0}, {5000, 100}}));
    vertical->setPen(Qt::NoPen);
    scene.addItem(vertical);
    view.showItems(QList<QGraphicsItem*>{vertical});
    EXPECT_TRUE(std::isfinite(view.currentScale()));
    EXPECT_TRUE(shownWhole(view, vertical->sceneBoundingRect()));
}

TEST_F(GraphicsTest, ZoomingStaysWithinTheLimitsAndKeepsThePointUnderTheMouse) {
    QGraphicsScene scene;
    marker(scene, {0, 0});
    marker(scene, {1000, 1000});
    SimpleView view(&scene);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(view.currentScale(), 1.0);

    view.zoom(2);
    EXPECT_DOUBLE_EQ(view.currentScale(), 2.0);
    for (double nothing : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()})
        view.zoom(nothing);
    EXPECT_DOUBLE_EQ(view.currentScale(), 2.0);
    view.zoom(1e12);
    EXPECT_DOUBLE_EQ(view.currentScale(), SimpleView::maximumScale());
    view.zoom(1e-30);
    EXPECT_DOUBLE_EQ(view.currentScale(), SimpleView::minimumScale());

    view.resetTransform();
    view.centerOn(500, 500);
    const QPoint mouse(100, 80);
    const QPointF under = view.mapToScene(mouse);
    QWheelEvent notch(QPointF(mouse), view.viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &notch);
    EXPECT_DOUBLE_EQ(view.currentScale(), 1.25);
    const QPointF after = view.mapToScene(mouse);
    // Within the pixel or two that scrolling in whole pixels costs.
    EXPECT_NEAR(after.x(), under.x(), 2.0);
    EXPECT_NEAR(after.y(), under.y(), 2.0);
}

} // namespace
