#pragma once

#include <editor/project/ViewAccess.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>
#include <editor/sfc/model/DataRole.h>

#include <engine/sim/ExecutionState.h>

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTabWidget>

#include <memory>

class QAction;
class QGraphicsScene;

namespace lumgen {
namespace model {
class Program;
} // namespace model
namespace sdf {
class Model;
} // namespace sdf
namespace sfc {
class Model;
} // namespace sfc
} // namespace lumgen

namespace wirebench {
namespace sfc {
namespace model {
class Model;
class ModelItem;
} // namespace model
} // namespace sfc

namespace project {

class Project;
class SDFView;
class SFCView;
class TabView;
class ViewCloseButton;

/// The tab widget of one open project (object name "ProjectView"). Tab 0 always shows the project's
/// main program, the sequence chart, in an SFCView; every further tab shows one subprogram in an
/// SDFView. The view decides when tabs open, close and come to the front, binds the editor's global
/// selection and display actions to the current tab, marks with an icon which program a run executes,
/// offers a context menu per tab (rename, lock, hide, unlock, show, close), and forwards zoom, fit and
/// magnifier commands to the current tab.
///
/// It is the project's view (Project::setView at construction): the project's commands and its runs
/// call it through ViewAccess. The view refers to the project through a guarded pointer; it drops its
/// pages and closes when the project announces its destruction, and deletes its pages and then the project
/// when it is destroyed first (closing the view closes its project). The widget is deleted when it is
/// closed.
///
/// Questions go through orvek::qt::MessageBox, the context menu through orvek::qt::execMenu and the
/// name dialogs through orvek::qt::execDialog, so that tests answer them.
///
/// Threads: GUI thread only. Run states reach on_executionStateChanged and setTabActive through the
/// project on the GUI thread.
class View : public QTabWidget, public ViewAccess {
    Q_OBJECT

public:
    /// A view of the project: registers with it, opens the chart tab and binds the actions to it.
    explicit View(Project* project, QWidget* parent = nullptr);
    /// Deletes the unit dialogs and the pages, then the project when it still exists.
    ~View() override;

    /// The project; null once it was destroyed.
    Project* project() const;

    /// Asks for a name (RenameDialog, "New Subprogram", proposal "Subprogram", "Subprogram 1", ... the
    /// first not in use) and adds a new empty subprogram, run by the chart step of that id (the chart's
    /// modelIndex: no step). Nothing in mode 0 or when the dialog is cancelled.
    void newSdf(sfc::model::ModelIndex step);
    /// Removes the subprogram's tab and deletes its page; the project stays unmodified.
    void removeSDFView(sdf::model::Model* model) override;
    /// The page of the subprogram's model; null without a tab.
    SDFView* sdfView(const sdf::model::Model* model) const;
    /// The chart page.
    SFCView* sfcView() const;
    /// The tab index of the model (-1 without a tab) and whether that tab is the current one.
    int getTab(const sdf::model::Model* model) const;
    int getTab(const sfc::model::Model* model) const;
    int getTab(const Program* model) const override;
    bool isActive(const sdf::model::Model* model) const;
    bool isActive(const sfc::model::Model* model) const;
    bool isActive(const Program* model) const override;
    QByteArray sdfViewState(const sdf::model::Model* model) const override;
    /// Marks the program's tab as running (or not) and remembers the program as entered by the run.
    /// Units with a program of their own are ignored.
    void setTabActive(const std::shared_ptr<lumgen::model::Program>& program, bool active) override;
    /// The unit dialogs of all subprogram pages, in tab order.
    QList<QWidget*> dialogs() const;
    /// Closes the current tab as its close button does.
    void closeCurrentTab();
    void zoomIn();
    void zoomOut();
    void fit();
    /// Switches the magnifier of every page.
    void setMagnifierEnabled(bool enabled);
    /// Holds the pages while many tabs are raised in a row (opening a project raises every tab its file lists):
    /// a subprogram page that comes to the front meanwhile takes its window state but makes its diagram, and
    /// gets the selection and display actions, only if it is still the current tab when the last hold ends.
    /// The pages look and save as if each had been made when it came to the front.
    class PageHold {
    public:
        explicit PageHold(View& view);
        ~PageHold();
        PageHold(const PageHold&) = delete;
        PageHold& operator=(const PageHold&) = delete;

    private:
        QPointer<View> view_;
    };
    /// Whether a PageHold is in force.
    bool holdsPages() const { return pageHolds_ > 0; }
    /// Keeps the tabs where they are while programs are drawn (a page made, an export): drawing a program touches
    /// its model, which would otherwise bring the program's tab to the front, even in the middle of a change of
    /// tabs. Without a view it holds nothing.
    class RaiseHold {
    public:
        explicit RaiseHold(View* view);
        ~RaiseHold();
        RaiseHold(const RaiseHold&) = delete;
        RaiseHold& operator=(const RaiseHold&) = delete;

    private:
        QPointer<View> view_;
        bool raise_ = true;
    };
    bool raiseTabOnModelChange() const override { return raiseTabOnModelChange_; }
    void setRaiseTabOnModelChange(bool raise) override { raiseTabOnModelChange_ = raise; }

    // Export of programs (ViewExport.cpp).
    /// Writes the current page as a picture; the file's suffix names the format.
    void exportProgramToImage(const QString& fileName);
    /// Writes the current page as PDF (".pdf") or PostScript (".ps").
    void exportProgramToPdfPs(const QString& fileName);
    /// Writes every program of the project, one page each, as PDF or PostScript; the same tab is current
    /// afterwards.
    void exportProjectToPdfPs(const QString& fileName);

    /// The three tab icons (idle grey, suspended blue, running green).
    const QIcon& idleIcon() const { return idleIcon_; }
    const QIcon& suspendedIcon() const { return suspendedIcon_; }
    const QIcon& runningIcon() const { return runningIcon_; }
    /// The tab under the most recent context menu; -1 before the first.
    int contextMenuTab() const { return contextMenuTab_; }
    /// The tab whose program is shown running or suspended; -1 when none.
    int runningTab() const { return runningTab_; }

public slots:
    /// Shows the subprogram in a tab (opening one if needed) and, with `setActive`, makes it current;
    /// nothing while raiseTabOnModelChange is off.
    void on_raiseView(const std::shared_ptr<lumgen::sdf::Model>& program, bool setActive = true) override;
    /// Shows the subprogram of a chart step, making one first when the step has none.
    void on_raiseView(const std::shared_ptr<wirebench::sfc::model::ModelItem>& item);
    /// Opens (once) and raises the chart tab; nothing while raiseTabOnModelChange is off.
    void on_raiseView(const std::shared_ptr<lumgen::sfc::Model>& chart);
    void on_closeClicked();
    void on_closeFromContextMenu();
    void on_activeProjectChanged(wirebench::project::Project* project);
    void on_currentChanged(int index);
    void on_modelChanged(wirebench::sdf::model::Model* model, wirebench::sdf::model::ModelIndex index,
                         wirebench::sdf::model::DataRole role);
    void on_modelChanged(wirebench::sfc::model::Model* model, wirebench::sfc::model::ModelIndex index,
                         wirebench::sfc::model::DataRole role);
    /// The run's state: 0 running, 1 suspended, 2 terminated; the tab icons follow.
    void on_executionStateChanged(lumgen::sim::ExecutionState::State_t state) override;
    void on_nextTabAction_triggered();
    void on_prevTabAction_triggered();
    void on_renameSDF_triggered();
    void on_lockModel_triggered();
    void on_hideModel_triggered();
    void on_unlockModel_triggered();
    void on_sfcModel_dataChanged(wirebench::sfc::model::ModelIndex index, wirebench::sfc::model::DataRole role);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Closes the tab: the chart tab is refused with a message; a subprogram that no step runs is
    /// removed from the project (undoable) after a question; one that a step runs only loses its tab.
    void closeSDFTab(int index);
    /// Sets the protection of the program of the context menu's tab.
    void setContextProtection(int level);
    void updateTabMaps();
    /// Deletes every page while the project still exists: the pages' scenes and dialogs hold the project's
    /// models, which must go before the project's engine part (also when the project is deleted first and
    /// the view closes on its announcement).
    void deletePages();
    /// Connects the selection, connector-display and dynamic-help actions to the page's scene (chart or
    /// diagram) after dropping their previous receivers.
    void bindActions(TabView* page);
    /// The scene of the current tab (chart or diagram); null for any other widget.
    QGraphicsScene* currentScene() const;
    sdf::model::Model* diagramAt(int index) const;

    QPointer<Project> project_;
    ViewCloseButton* closeButton_;
    QMap<const sdf::model::Model*, int> sdfTabs_;
    QMap<const sfc::model::Model*, int> sfcTabs_;
    QSet<lumgen::model::Program*> activePrograms_;
    bool raiseTabOnModelChange_ = true;
    int runningTab_ = -1;
    bool mainTabRunning_ = false;
    bool wasSuspended_ = false;
    int contextMenuTab_ = -1;
    QIcon idleIcon_;
    QIcon suspendedIcon_;
    QIcon runningIcon_;
    QAction* prevTabAction_;
    QAction* nextTabAction_;
    int pageHolds_ = 0;
    /// The current page that a hold kept from its actions.
    QPointer<SDFView> heldPage_;
};

} // namespace project
} // namespace wirebench
