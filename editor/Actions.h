#pragma once

#include <editor/project/Project.h>

#include <QObject>

class QAction;

namespace wirebench {

/// The editor's application-wide actions, one per command, shared by the GUI program's menus and tool
/// bar, the project view, the diagram and chart views and their in-place editors. The object gives each
/// action its icon, text, tool tip and shortcut and sets them again when the language changes
/// (translate, connected to the translation manager's languageChanged). It keeps a few rules between
/// actions: the two connector display modes exclude each other, "Disable magnifier" (Esc) unchecks the
/// magnifier, the global selection actions need an active project, and the standard edit shortcuts
/// can be lent to an in-place text editor (unbindEditActions) and taken back (bindEditActions).
///
/// Every action is a child of this object. The receivers of most actions are connected by their users.
///
/// Threads: GUI thread only.
class Actions : public QObject {
    Q_OBJECT

public:
    /// The one object, made on first use and destroyed at process exit.
    static Actions& singleton();
    ~Actions() override;

    /// Start-up and shut-down; both do nothing.
    void init();
    void done();

    /// Gives cut, copy, paste, delete and select all their standard shortcuts.
    void bindEditActions();
    /// Takes those five shortcuts away (empty key sequences).
    void unbindEditActions();
    /// Enables or disables both paste actions together.
    void setPasteEnabled(bool on);
    /// The same with the argument inverted.
    void setPasteDisabled(bool off);

    QAction* newProjectAction;
    QAction* openAction;
    QAction* saveAction;
    QAction* saveAsAction;
    QAction* quitAction;
    QAction* importSdfAction;
    QAction* exportProjectAction;
    QAction* exportProgramAction;
    QAction* newSdfAction;
    QAction* cutAction;
    QAction* copyAction;
    QAction* copyGlobalAction;
    QAction* pasteAction;
    QAction* pasteHereAction;
    QAction* removeAction;
    QAction* removeBranchAction;
    QAction* selectAllAction;
    QAction* selectAllGlobalAction;
    QAction* clearSelectionAction;
    QAction* clearSelectionGlobalAction;
    QAction* closeAllDialogsAction;
    QAction* dynamicHelpAction;
    QAction* helpContentsAction;
    QAction* aboutAction;
    QAction* onTheWebAction;
    QAction* uploadCurrentProgramAction;
    QAction* magnifierAction;
    QAction* disableMagnifierAction;
    QAction* zoomInAction;
    QAction* zoomOutAction;
    QAction* fitAction;
    QAction* messagesWindowAction;
    QAction* showDataAction;
    QAction* showToolTipsAction;
    QAction* protectAction;
    QAction* optionsAction;
    QAction* updateAction;
    QAction* showShadowAction;

public slots:
    /// Sets every text, tool tip and shortcut in the current language, the icons of the help contents
    /// and upload actions, disables the upload action (until the robot device next reports a
    /// connection) and binds the edit shortcuts.
    void translate();
    /// Enables the global select-all and clear-selection actions exactly when a project is given.
    void on_activeProjectChanged(wirebench::project::Project* project);
    /// Unchecks the magnifier.
    void on_disableMagnifier_triggered();
    /// Checking "Show &Connector Values" unchecks "Show Connector &Descriptions".
    void on_showData_triggered(bool checked);
    /// Checking "Show Connector &Descriptions" unchecks "Show &Connector Values".
    void on_showToolTips_triggered(bool checked);

private:
    Actions();
};

} // namespace wirebench
