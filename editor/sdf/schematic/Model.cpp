/*
 * Turns a diagram's data model (model::Model) into a graphics scene. Unit blocks, lines and texts
 * hang under three ModelItem nodes below a root node, and a registry maps each model index to its
 * item. Model changes reach on_dataChanged, which adds, deletes or updates items, tells Routing of
 * every change and repaints when an item cannot. User edits (moves, removals, wiring, new texts)
 * become commands pushed to the model, mostly grouped in undo macros. Mouse handling adds
 * selection and magnifier bands, and picks blocks through their connectors, child items and lines.
 */
#include <editor/sdf/schematic/Model.h>

#include <editor/Actions.h>
#include <editor/Grid.h>
#include <editor/HelpSystem.h>
#include <editor/project/Project.h>
#include <editor/sdf/model/DragActorDescriptor.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/model/actions/ItemActions.h>
#include <editor/sdf/model/actions/NetActions.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/ModelItem.h>
#include <editor/sdf/schematic/NetItem.h>
#include <editor/sdf/schematic/Routing.h>
#include <editor/sdf/schematic/Shadow.h>
#include <editor/sdf/schematic/TextItem.h>

#include <orvek/qt/Menu.h>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QIcon>
#include <QMenu>
#include <QPen>
#include <QScreen>
#include <QSet>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <set>

namespace wirebench {
namespace sdf {
namespace schematic {

using namespace model;

namespace {

// Cosmetic with width 0: the dashed outline stays one pixel wide at any zoom.
QPen bandPen() {
    QPen pen(QBrush(Qt::black, Qt::SolidPattern), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

/// The kind of a scene item's model item; 0 for an item that is no diagram item.
int kindOf(const Model& scene, QGraphicsItem* item) {
    // Items that are no ModelItem, such as the bands, and ModelItems with the null index give 0
    // without asking the model.
    auto* modelItem = dynamic_cast<ModelItem*>(item);
    if (!modelItem || modelItem->index() == ModelIndex::null())
        return 0;
    return scene.data(modelItem->index(), KindRole).toInt();
}

/// Whether a change of the role shows on the diagram only through items that repaint what they cover themselves:
/// items that are moved, added or deleted, lines that get new polylines (routes come through the same way), value
/// labels that get a new text, and roles that change nothing drawn. After any other change the whole scene is
/// repainted, since an item may draw what the change altered without being told.
bool repaintsItself(DataRole role) {
    switch (role) {
    case AttachedRole:
    case DetachedRole:
    case PositionRole:
    case MacrosClosedRole:
    case LineAttachedRole:
    case LineDetachedRole:
    case LinesRole:
    case LineCountRole:
    case GeometryRole:
    case DelayChangedRole:
    case ValueRole:
        return true;
    default:
        return false;
    }
}

/// How often the scene's index splits the scene.
constexpr int bspDepth = 8;

} // namespace

// The constructor and init are kept apart; a scene made by the constructor alone has no root node
// and ignores every model change, since on_dataChanged returns while rootItem_ is null.
std::shared_ptr<Model> Model::create(const std::shared_ptr<model::Model>& model) {
    std::shared_ptr<Model> scene(new Model(model));
    scene->init();
    return scene;
}

Model::Model(const std::shared_ptr<model::Model>& model)
    : QGraphicsScene(nullptr), model_(model), routing_(std::make_unique<Routing>(model.get())), rootItem_(nullptr),
      unitsItem_(nullptr), linesItem_(nullptr), textsItem_(nullptr), selecting_(false),
      selectionBand_(new QGraphicsRectItem), magnifierBand_(new QGraphicsRectItem), netItem_(nullptr) {
    // The index finds the items of a repainted area and is updated whenever an item changes its bounds. Left to
    // itself it splits the scene once per doubling of its items (13 times for the 6,700 items of a diagram of 500
    // lines), into cells so small that a long line lies in dozens to hundreds of them, all walked each time its
    // route changes and again for each repaint of a large area. Eight splits (256 cells) put such a line in a few
    // cells and still keep the items found for a small area few.
    setBspTreeDepth(bspDepth);
    // The wiring rubber line exists before any diagram item, and the destructor deletes it first.
    netItem_ = new NetItem(this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 x 768 screen is assumed. The rectangle is four screens wide
    // and high around the origin: for 1920 x 1080 it runs from (-3840, -2160), size 7680 x 4320.
    const QSize desktop = screen ? screen->size() : QSize(1024, 768);
    setSceneRect(-2.0 * desktop.width(), -2.0 * desktop.height(), 4.0 * desktop.width(), 4.0 * desktop.height());
    // From here every model change reaches on_dataChanged, which does nothing until init has made
    // the root node.
    connect(model_.get(), &model::Model::dataChanged, this, &Model::on_dataChanged);
    connect(this, &QGraphicsScene::selectionChanged, this, &Model::on_selectionChanged);
    connect(Actions::singleton().showShadowAction, &QAction::triggered, this, &Model::on_showShadow_triggered);
}

void Model::init() {
    rootItem_ = new ModelItem(this, nullptr, ModelIndex::null());
    unitsItem_ = new ModelItem(this, rootItem_, ModelIndex::null());
    linesItem_ = new ModelItem(this, rootItem_, ModelIndex::null());
    textsItem_ = new ModelItem(this, rootItem_, ModelIndex::null());

    // One graphics item for each unit, line and text of the model; items of any other kind get
    // none.
    for (const ModelIndex& index : data(AllItemsRole).value<ModelIndexList>()) {
        switch (data(index, KindRole).toInt()) {
        case UnitKind: {
            auto* unit = new ActorItem(this, unitsItem_, index);
            addItem(unit);
            // A new item gets its current position through the same dataChanged path as later
            // changes.
            unit->dataChanged(data(index, PositionRole), PositionRole);
            break;
        }
        case LineKind:
            // A line gets an item only while its net (LineNetRole) is still an item of the model;
            // otherwise it has no registered item.
            if (model_->item(toModelIndex(data(index, LineNetRole))))
                makeLineItem(index);
            break;
        case TextKind:
            makeTextItem(index);
            break;
        default:
            break;
        }
    }
    // The stored display mode is applied to the blocks just made.
    if (model_->displayMode() == model::Model::ShowData)
        setShowData(true);
    else if (model_->displayMode() == model::Model::ShowToolTips)
        setShowToolTips(true);

    selectionBand_->setBrush(QBrush(QColor(63, 63, 255, 47), Qt::SolidPattern));
    magnifierBand_->setBrush(QBrush(QColor(255, 63, 63, 47), Qt::SolidPattern));
    selectionBand_->setPen(bandPen());
    magnifierBand_->setPen(bandPen());

    // Routing is switched on only once every item exists, and route then lays out all lines
    // together.
    growSceneRect();
    setFocusItem(nullptr);
    routing_->setRoutingEnabled(true);
    routing_->route();
}

Model::~Model() {
    // The wiring's rubber line goes before the scene deletes its items; the items leave the router before it
    // goes; the bands go with the scene unless it holds them.
    delete netItem_;
    netItem_ = nullptr;
    delete rootItem_;
    rootItem_ = nullptr;
    if (!selectionBand_->scene())
        delete selectionBand_;
    if (!magnifierBand_->scene())
        delete magnifierBand_;
}

// ---- registry and data

ModelItem* Model::item(const ModelIndex& index) const {
    // Null for an index without a registered item, for example a line skipped at init.
    const auto found = items_.find(index);
    return found == items_.end() ? nullptr : found->second;
}

// One item per index: registering an index again replaces the earlier item.
void Model::registerItem(const ModelIndex& index, ModelItem* item) { items_[index] = item; }

void Model::unregisterItem(const ModelIndex& index) { items_.erase(index); }

QVariant Model::data(const ModelIndex& index, DataRole role) const { return model_->data(index, role); }

QVariant Model::data(DataRole role) const { return model_->data(ModelIndex::null(), role); }

void Model::setData(const ModelIndex& index, const QVariant& value, DataRole role) {
    model_->setData(index, value, role);
}

orthoroute::Router* Model::router() const { return routing_->router(); }

// ---- items

ActorItem* Model::addActorItem(const ModelIndex& unit) {
    // A new block becomes the only selected item.
    clearSelection();
    auto* block = new ActorItem(this, unitsItem_, unit);
    block->setSelected(true);
    addItem(block);
    block->dataChanged(data(unit, PositionRole), PositionRole);
    growSceneRect();
    return block;
}

void Model::addLineItem(const ModelIndex& line) {
    clearSelection();
    makeLineItem(line);
    growSceneRect();
}

// The geometry goes in with routed true, so the line only gets its connector object here and shows
// a route after the router's next transaction.
void Model::makeLineItem(const ModelIndex& line) {
    auto* item = new LineItem(this, linesItem_, line);
    addItem(item);
    item->dataChanged(data(line, GeometryRole), GeometryRole);
}

TextItem* Model::makeTextItem(const ModelIndex& text) {
    auto* item = new TextItem(this, textsItem_, text, data(text, TextRole).toString());
    addItem(item);
    item->dataChanged(data(text, PositionRole), PositionRole);
    return item;
}

TextItem* Model::addTextItem(const ModelIndex& text) {
    TextItem* item = makeTextItem(text);
    // A new text opens for editing with its whole text selected, so that typing replaces it.
    item->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = item->textCursor();
    cursor.select(QTextCursor::Document);
    item->setTextCursor(cursor);
    growSceneRect();
    return item;
}

// The cast assumes every child of the units node is an ActorItem; in this file only ActorItems are
// made under it. Before init the list is empty.
QList<ActorItem*> Model::actorItems() const {
    QList<ActorItem*> units;
    if (unitsItem_)
        for (ModelItem* child : unitsItem_->childNodes())
            units.append(static_cast<ActorItem*>(child));
    return units;
}

void Model::growSceneRect() {
    // The rectangle of itemsBoundingRect, from the items as the index holds them (no order asked for): sorting
    // them by their stacking order first would cost more than the union, which needs no order.
    QRectF bounds;
    for (const QGraphicsItem* item : items(Qt::SortOrder(-1)))
        bounds |= item->sceneBoundingRect();
    // The rectangle only grows: moving or deleting items never shrinks it.
    setSceneRect(sceneRect().united(bounds));
}

void Model::on_dataChanged(ModelIndex index, DataRole role) {
    if (!rootItem_)
        return;
    switch (role) {
    case AttachedRole:
        // An attached unit, line or text gets its item and becomes the selection or, for a text,
        // opens for editing; other kinds get nothing.
        switch (data(index, KindRole).toInt()) {
        case UnitKind:
            addActorItem(index);
            break;
        case LineKind:
            addLineItem(index);
            break;
        case TextKind:
            addTextItem(index);
            break;
        default:
            break;
        }
        break;
    case DetachedRole:
        // dynamic_cast gives null for an index without an item, and deleting null does nothing.
        delete dynamic_cast<QGraphicsItem*>(item(index));
        break;
    // Closing macros changes no item, but the change still reaches the router below.
    case MacrosClosedRole:
        break;
    default:
        // Any other role goes to the registered item; a change for an index without an item is
        // dropped here.
        if (ModelItem* changed = item(index))
            changed->dataChanged(data(index, role), role);
        break;
    }
    // The router hears of every change, after the items have been updated.
    routing_->followChange(index, role);
    if (!repaintsItself(role))
        update();
}

// Selected items repaint so that their selected look shows.
void Model::on_selectionChanged() {
    for (QGraphicsItem* selected : selectedItems())
        selected->update();
}

// ---- selection and clipboard

bool Model::isSelectionEmpty() const { return selectedItems().isEmpty(); }

int Model::numItemsSelected() const { return selectedItems().size(); }

// Only registered items that are graphics items get selected; the bands and the rubber line are
// not registered.
void Model::selectAll() {
    clearSelection();
    for (const auto& entry : items_)
        if (auto* graphics = dynamic_cast<QGraphicsItem*>(entry.second))
            graphics->setSelected(true);
}

int Model::projectMode() const { return model_->project()->getMode(); }

bool Model::copySelection() {
    ModelIndexList units;
    ModelIndexList texts;
    ModelIndexList nets;
    const QList<QGraphicsItem*> selected = selectedItems();
    // Units are copied only while projectMode is not 0; texts in every mode.
    if (projectMode() != 0)
        for (QGraphicsItem* item : selected)
            if (auto* unit = dynamic_cast<ActorItem*>(item))
                units.append(unit->index());
    for (QGraphicsItem* item : selected)
        if (kindOf(*this, item) == TextKind)
            texts.append(dynamic_cast<ModelItem*>(item)->index());
    if (projectMode() != 0) {
        for (QGraphicsItem* item : selected) {
            // typeid leaves out classes derived from LineItem, so only plain lines are looked at.
            auto* line = dynamic_cast<LineItem*>(item);
            if (!line || typeid(*item) != typeid(LineItem))
                continue;
            // A line's net is copied when a selected unit owns the net's source connector, and
            // each net only once. Example: unit A selected, its one output feeding B and C, both
            // lines selected: the net is copied once.
            const ModelIndex net = toModelIndex(data(line->index(), LineNetRole));
            const ModelIndex source = toModelIndex(data(net, NetSourceRole));
            for (const ModelIndex& unit : units)
                if (data(unit, ConnectorsRole).value<ModelIndexList>().contains(source) && !nets.contains(net))
                    nets.append(net);
        }
    }
    const auto asSet = [](const ModelIndexList& list) { return QSet<ModelIndex>(list.begin(), list.end()); };
    model_->copy(asSet(units), asSet(nets), asSet(texts));
    // Success needs at least one unit or text; nets alone never count.
    return !units.isEmpty() || !texts.isEmpty();
}

// Removes only what was copied, so a selection of lines alone is neither copied nor removed.
bool Model::cutSelection() {
    const bool copied = copySelection();
    if (copied)
        removeSelection();
    return copied;
}

void Model::removeSelection() {
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    ModelIndexList units, nets, lines, texts;
    for (QGraphicsItem* item : selected) {
        if (auto* unit = dynamic_cast<ActorItem*>(item)) {
            // One selected block whose widget has focus leaves the whole selection in place.
            if (unit->hasWidgetFocus())
                return;
            units.append(unit->index());
        } else if (auto* line = dynamic_cast<LineItem*>(item)) {
            // A line with CarriesAllRole is gathered as its net, each net once; other lines are
            // kept by their own index.
            if (data(line->index(), CarriesAllRole).toBool()) {
                const ModelIndex net = toModelIndex(data(line->index(), LineNetRole));
                if (!nets.contains(net))
                    nets.append(net);
            } else {
                lines.append(line->index());
            }
        } else if (kindOf(*this, item) == TextKind) {
            texts.append(dynamic_cast<ModelItem*>(item)->index());
        }
    }
    // One undo step covers the whole removal; with projectMode 0 and no texts no macro is opened.
    const bool macro = projectMode() != 0 || !texts.isEmpty();
    if (macro)
        model_->beginUndoMacro(tr("Remove selection"));
    // Nets go first, then single lines, then units. The model_->item and item checks skip a net or
    // line that an earlier removal already took.
    if (projectMode() != 0) {
        for (const ModelIndex& net : nets)
            if (model_->item(net))
                removeNetItem(net);
        for (const ModelIndex& line : lines)
            if (model_->item(line) && item(line))
                removeLineItem(line);
        for (const ModelIndex& unit : units)
            removeActorItem(unit);
    }
    // Texts are removed whatever the project mode.
    for (const ModelIndex& text : texts)
        if (const auto found = model_->item(text))
            model_->push(new actions::RemoveText(model_.get(), found));
    if (macro)
        model_->endUndoMacro(true);
}

// The lines at each connector of the unit are removed before the unit, all in one undo step; with
// projectMode 0 or a unit no longer in the model nothing happens.
void Model::removeActorItem(const ModelIndex& unit) {
    const auto found = model_->item(unit);
    if (projectMode() == 0 || !found)
        return;
    model_->beginUndoMacro(tr("Remove function block"));
    for (const ModelIndex& connector : data(unit, ConnectorsRole).value<ModelIndexList>())
        for (const ModelIndex& line : data(connector, LinesRole).value<ModelIndexList>())
            removeLineItem(line);
    model_->push(new actions::RemoveActor(model_.get(), found));
    model_->endUndoMacro(true);
}

// A line is removed by removing its net through removeNetItem.
void Model::removeLineItem(const ModelIndex& line) {
    if (projectMode() == 0)
        return;
    const ModelIndex net = toModelIndex(data(line, LineNetRole));
    if (model_->item(net))
        removeNetItem(net);
}

// An index that is no NetItem is ignored; otherwise RemoveNet and RemoveDelay form one undo step.
void Model::removeNetItem(const ModelIndex& net) {
    const auto found = std::dynamic_pointer_cast<model::NetItem>(model_->item(net));
    if (projectMode() == 0 || !found)
        return;
    model_->beginUndoMacro(tr("Remove net"));
    model_->push(new actions::RemoveNet(model_.get(), found));
    model_->push(new actions::RemoveDelay(model_.get()));
    model_->endUndoMacro(true);
}

// ---- moving and resizing

void Model::startTemporaryMove() {
    // Only selected units and texts join the move preview.
    movingItems_.clear();
    for (QGraphicsItem* selected : selectedItems()) {
        const int kind = kindOf(*this, selected);
        if (kind == UnitKind || kind == TextKind) {
            auto* moving = dynamic_cast<ModelItem*>(selected);
            movingItems_.append(moving);
            moving->startTemporaryMove();
        }
    }
}

// Nothing moves while both offsets are under one grid spacing. Example: grid 10, delta (4, 7)
// moves nothing; delta (12, 3) passes and is snapped to the grid.
void Model::performTemporaryMove(const QPointF& delta) {
    const double g = data(GridRole).toDouble();
    if (g > std::abs(delta.x()) && g > std::abs(delta.y()))
        return;
    const QPointF snapped = snapToGrid(delta, g, 0);
    for (ModelItem* moving : movingItems_)
        moving->performTemporaryMove(snapped);
}

// The list is emptied so that the next preview starts from the new selection.
void Model::finishTemporaryMove() {
    for (ModelItem* moving : movingItems_)
        moving->finishTemporaryMove();
    movingItems_.clear();
}

// The dragged item's offset is applied to every selected unit and text. Example: dragged from
// (100, 50) to (130, 50) gives d = (30, 0), so a selected text at (0, 0) goes to (30, 0). merge is
// handed to each Move command.
void Model::move(const ModelIndex& index, const QPointF& newPos, bool merge) {
    const QPointF d = newPos - data(index, PositionRole).toPointF();
    model_->beginUndoMacro(tr("Move selection"));
    for (QGraphicsItem* selected : selectedItems()) {
        const int kind = kindOf(*this, selected);
        if (kind != UnitKind && kind != TextKind)
            continue;
        const ModelIndex moved = dynamic_cast<ModelItem*>(selected)->index();
        if (const auto found = model_->item(moved))
            model_->push(new actions::Move(model_.get(), found, data(moved, PositionRole).toPointF() + d, merge));
    }
    model_->endUndoMacro(false);
    growSceneRect();
}

// The last parameter is not used; a unit no longer in the model is ignored.
void Model::resize(const ModelIndex& unit, const QSize& size, const QPointF& pos, bool) {
    if (const auto found = model_->item(unit))
        model_->push(new actions::Resize(model_.get(), found, size, pos));
}

// ---- wiring

void Model::createNet(const ModelIndex& connector) {
    clearSelection();
    wiringStart_ = connector;
    netItem_->start(connector);
    update();
}

// Either end missing from the model adds nothing.
void Model::addNet(const ModelIndex& from, const ModelIndex& to) {
    model::Model::ItemPtr first = model_->item(from);
    model::Model::ItemPtr second = model_->item(to);
    if (!first || !second)
        return;
    // When from's DirectionRole is not 1 the ends swap, so from goes first only when its
    // DirectionRole is 1.
    if (data(from, DirectionRole).toInt() != 1)
        std::swap(first, second);
    // Incompatible ends add nothing and open no undo step.
    if (!model_->isCompatible(first, second))
        return;
    // The net and its delay form one undo step.
    model_->beginUndoMacro(tr("Add net"));
    model_->push(new actions::AddNet(model_.get(), first, second));
    model_->push(new actions::AddDelay(model_.get(), first, second));
    model_->endUndoMacro(true);
}

bool Model::isConnectable(const ModelIndex& a, const ModelIndex& b) const { return model_->isConnectable(a, b); }

// ---- library drag and drop

bool Model::actorDragEnter(const DragActorDescriptor& descriptor, const QPointF& scenePos) {
    // Only a drag whose descriptor names this diagram's model as owner is taken.
    if (descriptor.owner != model_.get())
        return false;
    // Routing stays off from enter until leave or drop.
    routing_->setRoutingEnabled(false);
    if (model_->actorDragEnter(descriptor, scenePos))
        return true;
    // A refused drag gets no leave or drop that would switch routing on again.
    routing_->setRoutingEnabled(true);
    return false;
}

void Model::actorDragMove(const QPointF& scenePos) { model_->actorDragMove(scenePos); }

void Model::actorDragLeave() {
    model_->actorDragLeave();
    routing_->setRoutingEnabled(true);
}

// The drop switches routing on and routes at once, so the lines of the drop get routes.
void Model::actorDropped(const QPointF& scenePos) {
    model_->actorDropped(scenePos);
    routing_->setRoutingEnabled(true);
    routing_->route();
}

// ---- units and display

void Model::actorItemDoubleClickCallback(const ModelIndex& unit, const QPoint& screenPos) {
    // The screen position is stored before DialogShownRole is set, so it is in place for the
    // change that follows.
    currentMousePosition_ = screenPos;
    setData(unit, true, DialogShownRole);
}

// The union of the scene rectangles of units and texts; lines are left out, and an empty diagram
// gives a null rectangle.
QRectF Model::actorRect() const {
    QRectF rect;
    for (ModelItem* node : {unitsItem_, textsItem_})
        for (ModelItem* child : node->childNodes())
            if (auto* graphics = dynamic_cast<QGraphicsItem*>(child))
                rect = rect.united(graphics->sceneBoundingRect());
    return rect;
}

bool Model::showData() const { return model_->displayMode() == model::Model::ShowData; }

bool Model::showToolTips() const { return model_->displayMode() == model::Model::ShowToolTips; }

// Any nonzero ProtectionRole counts as protected; isReadOnly and isHidden each test one value.
bool Model::isProtected() const { return data(ProtectionRole).toInt() != 0; }

bool Model::isReadOnly() const { return data(ProtectionRole).toInt() == 1; }

bool Model::isHidden() const { return data(ProtectionRole).toInt() == 2; }

void Model::setShowData(bool enable) { switchDisplayMode(model::Model::ShowData, enable); }

void Model::setShowToolTips(bool enable) { switchDisplayMode(model::Model::ShowToolTips, enable); }

// Data and tool-tip modes exclude each other. Example: tool tips on, setShowData(true): labels are
// hidden, the mode becomes ShowData, then labels are shown again. setShowData(false) while tool
// tips are on keeps tool tips and their labels.
void Model::switchDisplayMode(int mode, bool enable) {
    const int other = mode == model::Model::ShowData ? model::Model::ShowToolTips : model::Model::ShowData;
    const int current = model_->displayMode();
    if (enable && current == other)
        for (ActorItem* unit : actorItems())
            unit->setValuesDisplayed(false);
    // Switching a mode off that is not on leaves the other one as it is.
    if (enable || current == mode)
        model_->setDisplayMode(enable ? mode : model::Model::Plain);
    for (ActorItem* unit : actorItems())
        unit->setValuesDisplayed(model_->displayMode() != model::Model::Plain);
}

void Model::on_showShadow_triggered(bool checked) {
    // Blocks and lines are switched; texts are not touched.
    for (ModelItem* node : {unitsItem_, linesItem_})
        for (ModelItem* child : node->childNodes())
            if (auto* graphics = dynamic_cast<QGraphicsItem*>(child))
                setShadowEnabled(graphics, checked);
}

void Model::showDynamicHelp() {
    ActorItem* only = nullptr;
    // Help opens only when exactly one unit block is selected, whatever else is selected; that
    // unit's HelpKeyRole picks the action.
    int units = 0;
    for (QGraphicsItem* selected : selectedItems())
        if (auto* unit = dynamic_cast<ActorItem*>(selected)) {
            only = unit;
            ++units;
        }
    if (units == 1)
        HelpSystem::singleton().helpAction(data(only->index(), HelpKeyRole).toString())->trigger();
}

// ---- mouse

void Model::setBandRect(QGraphicsRectItem* band, const QPointF& to) {
    // The band spans press point and mouse point whichever way the mouse went: press (50, 20),
    // mouse at (10, 40) gives the rectangle from (10, 20) to (50, 40).
    band->setRect(QRectF(QPointF(std::min(pressPos_.x(), to.x()), std::min(pressPos_.y(), to.y())),
                         QPointF(std::max(pressPos_.x(), to.x()), std::max(pressPos_.y(), to.y()))));
}

void Model::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    pressPos_ = event->scenePos();
    // In magnifier mode a press with only the left button held starts the magnifier band, and no
    // press does anything else: no selection, no item gets it.
    if (Actions::singleton().magnifierAction->isChecked()) {
        if (event->buttons() == Qt::LeftButton) {
            setBandRect(magnifierBand_, event->scenePos());
            if (!magnifierBand_->scene())
                addItem(magnifierBand_);
        }
        return;
    }
    // itemAt needs the view's transform; the event's widget is the viewport, whose parent is the
    // view. Without a view the identity is used.
    QTransform transform;
    if (auto* view = qobject_cast<QGraphicsView*>(event->widget() ? event->widget()->parentWidget() : nullptr))
        transform = view->transform();
    QGraphicsItem* found = itemAt(event->scenePos(), transform);
    bool onConnector = false;
    // A press on a connector picks its unit's block, by OwnerUnitRole or else the connector's
    // block, while the connector itself still gets the press from the default handling below.
    if (auto* connector = dynamic_cast<ConnectorItem*>(found)) {
        onConnector = true;
        found = dynamic_cast<QGraphicsItem*>(item(toModelIndex(data(connector->index(), OwnerUnitRole))));
        if (!found)
            found = connector->block();
    } else if (found && dynamic_cast<ActorItem*>(found->parentItem())) {
        // The block's plug-in widget, its name or its device label: the block is selected. A widget that fills the
        // block's face (a slider) still takes the press, and so does the name, which is then edited in place.
        found = found->parentItem();
    } else if (auto* line = dynamic_cast<LineItem*>(found)) {
        // A line over a block lets the block be picked: the line drops below everything for a
        // second itemAt and then gets its z value back, 10 in place of a negative one.
        const double z = line->zValue();
        line->setZValue(-1);
        QGraphicsItem* below = itemAt(event->scenePos(), transform);
        found = dynamic_cast<ActorItem*>(below) ? below : line;
        line->setZValue(z < 0 ? 10 : z);
    }
    // Focus leaves any text unless the press hits a text being edited.
    auto* text = dynamic_cast<TextItem*>(found);
    if (!text || !text->isEditing())
        setFocusItem(nullptr);

    // Ctrl toggles the found item and keeps the rest; a plain press on an unselected item makes it
    // the only one; a plain press on empty space clears the selection.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (found && !found->isSelected()) {
        if (!ctrl)
            clearSelection();
        found->setSelected(true);
    } else if (found && ctrl) {
        found->setSelected(false);
    } else if (!found && !ctrl) {
        clearSelection();
    }
    // A left press on empty space, or any left press with Ctrl, starts a selection band.
    if ((!found || ctrl) && event->buttons() == Qt::LeftButton) {
        selecting_ = true;
        setBandRect(selectionBand_, event->scenePos());
        if (!selectionBand_->scene())
            addItem(selectionBand_);
    }
    // With Ctrl no item gets the press, so nothing moves and no wiring starts.
    if (ctrl)
        return;
    QGraphicsScene::mousePressEvent(event);
    // The default handling may change the selection, so the found item is selected again, unless
    // the press was on a connector.
    if (found && !onConnector)
        found->setSelected(true);
    // A text not being edited gives up the focus the press may have given it.
    if (text && !text->isEditing())
        text->clearFocus();
}

void Model::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (Actions::singleton().magnifierAction->isChecked()) {
        setBandRect(magnifierBand_, event->scenePos());
        return;
    }
    // On each move the selection becomes every item whose shape meets the band, and the band
    // itself is kept out of it.
    if (selecting_) {
        setBandRect(selectionBand_, event->scenePos());
        QPainterPath area;
        area.addRect(selectionBand_->rect());
        setSelectionArea(area, Qt::IntersectsItemShape);
        selectionBand_->setSelected(false);
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void Model::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // Both bands leave the scene on any release; in magnifier mode the release goes no further.
    for (QGraphicsRectItem* band : {selectionBand_, magnifierBand_})
        if (band->scene())
            removeItem(band);
    if (Actions::singleton().magnifierAction->isChecked())
        return;
    selecting_ = false;
    QGraphicsScene::mouseReleaseEvent(event);
}

void Model::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (Actions::singleton().magnifierAction->isChecked())
        return;
    // The event starts ignored, so isAccepted tells whether an item took the double click; a left
    // double click on empty space adds a new text there.
    event->ignore();
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (!event->isAccepted() && event->button() == Qt::LeftButton) {
        contextMenuPosition_ = event->scenePos();
        addNewTextItem();
    }
}

void Model::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // No menu during a wiring or in magnifier mode.
    if (netItem_->isActive() || Actions::singleton().magnifierAction->isChecked())
        return;
    event->ignore();
    QGraphicsScene::contextMenuEvent(event);
    // The scene's menu shows only when no item accepted the event and no item lies under the
    // point.
    if (event->isAccepted() ||
        !items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder).isEmpty())
        return;
    // Kept for "New &text item" and "Original size", which act at this point.
    contextMenuPosition_ = event->scenePos();
    QMenu menu;
    connect(menu.addAction(QIcon(":/wirebench_lib/icons/add_text16.png"), tr("New &text item")), &QAction::triggered,
            this, &Model::addNewTextItem);
    menu.addSeparator();
    menu.addAction(Actions::singleton().pasteHereAction);
    menu.addSeparator();
    connect(menu.addAction(QIcon(":/wirebench_lib/icons/magnifier16.png"), tr("Original size")),
            &QAction::triggered, this, &Model::on_originalSize_triggered);
    connect(menu.addAction(QIcon(":/wirebench_lib/icons/fit16.png"), tr("Fit")), &QAction::triggered, this,
            &Model::on_fit_triggered);
    orvek::qt::execMenu(menu, event->screenPos());
    event->accept();
}

// The new text goes at the last context-menu or double-click position, through an AddText command.
void Model::addNewTextItem() { model_->push(new actions::AddText(model_.get(), tr("New Text"), contextMenuPosition_)); }

void Model::on_fit_triggered() { emit fit(); }

void Model::on_originalSize_triggered() { emit resetScale(contextMenuPosition_); }

} // namespace schematic
} // namespace sdf
} // namespace wirebench
