#pragma once

#include <editor/sdf/schematic/ModelItem.h>

#include <QGraphicsItem>
#include <QRectF>
#include <QString>

namespace wirebench {
namespace sdf {
namespace schematic {

class ActorItem;
class Model;
class ValueItem;

/// The small square on a unit block's edge for one connector of the unit: the place where a wire starts and ends.
/// It is a child item of its block (z 100, above the face), registered with the scene under the connector's index,
/// and fills its rectangle (-5, -5, 11, 11) blue, light orange while its block is selected, green or red while the
/// mouse is over it and a wire may or may not end there. A left press starts a wiring at it (Model::createNet).
///
/// Threads: GUI thread only.
class ConnectorItem : public QGraphicsItem, public ModelItem {
public:
    ConnectorItem(Model* scene, ModelItem* parent, ActorItem* block, const model::ModelIndex& connector);

    /// The side of the block: 1 left, 2 right, 4 top, 8 bottom.
    int side() const;
    /// The connector's place on its side.
    int layoutIndex() const;
    /// Writes the scene position of the item's origin into the model as the connector's position (no command).
    void updateScenePosition();
    /// A wire may not end here (until the mouse leaves).
    void setNotConnectable();

    ActorItem* block() const { return block_; }
    ValueItem* valueItem() const { return valueItem_; }
    void setValueItem(ValueItem* item) { valueItem_ = item; }
    bool valueDisplay() const { return valueDisplay_; }
    void setBlockSelected(bool selected);
    const QRectF& rect() const { return rect_; }

    void dataChanged(const QVariant& value, model::DataRole role) override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Model* scene_;
    ActorItem* block_;
    ValueItem* valueItem_;
    QRectF rect_;
    double outlineWidth_;
    bool hovered_;
    bool connectable_;
    bool valueDisplay_;
    bool blockSelected_;
};

/// The yellow label beside a unit block that shows a connector's value or description while the diagram shows
/// connector values or descriptions. It is a top-level scene item (z 30) that its block places and deletes; it is
/// as wide as the text, rounded up to a multiple of the grid minus 1, and as high as the connector square. A text
/// wider than 25 grid spacings (a laser scan's list of distances, say) is shortened with "…" at its end, so that the
/// label does not cover the units beside it; the tool tip then holds the whole text below the connector's text.
///
/// Threads: GUI thread only.
class ValueItem : public QGraphicsItem {
public:
    ValueItem(Model* scene, const model::ModelIndex& unit, const model::ModelIndex& connector);

    void setDisplayed(bool on);
    void setText(const QString& text);
    void setCount(int count);
    void setBasePos(const QPointF& position);
    void relayout();
    virtual void dataChanged(const QVariant& value, model::DataRole role);

    /// The whole text; shownText is what the label shows of it.
    const QString& text() const { return text_; }
    const QString& shownText() const { return shownText_; }
    /// The widest text a label shows unshortened, in grid spacings.
    static constexpr int maximumTextWidth = 25;
    const QRectF& rect() const { return rect_; }
    const QPointF& offset() const { return offset_; }

    QRectF boundingRect() const override { return rect_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    ConnectorItem* connectorItem() const;
    /// The connector's text (role 12), followed by the whole text when the label shows it shortened.
    void updateToolTip();

    Model* scene_;
    model::ModelIndex unit_;
    model::ModelIndex connector_;
    int count_;
    QRectF rect_;
    int textWidth_;
    int textHeight_;
    QString text_;
    QString shownText_;
    QPointF basePos_;
    QPointF offset_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
