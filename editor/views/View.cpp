/*
 * Hosts a project's pages as tabs: the chart page of the main program, which the constructor adds
 * first and sfcView expects at index 0, and one data-flow page per opened subprogram. sdfTabs_ and
 * sfcTabs_ map editor models to tab indexes and are refreshed by updateTabMaps after each add or
 * removal, while lookups recheck the page so a stale entry gives -1. A change of tab rebinds the
 * shared Actions to the current page's scene and tells the project which program is active, unless
 * a PageHold defers binding for a page not yet built. A RaiseHold stops model changes from raising
 * tabs while it lives. Run state arrives through on_executionStateChanged and setTabActive, which
 * paint the idle, suspended and running icons, and the tab bar's context menu renames, closes,
 * locks, hides or unlocks programs.
 */
#include <editor/views/View.h>

#include <editor/Actions.h>
#include <editor/gui/RenameDialog.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/project/RenameSDFValidator.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/ModelItem.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/views/ProgramPages.h>
#include <editor/views/ViewCloseButton.h>

#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCSimple.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QRadialGradient>
#include <QSignalBlocker>
#include <QTabBar>

namespace wirebench {
namespace project {

namespace {

/// A 16 x 16 run icon: an ellipse with the pen colour, filled with a radial gradient.
QIcon paintIcon(const QColor& pen, const QColor& inner, const QColor& outer) {
    // Filled transparent first so the corners outside the ellipse stay see-through in the icon.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred at (8,8) with radius 8, the gradient runs from inner at a tenth of the radius to
    // outer at the rim.
    QRadialGradient gradient(8, 8, 8);
    gradient.setColorAt(0.1, inner);
    gradient.setColorAt(1.0, outer);
    painter.setPen(pen);
    painter.setBrush(gradient);
    // A size of 15 keeps the pen's outline inside the 16-pixel pixmap.
    painter.drawEllipse(0, 0, 15, 15);
    return QIcon(pixmap);
}

/// The names of all subprograms of the project.
QStringList subprogramNames(const Project& project) {
    QStringList names;
    // Null entries are skipped, and each name is read at the null index, which stands for the
    // model as a whole.
    for (const auto& model : project.sdfModels())
        if (model)
            names.append(model->data(sdf::model::ModelIndex::null(), sdf::model::NameRole).toString());
    return names;
}

} // namespace

// Registers with the project, adds the close button and the tab-switch shortcuts, paints the three
// run icons and opens the chart page if the project has one.
View::View(Project* project, QWidget* parent)
    : QTabWidget(parent), project_(project), closeButton_(new ViewCloseButton(this)),
      prevTabAction_(new QAction(this)), nextTabAction_(new QAction(this)) {
    // The view deletes itself when closed, and its destructor then deletes the project too.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ProjectView"));
    // The project learns its view here; closeEvent and the destructor set it back to null.
    project->setView(this);

    setCornerWidget(closeButton_, Qt::TopRightCorner);
    connect(closeButton_, &QPushButton::clicked, this, &View::on_closeClicked);
    connect(this, &QTabWidget::currentChanged, this, &View::on_currentChanged);
    // If the project goes first, the pages are deleted and the view closes, which deletes the view
    // because of WA_DeleteOnClose.
    connect(project, &Project::destroyed, this, [this] {
        deletePages();
        close();
    });
    connect(&Manager::singleton(), &Manager::activeProjectChanged, this, &View::on_activeProjectChanged);
    // The main program's tab shows the chart's name in the current language.
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            [this] {
                if (SFCView* chart = sfcView())
                    setTabText(indexOf(chart),
                               chart->editorModel()->data(sfc::model::modelIndex, sfc::model::NameRole).toString());
            });

    // Ctrl+PageUp and Ctrl+PageDown cycle through the tabs with wrap-around; the actions are added
    // to the view so their shortcuts take effect.
    prevTabAction_->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_PageUp));
    nextTabAction_->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_PageDown));
    addAction(prevTabAction_);
    addAction(nextTabAction_);
    connect(prevTabAction_, &QAction::triggered, this, &View::on_prevTabAction_triggered);
    connect(nextTabAction_, &QAction::triggered, this, &View::on_nextTabAction_triggered);

    // Grey for idle, blue for suspended and green for running; on_executionStateChanged and
    // setTabActive choose among them.
    idleIcon_ = paintIcon(Qt::darkGray, Qt::lightGray, Qt::darkGray);
    suspendedIcon_ = paintIcon(Qt::darkBlue, QColor(190, 190, 255), Qt::darkBlue);
    runningIcon_ = paintIcon(Qt::darkGreen, Qt::green, Qt::darkGreen);

    // on_raiseView ignores its argument and reads the chart from the project itself, so the value
    // passed only has to pick the right overload.
    const auto chart = project->chartModel();
    if (chart)
        on_raiseView(chart->sfcModel());
    if (chart)
        connect(chart.get(), &sfc::model::Model::dataChanged, this, &View::on_sfcModel_dataChanged);
    // Emitted by hand so on_currentChanged binds the actions and sets the active program for the
    // starting tab, even when no tab was added.
    emit currentChanged(currentIndex());
}

// Dialogs are deleted before the pages, because dialogs() collects them from the pages.
View::~View() {
    for (QWidget* dialog : dialogs())
        delete dialog;
    deletePages();
    // The view owns the project: its connections to this view are cut and its back pointer cleared
    // before it is deleted, so its destroyed signal cannot rerun deletePages and close on a view
    // that is being destroyed.
    if (Project* project = project_.data()) {
        disconnect(project, nullptr, this, nullptr);
        project->setView(nullptr);
        delete project;
    }
}

void View::deletePages() {
    // No tab change is announced: nothing is bound to the pages that go. The view is hidden first, so that no page
    // comes to the front (with its floating unit dialogs) while the others go.
    const QSignalBlocker quiet(this);
    hide();
    // Always takes tab 0, so the index stays valid as tabs go; each page is deleted only after
    // removeTab has let go of it.
    while (count() > 0) {
        QWidget* page = widget(0);
        removeTab(0);
        delete page;
    }
    // Both maps would otherwise still point at deleted pages.
    sdfTabs_.clear();
    sfcTabs_.clear();
}

Project* View::project() const { return project_.data(); }

// Closing only drops the project's link to the view; the view keeps the project until its
// destructor deletes it.
void View::closeEvent(QCloseEvent* event) {
    event->accept();
    if (Project* project = project_.data())
        project->setView(nullptr);
}

// ---- tabs ----

void View::on_raiseView(const std::shared_ptr<lumgen::sfc::Model>&) {
    // Does nothing while a RaiseHold is alive or after the project is gone.
    if (!raiseTabOnModelChange_ || !project_)
        return;
    const auto chart = project_->chartModel();
    if (!chart)
        return;
    // -1 means the chart has no tab yet, so the page is built and the chart model's signals are
    // hooked up.
    int index = sfcTabs_.value(chart.get(), -1);
    if (index < 0) {
        // UniqueConnection keeps repeated calls from connecting the same slot twice.
        connect(chart.get(), &sfc::model::Model::modelChanged, this,
                qOverload<sfc::model::Model*, sfc::model::ModelIndex, sfc::model::DataRole>(&View::on_modelChanged),
                Qt::UniqueConnection);
        // A step's "Go to subprogram" (its menu, its shortcut, a double-click) comes through the chart model.
        connect(chart.get(), &sfc::model::Model::raiseSDFView, this,
                qOverload<const std::shared_ptr<sfc::model::ModelItem>&>(&View::on_raiseView), Qt::UniqueConnection);
        auto* page = new SFCView(this, chart);
        index = addTab(page, chart->data(sfc::model::modelIndex, sfc::model::NameRole).toString());
        setTabIcon(index, idleIcon_);
        sfcTabs_.insert(chart.get(), index);
        // Rebuilds the entries from the actual tab order, so both maps agree with the tab indexes.
        updateTabMaps();
        connect(page, &SFCView::raiseSDFView, this,
                qOverload<const std::shared_ptr<lumgen::sdf::Model>&, bool>(&View::on_raiseView));
    }
    setCurrentIndex(index);
}

// Finds or opens a subprogram's tab; setActive decides whether it also becomes the current tab.
void View::on_raiseView(const std::shared_ptr<lumgen::sdf::Model>& program, bool setActive) {
    if (!raiseTabOnModelChange_ || !project_ || !program)
        return;
    // The engine program is mapped to its editor model, and a program without an editor model gets
    // no tab.
    const auto model = project_->getModelController(program);
    if (!model)
        return;
    int index = sdfTabs_.value(model.get(), -1);
    if (index < 0) {
        const auto slot =
            qOverload<sdf::model::Model*, sdf::model::ModelIndex, sdf::model::DataRole>(&View::on_modelChanged);
        // modelChanged is unhooked while the page is built and hooked again afterwards, so changes
        // made during building cannot reach on_modelChanged, which for a model without a tab calls
        // back into on_raiseView.
        disconnect(model.get(), &sdf::model::Model::modelChanged, this, slot);
        auto* page = new SDFView(this, model);
        index = addTab(page, model->data(sdf::model::ModelIndex::null(), sdf::model::NameRole).toString());
        setTabIcon(index, idleIcon_);
        sdfTabs_.insert(model.get(), index);
        updateTabMaps();
        // Reads back the index updateTabMaps stored, falling back to addTab's result.
        index = sdfTabs_.value(model.get(), index);
        connect(model.get(), &sdf::model::Model::modelChanged, this, slot);
    }
    // A program already running when its tab opens gets the running icon at once.
    if (activePrograms_.contains(program.get()))
        setTabActive(program, true);
    if (setActive)
        setCurrentIndex(index);
}

// A simple step without a subprogram first gets a new one from newSdf, which the user may cancel,
// so the step is checked again before raising.
void View::on_raiseView(const std::shared_ptr<sfc::model::ModelItem>& item) {
    if (!item)
        return;
    // Only simple steps carry a subprogram; any other chart item is ignored.
    const auto step = std::dynamic_pointer_cast<lumgen::sfc::SFCSimple>(item->sfcItem());
    if (!step)
        return;
    if (!step->getSDFModel())
        newSdf(item->id());
    if (step->getSDFModel())
        on_raiseView(step->getSDFModel(), true);
}

void View::newSdf(sfc::model::ModelIndex stepIndex) {
    // No subprogram is made while the project is in debug mode.
    if (!project_ || project_->getMode() == Owner::Mode_Debug)
        return;
    const QStringList names = subprogramNames(*project_);
    const QString word = tr("Subprogram");
    QString proposal = word;
    // Proposes the first free name: with "Subprogram" and "Subprogram 1" taken, the loop tries
    // "Subprogram 1", then stops at "Subprogram 2".
    for (int counter = 1; names.contains(proposal); ++counter)
        proposal = QStringLiteral("%1 %2").arg(word).arg(counter);

    gui::RenameDialog dialog(this, true, proposal, new RenameSDFValidator(nullptr));
    dialog.setWindowTitle(tr("New Subprogram"));
    // project_ is checked again because the project can be deleted while the modal dialog runs.
    if (orvek::qt::execDialog(dialog) != QDialog::Accepted || !project_)
        return;
    const auto program = lumgen::sdf::Model::create(project_->lumgenProject().get(), util::XmlString(dialog.name().toStdString()));
    // The chart's own index stands for no step; any other index is passed on with the new
    // subprogram.
    if (stepIndex == sfc::model::modelIndex)
        project_->addSDFModel(program);
    else
        project_->addSDFModel(program, stepIndex);
}

// Removes only the tab and its page and does nothing when the model has no tab.
void View::removeSDFView(sdf::model::Model* model) {
    SDFView* page = sdfView(model);
    if (!page)
        return;
    removeTab(indexOf(page));
    delete page;
    // The entry is dropped before updateTabMaps, which only adds or overwrites entries and would
    // otherwise leave this model mapped to an index another page now uses.
    sdfTabs_.remove(model);
    updateTabMaps();
    // Which tabs are open is saved with the project but is no change of it: the project stays unmodified (a
    // subprogram removed with its tab is a change through the undo stack).
}

// The mapped index is checked against the page actually at that index, so a stale entry yields
// null rather than another subprogram's page.
SDFView* View::sdfView(const sdf::model::Model* model) const {
    const int index = sdfTabs_.value(model, -1);
    auto* page = index >= 0 ? qobject_cast<SDFView*>(widget(index)) : nullptr;
    return page && page->editorModel().get() == model ? page : nullptr;
}

// Relies on the chart page sitting at index 0, where the constructor adds it.
SFCView* View::sfcView() const { return count() > 0 ? qobject_cast<SFCView*>(widget(0)) : nullptr; }

// Goes through sdfView, so an index counts only while its page still shows this model; the chart's
// index gets no such check.
int View::getTab(const sdf::model::Model* model) const { return sdfView(model) ? sdfTabs_.value(model, -1) : -1; }

int View::getTab(const sfc::model::Model* model) const { return sfcTabs_.value(model, -1); }

// Dispatches on the editor model's dynamic type; any other Program has no tab.
int View::getTab(const Program* model) const {
    if (const auto* diagram = dynamic_cast<const sdf::model::Model*>(model))
        return getTab(diagram);
    if (const auto* chart = dynamic_cast<const sfc::model::Model*>(model))
        return getTab(chart);
    return -1;
}

// True only when the model has a tab and that tab is the current one.
bool View::isActive(const sdf::model::Model* model) const {
    const int index = getTab(model);
    return index >= 0 && index == currentIndex();
}

bool View::isActive(const sfc::model::Model* model) const {
    const int index = getTab(model);
    return index >= 0 && index == currentIndex();
}

bool View::isActive(const Program* model) const {
    const int index = getTab(model);
    return index >= 0 && index == currentIndex();
}

// Saves the page's window state under version 0; a model without a page gives an empty array.
QByteArray View::sdfViewState(const sdf::model::Model* model) const {
    const SDFView* page = sdfView(model);
    return page ? page->saveState(0) : QByteArray();
}

// Only inserts or overwrites, so callers must remove the entries of tabs that went before calling
// it.
void View::updateTabMaps() {
    for (int i = 0; i < count(); ++i) {
        if (auto* chart = qobject_cast<SFCView*>(widget(i)))
            sfcTabs_.insert(chart->editorModel().get(), i);
        else if (auto* diagram = qobject_cast<SDFView*>(widget(i)))
            sdfTabs_.insert(diagram->editorModel().get(), i);
    }
}

// Null when the index holds the chart, an unknown widget, or lies out of range.
sdf::model::Model* View::diagramAt(int index) const {
    auto* page = qobject_cast<SDFView*>(widget(index));
    return page ? page->editorModel().get() : nullptr;
}

// Only data-flow pages are asked; the chart page adds nothing.
QList<QWidget*> View::dialogs() const {
    QList<QWidget*> all;
    for (int i = 0; i < count(); ++i)
        if (auto* page = qobject_cast<SDFView*>(widget(i)))
            all += page->dialogs();
    return all;
}

// ---- closing ----

void View::closeCurrentTab() { closeSDFTab(currentIndex()); }

void View::on_closeClicked() { closeCurrentTab(); }

void View::on_closeFromContextMenu() { closeSDFTab(contextMenuTab_); }

// The chart tab is refused with a message. A data-flow tab whose subprogram no step uses takes the
// subprogram with it, so the user must confirm; a subprogram used by a step only loses its tab.
void View::closeSDFTab(int index) {
    QWidget* page = widget(index);
    if (qobject_cast<SFCView*>(page)) {
        orvek::qt::MessageBox::information(this, tr("Close Tab"), tr("The main program tab cannot be closed."));
        return;
    }
    auto* diagram = qobject_cast<SDFView*>(page);
    if (!diagram || !project_)
        return;
    const auto model = diagram->editorModel();
    const auto program = model->engine();
    // A program referenced by at least one simple step stays in the project when its tab closes.
    const bool usedByStep = !project_->lumgenProject()->getSFCSimples(program).empty();
    if (!usedByStep) {
        if (orvek::qt::MessageBox::question(
                this, tr("Close"), tr("This will remove the subprogram from the project. Do you want to close the tab?"),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // After removal, modelChanged is unhooked so the removed model can no longer reopen its
        // tab through on_modelChanged.
        project_->removeSDFModel(program, true);
        disconnect(model.get(), &sdf::model::Model::modelChanged, this,
                   qOverload<sdf::model::Model*, sdf::model::ModelIndex, sdf::model::DataRole>(&View::on_modelChanged));
    }
    removeSDFView(model.get());
    // The run tab is forgotten because the tabs after the closed one have moved down by one.
    runningTab_ = -1;
}

// ---- the current tab ----

void View::bindActions(TabView* page) {
    // Old triggered and toggled connections are cut for every receiver first, so only the new
    // page's scene answers the shared actions.
    Actions& actions = Actions::singleton();
    // Every connection goes before an action is unchecked, so that switching tabs never changes the display
    // settings of the diagram that was current before.
    for (QAction* action : {actions.selectAllAction, actions.clearSelectionAction, actions.dynamicHelpAction})
        disconnect(action, &QAction::triggered, nullptr, nullptr);
    for (QAction* action : {actions.showDataAction, actions.showToolTipsAction})
        disconnect(action, &QAction::toggled, nullptr, nullptr);
    // The chart has no data display, tooltips or dynamic help, so those actions are unchecked and
    // disabled.
    if (auto* chart = qobject_cast<SFCView*>(page)) {
        sfc::schematic::Model* scene = chart->model().get();
        connect(actions.clearSelectionAction, &QAction::triggered, scene, &sfc::schematic::Model::clearSelection);
        connect(actions.selectAllAction, &QAction::triggered, scene, &sfc::schematic::Model::selectAll);
        for (QAction* action : {actions.showDataAction, actions.showToolTipsAction}) {
            // Unchecking emits toggled, which now reaches nothing because its connections were cut
            // above.
            action->setChecked(false);
            action->setEnabled(false);
        }
        actions.dynamicHelpAction->setEnabled(false);
    } else if (auto* diagram = qobject_cast<SDFView*>(page)) {
        sdf::schematic::Model* scene = diagram->model().get();
        connect(actions.clearSelectionAction, &QAction::triggered, scene, &QGraphicsScene::clearSelection);
        connect(actions.selectAllAction, &QAction::triggered, scene, &sdf::schematic::Model::selectAll);
        actions.showDataAction->setEnabled(true);
        // The check state is copied from the scene before connecting, so setting it does not feed
        // back into setShowData.
        actions.showDataAction->setChecked(scene->showData());
        connect(actions.showDataAction, &QAction::toggled, scene, &sdf::schematic::Model::setShowData);
        actions.showToolTipsAction->setEnabled(true);
        actions.showToolTipsAction->setChecked(scene->showToolTips());
        connect(actions.showToolTipsAction, &QAction::toggled, scene, &sdf::schematic::Model::setShowToolTips);
        actions.dynamicHelpAction->setEnabled(true);
        connect(actions.dynamicHelpAction, &QAction::triggered, scene, &sdf::schematic::Model::showDynamicHelp);
    }
}

// Null when there is no current tab or it holds an unknown widget.
QGraphicsScene* View::currentScene() const {
    if (auto* chart = qobject_cast<SFCView*>(currentWidget()))
        return chart->model().get();
    if (auto* diagram = qobject_cast<SDFView*>(currentWidget()))
        return diagram->model().get();
    return nullptr;
}

void View::on_currentChanged(int index) {
    // Focus inside the view is dropped, so a widget on the page being left does not keep it.
    if (QWidget* focus = QApplication::focusWidget())
        if (isAncestorOf(focus))
            focus->clearFocus();
    QWidget* page = widget(index);
    // A previously held page is forgotten; only the newly current page can be held.
    heldPage_ = nullptr;
    ProgramPtr program;
    if (auto* chart = qobject_cast<SFCView*>(page)) {
        bindActions(chart);
        program = chart->editorModel();
    } else if (auto* diagram = qobject_cast<SDFView*>(page)) {
        // While a PageHold lives, a visible diagram that is not built yet is held rather than
        // bound, and the last hold to end binds it.
        if (holdsPages() && diagram->isVisible() && !diagram->isBuilt())
            heldPage_ = diagram;
        else
            bindActions(diagram);
        program = diagram->editorModel();
    }
    if (!project_)
        return;
    project_->setActiveProgram(program);
    // No program, or the chart's program, counts as the main program, whose tab gets no close
    // button.
    const bool mainProgram =
        !program || (project_->sfcModel() && program->program() == project_->sfcModel()->program());
    closeButton_->setVisible(!mainProgram);
    // Which tab is current is saved with the project but is no change of it: the project stays unmodified.
    if (page) {
        // A synthetic WindowActivate makes the page react as though its window had just been
        // activated.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(page, &activate);
    }
}

// Holds nest: each one counts up, and only the last one to end binds the held page.
View::PageHold::PageHold(View& view) : view_(&view) { ++view.pageHolds_; }

View::PageHold::~PageHold() {
    if (!view_ || --view_->pageHolds_ > 0)
        return;
    const QPointer<SDFView> page = view_->heldPage_;
    view_->heldPage_ = nullptr;
    // Bound only if the page still exists and is still the current tab.
    if (page && page == view_->currentWidget())
        view_->bindActions(page);  // makes the page's parts first
}

// Saves the flag it found and restores it on destruction, so holds can nest; a null view makes the
// hold do nothing.
View::RaiseHold::RaiseHold(View* view) : view_(view) {
    if (!view)
        return;
    raise_ = view->raiseTabOnModelChange_;
    view->raiseTabOnModelChange_ = false;
}

View::RaiseHold::~RaiseHold() {
    if (view_)
        view_->raiseTabOnModelChange_ = raise_;
}

// When this view's project becomes the active one, the current tab is announced again, so the
// actions rebind and the active program is set anew.
void View::on_activeProjectChanged(Project* project) {
    if (project == project_.data())
        on_currentChanged(currentIndex());
}

// Wraps from the last tab to the first: with 3 tabs at index 2, (2 + 1) % 3 gives 0.
void View::on_nextTabAction_triggered() {
    if (count() > 0)
        setCurrentIndex((currentIndex() + 1) % count());
}

void View::on_prevTabAction_triggered() {
    if (count() == 0)
        return;
    // Wraps from the first tab to the last: index 0 gives -1, and adding 3 tabs gives 2.
    int index = currentIndex() - 1;
    if (index < 0)
        index += count();
    setCurrentIndex(index);
}

// ---- model changes ----

void View::on_modelChanged(sdf::model::Model* model, sdf::model::ModelIndex index, sdf::model::DataRole role) {
    // Name changes only update the tab text, and only for the whole model (the null index); they
    // never raise a tab.
    if (role == sdf::model::NameRole) {
        if (index.isNull() && getTab(model) >= 0)
            setTabText(getTab(model), model->data(sdf::model::ModelIndex::null(), sdf::model::NameRole).toString());
        return;
    }
    // Changes of connector texts and of roles 52 and 53 leave the tabs alone.
    if (role == sdf::model::ConnectorTextsRole || role == 52 || role == 53)
        return;
    const int tab = getTab(model);
    if (tab >= 0) {
        // An open tab is raised only when no RaiseHold is alive; a model without a tab goes to
        // on_raiseView, which returns at once under a RaiseHold.
        if (raiseTabOnModelChange_)
            setCurrentIndex(tab);
    } else {
        on_raiseView(model->engine(), true);
    }
}

void View::on_modelChanged(sfc::model::Model* model, sfc::model::ModelIndex, sfc::model::DataRole role) {
    // Changes of condition validity and of the active state never switch tabs.
    if (role == sfc::model::ConditionValidRole || role == sfc::model::ActiveRole)
        return;
    const int tab = getTab(model);
    if (tab >= 0 && raiseTabOnModelChange_)
        setCurrentIndex(tab);
}

// With following of the active program turned on, a change in a step's active state brings the
// subprogram it names to the front, opening its tab if needed.
void View::on_sfcModel_dataChanged(sfc::model::ModelIndex index, sfc::model::DataRole role) {
    if (role != sfc::model::ActiveRole || !project_ || !project_->followActiveProgram())
        return;
    const auto chart = project_->chartModel();
    if (!chart || !chart->item(index))
        return;
    // The step names its subprogram as text: an empty name means none, and a name the engine
    // cannot find is ignored.
    const QString name = chart->data(index, sfc::model::SubprogramRole).toString();
    if (name.isEmpty())
        return;
    const auto& engine = project_->lumgenProject();
    const auto found = engine->findSDFModel(util::XmlString(name.toStdString()));
    if (found == engine->getSDFModelsEnd())
        return;
    const auto program = std::dynamic_pointer_cast<lumgen::sdf::Model>(*found);
    const auto model = project_->getModelController(program);
    if (!model)
        return;
    const int tab = getTab(model.get());
    if (tab >= 0) {
        if (raiseTabOnModelChange_)
            setCurrentIndex(tab);
    } else {
        on_raiseView(program, true);
    }
}

// ---- runs ----

void View::on_executionStateChanged(lumgen::sim::ExecutionState::State_t state) {
    // When the current tab is not the chart and the project is not in start-all mode, the run
    // belongs to the current tab, which runningTab_ keeps until the run ends; otherwise it is a
    // main run.
    bool mainRun = true;
    if (currentIndex() != 0 && project_ && !project_->isStartAll()) {
        if (runningTab_ == -1)
            runningTab_ = currentIndex();
        mainRun = false;
    }
    switch (state) {
    case lumgen::sim::ExecutionState::Running:
        setTabIcon(runningTab_, runningIcon_);
        // The chart tab turns green on a fresh main run, not on a resume after suspension, and
        // stays marked for later changes once set.
        if ((!wasSuspended_ && mainRun) || mainTabRunning_) {
            mainTabRunning_ = true;
            setTabIcon(0, runningIcon_);
        }
        wasSuspended_ = false;
        break;
    case lumgen::sim::ExecutionState::Suspended:
        setTabIcon(runningTab_, suspendedIcon_);
        if (mainTabRunning_)
            setTabIcon(0, suspendedIcon_);
        wasSuspended_ = true;
        break;
    // Any other state ends the run: every icon goes back to idle and all run bookkeeping,
    // including the active program set, is cleared.
    default:
        for (int i = 0; i < count(); ++i)
            setTabIcon(i, idleIcon_);
        runningTab_ = -1;
        mainTabRunning_ = false;
        wasSuspended_ = false;
        activePrograms_.clear();
        break;
    }
}

void View::setTabActive(const std::shared_ptr<lumgen::model::Program>& program, bool active) {
    // Actors are skipped; data-flow models and the chart get icons, and any other program type
    // only updates the active set.
    if (!program || dynamic_cast<lumgen::sdf::Actor*>(program.get()) || !project_)
        return;
    if (auto diagram = std::dynamic_pointer_cast<lumgen::sdf::Model>(program)) {
        const auto model = project_->getModelController(diagram);
        const int tab = model ? getTab(model.get()) : -1;
        if (tab >= 0) {
            setTabIcon(tab, active ? runningIcon_ : idleIcon_);
            // A subprogram tab marked running also becomes the run tab that
            // on_executionStateChanged repaints.
            runningTab_ = active ? tab : -1;
        }
    } else if (auto chart = std::dynamic_pointer_cast<lumgen::sfc::Model>(program)) {
        const auto model = project_->chartModel();
        // Only the project's own chart counts; another chart model leaves the icons alone.
        const int tab = model && model->sfcModel() == chart ? getTab(model.get()) : -1;
        if (tab >= 0)
            setTabIcon(tab, active ? runningIcon_ : idleIcon_);
    }
    // on_raiseView reads this set to show the running icon on tabs opened during a run.
    if (active)
        activePrograms_.insert(program.get());
    else
        activePrograms_.remove(program.get());
}

// ---- forwarding ----

void View::zoomIn() {
    // Forwarded only to the current page; nothing happens when there is no tab.
    if (auto* page = qobject_cast<TabView*>(currentWidget()))
        page->zoomIn();
}

void View::zoomOut() {
    if (auto* page = qobject_cast<TabView*>(currentWidget()))
        page->zoomOut();
}

void View::fit() {
    if (auto* page = qobject_cast<TabView*>(currentWidget()))
        page->fit();
}

// Unlike zooming, the magnifier is switched on every page, so pages brought forward later show the
// same state.
void View::setMagnifierEnabled(bool enabled) {
    for (int i = 0; i < count(); ++i)
        if (auto* page = qobject_cast<TabView*>(widget(i)))
            page->setMagnifierEnabled(enabled);
}

// ---- context menu and protection ----

void View::contextMenuEvent(QContextMenuEvent* event) {
    // The event position is mapped into the tab bar; a click outside any tab gives -1 and no menu.
    const int tab = tabBar()->tabAt(tabBar()->mapFrom(this, event->pos()));
    if (tab < 0 || !project_)
        return;
    // Kept for the menu's slots, which read it instead of taking a tab index.
    contextMenuTab_ = tab;
    const bool validated = project_->passwordValidated();
    QMenu menu(this);
    const auto add = [&](const char* icon, const QString& text, void (View::*slot)()) {
        QAction* action = menu.addAction(QIcon(QString::fromLatin1(icon)), text);
        connect(action, &QAction::triggered, this, slot);
    };
    // Lock sets protection 1 and Hide sets 2; with the password validated, a protected tab offers
    // only the action that sets 0 again. Without validation a data-flow tab always offers Rename
    // and Close, whatever its protection.
    int protection = 0;
    if (auto* diagram = qobject_cast<SDFView*>(widget(tab))) {
        protection = static_cast<int>(diagram->editorModel()->engine()->protection());
        if (validated && protection == 1) {
            add(":/wirebench_lib/icons/unlock.png", tr("Unlock"), &View::on_unlockModel_triggered);
        } else if (validated && protection == 2) {
            add(":/wirebench_lib/icons/show.png", tr("Show"), &View::on_unlockModel_triggered);
        } else {
            add(":/wirebench_lib/icons/rename_program16.png", tr("Rename..."), &View::on_renameSDF_triggered);
            if (validated) {
                add(":/wirebench_lib/icons/lock.png", tr("Lock"), &View::on_lockModel_triggered);
                add(":/wirebench_lib/icons/hide.png", tr("Hide"), &View::on_hideModel_triggered);
            }
            menu.addSeparator();
            add(":/wirebench_lib/icons/delete16.png", tr("Close"), &View::on_closeFromContextMenu);
        }
    } else if (auto* chart = qobject_cast<SFCView*>(widget(tab))) {
        // The chart tab has a menu only with a validated password and never offers Rename or
        // Close.
        if (!validated)
            return;
        protection = chart->editorModel()->data(sfc::model::modelIndex, sfc::model::ProtectionRole).toInt();
        if (protection == 1) {
            add(":/wirebench_lib/icons/unlock.png", tr("Unlock"), &View::on_unlockModel_triggered);
        } else if (protection == 2) {
            add(":/wirebench_lib/icons/show.png", tr("Show"), &View::on_unlockModel_triggered);
        } else {
            add(":/wirebench_lib/icons/lock.png", tr("Lock"), &View::on_lockModel_triggered);
            add(":/wirebench_lib/icons/hide.png", tr("Hide"), &View::on_hideModel_triggered);
        }
    } else {
        return;
    }
    orvek::qt::execMenu(menu, event->globalPos());
}

void View::on_renameSDF_triggered() {
    sdf::model::Model* model = diagramAt(contextMenuTab_);
    if (!model || !project_)
        return;
    const QString name = model->data(sdf::model::ModelIndex::null(), sdf::model::NameRole).toString();
    auto* validator = new RenameSDFValidator(nullptr);
    // Unlike newSdf, the validator is given the current names, its own among them.
    validator->names = subprogramNames(*project_);
    gui::RenameDialog dialog(this, false, name, validator);
    dialog.setWindowTitle(tr("Rename Subprogram"));
    // project_ is checked again because the project can be deleted while the modal dialog runs.
    if (orvek::qt::execDialog(dialog) == QDialog::Accepted && project_)
        project_->renameSDFModel(model->engine(), dialog.name());
}

// Sets the protection of the engine program behind the tab the context menu was opened on: 1
// locks, 2 hides, 0 unlocks. A data-flow tab is tried before the chart.
void View::setContextProtection(int level) {
    if (contextMenuTab_ < 0)
        return;
    if (sdf::model::Model* model = diagramAt(contextMenuTab_))
        model->engine()->setProtection(static_cast<lumgen::Protection_t>(level));
    else if (auto* chart = qobject_cast<SFCView*>(widget(contextMenuTab_)))
        chart->editorModel()->sfcModel()->setProtection(static_cast<lumgen::Protection_t>(level));
}

void View::on_lockModel_triggered() { setContextProtection(1); }

void View::on_hideModel_triggered() { setContextProtection(2); }

void View::on_unlockModel_triggered() { setContextProtection(0); }

} // namespace project
} // namespace wirebench
