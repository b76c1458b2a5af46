#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>
#include <editor/sfc/model/DataRole.h>
#include <editor/views/TabView.h>

#include <QList>
#include <QString>
#include <QToolBar>

#include <memory>

class QAction;

namespace lumgen {
namespace sdf {
class Model;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace componentlibrary {
class LibraryWidget;
} // namespace componentlibrary
namespace sdf {
namespace model {
class Model;
} // namespace model
namespace schematic {
class Model;
class View;
} // namespace schematic
namespace unitdialog {
class UnitDialog;
} // namespace unitdialog
} // namespace sdf
namespace sfc {
namespace model {
class Model;
} // namespace model
namespace schematic {
class Model;
class View;
} // namespace schematic
} // namespace sfc
namespace variablemanager {
class MainView;
} // namespace variablemanager

namespace project {

class Project;
class SFCToolBar;

/// The page of one subprogram in the project's view: the diagram's view (over a scene made for the page)
/// left of the component library, and the unit dialogs floating above it as the page's dock widgets.
///
/// Every page of every open project is connected to the editor's global edit actions (cut, copy, paste,
/// paste at the context-menu position, delete); each acts only while its page is active (isActive), that
/// is while its tab is the current one of the active project's view. "Close All D&ialogs" closes the
/// dialogs of every page. Cut and copy enable the paste actions when they copied something; a paste that
/// cannot insert some of the copied units asks first ("Paste"), one that can insert none of them only
/// says so. Questions go through orvek::qt::MessageBox.
///
/// A unit whose dialog flag (DialogShownRole) turns on gets its dialog; below the advanced type-system
/// skill level a unit without a plug-in dialog gets none, and its flag is turned off again. The page's
/// window state (the floating dialogs' places) is stored into the diagram model's view state whenever the
/// page is hidden and restored when a page is made, so that a reopened project shows its dialogs where
/// they were. The floating dialogs are hidden with their page and shown with it, so the dialogs of a page
/// that is not current, or of a project that is not active, are out of sight.
///
/// While the program is protected (read-only or hidden) the shown page disables "&Paste", "&Cut",
/// "C&opy", "&Delete", "Select &All" and "C&lear Selection".
///
/// The diagram scene, its view and the component library are made when the page is first shown or asked for
/// one of them, so that a project of many pages opens as fast as its shown page is made; a page with a
/// dialog flagged open makes them at once. A page shown while its view holds its pages (View::PageHold) only
/// restores its window state then, and is made when the hold ends with it in front or when it is shown again.
///
/// Threads: GUI thread only.
class SDFView : public TabView {
    Q_OBJECT

public:
    /// The page of the subprogram's diagram model in the view; its dialogs flagged open are made again.
    SDFView(View* view, const std::shared_ptr<sdf::model::Model>& model);
    /// Takes the scene from the diagram's view before either goes.
    ~SDFView() override;

    /// The diagram scene of the page.
    const std::shared_ptr<sdf::schematic::Model>& model() const {
        build();
        return scene_;
    }
    /// The diagram model the page shows.
    const std::shared_ptr<sdf::model::Model>& editorModel() const { return model_; }
    sdf::schematic::View* graphicsView() const {
        build();
        return graphicsView_;
    }
    componentlibrary::LibraryWidget* library() const {
        build();
        return library_;
    }
    /// Whether the scene, its view and the library are made.
    bool isBuilt() const;
    /// The unit dialogs of the page (its UnitDialog children at any depth).
    QList<QWidget*> dialogs() const;
    /// Gives the diagram scene the keyboard focus.
    void setFocus();

    /// The page's tab is the current one of its view and its project is the active one.
    bool isActive() const override;
    /// Sets the magnifier's cursor on the diagram (or takes it away).
    void setMagnifierEnabled(bool enabled) override;
    void zoomIn() override;
    void zoomOut() override;
    void fit() override;

public slots:
    /// A unit's dialog flag turned on: its dialog opens. A protection change: the diagram's look and the
    /// edit actions follow.
    void on_modelChanged(wirebench::sdf::model::Model* model, wirebench::sdf::model::ModelIndex index,
                         wirebench::sdf::model::DataRole role);
    /// Removes the selection (one undo step) when the page is active.
    void on_removeAction_triggered();
    /// Copies or cuts the selection into the project's copy buffer when the page is active.
    void on_copyAction_triggered();
    void on_cutAction_triggered();
    /// Pastes the copy buffer (at the last context menu's place with `here`) when the page is active and
    /// selects what was pasted; asks or informs first when copied units cannot be inserted.
    void on_pasteAction_triggered(bool here = false);
    void on_pasteHereAction_triggered();
    /// Closes every unit dialog of the page, active or not.
    void on_closeAllDialogsAction_triggered();
    /// Shows the page for its own project and hides it for any other.
    void on_activeProjectChanged(wirebench::project::Project* project);

protected:
    /// Shows the floating dialogs and sets the edit actions for the program's protection.
    void showEvent(QShowEvent* event) override;
    /// Stores the window state into the diagram model, then hides the floating dialogs.
    void hideEvent(QHideEvent* event) override;

private:
    /// Makes the parts (makeParts) and restores the window state (restoreLayout), unless made before. Const, as
    /// the accessors that make them on first use are.
    void build() const;
    /// Makes the scene, its view and the library beside it, unless made before.
    void makeParts() const;
    /// Restores the window state stored in the diagram model (the dialogs' places), hides the dialogs of a page
    /// that is not shown, and takes over the magnifier's state.
    void restoreLayout();
    /// Restores the window state stored in the diagram model, once in the page's life.
    void restoreWindowState();
    /// Opens the unit's dialog (or finds the open one) at the unit's place; see the class comment for the
    /// skill rule.
    void createDialog(const sdf::model::ModelIndex& unit);
    /// Shows the floating dialogs (nothing while the page is hidden).
    void showDialogs();
    void hideDialogs();
    /// Shows the dialog wholly on the screen that shows its unit, above the main window.
    void showDialog(sdf::unitdialog::UnitDialog* dialog);
    /// The global point of the unit's place in the view, where its dialog opens.
    QPoint unitPlace(const sdf::model::ModelIndex& unit) const;
    /// Whether the window that holds the page is on the screen.
    bool windowShown() const;
    /// Enables the six edit actions when the program is not protected, disables them otherwise.
    void updateActions();
    /// Eight pseudo-random numbers in lowercase hexadecimal, for a dialog without a name of its own.
    static QString uniqueObjectName();

    std::shared_ptr<sdf::model::Model> model_;
    // Made by build.
    mutable std::shared_ptr<sdf::schematic::Model> scene_;
    mutable sdf::schematic::View* graphicsView_;
    mutable componentlibrary::LibraryWidget* library_;
    bool windowStateRestored_ = false;
};

/// The page of the project's main program, the sequence chart: a tool bar of seven insert commands on its
/// left, the chart's view over a scene made for the page, and the table of the project's global variables
/// beside it.
///
/// The insert commands are enabled exactly for what the scene's selection allows (possibleActions) and
/// hand their work to the scene, which pushes the command. "&Delete" and "D&elete whole branch" remove the
/// selection when the page is active; a subprogram whose last step went that way is announced with
/// raiseSDFView(program, false), so the view opens its tab in the background and the user can close (and so
/// remove) it. The page does not take cut, copy or paste. While it is shown "Fit" is disabled, and while the
/// chart is protected the tool bar, the variable table and the six edit actions are disabled.
///
/// Threads: GUI thread only.
class SFCView : public TabView {
    Q_OBJECT

public:
    /// The chart page of the view, over the project's chart model.
    SFCView(View* view, const std::shared_ptr<sfc::model::Model>& model);
    /// Takes the scene from the chart's view before either goes.
    ~SFCView() override;

    /// The chart scene of the page.
    const std::shared_ptr<sfc::schematic::Model>& model() const { return scene_; }
    /// The chart model the page shows.
    const std::shared_ptr<sfc::model::Model>& editorModel() const { return model_; }
    sfc::schematic::View* graphicsView() const { return graphicsView_; }
    variablemanager::MainView* variableTable() const { return variableTable_; }
    SFCToolBar* toolBar() const { return toolBar_; }
    /// The seven insert commands, by the scene's action type (0 to 6).
    const QList<QAction*>& insertActions() const { return insertActions_; }
    /// The translated "Unnamed".
    const QString& name() const { return name_; }
    /// Gives the chart scene the keyboard focus.
    void setFocus();

    /// The chart's tab is the current one of its view and its project is the active one.
    bool isActive() const override;
    void setMagnifierEnabled(bool enabled) override;
    void zoomIn() override;
    void zoomOut() override;

signals:
    /// The subprogram lost its last step (setActive false) and should get a tab.
    void raiseSDFView(const std::shared_ptr<lumgen::sdf::Model>& program, bool setActive);

public slots:
    /// Enables the insert commands that the scene's selection allows, disables the others.
    void on_selectionChanged();
    /// Removes the selection (the whole branch with `wholeBranch`) when the page is active; see the class
    /// comment for the subprograms left without a step.
    void on_removeAction_triggered(bool wholeBranch = false);
    void on_removeBranchAction_triggered();
    void on_stepTransitionBefore_triggered();
    void on_stepTransitionAfter_triggered();
    void on_alternativeBranchLeft_triggered();
    void on_alternativeBranchRight_triggered();
    void on_parallelBranchLeft_triggered();
    void on_parallelBranchRight_triggered();
    void on_jumpAfter_triggered();
    /// A protection change (ProtectionRole): the chart's look and the actions follow.
    void on_model_dataChanged(wirebench::sfc::model::ModelIndex index, wirebench::sfc::model::DataRole role);
    /// Sets the texts of the seven commands in the current language.
    void translate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void disableAll();
    void updateActions();

    std::shared_ptr<sfc::model::Model> model_;
    std::shared_ptr<sfc::schematic::Model> scene_;
    QString name_;
    QList<QAction*> insertActions_;
    SFCToolBar* toolBar_;
    sfc::schematic::View* graphicsView_;
    variablemanager::MainView* variableTable_;
};

/// The chart page's tool bar ("Main program tools"): the page's seven insert commands, not movable.
class SFCToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit SFCToolBar(SFCView* page);
    ~SFCToolBar() override;

public slots:
    void translate();
};

} // namespace project
} // namespace wirebench
