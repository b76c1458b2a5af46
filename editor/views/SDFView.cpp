#include <editor/views/ProgramPages.h>

#include <editor/Actions.h>
#include <editor/componentlibrary/LibraryWidget.h>
#include <editor/gui/WindowPlacement.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/project/settings/Skill.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/ModelItem.h>
#include <editor/sdf/schematic/View.h>
#include <editor/sdf/unitdialog/UnitDialog.h>
#include <editor/views/View.h>

#include <orvek/qt/MessageBox.h>

#include <QAction>
#include <QGraphicsItem>
#include <QHideEvent>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QSplitter>
#include <QWindow>

namespace wirebench {
namespace project {

using sdf::unitdialog::UnitDialog;

SDFView::SDFView(View* view, const std::shared_ptr<sdf::model::Model>& model)
    : TabView(view), model_(model), graphicsView_(nullptr), library_(nullptr) {
    setObjectName(QStringLiteral("SDFView"));

    // The dialogs that were open when the project was saved open again, on the page made at once for them, before
    // the window state gives them their places.
    const auto items = model_->data(sdf::model::ModelIndex::null(), sdf::model::AllItemsRole)
                           .value<sdf::model::ModelIndexList>();
    for (const sdf::model::ModelIndex& index : items)
        if (model_->data(index, sdf::model::KindRole).toInt() == sdf::model::UnitKind &&
            model_->data(index, sdf::model::DialogShownRole).toBool()) {
            makeParts();
            createDialog(index);
        }
    if (scene_)
        restoreLayout();
    connect(model_.get(), &sdf::model::Model::modelChanged, this, &SDFView::on_modelChanged);

    Actions& actions = Actions::singleton();
    connect(actions.removeAction, &QAction::triggered, this, &SDFView::on_removeAction_triggered);
    connect(actions.copyAction, &QAction::triggered, this, &SDFView::on_copyAction_triggered);
    connect(actions.cutAction, &QAction::triggered, this, &SDFView::on_cutAction_triggered);
    connect(actions.pasteAction, &QAction::triggered, this, [this] { on_pasteAction_triggered(false); });
    connect(actions.pasteHereAction, &QAction::triggered, this, &SDFView::on_pasteHereAction_triggered);
    connect(actions.closeAllDialogsAction, &QAction::triggered, this, &SDFView::on_closeAllDialogsAction_triggered);
    connect(&Manager::singleton(), &Manager::activeProjectChanged, this, &SDFView::on_activeProjectChanged);

    Project::ItemList units;
    Project::ItemList texts;
    model_->project()->getClipboard(&units, nullptr, nullptr, &texts);
    actions.setPasteDisabled(units.isEmpty() && texts.isEmpty());
}

void SDFView::build() const {
    if (scene_)
        return;
    makeParts();
    const_cast<SDFView*>(this)->restoreLayout();
}

bool SDFView::isBuilt() const { return scene_ != nullptr; }

void SDFView::makeParts() const {
    if (scene_)
        return;
    auto* self = const_cast<SDFView*>(this);
    auto* splitter = new QSplitter(Qt::Horizontal, self);
    splitter->setHandleWidth(1);
    self->setCentralWidget(splitter);

    {
        // The blocks write their places into the model as they are made, which brings no tab to the front: the
        // page may be made while another tab is current (the tab before it being removed shows it first), and a
        // change of tabs would make it once more, inside this making.
        const View::RaiseHold quiet(self->view());
        scene_ = sdf::schematic::Model::create(model_);
    }
    // Made without a parent, the view fits the diagram into a window's default size before the splitter takes it;
    // as a child it would fit it into a child's tiny default size.
    graphicsView_ = new sdf::schematic::View(scene_.get(), nullptr);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(5);
    graphicsView_->setSizePolicy(policy);
    splitter->addWidget(graphicsView_);
    library_ = new componentlibrary::LibraryWidget(self, model_->library(), self->view()->project());
    splitter->addWidget(library_);
}

void SDFView::restoreWindowState() {
    if (windowStateRestored_)
        return;
    windowStateRestored_ = true;
    restoreState(model_->viewState(), 0);
}

void SDFView::restoreLayout() {
    restoreWindowState();
    // A page that is not shown yet keeps its dialogs out of sight until it is (showEvent).
    if (!isVisible())
        hideDialogs();
    setMagnifierEnabled(Actions::singleton().magnifierAction->isChecked());
}

SDFView::~SDFView() {
    // The unit dialogs, children of the page, keep the scene and its model until after this page is half gone.
    if (scene_)
        disconnect(scene_.get(), nullptr, this, nullptr);
    disconnect(model_.get(), nullptr, this, nullptr);
    if (graphicsView_) {
        graphicsView_->setScene(nullptr);
        delete graphicsView_;
    }
}

QList<QWidget*> SDFView::dialogs() const {
    QList<QWidget*> found;
    for (UnitDialog* dialog : findChildren<UnitDialog*>())
        found.append(dialog);
    return found;
}

void SDFView::setFocus() { model()->setFocus(Qt::OtherFocusReason); }

bool SDFView::isActive() const {
    return view() && view()->isActive(model_.get()) && model_->project() == Manager::singleton().activeProject();
}

// ---- unit dialogs ----

QString SDFView::uniqueObjectName() {
    QString name;
    for (int i = 0; i < 8; ++i)
        name += QString::number(QRandomGenerator::global()->generate(), 16);
    return name;
}

void SDFView::createDialog(const sdf::model::ModelIndex& unit) {
    QString name = model_->data(unit, sdf::model::DialogObjectNameRole).toString();
    if (name.isEmpty())
        name = uniqueObjectName();
    auto* dialog = findChild<UnitDialog*>(name);
    if (!dialog) {
        dialog = new UnitDialog(name, model(), unit, this);
        const settings::Skill* skill = model_->project()->skill();
        const int level = skill ? skill->typeSystemFeatureSkillLevel() : settings::Skill::SKILL_ANY;
        if (level >= 0 && level < settings::Skill::SKILL_ADVANCED && !dialog->hasPluginDialog()) {
            // Deleting the dialog does not close it: the unit's flag, which the dialog turned on with its
            // name, is turned off here, so that the file does not record a dialog that never opened.
            delete dialog;
            model_->setData(unit, false, sdf::model::DialogShownRole);
            return;
        }
    }
    dialog->setAllowedAreas(Qt::NoDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, dialog);
    dialog->setFloating(true);
    dialog->move(unitPlace(unit));
    if (isVisible() && windowShown())
        showDialog(dialog);
    // An open dialog is saved with the project but is no change of it: the project stays unmodified.
}

QPoint SDFView::unitPlace(const sdf::model::ModelIndex& unit) const {
    build();
    const QPoint inView = graphicsView_->mapFromScene(QPointF(graphicsView_->unitDialogPosition(unit)));
    return graphicsView_->viewport()->mapToGlobal(inView);
}

bool SDFView::windowShown() const {
    const QWindow* handle = window()->windowHandle();
    return handle && handle->isVisible();
}

void SDFView::showDialog(UnitDialog* dialog) {
    // Wholly on the screen that shows the unit, in the size it shows in, and above the main window, which owns it.
    gui::takeContentsSize(*dialog);
    gui::placeOnScreen(*dialog, dialog->pos(), unitPlace(dialog->unit()));
    gui::keepAboveOwner(*dialog);
    dialog->show();
    gui::keepAboveOwner(*dialog);
    dialog->raise();
}

void SDFView::showDialogs() {
    if (!isVisible())
        return;
    for (UnitDialog* dialog : findChildren<UnitDialog*>())
        if (dialog->isFloating())
            showDialog(dialog);
}

void SDFView::hideDialogs() {
    for (UnitDialog* dialog : findChildren<UnitDialog*>())
        if (dialog->isFloating())
            dialog->hide();
}

void SDFView::on_closeAllDialogsAction_triggered() {
    for (UnitDialog* dialog : findChildren<UnitDialog*>())
        dialog->close();
}

// ---- model, showing and hiding ----

void SDFView::on_modelChanged(sdf::model::Model*, sdf::model::ModelIndex index, sdf::model::DataRole role) {
    if (role == sdf::model::DialogShownRole) {
        if (model_->data(index, sdf::model::KindRole).toInt() == sdf::model::UnitKind &&
            model_->data(index, sdf::model::DialogShownRole).toBool())
            createDialog(index);
    } else if (role == sdf::model::ProtectionRole && scene_) {  // a page made later takes the protection then
        graphicsView_->updateAppearance();
        updateActions();
    }
}

void SDFView::showEvent(QShowEvent* event) {
    // While the view raises many tabs at once, a page that comes to the front only takes its window state; its
    // parts are made when it is still in front at the end (or on its next showing).
    if (view() && view()->holdsPages() && !scene_)
        restoreWindowState();
    else
        build();
    // A page shown with its main window (the dialogs a project reopens at start-up) shows its dialogs once that
    // window is on the screen, so that they come above it and their places are known.
    if (windowShown())
        showDialogs();
    else
        QMetaObject::invokeMethod(this, &SDFView::showDialogs, Qt::QueuedConnection);
    event->accept();
    updateActions();
}

void SDFView::hideEvent(QHideEvent* event) {
    if (windowStateRestored_)
        model_->setViewState(saveState(0));
    hideDialogs();
    event->accept();
}

void SDFView::on_activeProjectChanged(Project* project) {
    // A page that is not its view's current one stays hidden: the view's stack shows one page at a time.
    if (project != model_->project())
        hide();
    else if (view() && view()->currentWidget() == this)
        show();
}

void SDFView::updateActions() {
    Actions& actions = Actions::singleton();
    const bool enabled = model_->data(sdf::model::ModelIndex::null(), sdf::model::ProtectionRole).toInt() == 0;
    for (QAction* action : {actions.pasteAction, actions.cutAction, actions.copyGlobalAction, actions.removeAction,
                            actions.selectAllGlobalAction, actions.clearSelectionGlobalAction})
        action->setEnabled(enabled);
}

// ---- the edit actions ----

void SDFView::on_copyAction_triggered() {
    if (isActive())
        Actions::singleton().setPasteEnabled(model()->copySelection());
}

void SDFView::on_cutAction_triggered() {
    if (isActive())
        Actions::singleton().setPasteEnabled(model()->cutSelection());
}

void SDFView::on_removeAction_triggered() {
    if (isActive())
        model()->removeSelection();
}

void SDFView::on_pasteHereAction_triggered() { on_pasteAction_triggered(true); }

void SDFView::on_pasteAction_triggered(bool here) {
    if (!isActive())
        return;
    Project::ItemList units;
    model_->project()->getClipboard(&units, nullptr, nullptr, nullptr);
    const int size = units.size();
    const int refused = model_->countNonInsertableActors();
    if (refused > 0 && refused >= size) {
        orvek::qt::MessageBox::information(this, tr("Paste"), tr("The function blocks cannot be inserted."));
        return;
    }
    if (refused > 0 &&
        orvek::qt::MessageBox::question(
            this, tr("Paste"),
            tr("%1 of %2 function blocks cannot be inserted. Do you want to continue?").arg(refused).arg(size),
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;

    const std::shared_ptr<sdf::schematic::Model>& scene = model();
    scene->clearSelection();
    const sdf::model::ModelIndexList pasted =
        here ? model_->paste(scene->contextMenuPosition()) : model_->paste();
    for (const sdf::model::ModelIndex& index : pasted) {
        auto* item = dynamic_cast<QGraphicsItem*>(scene->item(index));
        if (!item)
            continue;
        item->clearFocus();
        const int kind = model_->data(index, sdf::model::KindRole).toInt();
        if (kind == sdf::model::UnitKind || kind == sdf::model::LineKind || kind == sdf::model::TextKind)
            item->setSelected(true);
    }
}

// ---- the view ----

void SDFView::setMagnifierEnabled(bool enabled) {
    if (graphicsView_)  // a page made later takes the magnifier's state then
        setMagnifierCursor(graphicsView_, enabled);
}

void SDFView::zoomIn() { graphicsView()->zoomIn(); }

void SDFView::zoomOut() { graphicsView()->zoomOut(); }

void SDFView::fit() { graphicsView()->fit(); }

} // namespace project
} // namespace wirebench
