#pragma once

#include <editor/graphics/LineEdit.h>
#include <editor/sdf/schematic/ModelItem.h>

#include <QPointF>

namespace orthoroute {
class ShapeRef;
} // namespace orthoroute

namespace wirebench {
namespace sdf {
namespace schematic {

class Model;

/// The graphics item of one comment text of a diagram: a multi-line text in an 11-pixel font inside a thin frame
/// (red while selected, replaced by the editing frame while edited), moved with the mouse like a unit block and
/// an obstacle for the connection lines. A double click starts editing it in place; the edit ends when it loses the
/// focus, and a changed, non-empty text becomes a SetData command on TextRole; an empty text is refused ("String
/// is empty." in the log) and the old text comes back.
///
/// Threads: GUI thread only; the router holds its obstacle on the same thread.
class TextItem : public graphics::LineEdit, public ModelItem {
public:
    /// The text item of the model's text under parent (the scene's texts node), registered with the scene, showing
    /// content; its obstacle is made at the first PositionRole or TextRole.
    TextItem(Model* scene, ModelItem* parent, const model::ModelIndex& text, const QString& content);
    /// Takes the obstacle out of the router.
    ~TextItem() override;

    /// PositionRole places the item, TextRole shows the text; both move the obstacle. Other roles are ignored.
    void dataChanged(const QVariant& value, model::DataRole role) override;
    /// Moves by delta and snaps to the grid; the obstacle stays until the model reports the new position.
    void performTemporaryMove(const QPointF& delta) override;

    /// True for a text that is not empty.
    bool isAcceptable() override;
    /// Writes "String is empty." to the log.
    void reject() override;
    /// Pushes the SetData of TextRole "Change text from "old" to "new".".
    void commit() override;

    /// Whether a double click put the text into editing, until it loses the focus.
    bool isEditing() const { return editMode_; }
    /// Places the obstacle on the bounding rectangle in scene coordinates (made on the first call).
    void updateShape();
    orthoroute::ShapeRef* shapeRef() const { return shapeRef_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    double grid() const;

    Model* scene_;
    orthoroute::ShapeRef* shapeRef_;
    QPointF pressPos_;
    QPointF pressScenePos_;
    bool moving_;
    bool editMode_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
