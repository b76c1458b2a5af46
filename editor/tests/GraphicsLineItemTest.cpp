// The polyline item of the diagram's lines: picked within a margin of 10 of its segments, bounded 10 wider than
// what its pen draws, selected by an area only where the pen draws, and its straight form.

#include "EditorTest.h"

#include <editor/sdf/schematic/GraphicsLineItem.h>

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QPainterPath>
#include <QPen>

using editor_test::polyline;
using wirebench::sdf::schematic::GraphicsLineItem;

namespace {

/// An "L" from (0, 0) right to (100, 0) and down to (100, 100), picked within 10, drawn 3 wide.
class GraphicsLineItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor_test::application();
        item.setPolygon(polyline({{0, 0}, {100, 0}, {100, 100}}));
        item.setPen(QPen(Qt::black, 3.0));
    }
    GraphicsLineItem item{10.0};
};

} // namespace

TEST_F(GraphicsLineItemTest, APointHitsThePolylineWithin9AndAHalfOfASegment) {
    // The probe is the 1 x 1 square whose top-left corner is the point; segments are stroked 19 wide.
    const struct {
        QPointF point;
        bool hits;
    } cases[] = {
        {{50, 9.4}, true},    {{50, 9.6}, false},  // below the first segment
        {{50, -10.4}, true},  {{50, -10.6}, false}, // above it: the square reaches 1 further down
        {{109.4, 50}, true},  {{109.6, 50}, false}, // right of the second segment
        {{89.6, 50}, true},   {{89.4, 50}, false},  // left of it
        {{70, 30}, false},                          // inside the corner
        {{0, 100}, false},                          // where a closing side would run
    };
    for (const auto& c : cases)
        EXPECT_EQ(item.contains(c.point), c.hits) << c.point.x() << ", " << c.point.y();

    for (const QPolygonF& tooFew : {QPolygonF(), polyline({{50, 0}})}) {
        item.setPolygon(tooFew);
        EXPECT_FALSE(item.contains({50, 0})) << tooFew.size();
        EXPECT_FALSE(item.collidesWithPath(QPainterPath(QPointF(50, 0)))) << tooFew.size();
    }
}

TEST_F(GraphicsLineItemTest, TheBoundsAre10WiderThanThePolylineWithItsPenAndTheSceneFindsItThere) {
    EXPECT_EQ(item.boundingRect(), item.PolylineItem::boundingRect().adjusted(-10, -10, 10, 10));
    EXPECT_TRUE(item.boundingRect().contains(QRectF(-10, -10, 120, 120)));

    QGraphicsScene scene;
    scene.addItem(&item);
    EXPECT_TRUE(scene.items(QPointF(50, 9)).contains(&item));
    EXPECT_TRUE(scene.items(QPointF(-9, -10)).contains(&item)) << "beyond the start, within the stroke's cap";
    EXPECT_FALSE(scene.items(QPointF(50, 10)).contains(&item));
    scene.removeItem(&item);
}

TEST_F(GraphicsLineItemTest, AnAreaMeetsThePolylineOnlyWhereItsPenDraws) {
    auto rectangle = [](const QRectF& r) {
        QPainterPath path;
        path.addRect(r);
        return path;
    };
    EXPECT_TRUE(item.collidesWithPath(rectangle({40, 1.0, 5, 5}))) << "within half the pen's width";
    EXPECT_FALSE(item.collidesWithPath(rectangle({40, 2.0, 5, 5}))) << "within the pick margin only";
    EXPECT_FALSE(item.collidesWithPath(rectangle({60, 20, 20, 20}))) << "inside the corner";
    EXPECT_TRUE(item.collidesWithPath(rectangle({-50, -50, 300, 300}))) << "all around it";

    item.setPen(QPen(Qt::black, 9.0));
    EXPECT_TRUE(item.collidesWithPath(rectangle({40, 4.0, 5, 5}))) << "the pen's width counts";
}

TEST_F(GraphicsLineItemTest, EndpointsAreTheFirstAndLastPointAndAStraightLineHasTwo) {
    EXPECT_EQ(item.endpoints(), QLineF(0, 0, 100, 100));
    item.setStraightLine(QLineF(5, 6, -30, 40));
    EXPECT_EQ(item.polygon(), polyline({{5, 6}, {-30, 40}}));
    EXPECT_EQ(item.endpoints(), QLineF(5, 6, -30, 40));
    item.setPolygon(QPolygonF());
    EXPECT_TRUE(item.endpoints().isNull());
}
