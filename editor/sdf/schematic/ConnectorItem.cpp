/*
 * Draws a unit's connectors and the value labels beside them, both reading what they show from the
 * diagram model through the scene. A connector is an 11×11 square centred on its position; it
 * colours itself by hover, connectability and block selection, and a left press starts a new net
 * from it. A connector's dataChanged updates its own tooltip and visibility, tells its block when
 * its display flag changes, and then hands every change to its value label. A value label shows
 * the connector's value text in a box whose width is a whole number of grid steps, shortened past
 * maximumTextWidth steps. It sits at a base position set by its block plus an offset that relayout
 * derives from the connector's side and layout index.
 */
#include <editor/sdf/schematic/ConnectorItem.h>

#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/NetItem.h>
#include <editor/sdf/model/Model.h>

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace wirebench {
namespace sdf {
namespace schematic {

using namespace model;

namespace {

// Connectors draw above value labels, and both draw above blocks, whose z is 0 or 11.
constexpr double connectorZ = 100.0;
constexpr double valueZ = 30.0;

} // namespace

// ---- ConnectorItem

ConnectorItem::ConnectorItem(Model* scene, ModelItem* parent, ActorItem* block, const ModelIndex& connector)
    : ModelItem(scene, parent, connector), scene_(scene), block_(block), valueItem_(nullptr),
      rect_(-5, -5, 11, 11), outlineWidth_(0.0), hovered_(false), connectable_(true), valueDisplay_(false),
      blockSelected_(false) {
    setAcceptHoverEvents(true);
    setToolTip(scene->data(connector, DescriptionRole).toString());
    setVisible(scene->data(connector, DisplayedRole).toBool());
    valueDisplay_ = scene->data(connector, ValueShownRole).toBool();
    setCursor(Qt::ArrowCursor);
    setZValue(connectorZ);
}

int ConnectorItem::side() const { return scene_->data(index(), SideRole).toInt(); }

int ConnectorItem::layoutIndex() const { return scene_->data(index(), LayoutIndexRole).toInt(); }

// Writes the connector's current scene position into the model under PositionRole.
void ConnectorItem::updateScenePosition() { scene_->setData(index(), scenePos(), PositionRole); }

// Lasts only until the next hover leave or press, since both set connectable_ back to true.
void ConnectorItem::setNotConnectable() { connectable_ = false; }

void ConnectorItem::setBlockSelected(bool selected) {
    blockSelected_ = selected;
    update();
}

void ConnectorItem::dataChanged(const QVariant& value, DataRole role) {
    if (role == ConnectorTextsRole || role == TypeNameRole) {
        setToolTip(scene_->data(index(), DescriptionRole).toString());
    } else if (role == LineAttachedRole) {
        // A connector whose direction is 0 drops its hover colour when a line is attached or
        // detached.
        if (scene_->data(index(), DirectionRole).toInt() == 0) {
            hovered_ = false;
            update();
        }
    } else if (role == DisplayedRole) {
        const QVariant shown = scene_->data(index(), DisplayedRole);
        setVisible(shown.toBool());
        // The block is told as well, so it can react to the connector being shown or hidden.
        block_->dataChanged(shown, DisplayedRole);
    }
    if (valueItem_)
        valueItem_->dataChanged(value, role);
}

QRectF ConnectorItem::boundingRect() const {
    // Grows by half the outline width on each side; with the initial width of 0 it equals rect_.
    const double half = outlineWidth_ / 2.0;
    return rect_.adjusted(-half, -half, half, half);
}

void ConnectorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    QColor fill(0, 147, 221);
    if (hovered_)
        fill = connectable_ ? QColor(Qt::green) : QColor(Qt::red);
    else if (blockSelected_)
        fill = QColor(253, 216, 137);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRect(rect_);
}

void ConnectorItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    // With Shift held the connector is not highlighted at all.
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
        return;
    // A direction-0 connector that already has a line shows red rather than green.
    if (scene_->data(index(), DirectionRole).toInt() == 0 && scene_->data(index(), LineCountRole).toInt() > 0)
        connectable_ = false;
    // While a wiring is in progress, the model's type compatibility decides too.
    if (scene_->netItem()->isActive()) {
        const auto& model = *scene_->model();
        if (!model.isCompatible(model.item(scene_->netItem()->source()), model.item(index())))
            connectable_ = false;
    }
    hovered_ = true;
    update();
}

void ConnectorItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    hovered_ = false;
    connectable_ = true;
    update();
}

void ConnectorItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Clears the hover colour before the net starts, so the square does not stay green or red.
    hovered_ = false;
    connectable_ = true;
    scene_->createNet(index());
}

void ConnectorItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {}

// ---- ValueItem

namespace {

/// The pixel size of a value label's font.
constexpr int labelFontPixels = 9;

} // namespace

ValueItem::ValueItem(Model* scene, const ModelIndex& unit, const ModelIndex& connector)
    : scene_(scene), unit_(unit), connector_(connector), count_(0), textWidth_(0), textHeight_(0) {
    text_ = scene->data(connector, ValueTextRole).toString();
    const ConnectorItem* item = connectorItem();
    // Falls back to 11, the height of a connector square, when the connector item cannot be found.
    textHeight_ = item ? static_cast<int>(item->rect().height()) : 11;
    updateToolTip();
    setAcceptHoverEvents(false);
    setZValue(valueZ);
}

ConnectorItem* ValueItem::connectorItem() const { return dynamic_cast<ConnectorItem*>(scene_->item(connector_)); }

void ValueItem::setDisplayed(bool on) {
    const ConnectorItem* item = connectorItem();
    // Shown only when asked, the connector item exists and it is visible; the text is refreshed
    // only when shown.
    setVisible(on && item && item->isVisible());
    if (isVisible())
        setText(scene_->data(connector_, ValueTextRole).toString());
}

void ValueItem::updateToolTip() {
    const QString description = scene_->data(connector_, DescriptionRole).toString();
    // The full text is added to the tooltip only when the label shows a shortened form.
    setToolTip(shownText_ == text_ ? description : description + QLatin1Char('\n') + text_);
}

void ValueItem::setText(const QString& text) {
    text_ = text;
    shownText_ = text;
    // Must come before rect_ changes, since rect_ is the label's geometry.
    prepareGeometryChange();
    if (isVisible()) {
        const double g = scene_->data(GridRole).toDouble();
        // A 1×1 image gives a painter to measure the text with, without drawing anything.
        QImage image(1, 1, QImage::Format_Mono);
        QPainter painter(&image);
        QRectF measured = painter.boundingRect(QRectF(0, 0, 1, 1), Qt::AlignCenter, text_);
        const double widest = maximumTextWidth * g;
        if (g > 0 && measured.width() > widest) {
            // Shortened in the label's own font, to fill the widest label.
            QFont font = painter.font();
            font.setPixelSize(labelFontPixels);
            shownText_ = QFontMetricsF(font).elidedText(text_, Qt::ElideRight, widest - 6);
            // With this width the loop below stops at a label width of widest − 1 when
            // maximumTextWidth is a whole number.
            measured.setWidth(widest - 2);
        }
        // Picks the smallest k of at least 2 with k·g − 1 above the text width: for g = 8 and a
        // width of 20, k = 2 gives 15 ≤ 20 and k = 3 gives 23, so the label is 23 wide, spanning
        // −11 to 12.
        int k = 2;
        while (k * g - 1 <= measured.width() && g > 0)
            ++k;
        textWidth_ = static_cast<int>(k * g - 1);
        rect_ = QRectF(QRect(-(textWidth_ / 2), -(textHeight_ / 2), textWidth_, textHeight_));
    } else {
        textWidth_ = 0;
        rect_ = QRectF();
    }
    updateToolTip();
    relayout();
    update();
}

void ValueItem::setCount(int count) {
    count_ = count;
    relayout();
}

void ValueItem::setBasePos(const QPointF& position) {
    basePos_ = position;
    // Keeps the offset from the last relayout, so a block move only shifts the base.
    setPos(basePos_ + offset_);
}

void ValueItem::relayout() {
    const ConnectorItem* item = connectorItem();
    if (!item)
        return;
    const QRectF picture = item->block()->pictureRect();
    double pw = picture.width();
    double ph = picture.height();
    // Even picture sizes are made odd, so the half widths below fall on the same pixel grid as the
    // block.
    if (static_cast<long>(pw) % 2 == 0)
        pw += 1;
    if (static_cast<long>(ph) % 2 == 0)
        ph += 1;
    const double hc = item->rect().height();
    const double g = scene_->data(GridRole).toDouble();
    const int e = item->layoutIndex();
    const int c = count_;
    // (c − 1) / 2 is integer division; for e = 1, g = 8, hc = 11 and c = 3 this gives 16 − 11 − 1
    // = 4.
    const double y = 2 * e * g - 0.5 * hc * (c - 1) - ((c - 1) / 2);
    double x = 0;
    double vertical = y;
    switch (item->side()) {
    case 2:
        // On side 2 the label lies right of the picture, 14 past its edge; the default case
        // mirrors this to the left.
        x = (textWidth_ + pw) * 0.5 + 14;
        break;
    case 4:
        x = 2 * e * g;
        // On sides 4 and 8 the label is placed along x by layout index, above or below the
        // picture, and y is not used.
        vertical = -(textHeight_ + ph) * 0.5;
        break;
    case 8:
        x = 2 * e * g;
        vertical = (textHeight_ + ph) * 0.5;
        break;
    default:
        x = -(textWidth_ + pw) * 0.5 - 14;
        break;
    }
    offset_ = QPointF(x, vertical);
    setPos(basePos_ + offset_);
}

void ValueItem::dataChanged(const QVariant&, DataRole role) {
    if (role == ConnectorTextsRole || role == TypeNameRole) {
        updateToolTip();
        // Text changes refresh the shown value only when the scene shows tooltips; value changes
        // refresh it whenever the label is visible.
        if (scene_->showToolTips() && isVisible())
            setText(scene_->data(connector_, ValueTextRole).toString());
    } else if ((role == ValueRole || role == RunValueRole) && isVisible()) {
        setText(scene_->data(connector_, ValueTextRole).toString());
    }
}

void ValueItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(QPen(Qt::black));
    painter->setBrush(QColor(255, 255, 222));
    // Shrunk by one pixel so the one-pixel outline stays inside rect_.
    painter->drawRect(rect_.adjusted(0, 0, -1, -1));
    QFont font = painter->font();
    font.setPixelSize(labelFontPixels);
    painter->setFont(font);
    painter->drawText(rect_, Qt::AlignCenter, shownText_);
}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
