#pragma once

#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

class QActionGroup;

namespace wirebench {
namespace project {
class Project;
} // namespace project
} // namespace wirebench

namespace vanview {
namespace menu {

/// The main window's menu bar: File, Edit, Simulation, View, Extras, Window and Help. The menus list
/// actions owned elsewhere (the editor's application-wide actions, the active project's execution and
/// undo actions, the GUI program's own actions, the recent-file and language menus of orvek_qt).
class Bar : public QMenuBar {
    Q_OBJECT

public:
    explicit Bar(QWidget* parent = nullptr);
    ~Bar() override;
};

/// "&File": new, open, save, save as, protect; the import and export submenus; recent files; exit.
class File : public QMenu {
    Q_OBJECT

public:
    explicit File(QWidget* parent = nullptr);
    ~File() override;

    QMenu* importMenu;
    QMenu* exportMenu;

public slots:
    void translate();
};

/// "&Edit": the active project's undo and redo (disabled placeholders without one), then cut, copy,
/// paste, delete, select all and clear selection. Rebuilt when the active project changes (empty
/// before the first change); opening it enables the edit actions that suit the current page.
class Edit : public QMenu {
    Q_OBJECT

public:
    explicit Edit(QWidget* parent = nullptr);
    ~Edit() override;

    QAction* undoPlaceholder;
    QAction* redoPlaceholder;

public slots:
    void translate();
    /// Enables paste, cut, copy and delete for the current page (see the class comment of the page):
    /// a protected page leaves them as they are.
    void on_aboutToShow();
    /// Enables the four for an unprotected current page, disables them for a protected one.
    void on_aboutToHide();
    void on_projMgr_activeProjectChanged(wirebench::project::Project* project);
};

/// "&Simulation": the active project's start all, start, suspend and terminate; rebuilt at each opening.
class Simulation : public QMenu {
    Q_OBJECT

public:
    explicit Simulation(QWidget* parent = nullptr);
    ~Simulation() override;

public slots:
    void translate();
    void on_aboutToShow();
};

/// "&View": zoom in, zoom out, fit; toolbar, messages window, connector values and descriptions, shadow.
class View : public QMenu {
    Q_OBJECT

public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

public slots:
    void translate();
};

/// "&Extras": check for updates and the language menu.
class Extras : public QMenu {
    Q_OBJECT

public:
    explicit Extras(QWidget* parent = nullptr);
    ~Extras() override;

public slots:
    void translate();
};

/// "&Window": "Close All D&ialogs" and a "Dialogs" submenu listing the open unit dialogs of the active
/// project's view ("1 title", "2 title", ...); choosing one activates its window. Rebuilt at each opening.
class Window : public QMenu {
    Q_OBJECT

public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    QActionGroup* dialogGroup = nullptr;
    QMap<QAction*, QPointer<QWidget>> dialogMap;

public slots:
    void translate();
    void on_aboutToShow();
    void on_windowActionTriggered(QAction* action);

private:
    QPointer<QMenu> dialogsMenu_;
};

/// "&Help": contents, dynamic help, the product on the web, about.
class Help : public QMenu {
    Q_OBJECT

public:
    explicit Help(QWidget* parent = nullptr);
    ~Help() override;

public slots:
    void translate();
};

} // namespace menu
} // namespace vanview
