/*
 * Shows one unit of the diagram in the scene and turns mouse gestures on it into model changes.
 * ActorItem shows a picture or an embedded widget (through WidgetProxy), a NameItem, an optional
 * device label and one ConnectorItem per connector. It lays these out around a body rectangle that
 * also serves as the unit's routing obstacle. Dragging the top bar moves the unit and its attached
 * lines live through a temporary move, and the release hands the final position to the scene.
 * Dragging a handle resizes the widget live, and the release hands the new size to the scene.
 * Model changes come back through dataChanged, which updates the unit role by role.
 */
#include <editor/sdf/schematic/ActorItem.h>

#include <editor/Actions.h>
#include <editor/Grid.h>
#include <editor/HelpSystem.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/Routing.h>
#include <editor/sdf/schematic/Shadow.h>

#include <lumutil/Log.h>
#include <orvek/qt/Menu.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QIcon>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace wirebench {
namespace sdf {
namespace schematic {

using namespace model;

namespace {

// Layout measures in scene units: the bar heights above and below the face, the margin around the
// body and the edge length of the square resize handles.
constexpr double topBarHeight = 7.0;
constexpr double bottomBarHeight = 2.0;
constexpr double margin = 8.0;
constexpr double handleSize = 6.0;
// A selected unit is raised to selectedUnitZ, so it draws above unselected ones.
constexpr double unitZ = 0.0;
constexpr double selectedUnitZ = 11.0;

// Indexes into handles_, used by updateLayout, paint and updateHoverMode.
enum Handle { HTopLeft, HTop, HTopRight, HLeft, HRight, HBottomLeft, HBottom, HBottomRight };

} // namespace

// ---- WidgetProxy

WidgetProxy::WidgetProxy(QGraphicsItem* parent) : QGraphicsProxyWidget(parent) {}

void WidgetProxy::setWidget(QWidget* widget) {
    // The limits are taken from the first widget only; until then minimumSize_ is an invalid
    // default QSize.
    if (widget && !minimumSize_.isValid()) {
        minimumSize_ = widget->minimumSize();
        maximumSize_ = widget->maximumSize();
    }
    QGraphicsProxyWidget::setWidget(widget);
}

bool WidgetProxy::setWidgetSize(const QSize& size) {
    QWidget* embedded = widget();
    if (!embedded)
        return false;
    // An invalid size skips the check and falls back to the size hint. A valid size outside the
    // limits is refused and nothing changes: with widths 50 to 400 allowed, a width of 420 returns
    // false.
    if (size.isValid() && (size.width() < minimumSize_.width() || size.width() > maximumSize_.width() ||
                           size.height() < minimumSize_.height() || size.height() > maximumSize_.height()))
        return false;
    // The widget is taken out of the proxy and put back around the resize, so the proxy takes its
    // geometry from the new fixed size.
    QGraphicsProxyWidget::setWidget(nullptr);
    embedded->setFixedSize(size.isValid() ? size : embedded->sizeHint());
    QGraphicsProxyWidget::setWidget(embedded);
    return true;
}

void WidgetProxy::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A right click selects the parent unit and is then ignored, so it reaches the unit's context
    // menu instead of the embedded widget.
    if (event->button() == Qt::RightButton) {
        if (parentItem())
            parentItem()->setSelected(true);
        event->ignore();
        return;
    }
    QGraphicsProxyWidget::mousePressEvent(event);
}

// ---- NameItem

NameItem::NameItem(Model* scene, ActorItem* block)
    : LineEdit(block, scene->data(block->index(), NameRole).toString()), scene_(scene), block_(block) {}

// The unit's own index is passed, so its current name does not count as a clash with itself.
bool NameItem::isAcceptable() { return scene_->model()->isUniqueActorName(text(), block_->index()); }

void NameItem::reject() {
    lumutil::Log::singleton() << "Function block name " << '"' << text().toStdString() << '"' << " is not unique."
                              << '\n';
}

void NameItem::commit() {
    const auto item = scene_->model()->item(block_->index());
    if (!item)
        return;
    // The current name is read first for the command's text; the rename itself is an undoable
    // SetData on NameRole.
    const QString current = scene_->data(block_->index(), NameRole).toString();
    scene_->model()->push(new actions::SetData(
        scene_->model().get(), item, text(), NameRole,
        tr("Rename function block \"%1\" to \"%2\"").arg(current, text())));
}

// ---- ActorItem

ActorItem::ActorItem(Model* scene, ModelItem* parent, const ModelIndex& unit)
    : ModelItem(scene, parent, unit), scene_(scene), shapeRef_(nullptr), dragMode_(None),
      connectorsNode_(new ModelItem(scene, this, ModelIndex::null())), nameItem_(nullptr),
      deviceLabel_(nullptr), doubleClicked_(false), resizeFlags_(0) {
    // The handles only get their size here; updateLayout positions them.
    for (QRectF& handle : handles_)
        handle.setSize(QSizeF(handleSize, handleSize));
    setShadowEnabled(this, Actions::singleton().showShadowAction->isChecked());
    setCursor(Qt::ArrowCursor);

    const QVariant icon = scene->data(unit, IconRole);
    // A missing icon, or one that is not a pixmap, leaves a null picture, which updateLayout
    // replaces with a 25 by 25 face.
    picture_ = icon.canConvert<QPixmap>() ? icon.value<QPixmap>() : QPixmap();

    nameItem_ = new NameItem(scene, this);
    // A unit that cannot be renamed keeps its name item, but selecting and editing by mouse and
    // keyboard are removed.
    if (!scene->data(unit, RenamableRole).toBool())
        nameItem_->setTextInteractionFlags(nameItem_->textInteractionFlags() &
                                           ~(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                             Qt::TextEditable));
    nameItem_->setVisible(scene->data(unit, NameShownRole).toBool());

    // Only a model ActorItem can supply a widget, built for the "schematic" context.
    if (const auto item = std::dynamic_pointer_cast<model::ActorItem>(scene->model()->item(unit)))
        widget_ = item->newWidget("schematic");
    if (widget_) {
        widgetProxy_ = new WidgetProxy(this);
        widgetProxy_->setWidget(widget_);
        const QSize size = scene->data(unit, SizeRole).toSize();
        // A stored valid size wins; otherwise the widget's size hint is used.
        widgetProxy_->setWidgetSize(size.isValid() ? size : widget_->sizeHint());
        // Bit 1 of resizeFlags_ allows horizontal and bit 2 vertical resizing, each when that
        // policy is not Fixed. A Fixed horizontal and a Preferred vertical policy give 2.
        if (widget_->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed)
            resizeFlags_ |= 1;
        if (widget_->sizePolicy().verticalPolicy() != QSizePolicy::Fixed)
            resizeFlags_ |= 2;
    }

    for (const ModelIndex& connector : scene->data(unit, ConnectorsRole).value<ModelIndexList>()) {
        auto* item = new ConnectorItem(scene, connectorsNode_, this, connector);
        // A connector on none of the four sides is kept and moved with the block but gets no value label.
        const int side = scene->data(connector, SideRole).toInt();
        // Only sides 1, 2, 4 and 8 go into the left, right, top and bottom lists below. Value
        // items exist only for these, and only when ValueShownRole is set.
        const bool onSide = side == 1 || side == 2 || side == 4 || side == 8;
        ValueItem* value = onSide && scene->data(connector, ValueShownRole).toBool()
                               ? new ValueItem(scene, unit, connector)
                               : nullptr;
        switch (side) {
        case 1:
            leftConnectors_.append(item);
            // Each side's value list runs parallel to its connector list, with null where no value
            // is shown, so placeSide can use one index for both.
            leftValues_.append(value);
            break;
        case 2:
            rightConnectors_.append(item);
            rightValues_.append(value);
            break;
        case 4:
            topConnectors_.append(item);
            topValues_.append(value);
            break;
        case 8:
            bottomConnectors_.append(item);
            bottomValues_.append(value);
            break;
        default:
            break;
        }
        // The unit becomes the connector's graphics parent, so connectors move with it.
        // connectorsNode_, passed to the constructor, stays the node whose children connectorItems
        // walks.
        item->setValueItem(value);
        item->setParentItem(this);
        // Value items are added to the scene as top-level items, not children. That is why
        // moveValueItems positions them and the destructor deletes them.
        if (value)
            scene->addItem(value);
    }

    setAcceptHoverEvents(true);
    setFlag(ItemIsSelectable);
    // Goes through the normal change handler, which creates the device label only for a non-empty
    // name and lays the unit out.
    dataChanged(scene->data(unit, DeviceNameRole), DeviceNameRole);
    setToolTip(scene->data(unit, DescriptionRole).toString());
    updateLayout();
    setZValue(unitZ);
}

ActorItem::~ActorItem() {
    // The unit's routing obstacle is removed before the item goes away.
    scene_->routing().removeObstacle(shapeRef_);
    if (QWidget* own = widget_.data()) {
        // Taken out of the proxy first: a proxy whose widget is deleted deletes itself, and the proxy is a child
        // item that the scene-item base deletes.
        if (widgetProxy_)
            widgetProxy_->QGraphicsProxyWidget::setWidget(nullptr);
        delete own;
    }
    // Value items are top-level scene items, so the unit deletes them itself.
    for (ValueItem* value : valueItems())
        delete value;
}

double ActorItem::grid() const {
    const double g = scene_->data(GridRole).toDouble();
    // Falls back to 6.0 when the scene gives no positive grid, for example 0 from a missing value.
    return g > 0 ? g : 6.0;
}

// True only when this unit is the one selected item; handles are drawn and respond only then.
bool ActorItem::soleSelected() const { return isSelected() && scene() && scene()->selectedItems().size() == 1; }

QList<ConnectorItem*> ActorItem::connectorItems() const {
    QList<ConnectorItem*> all;
    // Every child of connectorsNode_ is a ConnectorItem, because the constructor adds nothing else
    // there.
    for (ModelItem* child : connectorsNode_->childNodes())
        all.append(static_cast<ConnectorItem*>(child));
    return all;
}

QList<ValueItem*> ActorItem::valueItems() const {
    QList<ValueItem*> all;
    // Nulls in the value lists stand for connectors without value items and are skipped.
    for (const QList<ValueItem*>* side : {&leftValues_, &rightValues_, &topValues_, &bottomValues_})
        for (ValueItem* value : *side)
            if (value)
                all.append(value);
    return all;
}

void ActorItem::placeSide(QList<ConnectorItem*>& connectors, QList<ValueItem*>& values, double x, bool left) {
    const double g = grid();
    QList<int> shown;
    for (int i = 0; i < connectors.size(); ++i) {
        // Hidden connectors keep their place in the list but take no space in the spacing.
        const bool visible = scene_->data(connectors[i]->index(), DisplayedRole).toBool();
        connectors[i]->setVisible(visible);
        if (visible)
            shown.append(i);
    }
    const int n = shown.size();
    // Visible connectors are spaced two grid steps apart around y = 0. With g = 6 and n = 3, start
    // is -12, giving -12, 0 and 12. With n = 2, start is -12 + 6 = -6, giving -6 and 6.
    double start = -(n / 2) * 2 * g;
    if (n % 2 == 0)
        start += g;
    for (int i = 0; i < n; ++i) {
        const double y = snapToGrid(0, i * 2 * g + start, g, 0).y();
        connectors[shown[i]]->setPos(x, y);
        // QList::value gives null for a missing entry. Each shown value item learns how many
        // connectors are shown on its side.
        if (ValueItem* value = values.value(shown[i]))
            value->setCount(n);
    }
    // A side with shown connectors widens the body by 11 on that side. It also stretches the body
    // to 5 above the first shown connector and 6 below the last.
    if (n > 0) {
        if (left)
            bodyRect_.setLeft(bodyRect_.left() - 11);
        else
            bodyRect_.setRight(bodyRect_.right() + 11);
        bodyRect_.setTop(std::min(bodyRect_.top(), connectors[shown.first()]->pos().y() - 5));
        bodyRect_.setBottom(std::max(bodyRect_.bottom(), connectors[shown.last()]->pos().y() + 6));
    }
}

void ActorItem::updateLayout() {
    // The bounding rectangle is about to change, so the scene must be told before any geometry
    // moves.
    prepareGeometryChange();
    QRectF face;
    if (widgetProxy_) {
        const QSizeF size = widgetProxy_->size();
        // The widget is centred on the item's origin, rounded to whole units.
        widgetProxy_->setPos(-std::round(size.width() / 2), -std::round(size.height() / 2));
        face = QRectF(QPointF(0, 0), size);
    } else {
        // Without a widget the face is the picture's rectangle, or 25 by 25 when there is no
        // picture.
        face = picture_.isNull() ? QRectF(0, 0, 25, 25) : QRectF(picture_.rect());
    }
    pictureRect_ = face;
    pictureRect_.moveCenter(QPointF(0, 0));
    // With a widget, pictureRect_ takes the proxy's rounded position, so the bars line up exactly
    // with the widget.
    if (widgetProxy_)
        pictureRect_.moveTopLeft(widgetProxy_->pos());
    // The top bar sits above the face and the bottom bar below it, both as wide as the face; the
    // body starts as their union.
    topBar_ = QRectF(pictureRect_.left(), pictureRect_.top() - topBarHeight, pictureRect_.width(), topBarHeight);
    bottomBar_ = QRectF(pictureRect_.left(), pictureRect_.bottom(), pictureRect_.width(), bottomBarHeight);
    bodyRect_ = pictureRect_.united(topBar_).united(bottomBar_);

    // The diagram's own display mode: the menu's entries follow whichever page is current.
    setValuesDisplayed(scene_->showData() || scene_->showToolTips());
    // The left side is placed and measured first, then the right.
    placeSide(leftConnectors_, leftValues_, pictureRect_.left() - 6, true);
    placeSide(rightConnectors_, rightValues_, pictureRect_.right() + 5, false);
    // The margin is added after the sides, so it surrounds the connectors too.
    bodyRect_.adjust(-margin, -margin, margin, margin);

    // Handles sit inside the body's edges. The middle handles use the fixed offset -3, which
    // centres a 6-unit handle on x = 0 or y = 0.
    if (resizeFlags_ != 0) {
        const QRectF& b = bodyRect_;
        const double h = handleSize;
        handles_[HTopLeft].moveTopLeft(b.topLeft());
        handles_[HTop].moveTopLeft(QPointF(-3, b.top()));
        handles_[HTopRight].moveTopLeft(QPointF(b.right() - h, b.top()));
        handles_[HLeft].moveTopLeft(QPointF(b.left(), -3));
        handles_[HRight].moveTopLeft(QPointF(b.right() - h, -3));
        handles_[HBottomLeft].moveTopLeft(QPointF(b.left(), b.bottom() - h));
        handles_[HBottom].moveTopLeft(QPointF(-3, b.bottom() - h));
        handles_[HBottomRight].moveTopLeft(QPointF(b.right() - h, b.bottom() - h));
    }
    // The routing obstacle and the redraw follow every layout change, and then listeners are told.
    updateRoutingShape();
    update();
    emit layoutChanged();
}

void ActorItem::setValuesDisplayed(bool on) {
    for (ValueItem* value : valueItems())
        value->setDisplayed(on);
}

void ActorItem::moveValueItems(const QPointF& blockScenePos) {
    for (const QList<ValueItem*>* side : {&leftValues_, &topValues_, &rightValues_, &bottomValues_})
        for (ValueItem* value : *side)
            if (value)
                value->setBasePos(blockScenePos);
}

void ActorItem::updateRoutingShape() {
    // The body rectangle at the current position is what the routing treats as this unit's
    // obstacle.
    scene_->routing().placeUnitObstacle(shapeRef_, index(), pos(), bodyRect_);
}

// Extends the bounding rectangle down by the name label and up by the device label, each with 2
// units of spacing.
QRectF ActorItem::rectWithLabels() const {
    QRectF rect = boundingRect();
    if (nameItem_)
        rect.setBottom(rect.bottom() + nameItem_->boundingRect().height() + 2);
    if (deviceLabel_)
        rect.setTop(rect.top() - deviceLabel_->boundingRect().height() - 2);
    return rect;
}

bool ActorItem::hasWidgetFocus() const {
    // Also true when focus is on any child widget inside the embedded widget.
    return widget_ && (widget_->hasFocus() || (widgetProxy_ && widgetProxy_->hasFocus()) ||
                       widget_->isAncestorOf(QApplication::focusWidget()));
}

void ActorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // The picture is painted only without a widget; the proxy paints the widget itself.
    if (!widgetProxy_ && !picture_.isNull())
        painter->drawPixmap(pictureRect_.topLeft(), picture_);
    const bool selected = isSelected();
    painter->setPen(Qt::NoPen);
    painter->setBrush(selected ? QColor(253, 216, 137) : QColor(198, 214, 239));
    painter->drawRect(topBar_);
    painter->drawRect(bottomBar_);
    // Handles are drawn only for the sole selected unit: side handles for bit 1, top and bottom
    // handles for bit 2, and corners only when both bits are set.
    if (soleSelected()) {
        painter->setBrush(Qt::black);
        if (resizeFlags_ & 1) {
            painter->drawRect(handles_[HLeft]);
            painter->drawRect(handles_[HRight]);
        }
        if (resizeFlags_ & 2) {
            if (resizeFlags_ & 1)
                for (Handle corner : {HTopLeft, HTopRight, HBottomLeft, HBottomRight})
                    painter->drawRect(handles_[corner]);
            painter->drawRect(handles_[HTop]);
            painter->drawRect(handles_[HBottom]);
        }
    }
    painter->setPen(QPen(selected ? QColor(229, 151, 0) : QColor(107, 133, 220), 1));
    const int left = static_cast<int>(topBar_.left());
    const int right = static_cast<int>(topBar_.right());
    const int top = static_cast<int>(topBar_.top());
    // Two lines across the top bar mark it as the grip for moving.
    painter->drawLine(left + 1, top + 1, right - 2, top + 1);
    painter->drawLine(left + 1, top + 3, right - 2, top + 3);

    // Labels are placed while painting. When a vertically resizable unit is selected they go
    // outside the body, clear of the handles; otherwise they overlap the body's edges.
    const bool below = (resizeFlags_ & 2) && selected && scene() && !scene()->selectedItems().isEmpty();
    if (nameItem_)
        nameItem_->setPos(bodyRect_.left() + 4, below ? bodyRect_.bottom() + 1 : bodyRect_.bottom() - 8);
    if (deviceLabel_) {
        const double h = deviceLabel_->boundingRect().height();
        deviceLabel_->setPos(bodyRect_.left() + 4, below ? bodyRect_.top() - (h + 1) : bodyRect_.top() + 9 - h);
    }
}

void ActorItem::updateHoverMode(const QPointF& point, Qt::KeyboardModifiers modifiers) {
    // Each call starts from no mode and the arrow cursor; the first match below wins.
    dragMode_ = None;
    setCursor(Qt::ArrowCursor);
    // The top bar offers a move unless Control is held, and in either case the handles are not
    // checked.
    if (topBar_.contains(point)) {
        if (!(modifiers & Qt::ControlModifier)) {
            setCursor(Qt::OpenHandCursor);
            dragMode_ = Move;
        }
        return;
    }
    if (!soleSelected())
        return;
    struct Candidate {
        Handle handle;
        int mode;
        Qt::CursorShape cursor;
        int flag;
    };
    // Each handle needs its resizeFlags_ bit, and where handles overlap the first hit in this
    // order wins.
    static const Candidate candidates[] = {
        {HLeft, Left, Qt::SizeHorCursor, 1},          {HRight, Right, Qt::SizeHorCursor, 1},
        {HTopLeft, TopLeft, Qt::SizeFDiagCursor, 2},  {HBottomRight, BottomRight, Qt::SizeFDiagCursor, 2},
        {HTopRight, TopRight, Qt::SizeBDiagCursor, 2}, {HBottomLeft, BottomLeft, Qt::SizeBDiagCursor, 2},
        {HTop, Top, Qt::SizeVerCursor, 2},            {HBottom, Bottom, Qt::SizeVerCursor, 2},
    };
    for (const Candidate& candidate : candidates) {
        if (!(resizeFlags_ & candidate.flag))
            continue;
        if (handles_[candidate.handle].contains(point)) {
            dragMode_ = candidate.mode;
            setCursor(candidate.cursor);
            return;
        }
    }
}

void ActorItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event) { updateHoverMode(event->pos(), event->modifiers()); }

void ActorItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) { updateHoverMode(event->pos(), event->modifiers()); }

void ActorItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    dragMode_ = None;
    setCursor(Qt::ArrowCursor);
}

void ActorItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    attachedLines_.clear();
    if (event->button() == Qt::LeftButton) {
        // A left press outside the bar and the handles is ignored, so it passes on.
        if (dragMode_ == None) {
            event->ignore();
            return;
        }
        if (dragMode_ == Move)
            setCursor(Qt::ClosedHandCursor);
        // The press state serves both moves and resizes: item and scene positions, widget size and
        // the body in scene coordinates.
        pressPos_ = event->pos();
        if (widget_)
            pressSize_ = widget_->size();
        pressScenePos_ = event->scenePos();
        pressSceneRect_ = mapRectToScene(bodyRect_);
        scene_->startTemporaryMove();
        event->accept();
        emit leftMouseButtonToggled(true);
    } else if (event->button() == Qt::RightButton) {
        event->accept();
    }
}

void ActorItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (dragMode_ == Move) {
        // Moves go through the scene, with the offset from the press point in item coordinates.
        scene_->performTemporaryMove(event->pos() - pressPos_);
        return;
    }
    // Resizing needs a resize mode and a widget.
    if (dragMode_ < TopLeft || !widgetProxy_)
        return;
    // Deltas are measured in scene coordinates from the press and truncated to whole units.
    // Handles on the left or top grow the widget when dragged outward, so their delta is negated:
    // dragging the left handle 10 units left gives dx = -10 and dw = 10.
    const QPointF d = event->scenePos() - pressScenePos_;
    const int dx = static_cast<int>(d.x());
    const int dy = static_cast<int>(d.y());
    int dw = 0;
    int dh = 0;
    switch (dragMode_) {
    case TopLeft: dw = -dx; dh = -dy; break;
    case Top: dh = -dy; break;
    case TopRight: dw = dx; dh = -dy; break;
    case Left: dw = -dx; break;
    case Right: dw = dx; break;
    case BottomLeft: dw = -dx; dh = dy; break;
    case Bottom: dh = dy; break;
    default: dw = dx; dh = dy; break;
    }
    // A size outside the widget's limits leaves the unit exactly as it is.
    if (!widgetProxy_->setWidgetSize(pressSize_ + QSize(dw, dh)))
        return;
    updateLayout();
    // The corner opposite the dragged handle stays where it was at the press.
    const QRectF now = mapRectToScene(bodyRect_);
    QPointF shift;
    // After a top-right drag the body's bottom-left corner is put back where it was at the press;
    // the shift moves the whole unit by the difference.
    switch (dragMode_) {
    case TopRight:
    case Right: shift = pressSceneRect_.bottomLeft() - now.bottomLeft(); break;
    case BottomLeft:
    case Bottom: shift = pressSceneRect_.topRight() - now.topRight(); break;
    case BottomRight: shift = pressSceneRect_.topLeft() - now.topLeft(); break;
    default: shift = pressSceneRect_.bottomRight() - now.bottomRight(); break;
    }
    setPos(pos() + shift);
    // Value items and connector scene positions do not follow setPos by themselves, so they are
    // updated explicitly, and the obstacle with them.
    moveValueItems(pos());
    for (ConnectorItem* connector : connectorItems())
        connector->updateScenePosition();
    updateRoutingShape();
}

void ActorItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (dragMode_ != None) {
            const double g = grid();
            // Both points are snapped. A release on the same grid point as the press hands nothing
            // to the scene, and neither does the release after a double-click.
            const QPointF release = snapToGrid(event->scenePos(), g, 0);
            const QPointF press = snapToGrid(pressScenePos_, g, 0);
            if (!doubleClicked_ && !(qFuzzyCompare(release.x(), press.x()) && qFuzzyCompare(release.y(), press.y()))) {
                if (dragMode_ == Move) {
                    QPointF d = event->pos() - pressPos_;
                    // With both components under one grid step, d is dropped: with g = 6, a drag
                    // of (4, -5) hands pos() unchanged to the scene.
                    if (std::abs(d.x()) < g && std::abs(d.y()) < g)
                        d = QPointF(0, 0);
                    scene_->move(index(), pos() + d, false);
                    scene_->finishTemporaryMove();
                } else if (widget_) {
                    // A resize hands the widget's current size and the unit's shifted position to
                    // the scene.
                    scene_->resize(index(), widget_->size(), pos(), false);
                    finishTemporaryMove();
                }
            }
            event->accept();
        }
        emit leftMouseButtonToggled(false);
    } else {
        QGraphicsItem::mouseReleaseEvent(event);
    }
    // The flag covers exactly the one release that follows a double-click.
    doubleClicked_ = false;
    // The hover mode is worked out again at the release point, so the cursor matches what lies
    // under it.
    updateHoverMode(event->pos(), event->modifiers());
}

void ActorItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    // The scene is told about the double-click, and the flag keeps the following release from
    // handing a move or resize to the scene.
    scene_->actorItemDoubleClickCallback(index(), event->screenPos());
    doubleClicked_ = true;
    event->accept();
}

void ActorItem::on_propertiesAction_triggered() { scene_->actorItemDoubleClickCallback(index(), QPoint(0, 0)); }

void ActorItem::on_showNameItem_triggered(bool checked) {
    const auto item = scene_->model()->item(index());
    if (!item)
        return;
    const char* text = checked ? "Show name" : "Hide name";
    // Showing or hiding the name is an undoable SetData on NameShownRole; the label changes when
    // dataChanged comes back.
    scene_->model()->push(
        new actions::SetData(scene_->model().get(), item, checked, NameShownRole, tr(text)));
}

void ActorItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    event->accept();
    const Actions& actions = Actions::singleton();
    QMenu menu;
    menu.addAction(actions.cutAction);
    menu.addAction(actions.copyAction);
    menu.addAction(actions.removeAction);
    menu.addSeparator();
    QAction* showName = menu.addAction(tr("Display &name"));
    showName->setCheckable(true);
    // The entry starts checked according to the model's NameShownRole value.
    showName->setChecked(scene_->data(index(), NameShownRole).toBool());
    connect(showName, &QAction::triggered, this, &ActorItem::on_showNameItem_triggered);
    menu.addSeparator();
    menu.addAction(HelpSystem::singleton().helpAction(scene_->data(index(), HelpKeyRole).toString()));
    // A properties entry appears only for units whose data says they have a dialog.
    if (scene_->data(index(), HasDialogRole).toBool()) {
        menu.addSeparator();
        QAction* properties =
            menu.addAction(QIcon(":/wirebench_lib/icons/properties16.png"), tr("&Properties..."));
        connect(properties, &QAction::triggered, this, &ActorItem::on_propertiesAction_triggered);
    }
    orvek::qt::execMenu(menu, event->screenPos());
}

QVariant ActorItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSelectedChange) {
        const bool selected = value.toBool();
        // Left and right connectors follow the unit's selection state, and the unit's z value
        // rises while it is selected.
        for (QList<ConnectorItem*>* side : {&leftConnectors_, &rightConnectors_})
            for (ConnectorItem* connector : *side)
                connector->setBlockSelected(selected);
        setZValue(selected ? selectedUnitZ : unitZ);
    }
    return QGraphicsItem::itemChange(change, value);
}

void ActorItem::dataChanged(const QVariant& value, DataRole role) {
    switch (role) {
    case NameRole:
        nameItem_->setText(value.toString());
        break;
    case NameShownRole:
        nameItem_->setVisible(value.toBool());
        // Showing the name also gives the name label focus.
        if (value.toBool())
            nameItem_->setFocus(Qt::OtherFocusReason);
        break;
    case DeviceNameRole: {
        const QString text = value.toString();
        if (!text.isEmpty()) {
            // The label exists only while the device name is non-empty; it is created or deleted
            // here, and the layout follows.
            if (!deviceLabel_)
                deviceLabel_ = new QGraphicsTextItem(this);
            deviceLabel_->setPlainText(text);
        } else {
            delete deviceLabel_;
            deviceLabel_ = nullptr;
        }
        updateLayout();
        break;
    }
    case PositionRole:
        setPos(value.toPointF());
        // Value items are top-level, so they are moved to the new position explicitly; connectors
        // update their scene positions and the obstacle follows.
        moveValueItems(value.toPointF());
        for (ConnectorItem* connector : connectorItems())
            connector->updateScenePosition();
        updateRoutingShape();
        break;
    case SizeRole:
        // Units without a widget ignore size changes.
        if (!widgetProxy_)
            break;
        widgetProxy_->setWidgetSize(value.toSize());
        updateLayout();
        break;
    case DisplayedRole:
        updateLayout();
        break;
    default:
        break;
    }
}

void ActorItem::startTemporaryMove() {
    attachedLines_.clear();
    for (ConnectorItem* connector : connectorItems()) {
        // Collects each line attached to one of this unit's connectors, with the unit's own
        // connector and the item at the other end.
        for (const ModelIndex& line : scene_->data(connector->index(), LinesRole).value<ModelIndexList>()) {
            auto* lineItem = dynamic_cast<LineItem*>(scene_->item(line));
            if (!lineItem)
                continue;
            const ModelIndex start = toModelIndex(scene_->data(line, LineStartRole));
            const ModelIndex end = toModelIndex(scene_->data(line, LineEndRole));
            ModelItem* startItem = scene_->item(start);
            ModelItem* endItem = scene_->item(end);
            // The own end is the one whose parent is connectorsNode_. Lines with neither end on
            // this unit are skipped.
            const bool ownStart = startItem && startItem->parentNode() == connectorsNode_;
            ModelItem* own = ownStart ? startItem : endItem;
            ModelItem* other = ownStart ? endItem : startItem;
            if (!own || own->parentNode() != connectorsNode_)
                continue;
            attachedLines_.append({lineItem, static_cast<ConnectorItem*>(own), dynamic_cast<QGraphicsItem*>(other)});
        }
    }
}

void ActorItem::performTemporaryMove(const QPointF& delta) {
    // The position is snapped at each step; the lines follow with the own end at the new position
    // and the other end where it was.
    setPos(snapToGrid(pos() + delta, grid(), 0));
    for (const AttachedLine& attached : attachedLines_) {
        const QPointF own = pos() + attached.own->pos();
        // Without an item at the other end, the line collapses onto the own connector.
        const QPointF other = attached.other ? attached.other->scenePos() : own;
        // Direction 0 makes the own connector the line's end point, otherwise its start, so each
        // line keeps its direction while it follows.
        if (scene_->data(attached.own->index(), DirectionRole).toInt() == 0)
            attached.line->setLine(QLineF(other, own), false);
        else
            attached.line->setLine(QLineF(own, other), false);
    }
    moveValueItems(scenePos());
}

// Drops the collected lines, so the next press or move starts from an empty list.
void ActorItem::finishTemporaryMove() { attachedLines_.clear(); }

} // namespace schematic
} // namespace sdf
} // namespace wirebench
