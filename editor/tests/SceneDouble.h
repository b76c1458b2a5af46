#pragma once

// A stand-in for the diagram scene, as far as routed lines need one: it follows a diagram model the way the scene
// does (graphics items made on AttachedRole and dropped on DetachedRole, every other role handed to the item of its
// index, then the routing rule of Routing::followChange) with line items of their own kind and unit blocks and
// comment texts reduced to the obstacles they enter and, for blocks, the connector positions they write.

#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/ModelItem.h>
#include <editor/sdf/schematic/Routing.h>
#include <editor/sdf/schematic/SceneAccess.h>

#include <orthoroute/Geometry.h>
#include <orthoroute/ShapeRef.h>

#include <QGraphicsScene>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <map>
#include <memory>

namespace editor_test {

class SceneDouble;

/// A scene point as the router's point, and a drawn polyline as a route, so that the router's rules check them.
inline orthoroute::Point toPoint(const QPointF& point) { return orthoroute::Point(point.x(), point.y()); }
inline orthoroute::Polygon toRoute(const QPolygonF& points) {
    orthoroute::Polygon route;
    for (const QPointF& point : points)
        route.ps.push_back(toPoint(point));
    return route;
}

/// A unit block reduced to its geometry: a face of 24 x 24 (or the unit's size) centred on the unit's position,
/// its inputs 6 left of the face and its outputs 5 right of it, 12 apart about the middle, and a body around face,
/// bars and connectors with a margin of 8. It enters the body as the unit's obstacle and writes the connectors'
/// positions into the model whenever the unit's position or size changes; a move preview draws its lines straight.
class BlockDouble : public wirebench::sdf::schematic::ModelItem {
public:
    BlockDouble(SceneDouble* scene, ModelItem* parent, const wirebench::sdf::model::ModelIndex& unit);
    ~BlockDouble() override;

    /// PositionRole and SizeRole lay the block out again.
    void dataChanged(const QVariant& value, wirebench::sdf::model::DataRole role) override;
    /// Moves the preview by delta and draws the lines at the connectors as straight segments.
    void performTemporaryMove(const QPointF& delta) override;

    /// The body in the block's own coordinates, with its margin.
    QRectF bodyRect() const;
    /// The obstacle as entered in the router; null until the first layout and for a temporary unit.
    orthoroute::ShapeRef* shape = nullptr;
    /// Where the block is drawn (the unit's position, or the preview's).
    QPointF position;

private:
    /// The connector's offset from the block's position.
    QPointF connectorOffset(const wirebench::sdf::model::ModelIndex& connector) const;
    void layout();

    SceneDouble* owner_;
};

/// A comment text reduced to its obstacle: a rectangle of 60 x 20 at its position.
class TextDouble : public wirebench::sdf::schematic::ModelItem {
public:
    TextDouble(SceneDouble* scene, ModelItem* parent, const wirebench::sdf::model::ModelIndex& text);
    ~TextDouble() override;
    void dataChanged(const QVariant& value, wirebench::sdf::model::DataRole role) override;

    orthoroute::ShapeRef* shape = nullptr;

private:
    SceneDouble* owner_;
};

class SceneDouble : public QGraphicsScene, public wirebench::sdf::schematic::SceneAccess {
public:
    using ModelIndex = wirebench::sdf::model::ModelIndex;
    using ModelItem = wirebench::sdf::schematic::ModelItem;

    /// Makes the items of what the model holds, switches routing on and routes once, as the scene's initialisation.
    explicit SceneDouble(const std::shared_ptr<wirebench::sdf::model::Model>& model);
    /// Deletes every item, which takes them out of the router, before the router goes.
    ~SceneDouble() override;

    ModelItem* item(const ModelIndex& index) const override;
    void registerItem(const ModelIndex& index, ModelItem* item) override;
    void unregisterItem(const ModelIndex& index) override;
    QVariant data(const ModelIndex& index, wirebench::sdf::model::DataRole role) const override;
    orthoroute::Router* router() const override { return routing.router(); }

    /// The line item of the line; null when there is none.
    wirebench::sdf::schematic::LineItem* line(const ModelIndex& index) const;
    BlockDouble* block(const ModelIndex& index) const;
    TextDouble* text(const ModelIndex& index) const;

    std::shared_ptr<wirebench::sdf::model::Model> model;
    wirebench::sdf::schematic::Routing routing;

private:
    /// What the scene does on the model's dataChanged.
    void follow(const ModelIndex& index, wirebench::sdf::model::DataRole role);
    void makeItem(const ModelIndex& index);

    std::map<ModelIndex, ModelItem*> items_;
    ModelItem* root_;
    ModelItem* units_;
    ModelItem* lines_;
    ModelItem* texts_;
};

} // namespace editor_test
