#include <editor/sdf/schematic/LineItem.h>

#include <editor/Actions.h>
#include <editor/sdf/schematic/Routing.h>
#include <editor/sdf/schematic/SceneAccess.h>
#include <editor/sdf/schematic/Shadow.h>

#include <orthoroute/Router.h>

#include <orvek/qt/Menu.h>

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPolygonF>

#include <stdexcept>

namespace wirebench {
namespace sdf {
namespace schematic {

namespace {

/// How far from its segments a line is picked.
constexpr double pickMargin = 10.0;
constexpr double lineZ = 10.0;
constexpr double selectedLineZ = 20.0;

QPen linePen(const QColor& colour) {
    return QPen(QBrush(colour, Qt::SolidPattern), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

LineItem::LineItem(SceneAccess* scene, ModelItem* parent, const model::ModelIndex& line)
    : GraphicsLineItem(pickMargin), ModelItem(scene, parent, line), connRef_(nullptr) {
    setFlag(ItemIsSelectable);
    setPen(normalPen());
    setZValue(lineZ);
    setShadowEnabled(this, Actions::singleton().showShadowAction->isChecked());
    readToolTip();
}

LineItem::~LineItem() {
    if (connRef_)
        diagramScene()->router()->deleteConnector(connRef_);
}

QPen LineItem::normalPen() { return linePen(QColor(2, 15, 128, 127)); }

QPen LineItem::selectedPen() { return linePen(QColor(253, 216, 137, 255)); }

void LineItem::dataChanged(const QVariant& value, model::DataRole role) {
    if (role == model::GeometryRole)
        setLine(value.toLineF(), true);
    else if (role == model::DelayChangedRole)
        readToolTip();
}

void LineItem::setLine(const QLineF& line, bool routed) {
    if (!routed) {
        setStraightLine(line);
        return;
    }
    const orthoroute::ConnEnd source(routerPoint(line.p1()), orthoroute::ConnDirRight);
    const orthoroute::ConnEnd destination(routerPoint(line.p2()), orthoroute::ConnDirLeft);
    if (connRef_) {
        connRef_->setEndpoints(source, destination);
        return;
    }
    // The router routes its connectors in the order of their ids, and routes kept for a layout fit only the same
    // ids. An id drawn from the line's index gives a line that an undo or redo puts back the place it had and the
    // routes it had; the router's own ids count up from 1 and stay below this range.
    const unsigned stableId = 0x80000000u | static_cast<unsigned>(index().value() & 0x7fffffff);
    try {
        connRef_ = new orthoroute::ConnRef(diagramScene()->router(), source, destination, stableId);
    } catch (const std::invalid_argument&) {
        connRef_ = new orthoroute::ConnRef(diagramScene()->router(), source, destination);
    }
    connRef_->setRoutingType(orthoroute::ConnType_Orthogonal);
    connRef_->setHateCrossings(true);
    connRef_->setCallback(&LineItem::routeChanged, this);
}

void LineItem::routeChanged(void* line) {
    auto* item = static_cast<LineItem*>(line);
    const orthoroute::Polygon& route = item->connRef_->displayRoute();
    QPolygonF points;
    points.reserve(int(route.size()));
    for (const orthoroute::Point& point : route.ps)
        points.append(QPointF(point.x, point.y));
    item->setPolygon(points);
}

QVariant LineItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSelectedHasChanged) {
        const bool selected = value.toBool();
        setPen(selected ? selectedPen() : normalPen());
        setZValue(selected ? selectedLineZ : lineZ);
    }
    return GraphicsLineItem::itemChange(change, value);
}

void LineItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    QMenu menu;
    menu.addAction(Actions::singleton().removeAction);
    orvek::qt::execMenu(menu, event->screenPos());
    event->accept();
}

void LineItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        event->accept();
    else
        event->ignore();
}

void LineItem::readToolTip() { setToolTip(diagramScene()->data(index(), model::DescriptionRole).toString()); }

} // namespace schematic
} // namespace sdf
} // namespace wirebench
