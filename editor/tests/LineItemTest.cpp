// The diagram's line items: the diagram's pens and z values, selected and not, drawn as an open polyline, with the
// drop shadow of the "Show shadow" action; routes taken from the router at its next transaction, leaving right and
// entering from the left, or a straight preview segment; the connector object leaving the router with the item;
// the item tree of the scene; the context menu and the presses a line keeps for itself.

#include "ProjectFixture.h"
#include "SceneDouble.h"

#include <RouteRules.h>

#include <editor/Actions.h>
#include <editor/sdf/schematic/LineItem.h>

#include <orthoroute/ConnRef.h>
#include <orthoroute/Router.h>

#include <orvek/qt/Menu.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <memory>

using editor_test::ProjectFixture;
using editor_test::SceneDouble;
using editor_test::polyline;
using wirebench::Actions;
namespace schematic = wirebench::sdf::schematic;
using SceneItem = wirebench::sdf::schematic::ModelItem;
using namespace wirebench::sdf::model;

namespace {

/// What is wrong with the polyline as the route of a line from p1 (left to the right) to p2 (entered from the
/// left); empty when nothing is.
std::string routeShapeFault(const QPolygonF& route, const QLineF& line) {
    // Converts the polygon and both line ends into the router's types and lets the router's
    // testing helper judge the shape, so the result is empty exactly when that helper finds
    // nothing to report.
    return orthoroute::testing::shapeFault(editor_test::toRoute(route), editor_test::toPoint(line.p1()),
                                           editor_test::toPoint(line.p2()));
}

/// Line items on a stand-in scene over the project's empty diagram, each standing for a line index of its own.
class LineItemTest : public ProjectFixture {
protected:
    // The scene is built only after the fixture's SetUp because it is made over the fixture's
    // diagram().
    void SetUp() override {
        ProjectFixture::SetUp();
        scene = std::make_unique<SceneDouble>(diagram());
    }
    // The line items are destroyed before the scene, since their connectors live in the scene's
    // router; the fixture's project goes last because the scene was built over its diagram.
    void TearDown() override {
        lines.clear();
        scene.reset();
        ProjectFixture::TearDown();
    }
    // Each line has a null parent and a default ModelIndex and is added to the scene, but the
    // lines vector owns it. The items live on the heap, so references handed out stay valid when
    // the vector grows, until pop_back or TearDown destroys them.
    schematic::LineItem& newLine() {
        lines.push_back(std::make_unique<schematic::LineItem>(scene.get(), nullptr, ModelIndex()));
        scene->addItem(lines.back().get());
        return *lines.back();
    }
    // Dereferences the scene's router without a check, so it is usable only between SetUp and
    // TearDown.
    orthoroute::Router& router() const { return *scene->router(); }

    std::unique_ptr<SceneDouble> scene;
    std::vector<std::unique_ptr<schematic::LineItem>> lines;
};

} // namespace

TEST_F(LineItemTest, ALineIsDarkBlueAtZ10AndSelectedLightOrangeAboveTheOtherLines) {
    schematic::LineItem& line = newLine();
    schematic::LineItem& other = newLine();
    EXPECT_TRUE(line.flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_FALSE(line.flags() & QGraphicsItem::ItemIsMovable);
    EXPECT_EQ(line.margin(), 10.0);

    // Checks every pen property except the colour, which is the only one that differs between the
    // selected and unselected pens.
    auto expectPen = [](const QPen& pen, const QColor& colour) {
        EXPECT_EQ(pen.color(), colour);
        EXPECT_EQ(pen.widthF(), 3.0);
        EXPECT_EQ(pen.style(), Qt::SolidLine);
        EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
        EXPECT_EQ(pen.brush().style(), Qt::SolidPattern);
    };
    // The alpha is 127 of 255, so the unselected line is half transparent; the drawing test
    // depends on this blend.
    expectPen(line.pen(), QColor(2, 15, 128, 127));
    EXPECT_EQ(line.zValue(), 10.0);

    // Selecting switches to the opaque pen and raises z from 10 to 20, above the other line still
    // at 10. Deselecting restores both the pen and z.
    line.setSelected(true);
    expectPen(line.pen(), QColor(253, 216, 137, 255));
    EXPECT_EQ(line.zValue(), 20.0);
    EXPECT_GT(line.zValue(), other.zValue());
    line.setSelected(false);
    expectPen(line.pen(), QColor(2, 15, 128, 127));
    EXPECT_EQ(line.zValue(), 10.0);
}

TEST_F(LineItemTest, TheSceneDrawsTheOpenPolylineInTheLinesPen) {
    schematic::LineItem& line = newLine();
    // Pixel (50,10) lies on the horizontal leg and (90,50) on the vertical one, while (50,50) lies
    // inside the triangle a closing edge would form.
    line.setPolygon(polyline({{10, 10}, {90, 10}, {90, 90}}));
    // Renders the scene's 0..100 square into a fresh white image, so each call shows the pen in
    // force at that moment.
    auto picture = [&] {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
        return image;
    };
    // Half-transparent dark blue over white, and opaque light orange.
    auto near = [](QRgb pixel, const QColor& expected) {
        // A tolerance of 3 per channel absorbs rounding in the alpha blend.
        const QColor c(pixel);
        return std::abs(c.red() - expected.red()) <= 3 && std::abs(c.green() - expected.green()) <= 3 &&
               std::abs(c.blue() - expected.blue()) <= 3;
    };
    // White shows through with weight 1 - 127/255 = 128/255. In integer arithmetic that gives red
    // 2 + 253*128/255 = 128, green 15 + 240*128/255 = 135 and blue 128 + 127*128/255 = 191.
    const QColor blueOnWhite(2 + (255 - 2) * 128 / 255, 15 + (255 - 15) * 128 / 255, 128 + (255 - 128) * 128 / 255);
    QImage image = picture();
    EXPECT_TRUE(near(image.pixel(50, 10), blueOnWhite)) << QColor(image.pixel(50, 10)).name().toStdString();
    EXPECT_TRUE(near(image.pixel(90, 50), blueOnWhite));
    EXPECT_EQ(image.pixel(50, 50), QColor(Qt::white).rgb()) << "nothing closes or fills the polyline";

    line.setSelected(true);
    image = picture();
    // The selected pen is opaque, so the pixel equals the pen colour without blending.
    EXPECT_TRUE(near(image.pixel(50, 10), QColor(253, 216, 137))) << QColor(image.pixel(50, 10)).name().toStdString();
}

TEST_F(LineItemTest, ALineMadeWhileShowShadowIsCheckedHasTheDropShadow) {
    QAction* showShadow = Actions::singleton().showShadowAction;
    // The action is a singleton shared by all tests. It is checked only around the first newLine
    // and unchecked before the ASSERT, so an early return cannot leave it checked.
    showShadow->setChecked(true);
    // dynamic_cast yields null both for no effect and for an effect of another type; the ASSERT
    // below catches either.
    const auto* shadow = dynamic_cast<QGraphicsDropShadowEffect*>(newLine().graphicsEffect());
    showShadow->setChecked(false);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->offset(), QPointF(2.0, 3.0));
    EXPECT_EQ(shadow->blurRadius(), 3.0);
    EXPECT_EQ(shadow->color(), QColor(127, 127, 127));
    // This line is made after unchecking and gets no effect, so the action's state counts when a
    // line is constructed.
    EXPECT_EQ(newLine().graphicsEffect(), nullptr);
}

TEST_F(LineItemTest, ARoutedLineShowsItsRouteFromTheNextTransactionOn) {
    // For {120,0,0,0} the route must leave (120,0) to the right and still enter (0,0) from the
    // left, so it cannot be the bare straight segment. The zero-length pair checks the same rule
    // when both ends coincide.
    const QLineF cases[] = {
        {0, 0, 120, 60},     // down to the right
        {120, 0, 0, 0},      // on the same row, to the left
        {60, 60, 60, -60},   // straight above
        {30, 30, 30, 30},    // both ends at one point
    };
    for (const QLineF& ends : cases) {
        SCOPED_TRACE(QString("%1, %2 to %3, %4").arg(ends.x1()).arg(ends.y1()).arg(ends.x2()).arg(ends.y2())
                         .toStdString());
        schematic::LineItem& line = newLine();
        // Passing true makes the connector at once but only queues the route; the polygon stays
        // empty until routing.route() runs the transaction.
        line.setLine(ends, true);
        ASSERT_TRUE(line.connRef());
        EXPECT_TRUE(line.polygon().isEmpty()) << "nothing is drawn before the transaction";
        // route() reports true here because a connector is pending; the next test shows it returns
        // false when nothing was queued.
        EXPECT_TRUE(scene->routing.route());
        EXPECT_EQ(routeShapeFault(line.polygon(), ends), "");
    }

    // New ends go to the same connector object; the route follows at the next transaction.
    schematic::LineItem& line = *lines.front();
    // lines.front() is the line of the first case, which already holds a route.
    orthoroute::ConnRef* const connector = line.connRef();
    const QPolygonF before = line.polygon();
    line.setLine(QLineF(0, 0, 240, -60), true);
    EXPECT_EQ(line.connRef(), connector);
    // The polygon keeps the old route until the next transaction.
    EXPECT_EQ(line.polygon(), before);
    scene->routing.route();
    EXPECT_EQ(routeShapeFault(line.polygon(), QLineF(0, 0, 240, -60)), "");
}

TEST_F(LineItemTest, AnUnroutedLineIsAStraightSegmentAndKeepsItsConnectorObject) {
    schematic::LineItem& line = newLine();
    // Even a zero-length unrouted line yields a two-point polygon whose points coincide.
    line.setLine(QLineF(12, 12, 12, 12), false);
    EXPECT_EQ(line.connRef(), nullptr) << "an unrouted line makes no connector object";
    EXPECT_EQ(line.polygon(), polyline({{12, 12}, {12, 12}}));

    line.setLine(QLineF(0, 0, 120, 60), true);
    // Routing first ensures the connector exists and has ends worth comparing afterwards.
    scene->routing.route();
    orthoroute::ConnRef* const connector = line.connRef();
    const orthoroute::ConnEnd source = connector->source();
    // Switching to unrouted draws the straight segment from the new ends at once. The existing
    // connector is neither removed nor updated, and nothing is queued.
    line.setLine(QLineF(6, 6, 120, 60), false);
    EXPECT_EQ(line.polygon(), polyline({{6, 6}, {120, 60}}));
    EXPECT_EQ(line.connRef(), connector);
    EXPECT_TRUE(line.connRef()->source() == source) << "the connector object keeps its ends";
    EXPECT_FALSE(scene->routing.route()) << "nothing was queued";
    // The straight segment survives the empty transaction.
    EXPECT_EQ(line.polygon(), polyline({{6, 6}, {120, 60}}));
}

TEST_F(LineItemTest, OnlyTheGeometryRoleRoutesALine) {
    schematic::LineItem& line = newLine();
    // Each of these roles reaches the line, but none of them may create a connector.
    for (const DataRole role : {PositionRole, DelayChangedRole, NameRole, LineStartRole})
        line.dataChanged(QLineF(0, 0, 60, 0), role);
    EXPECT_EQ(line.connRef(), nullptr);
    // GeometryRole acts like setLine(..., true). The horizontal run leaves (0,0) rightwards and
    // enters (60,0) from the left, so its route is the direct two-point polygon.
    line.dataChanged(QLineF(0, 0, 60, 0), GeometryRole);
    ASSERT_TRUE(line.connRef());
    scene->routing.route();
    EXPECT_EQ(line.polygon(), polyline({{0, 0}, {60, 0}}));
}

TEST_F(LineItemTest, ADeletedLinesConnectorObjectLeavesTheRouterAtOnce) {
    schematic::LineItem& kept = newLine();
    schematic::LineItem& dropped = newLine();
    kept.setLine(QLineF(0, 0, 120, 0), true);
    dropped.setLine(QLineF(0, 12, 120, 12), true);
    scene->routing.route();
    // The id is read while the item still exists.
    const unsigned id = dropped.connRef()->id();
    // pop_back destroys the last pushed item, dropped. Its destructor must take the connector out
    // of the router right away rather than at the next transaction.
    lines.pop_back();
    // The id is free again: the router holds no connector object under it.
    auto* probe = new orthoroute::ConnRef(&router(), orthoroute::ConnEnd({0, 0}, orthoroute::ConnDirRight),
                                          orthoroute::ConnEnd({6, 0}, orthoroute::ConnDirLeft), id);
    // The probe is removed again so it takes no part in the routing below.
    router().deleteConnector(probe);
    kept.setLine(QLineF(0, 0, 120, 24), true);
    // The remaining line still routes after the removal, so the router's state stayed usable.
    EXPECT_TRUE(scene->routing.route());
    EXPECT_EQ(routeShapeFault(kept.polygon(), QLineF(0, 0, 120, 24)), "");
}

TEST_F(LineItemTest, SceneItemsRegisterUnderTheirIndexAndTheRootTakesThemAllAlong) {
    // Plain ModelItems under the null index act as containers: root has no parent, and node hangs
    // under it.
    auto* root = new SceneItem(scene.get(), nullptr, ModelIndex::null());
    auto* node = new SceneItem(scene.get(), root, ModelIndex::null());
    // The two default-constructed indices must act as separate keys, as the lookups below check.
    const ModelIndex first, second;
    auto* a = new schematic::LineItem(scene.get(), node, first);
    auto* b = new schematic::LineItem(scene.get(), node, second);
    EXPECT_EQ(scene->item(first), a);
    EXPECT_EQ(scene->item(second), b);
    EXPECT_EQ(scene->item(ModelIndex::null()), nullptr) << "containers are not registered";
    EXPECT_EQ(node->childNodes(), (QList<SceneItem*>{a, b}));
    EXPECT_EQ(a->parentNode(), node);

    // Deleting a child unregisters its index and unlinks it from its parent's child list.
    delete a;
    EXPECT_EQ(scene->item(first), nullptr);
    EXPECT_EQ(node->childNodes(), (QList<SceneItem*>{b}));
    // Deleting the root takes node and b along, which unregisters b; nothing else deletes them.
    delete root;
    EXPECT_EQ(scene->item(second), nullptr);
}

TEST_F(LineItemTest, TheContextMenuOffersOnlyDeleteAndALineKeepsOnlyRightPresses) {
    schematic::LineItem& line = newLine();
    QList<QAction*> offered;
    QPoint shownAt;
    // setMenuRunner swaps in the function that shows menus and returns the previous one for
    // restoring. This runner records the offered actions and position and returns nullptr, as if
    // no entry was chosen.
    const auto previous = orvek::qt::setMenuRunner([&](QMenu& menu, const QPoint& position) {
        offered = menu.actions();
        shownAt = position;
        return nullptr;
    });
    QGraphicsSceneContextMenuEvent menuEvent(QEvent::GraphicsSceneContextMenu);
    menuEvent.setScreenPos(QPoint(300, 200));
    // The event starts ignored, so the isAccepted check below proves the item accepted it.
    menuEvent.ignore();
    scene->sendEvent(&line, &menuEvent);
    orvek::qt::setMenuRunner(previous);
    EXPECT_EQ(offered, QList<QAction*>{Actions::singleton().removeAction});
    EXPECT_EQ(shownAt, QPoint(300, 200));
    EXPECT_TRUE(menuEvent.isAccepted());

    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton, Qt::MiddleButton}) {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(button);
        // Each press starts in the state opposite to the expected one: the right press ignored and
        // the others accepted. The check therefore proves the item changed it.
        press.setAccepted(button != Qt::RightButton);
        scene->sendEvent(&line, &press);
        EXPECT_EQ(press.isAccepted(), button == Qt::RightButton) << button;
        // Pressing any button must not select the line.
        EXPECT_FALSE(line.isSelected()) << "selecting is the scene's business";
    }
}
