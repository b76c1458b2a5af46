/*
 * Builds the editor's shared menu and toolbar actions once, as children of one process-wide
 * object. The constructor creates the actions and sets their icons and checkable flags, then
 * connects them. It then calls translate, which sets every text, tool tip and shortcut; translate
 * runs again on each language change. The cut, copy, paste, delete and select-all shortcuts can be
 * taken off and put back. The show-data and show-tool-tips toggles exclude each other, and the
 * active project enables the global selection actions.
 */
#include <editor/Actions.h>

#include <editor/project/Manager.h>

#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>

namespace wirebench {

namespace {

// Appended through arg() to the web and upload texts.
const QChar registeredSign(174);

} // namespace

// A function-local static, created on the first call; C++ makes its initialization thread-safe,
// and it is destroyed at program exit.
Actions& Actions::singleton() {
    static Actions actions;
    return actions;
}

Actions::Actions() {
    // Each action has this object as its parent, so Qt deletes it together with Actions. Without
    // an icon path, the action has no icon.
    const auto make = [this](const char* icon = nullptr) {
        auto* action = new QAction(this);
        if (icon)
            action->setIcon(QIcon(QString::fromLatin1(icon)));
        return action;
    };
    newProjectAction = make(":/orvek_qt/icons/newproject.png");
    openAction = make(":/orvek_qt/icons/fileopen.png");
    saveAction = make(":/orvek_qt/icons/filesave.png");
    saveAsAction = make();
    quitAction = make();
    importSdfAction = make();
    exportProjectAction = make();
    exportProgramAction = make();
    newSdfAction = make(":/wirebench_lib/icons/sdfdocument.png");
    cutAction = make(":/wirebench_lib/icons/cut16.png");
    copyAction = make(":/wirebench_lib/icons/copy16.png");
    // The global copy action and the paste-here action reuse the copy and paste icons.
    copyGlobalAction = make(":/wirebench_lib/icons/copy16.png");
    pasteAction = make(":/wirebench_lib/icons/paste16.png");
    pasteHereAction = make(":/wirebench_lib/icons/paste16.png");
    removeAction = make(":/wirebench_lib/icons/delete16.png");
    removeBranchAction = make();
    selectAllAction = make();
    selectAllGlobalAction = make();
    clearSelectionAction = make();
    clearSelectionGlobalAction = make();
    closeAllDialogsAction = make();
    dynamicHelpAction = make();
    helpContentsAction = make(); // its icon is set by translate
    aboutAction = make();
    onTheWebAction = make();
    uploadCurrentProgramAction = make(); // its icon is set by translate
    magnifierAction = make(":/wirebench_lib/icons/magnifier16.png");
    disableMagnifierAction = make();
    zoomInAction = make(":/wirebench_lib/icons/zoom_in16.png");
    zoomOutAction = make(":/wirebench_lib/icons/zoom_out16.png");
    fitAction = make(":/wirebench_lib/icons/fit16.png");
    messagesWindowAction = make();
    showDataAction = make(":/wirebench_lib/icons/conndata16.png");
    showToolTipsAction = make(":/wirebench_lib/icons/conndesc16.png");
    protectAction = make(":/wirebench_lib/icons/protect.png");
    optionsAction = make();
    updateAction = make();
    showShadowAction = make();

    // Checkable, so triggered carries the new checked state that the show-data and show-tool-tips
    // handlers use.
    for (QAction* action : {magnifierAction, messagesWindowAction, showDataAction, showToolTipsAction, showShadowAction})
        action->setCheckable(true);

    connect(showDataAction, &QAction::triggered, this, &Actions::on_showData_triggered);
    connect(showToolTipsAction, &QAction::triggered, this, &Actions::on_showToolTips_triggered);
    // Building Actions also builds the project manager singleton, if nothing has built it yet.
    project::Manager& manager = project::Manager::singleton();
    connect(&manager, &project::Manager::activeProjectChanged, this, &Actions::on_activeProjectChanged);
    // The upload action triggers the manager's slot directly; Actions only disables it, in
    // translate.
    connect(uploadCurrentProgramAction, &QAction::triggered, &manager,
            &project::Manager::on_uploadCurrentProgram_triggered);
    connect(disableMagnifierAction, &QAction::triggered, this, &Actions::on_disableMagnifier_triggered);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Actions::translate);

    // Needed once here, because languageChanged only fires on later changes of the language.
    translate();
}

Actions::~Actions() = default;

// init and done do nothing; the work is in the constructor and in Qt's parent-child deletion.
void Actions::init() {}

void Actions::done() {}

void Actions::translate() {
    // set overwrites each shortcut. A language change therefore wipes any unbinding of the edit
    // shortcuts, and bindEditActions at the end puts the standard ones back.
    const auto set = [](QAction* action, const QString& text, const QString& toolTip, const QKeySequence& shortcut) {
        action->setText(text);
        action->setToolTip(toolTip);
        action->setShortcut(shortcut);
    };
    // An empty key sequence, meaning no shortcut.
    const QKeySequence none;
    set(newProjectAction, tr("&New"), tr("Create new project"), QKeySequence::New);
    set(openAction, tr("&Open..."), tr("Load project from file"), QKeySequence::Open);
    set(saveAction, tr("&Save"), tr("Save current project to file"), QKeySequence::Save);
    set(saveAsAction, tr("Save &As..."), tr("Save current project to another location"), QKeySequence("Ctrl+Shift+S"));
    set(quitAction, tr("E&xit"), tr("Shut down the application"), none);
    set(importSdfAction, tr("&Subprogram From Existing Project..."),
        tr("Import one or more subprograms from another project into this project"), none);
    set(exportProjectAction, tr("&Project..."), tr("Export the project to a PDF or PostScript file"), none);
    set(exportProgramAction, tr("&Current Program..."),
        tr("Export the current program to a PDF, PostScript or image file"), none);
    set(newSdfAction, tr("Create new subprogram"), QString(), none);
    set(cutAction, tr("&Cut"), tr("Cut selection to clipboard"), none);
    // The copy relay stands as "C&opy" in the unit's context menu; the Edit menu shows copyGlobalAction.
    set(copyAction, tr("C&opy"), QString(), none);
    set(copyGlobalAction, tr("C&opy"), tr("Copy selection to clipboard"), none);
    set(pasteAction, tr("&Paste"), tr("Paste clipboard content"), none);
    set(pasteHereAction, tr("&Paste"), QString(), none);
    set(removeAction, tr("&Delete"), tr("Delete selection"), none);
    set(removeBranchAction, tr("D&elete whole branch"), QString(), none);
    set(selectAllAction, QString(), QString(), none);
    set(selectAllGlobalAction, tr("Select &All"), QString(), none);
    set(clearSelectionAction, tr("C&lear Selection"), tr("Deselect all items in the current view"), none);
    set(clearSelectionGlobalAction, tr("C&lear Selection"), tr("Clear the selection"), none);
    set(closeAllDialogsAction, tr("Close All D&ialogs"), QString(), none);
    set(dynamicHelpAction, tr("Dynamic Help"), QString(), QKeySequence(Qt::Key_F1));
    set(helpContentsAction, tr("&Contents"), tr("Display the contents of the online help"),
        QKeySequence("Ctrl+Alt+F1"));
    set(aboutAction, tr("&About %1...").arg(QCoreApplication::applicationName()), QString(), none);
    set(onTheWebAction, tr("VANTRO %1 View on Internet...").arg(registeredSign), QString(), none);
    set(uploadCurrentProgramAction, QString(), tr("Upload current program to Vantro%1").arg(registeredSign), none);
    set(magnifierAction, tr("Magnifier"), QString(), none);
    // Not translated.
    set(disableMagnifierAction, QStringLiteral("Disable magnifier"), QString(), QKeySequence(Qt::Key_Escape));
    set(zoomInAction, tr("Zoom in"), QString(), QKeySequence("Shift+F3"));
    set(zoomOutAction, tr("Zoom out"), QString(), QKeySequence(Qt::Key_F3));
    set(fitAction, tr("Fit"), QString(), QKeySequence(Qt::Key_F));
    set(messagesWindowAction, tr("&Messages Window"), QString(), none);
    set(showDataAction, tr("Show &Connector Values"), tr("Show/hide function block connector values"),
        QKeySequence("Ctrl+D"));
    set(showToolTipsAction, tr("Show Connector &Descriptions"), tr("Show/hide function block connector descriptions"),
        QKeySequence("Ctrl+T"));
    set(protectAction, tr("Protect project"), QString(), none);
    set(optionsAction, tr("&Preferences..."), QString(), none);
    set(updateAction, tr("Check For &Updates"), QString(), none);
    set(showShadowAction, tr("Show shadow"), QString(), none);

    // The icons are set again on each translate, along with the texts.
    helpContentsAction->setIcon(QIcon(":/wirebench_lib/icons/help16.png"));
    uploadCurrentProgramAction->setIcon(QIcon(":/wirebench_lib/icons/upload_active.png"));
    // The upload action ends up disabled after every translate, including each language change.
    uploadCurrentProgramAction->setEnabled(false);
    bindEditActions();
}

// Only these five actions get the platform's standard keys. copyAction, the context-menu relay,
// gets none, so the copy key goes to copyGlobalAction.
void Actions::bindEditActions() {
    cutAction->setShortcut(QKeySequence::Cut);
    copyGlobalAction->setShortcut(QKeySequence::Copy);
    pasteAction->setShortcut(QKeySequence::Paste);
    removeAction->setShortcut(QKeySequence::Delete);
    selectAllGlobalAction->setShortcut(QKeySequence::SelectAll);
}

// Clears the five shortcuts set by bindEditActions. bindEditActions or a later translate restores
// them.
void Actions::unbindEditActions() {
    for (QAction* action : {cutAction, copyGlobalAction, pasteAction, removeAction, selectAllGlobalAction})
        action->setShortcut(QKeySequence());
}

void Actions::setPasteEnabled(bool on) {
    pasteAction->setEnabled(on);
    pasteHereAction->setEnabled(on);
}

// The same as setPasteEnabled with the flag inverted; it covers pasteAction and pasteHereAction.
void Actions::setPasteDisabled(bool off) { setPasteEnabled(!off); }

// A null project disables both global selection actions; any non-null project enables them.
void Actions::on_activeProjectChanged(project::Project* project) {
    selectAllGlobalAction->setEnabled(project != nullptr);
    clearSelectionGlobalAction->setEnabled(project != nullptr);
}

// The Escape key, through disableMagnifierAction, unchecks the magnifier.
void Actions::on_disableMagnifier_triggered() { magnifierAction->setChecked(false); }

// Checking one display toggle unchecks the other. setChecked does not emit triggered, so the two
// handlers never call each other.
void Actions::on_showData_triggered(bool checked) {
    if (checked)
        showToolTipsAction->setChecked(false);
}

void Actions::on_showToolTips_triggered(bool checked) {
    if (checked)
        showDataAction->setChecked(false);
}

} // namespace wirebench
