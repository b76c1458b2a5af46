// The transitions, jumps and branch bars of the chart scene.

#include <editor/sfc/schematic/Items.h>

#include <editor/sfc/schematic/ItemEditors.h>
#include <editor/sfc/schematic/Model.h>

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace wirebench {
namespace sfc {
namespace schematic {

namespace {

// One-pixel black pen shared by every paint method in this file.
QPen blackPen() { return QPen(Qt::black, 1); }

} // namespace

// ---- transition ----

TransitionItem::TransitionItem(Model* scene, model::ModelIndex id)
    : ModelItem(scene, id, QRectF(35, 0, 10, 40)), line_(40, 0, 40, 40) {
    // The editor is a child of the transition, placed to the right of the crossbar.
    editor_ = new TransitionItemEditor(scene, this);
    editor_->setPos(50, 13);
    editor_->setMaximumWidth(75);
    updateColor();
    setToolTip(editor_->text());
    editor_->setToolTip(editor_->text());
}

TransitionItem::~TransitionItem() {
    // As a child the editor goes with this item; it is deleted here only while detached by
    // focusInEvent. The null check covers an editor already destroyed.
    if (editor_ && editor_->parentItem() != this)
        delete editor_.data();
}

TransitionItemEditor* TransitionItem::conditionEditor() const { return editor_.data(); }

void TransitionItem::updateColor() {
    // Red when the model reports the condition as invalid.
    editor_->setDefaultTextColor(data(model::ConditionValidRole).toBool() ? Qt::black : Qt::red);
}

void TransitionItem::dataChanged(const QVariant& value, model::DataRole role) {
    switch (role) {
    case model::ConditionRole:
        editor_->setText(value.toString());
        setToolTip(value.toString());
        editor_->setToolTip(value.toString());
        break;
    case model::ConditionValidRole:
        updateColor();
        break;
    case model::PositionChangedRole:
        updateLayout();
        break;
    default:
        break;
    }
    // Every role, handled here or not, is also passed to the base item.
    ModelItem::dataChanged(value, role);
}

void TransitionItem::updateLayout() {
    const model::ModelIndex predecessor = firstOf(model::PredecessorsRole);
    // Without a predecessor (id 0) the line and rect are left unchanged and only a repaint
    // follows.
    if (predecessor != 0) {
        line_ = QLineF(40, 0, 40, 40);
        const model::ModelIndex successor = firstOf(model::SuccessorsRole);
        if (successor != 0) {
            const int before = typeOf(predecessor);
            // The line starts at the bar it hangs from: y 5 under a parallel close bar in the same
            // column, y 12 under an alternative open bar in another column.
            if (before == model::ParallelCloseType && columnOf(predecessor) == column())
                line_.setP1(QPointF(40, 5));
            else if (before == model::AlternativeOpenType && columnOf(predecessor) != column())
                line_.setP1(QPointF(40, 12));
            // The line reaches down to a following alternative close bar, whose top is 28: two
            // rows below in the same column gives 3 * rowHeight, in another column 2 * rowHeight +
            // 28.
            if (typeOf(successor) == model::AlternativeCloseType) {
                const int rows = rowOf(successor) - row();
                line_.setP2(QPointF(40, columnOf(successor) == column() ? (rows + 1) * rowHeight
                                                                         : rows * rowHeight + 28));
            }
        }
        QRectF rect = this->rect();
        // The rect's height follows the line's end, so the bounds cover the whole line.
        rect.setHeight(line_.y2());
        setRect(rect);
    }
    update();
}

QPainterPath TransitionItem::shape() const {
    QPainterPath path;
    // Only a strip around the crossbar at y 20 reacts to the mouse (x 33 to 48, y 18 to 23).
    path.addRect(QRectF(33, 18, 15, 5));
    return path;
}

void TransitionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(blackPen());
    painter->drawLine(line_);
    painter->drawLine(QLineF(35, 20, 45, 20));
    paintSelection(painter);
}

void TransitionItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A left click focuses the condition editor, which detaches it above the chart; selection is
    // still handled by the base.
    if (event->button() == Qt::LeftButton)
        editor_->setFocus(Qt::OtherFocusReason);
    ModelItem::mousePressEvent(event);
}

// ---- jump ----

JumpItem::JumpItem(Model* scene, model::ModelIndex id) : ModelItem(scene, id, QRectF(0, 0, 100, 40)) {
    editor_ = new JumpItemEditor(scene, this);
    // The destination editor sits below the arrow's start, at the jump's lower edge.
    editor_->setPos(40, 40);
    editor_->setMaximumWidth(75);
    setToolTip(editor_->text());
    editor_->setToolTip(editor_->text());
}

void JumpItem::dataChanged(const QVariant& value, model::DataRole role) {
    // These roles update the text and return, so the base item never sees them.
    if (role == model::JumpDestinationRole || role == model::NameRole) {
        editor_->setText(value.toString());
        setToolTip(value.toString());
        editor_->setToolTip(value.toString());
        return;
    }
    ModelItem::dataChanged(value, role);
}

// The default QGraphicsItem shape is the bounding rect, bypassing any shape of the base item.
QPainterPath JumpItem::shape() const { return QGraphicsItem::shape(); }

void JumpItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(blackPen());
    // A line down from the top and then to the right, ending in a right-pointing triangle.
    painter->drawPolyline(QPolygonF({QPointF(40, 0), QPointF(40, 20), QPointF(60, 20)}));
    painter->drawPolygon(QPolygonF({QPointF(60, 10), QPointF(60, 30), QPointF(80, 20)}), Qt::OddEvenFill);
    paintSelection(painter);
}

// ---- branch bars ----

BranchItem::BranchItem(Model* scene, model::ModelIndex id, double top, double height, bool stub)
    : ModelItem(scene, id, QRectF(0, 0, 100, 40)), top_(top), height_(height), stub_(stub) {}

void BranchItem::updateLayout() {
    // The bar spans DisplayWidthRole columns from x 40; prepareGeometryChange comes first because
    // both rect and bounds change.
    const int width = data(model::DisplayWidthRole).toInt();
    prepareGeometryChange();
    setRect(QRectF(40, top_, width * columnWidth, height_));
    const model::ModelIndex predecessor = firstOf(model::PredecessorsRole);
    // A line above is drawn only for a parallel open bar whose predecessor is an alternative close
    // bar in an earlier row.
    lineAbove_ = typeOf(id()) == model::ParallelOpenType && predecessor != 0 &&
                 typeOf(predecessor) == model::AlternativeCloseType && rowOf(predecessor) < row();
    update();
}

QRectF BranchItem::boundingRect() const {
    const QRectF bar = ModelItem::boundingRect();
    // Adds a two-pixel strip from y -1 down to the bar's top to cover the line above.
    return lineAbove_ ? bar.united(QRectF(39, -1, 2, top_ + 1)) : bar;
}

void BranchItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(blackPen());
    if (lineAbove_)
        painter->drawLine(QLineF(40, 0, 40, top_));
    // A positive height draws a double bar (parallel); height 0 draws one horizontal line
    // (alternative).
    if (height_ > 0) {
        painter->drawLine(QLineF(rect().topLeft(), rect().topRight()));
        painter->drawLine(QLineF(rect().bottomLeft(), rect().bottomRight()));
    } else {
        painter->drawLine(QLineF(rect().topLeft(), rect().bottomRight()));
    }
    // The stub continues the vertical line from the alternative close bar (top 28) to the item's
    // bottom.
    if (stub_)
        painter->drawLine(QLineF(40, 28, 40, 39));
    paintSelection(painter);
}

// Parallel bars are double, two pixels apart: open at y 33, close at y 5.
ParallelBranchOpenItem::ParallelBranchOpenItem(Model* scene, model::ModelIndex id)
    : BranchItem(scene, id, 33, 2, false) {}

ParallelBranchCloseItem::ParallelBranchCloseItem(Model* scene, model::ModelIndex id)
    : BranchItem(scene, id, 5, 2, false) {}

// Alternative bars are single lines: open at y 12, close at y 28 with a stub below.
AlternativeBranchOpenItem::AlternativeBranchOpenItem(Model* scene, model::ModelIndex id)
    : BranchItem(scene, id, 12, 0, false) {}

AlternativeBranchCloseItem::AlternativeBranchCloseItem(Model* scene, model::ModelIndex id)
    : BranchItem(scene, id, 28, 0, true) {}

} // namespace schematic
} // namespace sfc
} // namespace wirebench
