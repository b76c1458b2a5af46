/*
 * Builds the floating dock window of one unit and the small graphics view that shows the unit's
 * block. The dialog takes the block from the schematic scene and places an ActorView beside the
 * type label and a help button. Below them it shows the plug-in's "dialog" widget, a StateWidget
 * of the unit's variables, or both on tabs when the type-system skill level counts as expert. It
 * follows the model's dataChanged for its own unit's name, shown state and object name, and writes
 * DialogShownRole false when it closes. When the block view changes height, the dialog changes
 * size by the same amount, moves to keep its bottom edge in place, and is kept on screen.
 */
#include <editor/sdf/unitdialog/UnitDialog.h>

#include <editor/HelpSystem.h>
#include <editor/gui/WindowPlacement.h>
#include <editor/project/Project.h>
#include <editor/project/settings/Skill.h>
#include <editor/sdf/ActorTypeRegistry.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/unitdialog/StateWidget.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QCloseEvent>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace wirebench {
namespace sdf {
namespace unitdialog {

using namespace model;

namespace {

// Falls back to SKILL_ANY when there are no skill settings; typeSystem picks the type-system
// level, otherwise the unit level is used.
int skillLevel(const Model& model, bool typeSystem) {
    const project::settings::Skill* skill = model.project()->skill();
    if (!skill)
        return project::settings::Skill::SKILL_ANY;
    return typeSystem ? skill->typeSystemFeatureSkillLevel() : skill->unitSkillLevel();
}

// A negative level or one at or above SKILL_ADVANCED counts as expert, the same test StateWidget
// uses for its type column.
bool expert(int level) { return level < 0 || level >= project::settings::Skill::SKILL_ADVANCED; }

ActorTypeRegistry::ActorTypeId typeOf(const Model& model, const ModelIndex& unit) {
    // The model holds the type id as an unsigned number in TypeIdRole.
    return ActorTypeRegistry::ActorTypeId::fromValue(model.data(unit, TypeIdRole).toUInt());
}

} // namespace

// ---- block view

ActorView::ActorView(schematic::ActorItem* block, schematic::Model* scene, QWidget* parent)
    : QGraphicsView(scene, parent), block_(block) {
    // The view only displays; its size follows the block through adjustSceneRect, so scroll bars
    // are never needed.
    setInteractive(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Window);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    adjustSceneRect();
    // Pressing and releasing the block in the diagram switches drawing off and on, and a change of
    // the block's layout resizes the view.
    connect(block, &schematic::ActorItem::leftMouseButtonToggled, this, &ActorView::on_actor_leftMouseButtonToggled);
    connect(block, &schematic::ActorItem::layoutChanged, this, &ActorView::adjustSceneRect);
}

void ActorView::adjustSceneRect() {
    // The block's bounding rectangle grows by 40 on each side and is moved to the block's scene
    // position. For example, a block 100 wide and 60 high makes the view 180 wide and 80 high.
    QRectF rect = block_->boundingRect();
    rect.setRight(rect.right() + 40.0);
    rect.setLeft(rect.left() - 40.0);
    rect.translate(block_->pos());
    setSceneRect(rect);
    const int oldHeight = height();
    setFixedHeight(static_cast<int>(rect.height()) + 20);
    setFixedWidth(static_cast<int>(rect.width()));
    // Only a real change of height is announced, together with the difference; the dialog uses it
    // to grow or shrink.
    if (height() != oldHeight)
        emit heightChanged(height() - oldHeight);
}

void ActorView::on_actor_leftMouseButtonToggled(bool pressed) {
    // Drawing is off while the block is pressed; releasing switches it back on and resizes the
    // view once.
    setUpdatesEnabled(!pressed);
    adjustSceneRect();
}

// Ignoring the press passes it up to the parent widgets, so the dialog's own press handling, such
// as its right-click menu, also works over the block.
void ActorView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void ActorView::paintEvent(QPaintEvent*) {
    // The scene's own painting would show everything near the block; this view draws the block, its descendants
    // and its value labels only, without the name and device labels, in the scene's stacking order.
    adjustSceneRect();
    QPainter painter(viewport());
    painter.setRenderHints(renderHints());
    painter.fillRect(viewport()->rect(), palette().brush(backgroundRole()));
    const QList<schematic::ValueItem*> values = block_->valueItems();
    const QTransform toView = viewportTransform();
    // Ascending stacking order paints lower items first, so upper items cover them.
    for (QGraphicsItem* item : scene()->items(sceneRect(), Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        // An item is kept if it is the block, one of its descendants or one of its value labels.
        // Invisible items, NameItem and plain QGraphicsTextItem are skipped, and since the check
        // is on the exact dynamic type, subclasses of those two still draw.
        const bool ours = item == block_ || block_->isAncestorOf(item) ||
                          values.contains(dynamic_cast<schematic::ValueItem*>(item));
        if (!ours || !item->isVisible() || typeid(*item) == typeid(schematic::NameItem) ||
            typeid(*item) == typeid(QGraphicsTextItem))
            continue;
        QStyleOptionGraphicsItem option;
        option.state = item->isSelected() ? QStyle::State_Selected : QStyle::State_None;
        option.exposedRect = item->boundingRect();
        option.rect = item->boundingRect().toAlignedRect();
        painter.save();
        // Each item is painted in view coordinates by combining its scene transform with the
        // viewport transform; save and restore keep one item's transform from carrying over to the
        // next.
        painter.setTransform(item->sceneTransform() * toView);
        item->paint(&painter, &option, viewport());
        painter.restore();
    }
}

// ---- dialog

UnitDialog::UnitDialog(const QString& objectName, const std::shared_ptr<schematic::Model>& scene,
                       const ModelIndex& unit, QWidget* parent)
    : QDockWidget(parent), scene_(scene), model_(scene->model()), unit_(unit), typeLabel_(new QLabel),
      descriptionLabel_(new QLabel), pluginWidget_(nullptr), tabWidget_(nullptr), stateWidget_(nullptr),
      actorView_(nullptr), simpleTab_(-1), advancedTab_(-1) {
    // The dialog deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(scene->data(unit, NameRole).toString());

    QFont bold = font();
    bold.setWeight(75);
    descriptionLabel_->setFont(bold);
    descriptionLabel_->setWordWrap(true);
    QFont large = bold;
    large.setPointSize(12);
    typeLabel_->setFont(large);
    typeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // When the scene has no block for the unit, the dialog has no ActorView.
    auto* block = dynamic_cast<schematic::ActorItem*>(scene->item(unit));
    auto* helpButton = new QToolButton;
    helpButton->setIcon(HelpSystem::singleton().helpAction(scene->data(unit, HelpKeyRole).toString())->icon());
    connect(helpButton, &QToolButton::clicked, this, &UnitDialog::on_helpButton_clicked);

    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    auto* top = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->addWidget(typeLabel_, 0, Qt::AlignCenter);
    top->addLayout(labels, 1);
    if (block) {
        actorView_ = new ActorView(block, scene.get(), content);
        top->addWidget(actorView_);
    }
    top->addWidget(helpButton);
    rows->addLayout(top);

    const auto item = std::dynamic_pointer_cast<ActorItem>(model_->item(unit));
    // This call passes true, unlike hasPluginDialog, which passes false.
    pluginWidget_ = item ? item->widget("dialog", true) : nullptr;
    // There are three layouts: the plug-in widget and the variable tables on tabs at an expert
    // type-system level, the plug-in widget alone otherwise, and the tables alone when the unit
    // has no plug-in widget.
    if (pluginWidget_ && expert(skillLevel(*model_, true))) {
        tabWidget_ = new QTabWidget;
        tabWidget_->setTabPosition(QTabWidget::West);
        tabWidget_->setTabShape(QTabWidget::Triangular);
        simpleTab_ = tabWidget_->addTab(pluginWidget_, QString());
        // Created without a parent; addTab reparents it into the tab widget.
        stateWidget_ = new StateWidget(model_, unit, nullptr);
        advancedTab_ = tabWidget_->addTab(stateWidget_, QString());
        rows->addWidget(tabWidget_);
    } else if (pluginWidget_) {
        rows->addWidget(pluginWidget_);
    } else {
        stateWidget_ = new StateWidget(model_, unit, nullptr);
        rows->addWidget(stateWidget_);
    }
    setWidget(content);

    connect(model_.get(), &Model::dataChanged, this, &UnitDialog::on_dataChanged);
    // The constructor never calls setObjectName itself; the dialog's object name is set only
    // through DialogObjectNameRole in on_dataChanged.
    scene->setData(unit, objectName, DialogObjectNameRole);
    if (actorView_)
        connect(actorView_, &ActorView::heightChanged, this, &UnitDialog::on_actorView_heightChanged);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &UnitDialog::translate);
    // Labels and tab titles get their text before the check below, which needs the description
    // text.
    translate();
    const int unitLevel = skillLevel(*model_, false);
    // Only non-expert unit levels show the description, and only when the type has one. Otherwise
    // the label never joins a layout and stays without a parent, which the destructor handles.
    if (!expert(unitLevel) && !descriptionLabel_->text().isEmpty())
        labels->addWidget(descriptionLabel_, 1);
}

UnitDialog::~UnitDialog() {
    // A label that never joined a layout has no parent.
    if (!typeLabel_->parent())
        delete typeLabel_;
    if (!descriptionLabel_->parent())
        delete descriptionLabel_;
}

QAction* UnitDialog::helpAction() const {
    return HelpSystem::singleton().helpAction(scene_->data(unit_, HelpKeyRole).toString() + "/dialog");
}

bool UnitDialog::hasPluginDialog() const {
    const auto item = std::dynamic_pointer_cast<ActorItem>(model_->item(unit_));
    return item && item->widget("dialog", false);
}

void UnitDialog::translate() {
    const ActorTypeRegistry& types = ActorTypeRegistry::singleton();
    typeLabel_->setText(types.displayName(typeOf(*model_, unit_)));
    descriptionLabel_->setText(types.description(typeOf(*model_, unit_)));
    if (tabWidget_) {
        const QString title = pluginWidget_ ? pluginWidget_->windowTitle() : QString();
        // The simple tab takes the plug-in widget's window title, or "Simple" when the title is
        // empty.
        tabWidget_->setTabText(simpleTab_, title.isEmpty() ? tr("Simple") : title);
        tabWidget_->setTabText(advancedTab_, tr("Advanced"));
    }
}

void UnitDialog::on_dataChanged(ModelIndex index, DataRole role) {
    // Only this dialog's own unit matters; every other index is ignored.
    if (index != unit_)
        return;
    switch (role) {
    case NameRole:
        setWindowTitle(model_->data(unit_, NameRole).toString());
        break;
    case DialogShownRole:
        // When DialogShownRole turns false from elsewhere, the dialog closes and then deletes
        // itself.
        if (!model_->data(unit_, DialogShownRole).toBool())
            close();
        break;
    case DialogObjectNameRole:
        setObjectName(model_->data(unit_, DialogObjectNameRole).toString());
        break;
    default:
        break;
    }
}

void UnitDialog::on_actorView_heightChanged(int dh) {
    if (dh == 0)
        return;
    // The size limit is first fixed on the side of the change so the resize takes effect exactly,
    // and moving up by dh keeps the bottom edge in place; both limits are lifted afterwards. For
    // example, height 300 and dh 20 give a minimum of 320, a resize to 320 and a move up by 20.
    const int h = height();
    if (dh < 0)
        setMaximumHeight(h + dh);
    else
        setMinimumHeight(h + dh);
    resize(width(), h + dh);
    move(x(), y() - dh);
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    keepOnScreen();
}

void UnitDialog::keepOnScreen() {
    // Only a floating dialog is placed; a docked one stays where its dock area puts it.
    if (isWindow())
        gui::placeOnScreen(*this, pos(), frameGeometry().center());
}

void UnitDialog::on_helpButton_clicked() { helpAction()->trigger(); }

void UnitDialog::mousePressEvent(QMouseEvent* event) {
    // The click point is mapped into the plug-in widget's coordinates, and a right-click that
    // lands on the visible plug-in widget is left to it.
    const bool onPlugin = pluginWidget_ && pluginWidget_->isVisible() &&
                          pluginWidget_->rect().contains(pluginWidget_->mapFrom(this, event->pos()));
    if (event->button() == Qt::RightButton && !onPlugin) {
        QMenu menu;
        menu.addAction(helpAction());
        // A right-click anywhere else opens a menu that holds only the help action.
        orvek::qt::execMenu(menu, event->globalPos());
        event->accept();
        return;
    }
    QDockWidget::mousePressEvent(event);
}

// Where a dialog stands and whether it is open are saved with the project but are no change of it: moving,
// opening and closing a dialog leave the project unmodified.
void UnitDialog::moveEvent(QMoveEvent* event) { event->accept(); }

void UnitDialog::closeEvent(QCloseEvent* event) {
    // If the unit is already gone from the model, nothing is written back.
    if (model_->item(unit_))
        model_->setData(unit_, false, DialogShownRole);
    event->accept();
}

} // namespace unitdialog
} // namespace sdf
} // namespace wirebench
