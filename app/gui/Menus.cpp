/*
 * Builds the main window's menu bar from actions that are owned elsewhere. followLanguage connects
 * each menu's translate slot to the translation manager and applies it at once, so titles follow
 * the current language. Edit is rebuilt when the active project changes, and it adjusts the
 * enabled edit actions on opening and closing from the page found by currentPage. Simulation and
 * Window are rebuilt on every opening from the active project. Menus created without a parent are
 * moved under the bar or their parent menu, so that Qt deletes them along with it.
 */
#include <app/gui/Menus.h>

#include <app/gui/Actions.h>
#include <app/gui/MainWindow.h>

#include <editor/Actions.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/views/ProgramPages.h>
#include <editor/views/View.h>

#include <orvek/qt/FileHistory.h>
#include <orvek/qt/translation/Manager.h>
#include <orvek/qt/translation/Menu.h>

#include <QAction>
#include <QActionGroup>

namespace vanview {
namespace menu {

namespace {

wirebench::Actions& editorActions() { return wirebench::Actions::singleton(); }

// A template, so that each menu class connects its own translate slot. The call at the end applies
// the titles at once instead of waiting for the first language change.
template <class Menu>
void followLanguage(Menu* menu) {
    QObject::connect(&orvek::qt::translation::Manager::singleton(),
                     &orvek::qt::translation::Manager::languageChanged, menu, &Menu::translate);
    menu->translate();
}

/// The current page of the active project's view, when it is a program page; whether its program is
/// protected (read-only or hidden) and whether something is selected on it.
struct CurrentPage {
    // The defaults mean "no program page": both pointers null, not protected, nothing selected.
    wirebench::project::SDFView* diagram = nullptr;
    wirebench::project::SFCView* chart = nullptr;
    bool isProtected = false;
    bool selectionEmpty = true;
};

// Each step returns the defaults as soon as something is missing: no project, a view of another
// type, or a current widget that is neither kind of program page.
CurrentPage currentPage() {
    CurrentPage page;
    wirebench::project::Project* project = activeProject();
    auto* view = project ? dynamic_cast<wirebench::project::View*>(project->view()) : nullptr;
    QWidget* current = view ? view->currentWidget() : nullptr;
    // The assignment is meant to be inside the condition; the extra parentheses mark it as
    // intended.
    if ((page.diagram = qobject_cast<wirebench::project::SDFView*>(current))) {
        page.isProtected = page.diagram->model()->isProtected();
        page.selectionEmpty = page.diagram->model()->isSelectionEmpty();
    } else if ((page.chart = qobject_cast<wirebench::project::SFCView*>(current))) {
        page.isProtected = page.chart->model()->isProtected();
        page.selectionEmpty = page.chart->model()->isSelectionEmpty();
    }
    return page;
}

} // namespace

// ---- Bar ----

Bar::Bar(QWidget* parent) : QMenuBar(parent) {
    // The order of the addMenu calls is the order of the menus on the bar.
    addMenu(new File());
    addMenu(new Edit());
    addMenu(new Simulation());
    addMenu(new View());
    addMenu(new Extras());
    addMenu(new Window());
    addMenu(new Help());
    // The menus have no parent (addMenu does not take them over): they go with the bar.
    for (QAction* action : actions())
        if (QMenu* menu = action->menu())
            menu->setParent(this, menu->windowFlags());
}

Bar::~Bar() = default;

// ---- File ----

File::File(QWidget* parent) : QMenu(parent), importMenu(new QMenu()), exportMenu(new QMenu()) {
    // The window flags are passed on because setParent without them resets the flags, and the
    // submenu would stop being a popup.
    importMenu->setParent(this, importMenu->windowFlags());
    exportMenu->setParent(this, exportMenu->windowFlags());
    wirebench::Actions& actions = editorActions();
    addAction(actions.newProjectAction);
    addAction(actions.openAction);
    addAction(actions.saveAction);
    addAction(actions.saveAsAction);
    addAction(actions.protectAction);
    addSeparator();
    importMenu->addAction(actions.importSdfAction);
    addMenu(importMenu);
    exportMenu->addAction(actions.exportProgramAction);
    exportMenu->addAction(actions.exportProjectAction);
    addMenu(exportMenu);
    addSeparator();
    addMenu(orvek::qt::FileHistory::singleton().menu());
    addSeparator();
    addAction(actions.quitAction);
    // Called last, because translate also sets the titles of the two submenus, which must exist by
    // then.
    followLanguage(this);
}

File::~File() = default;

void File::translate() {
    setTitle(tr("&File"));
    importMenu->setTitle(tr("&Import"));
    exportMenu->setTitle(tr("&Export"));
}

// ---- Edit ----

Edit::Edit(QWidget* parent)
    : QMenu(parent), undoPlaceholder(new QAction(QIcon(QStringLiteral(":/wirebench_lib/icons/undo16.png")), QString())),
      redoPlaceholder(new QAction(QIcon(QStringLiteral(":/wirebench_lib/icons/redo16.png")), QString())) {
    // Without parent: clear() deletes the actions that the menu owns.
    undoPlaceholder->setEnabled(false);
    redoPlaceholder->setEnabled(false);
    // Edit stays empty until the first activeProjectChanged arrives, since it is filled only in
    // that slot.
    connect(this, &QMenu::aboutToShow, this, &Edit::on_aboutToShow);
    connect(this, &QMenu::aboutToHide, this, &Edit::on_aboutToHide);
    connect(&wirebench::project::Manager::singleton(), &wirebench::project::Manager::activeProjectChanged, this,
            &Edit::on_projMgr_activeProjectChanged);
    followLanguage(this);
}

// The placeholders have no parent, so clear() never deletes them and the destructor must.
Edit::~Edit() {
    delete undoPlaceholder;
    delete redoPlaceholder;
}

void Edit::translate() {
    setTitle(tr("&Edit"));
    undoPlaceholder->setText(tr("Undo"));
    redoPlaceholder->setText(tr("Redo"));
    // The standard undo and redo key sequences are set here together with the texts.
    undoPlaceholder->setShortcut(QKeySequence::Undo);
    redoPlaceholder->setShortcut(QKeySequence::Redo);
}

void Edit::on_projMgr_activeProjectChanged(wirebench::project::Project*) {
    // Removes the previous project's undo and redo entries, and the rest, before the menu is
    // rebuilt.
    clear();
    if (wirebench::project::Project* project = activeProject()) {
        addAction(project->undoAction());
        addAction(project->redoAction());
    } else {
        addAction(undoPlaceholder);
        addAction(redoPlaceholder);
    }
    wirebench::Actions& actions = editorActions();
    addSeparator();
    // The entries are the application-wide actions that carry the texts and shortcuts ("C&opy",
    // "Select &All", "C&lear Selection"); they pass on to the page's own actions (the main window's
    // copy, select-all and clear-selection commands).
    addAction(actions.cutAction);
    addAction(actions.copyGlobalAction);
    addAction(actions.pasteAction);
    addAction(actions.removeAction);
    addSeparator();
    addAction(actions.selectAllGlobalAction);
    addAction(actions.clearSelectionGlobalAction);
}

void Edit::on_aboutToShow() {
    // Worked cases: on an unprotected diagram with a selection and a filled clipboard, all four
    // actions are enabled. On a chart page, paste, cut and copy are disabled and delete follows
    // the selection. On any other page all four are disabled. On a protected page the function
    // returns early and leaves the actions as they were.
    bool clipboardFilled = false;
    bool selectionPresent = false;
    bool chartPage = false;
    const CurrentPage page = currentPage();
    if (page.diagram) {
        if (page.isProtected)
            return;
        selectionPresent = !page.selectionEmpty;
        clipboardFilled = !activeProject()->isClipboardEmpty();
    } else if (page.chart) {
        chartPage = true;
        if (page.isProtected)
            return;
        selectionPresent = !page.selectionEmpty;
    }
    wirebench::Actions& actions = editorActions();
    actions.pasteAction->setEnabled(clipboardFilled);
    actions.cutAction->setEnabled(selectionPresent && !chartPage);
    actions.copyGlobalAction->setEnabled(selectionPresent && !chartPage);
    actions.removeAction->setEnabled(selectionPresent);
}

void Edit::on_aboutToHide() {
    const CurrentPage page = currentPage();
    // On a page that is not a program page, the actions stay as on_aboutToShow left them.
    if (!page.diagram && !page.chart)
        return;
    wirebench::Actions& actions = editorActions();
    for (QAction* action : {actions.pasteAction, actions.cutAction, actions.copyGlobalAction, actions.removeAction})
        action->setEnabled(!page.isProtected);
}

// ---- Simulation ----

Simulation::Simulation(QWidget* parent) : QMenu(parent) {
    connect(this, &QMenu::aboutToShow, this, &Simulation::on_aboutToShow);
    followLanguage(this);
}

Simulation::~Simulation() = default;

void Simulation::translate() { setTitle(tr("&Simulation")); }

void Simulation::on_aboutToShow() {
    // With no active project the menu stays empty.
    clear();
    if (wirebench::project::Project* project = activeProject()) {
        addAction(project->startAllAction());
        addAction(project->startAction());
        addAction(project->suspendAction());
        addAction(project->terminateAction());
    }
}

// ---- View ----

View::View(QWidget* parent) : QMenu(parent) {
    wirebench::Actions& actions = editorActions();
    addAction(actions.zoomInAction);
    addAction(actions.zoomOutAction);
    addAction(actions.fitAction);
    addSeparator();
    // The program's own action, not one of the editor's.
    addAction(Actions::singleton().showToolbar);
    addAction(actions.messagesWindowAction);
    addAction(actions.showDataAction);
    addAction(actions.showToolTipsAction);
    addAction(actions.showShadowAction);
    followLanguage(this);
}

View::~View() = default;

void View::translate() { setTitle(tr("&View")); }

// ---- Extras ----

Extras::Extras(QWidget* parent) : QMenu(parent) {
    addAction(editorActions().updateAction);
    addSeparator();
    // The language menu is parented to Extras, so it is deleted with it.
    addMenu(new orvek::qt::translation::Menu(this));
    followLanguage(this);
}

Extras::~Extras() = default;

void Extras::translate() { setTitle(tr("&Extras")); }

// ---- Window ----

Window::Window(QWidget* parent) : QMenu(parent) {
    connect(this, &QMenu::aboutToShow, this, &Window::on_aboutToShow);
    followLanguage(this);
}

Window::~Window() = default;

void Window::translate() { setTitle(tr("&Window")); }

void Window::on_aboutToShow() {
    // clear() deletes only the actions this menu owns; the submenu and the group are replaced
    // separately below.
    clear();
    QAction* closeAll = editorActions().closeAllDialogsAction;
    addAction(closeAll);
    wirebench::project::Project* project = activeProject();
    auto* view = project ? dynamic_cast<wirebench::project::View*>(project->view()) : nullptr;
    if (!view) {
        // Without a program view the menu holds only the disabled "close all" entry.
        closeAll->setEnabled(false);
        return;
    }
    const QList<QWidget*> dialogs = view->dialogs();
    closeAll->setEnabled(!dialogs.isEmpty());
    if (dialogs.isEmpty())
        return;
    addSeparator();
    // dialogsMenu_ is a QPointer, so it is null when nothing was built before, and deleting null
    // does nothing.
    delete dialogsMenu_;
    QMenu* submenu = new QMenu(tr("Dialogs"), this);
    dialogsMenu_ = submenu;
    addMenu(submenu);
    // Deleting the group also deletes its actions, which are its children, so the map's keys would
    // be stale; that is why the map is cleared here too.
    delete dialogGroup;
    dialogMap.clear();
    dialogGroup = new QActionGroup(this);
    connect(dialogGroup, &QActionGroup::triggered, this, &Window::on_windowActionTriggered);
    for (int i = 0; i < dialogs.size(); ++i) {
        // Numbering starts at 1; the third dialog appears as "3 " followed by its window title.
        auto* action = new QAction(tr("%1 %2").arg(i + 1).arg(dialogs.at(i)->windowTitle()), dialogGroup);
        submenu->addAction(action);
        dialogMap.insert(action, dialogs.at(i));
    }
}

void Window::on_windowActionTriggered(QAction* action) {
    // A dialog closed since the menu was built reads as null here, and choosing its entry then
    // does nothing.
    const QPointer<QWidget> dialog = dialogMap.value(action);
    if (dialog)
        dialog->activateWindow();
}

// ---- Help ----

Help::Help(QWidget* parent) : QMenu(parent) {
    wirebench::Actions& actions = editorActions();
    addAction(actions.helpContentsAction);
    addAction(actions.dynamicHelpAction);
    addSeparator();
    addAction(actions.onTheWebAction);
    addSeparator();
    addAction(actions.aboutAction);
    followLanguage(this);
}

Help::~Help() = default;

void Help::translate() { setTitle(tr("&Help")); }

} // namespace menu
} // namespace vanview
