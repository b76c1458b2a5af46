/*
 * Shows one comment text of a diagram as an editable text item that is also a model item.
 * dataChanged keeps its position, its text and its routing obstacle in step with the model. An
 * edit ends in the LineEdit hooks isAcceptable, reject and commit, and commit pushes a SetData
 * command. Mouse handling has two modes. After a double click, and until the focus is lost,
 * presses and releases go to text editing. Otherwise a left press starts the scene's temporary
 * move, mouse moves drive its preview, and the release asks the scene for the final move.
 */
#include <editor/sdf/schematic/TextItem.h>

#include <editor/Actions.h>
#include <editor/Grid.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/Routing.h>

#include <lumutil/Log.h>
#include <orvek/qt/Menu.h>

#include <QCoreApplication>
#include <QFont>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace wirebench {
namespace sdf {
namespace schematic {

using namespace model;

TextItem::TextItem(Model* scene, ModelItem* parent, const ModelIndex& text, const QString& content)
    : LineEdit(nullptr, content), ModelItem(scene, parent, text), scene_(scene), shapeRef_(nullptr), moving_(false),
      editMode_(false) {
    setFlag(QGraphicsItem::ItemIsSelectable);
    setFlag(QGraphicsItem::ItemIsMovable);
    setMultiLine(true);
    QFont shown = font();
    shown.setPixelSize(11);
    setFont(shown);
}

TextItem::~TextItem() { scene_->routing().removeObstacle(shapeRef_); }

double TextItem::grid() const { return scene_->data(GridRole).toDouble(); }

void TextItem::dataChanged(const QVariant& value, DataRole role) {
    switch (role) {
    case PositionRole:
        setPos(value.toPointF());
        // Both position and text change the rectangle in the scene, so each one places the
        // obstacle again.
        updateShape();
        break;
    case TextRole:
        setText(value.toString());
        updateShape();
        break;
    default:
        break;
    }
}

void TextItem::updateShape() { scene_->routing().placeTextObstacle(shapeRef_, pos(), boundingRect()); }

void TextItem::performTemporaryMove(const QPointF& delta) { setPos(snapToGrid(pos() + delta, grid(), 0)); }

bool TextItem::isAcceptable() { return !text().isEmpty(); }

void TextItem::reject() { lumutil::Log::singleton() << "String is empty." << '\n'; }

void TextItem::commit() {
    const auto item = scene_->model()->item(index());
    // A text that is no longer in the model pushes nothing.
    if (!item)
        return;
    // The old text is read before the push, so the undo text can name both the old and the new
    // text.
    const QString current = scene_->data(index(), TextRole).toString();
    scene_->model()->push(new actions::SetData(
        scene_->model().get(), item, text(), TextRole,
        QCoreApplication::translate("wirebench::sdf::schematic::TextItem", "Change text from \"%1\" to \"%2\".")
            .arg(current, text())));
}

void TextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    LineEdit::paint(painter, option, widget);
    if (LineEdit::isEditing())
        return;
    painter->setPen(QPen(isSelected() ? Qt::red : Qt::black));
    painter->setBrush(Qt::NoBrush);
    const QRectF frame = boundingRect();
    // One less in width and height keeps the right and bottom edges inside the bounding rectangle:
    // a 100 by 20 box gets a 99 by 19 frame.
    painter->drawRect(QRectF(frame.topLeft(), QSizeF(frame.width() - 1.0, frame.height() - 1.0)));
}

void TextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    QMenu menu;
    menu.addAction(Actions::singleton().cutAction);
    menu.addAction(Actions::singleton().copyAction);
    menu.addAction(Actions::singleton().removeAction);
    orvek::qt::execMenu(menu, event->screenPos());
    event->accept();
}

void TextItem::focusOutEvent(QFocusEvent* event) {
    LineEdit::focusOutEvent(event);
    editMode_ = false;
}

void TextItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (editMode_) {
            // In edit mode the press goes to text editing and starts no move.
            QGraphicsTextItem::mousePressEvent(event);
            return;
        }
        // The item position gives the drag offsets; the scene position tells a click from a drag
        // at release.
        pressPos_ = event->pos();
        pressScenePos_ = event->scenePos();
        moving_ = true;
        scene_->startTemporaryMove();
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        // Accepting the right press keeps it from passing to the items below.
        event->accept();
    }
}

void TextItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    // The cursor in the item's coordinates as they are now: the preview may have moved the item since the scene
    // mapped the event.
    if (moving_)
        scene_->performTemporaryMove(mapFromScene(event->scenePos()) - pressPos_);
}

void TextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    if (editMode_) {
        QGraphicsTextItem::mouseReleaseEvent(event);
        return;
    }
    const QPointF release = event->scenePos();
    // A release exactly at the press point is a click and moves nothing.
    if (!(qFuzzyCompare(release.x(), pressScenePos_.x()) && qFuzzyCompare(release.y(), pressScenePos_.y()))) {
        QPointF d = mapFromScene(event->scenePos()) - pressPos_;
        const double g = grid();
        // A drag of less than one grid step in both directions counts as none. With grid 10, d of
        // (4, -7) becomes (0, 0) and the item is asked to stay at pos(), while (15, 3) is kept.
        if (g > std::abs(d.x()) && g > std::abs(d.y()))
            d = QPointF(0, 0);
        // The preview has moved the item already; d is what the cursor is ahead of it.
        scene_->move(index(), pos() + d, false);
    }
    moving_ = false;
    // The temporary move ends after a click as well as after a drag.
    scene_->finishTemporaryMove();
}

void TextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    LineEdit::mouseDoubleClickEvent(event);
    editMode_ = true;
}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
