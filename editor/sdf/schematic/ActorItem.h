#pragma once

#include <editor/graphics/LineEdit.h>
#include <editor/sdf/schematic/ModelItem.h>

#include <QGraphicsProxyWidget>
#include <QGraphicsItem>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>

#include <array>

class QGraphicsTextItem;

namespace orthoroute {
class ShapeRef;
} // namespace orthoroute

namespace wirebench {
namespace sdf {
namespace schematic {

class ConnectorItem;
class GraphicsLineItem;
class LineItem;
class Model;
class ValueItem;

/// The proxy that embeds a unit's "schematic" plug-in widget in its block. It keeps the widget's own size limits,
/// taken when the first widget is set, since the widget is then given fixed sizes.
class WidgetProxy : public QGraphicsProxyWidget {
public:
    explicit WidgetProxy(QGraphicsItem* parent);
    void setWidget(QWidget* widget);
    /// Gives the widget the size (its size hint when size is invalid); false without a widget or when the size lies
    /// outside the widget's limits.
    bool setWidgetSize(const QSize& size);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QSize minimumSize_;
    QSize maximumSize_;
};

class ActorItem;

/// The unit's name under its block, edited in place; a new name must be unique in the diagram and is set by an
/// undoable command.
class NameItem : public graphics::LineEdit {
    Q_OBJECT

public:
    NameItem(Model* scene, ActorItem* block);

    bool isAcceptable() override;
    void reject() override;
    void commit() override;

private:
    Model* scene_;
    ActorItem* block_;
};

/// The block of one unit on the diagram: the unit's picture, or its plug-in's "schematic" widget, between a coloured
/// top bar (the grip to drag it by) and a thin bottom bar, with the unit's connectors on its left and right edges,
/// its name below it and the display name of its device above it.
///
/// The block reads what it shows through the scene from the diagram model and follows its changes (dataChanged);
/// a drag by the grip moves every selected unit (Model::move), a drag by a handle of a block with a resizable
/// widget resizes it (Model::resize), both as undo commands. Its body (bodyRect) is face, bars and connectors with
/// a margin of 8; without the margin it is the unit's routing obstacle. z 0, 11 while selected.
///
/// The block's widget is its own: the unit item makes a new one for each block (newWidget), so every scene over a
/// diagram (a page, an export) shows its blocks with their widgets, and the block deletes its widget when it goes.
/// Should the unit item go first, it deletes the widget, and the block no longer holds one.
///
/// Threads: GUI thread only.
class ActorItem : public QObject, public QGraphicsItem, public ModelItem {
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    /// The drag modes: none, move, and the eight resize handles.
    enum DragMode { None = 0, Move, TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };

    ActorItem(Model* scene, ModelItem* parent, const model::ModelIndex& unit);
    ~ActorItem() override;

    void updateLayout();
    void setValuesDisplayed(bool on);
    void moveValueItems(const QPointF& blockScenePos);
    void updateRoutingShape();
    QRectF rectWithLabels() const;
    bool hasWidgetFocus() const;
    QList<ValueItem*> valueItems() const;

    const QRectF& pictureRect() const { return pictureRect_; }
    const QRectF& bodyRect() const { return bodyRect_; }
    const QRectF& topBar() const { return topBar_; }
    const std::array<QRectF, 8>& handles() const { return handles_; }
    int resizeFlags() const { return resizeFlags_; }
    int dragMode() const { return dragMode_; }
    QList<ConnectorItem*> connectorItems() const;
    WidgetProxy* widgetProxy() const { return widgetProxy_; }
    NameItem* nameItem() const { return nameItem_; }
    QGraphicsTextItem* deviceLabel() const { return deviceLabel_; }
    orthoroute::ShapeRef* shapeRef() const { return shapeRef_; }

    void dataChanged(const QVariant& value, model::DataRole role) override;
    void startTemporaryMove() override;
    void performTemporaryMove(const QPointF& delta) override;
    void finishTemporaryMove() override;

    QRectF boundingRect() const override { return bodyRect_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void leftMouseButtonToggled(bool pressed);
    void layoutChanged();

public slots:
    void on_showNameItem_triggered(bool checked);
    void on_propertiesAction_triggered();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    struct AttachedLine {
        LineItem* line;
        ConnectorItem* own;
        QGraphicsItem* other;
    };

    double grid() const;
    /// Selected and the only selected item of the scene: handles are shown and used.
    bool soleSelected() const;
    void updateHoverMode(const QPointF& point, Qt::KeyboardModifiers modifiers);
    void placeSide(QList<ConnectorItem*>& connectors, QList<ValueItem*>& values, double x, bool left);

    Model* scene_;
    orthoroute::ShapeRef* shapeRef_;
    int dragMode_;
    QRectF bodyRect_;
    QRectF pictureRect_;
    QRectF topBar_;
    QRectF bottomBar_;
    std::array<QRectF, 8> handles_;
    QPointF pressPos_;
    QRectF pressSceneRect_;
    QSize pressSize_;
    QPointF pressScenePos_;
    QPixmap picture_;
    QPointer<QWidget> widget_;
    QPointer<WidgetProxy> widgetProxy_;
    QList<ConnectorItem*> leftConnectors_, rightConnectors_, topConnectors_, bottomConnectors_;
    ModelItem* connectorsNode_;
    QList<ValueItem*> leftValues_, rightValues_, topValues_, bottomValues_;
    NameItem* nameItem_;
    QGraphicsTextItem* deviceLabel_;
    bool doubleClicked_;
    int resizeFlags_;
    QList<AttachedLine> attachedLines_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
