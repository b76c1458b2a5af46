// The project's view on the shipped demo project and on new projects: the chart tab and the subprogram
// tabs it opens, tab switching, closing with its questions (answered through the message-box facade),
// renaming and new subprograms through the name dialog, a step's "Go to subprogram" (double-click, menu, shortcut), locking and hiding through the tab menu, the run
// icons that follow a run, the global actions bound to the current tab, and the layout values the project
// file asks of it.

#include "BoxRecorder.h"
#include "ChartChecks.h"
#include "ViewFixture.h"

#include <editor/Actions.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/sfc/schematic/View.h>
#include <editor/views/ProgramPages.h>

#include <engine/sfc/Model.h>

#include <orvek/qt/MessageBox.h>

#include <QGraphicsSceneContextMenuEvent>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using editor_test::BoxRecorder;
using editor_test::DialogAnswer;
using editor_test::MenuAnswer;
using editor_test::waitFor;
using wirebench::project::Project;
using wirebench::project::SDFView;
using wirebench::project::SFCView;
using wirebench::project::View;

namespace {

using namespace std::chrono_literals;

class ProjectViewTest : public editor_test::ViewFixture {};

TEST_F(ProjectViewTest, OpensTheChartTabFirstAndTheSubprogramTabsTheFileRecords) {
    open(editor_test::example("demo/demo.tbp2"));
    EXPECT_EQ(view->objectName(), "ProjectView");
    EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Count", "Double", "Negate"}));
    ASSERT_TRUE(qobject_cast<SFCView*>(view->widget(0)));
    EXPECT_EQ(view->currentIndex(), 0); // the file names the chart's tab as the current one
    EXPECT_EQ(project->view(), static_cast<wirebench::project::ViewAccess*>(view.data()));

    const auto count = project->getModelController(program("Count"));
    EXPECT_EQ(view->getTab(count.get()), 1);
    EXPECT_EQ(view->getTab(project->chartModel().get()), 0);
    EXPECT_TRUE(view->isActive(project->chartModel().get()));
    EXPECT_FALSE(view->isActive(count.get()));
    ASSERT_TRUE(view->sdfView(count.get()));
    EXPECT_EQ(view->sdfView(count.get())->model()->actorItems().size(), 5);
    EXPECT_TRUE(view->dialogs().isEmpty());

    // The chart page draws every item of the chart: four steps' worth of steps, transitions and bars.
    const SFCView* chart = view->sfcView();
    EXPECT_EQ(chart->model()->graphicsItems().size(), chart->editorModel()->shownOrder().size());
    EXPECT_GE(chart->model()->graphicsItems().size(), 8u);
    view->resize(1000, 600);
    view->show();
    editor_test::screenshot(*view, "project_view_chart");
    view->setCurrentIndex(1);
    editor_test::screenshot(*view, "project_view_dataflow");
}

TEST_F(ProjectViewTest, SwitchesTabsAroundTheEndsAndBindsTheDisplayActionsToDataFlowPages) {
    open(editor_test::example("demo/demo.tbp2"));
    wirebench::Actions& actions = wirebench::Actions::singleton();
    EXPECT_FALSE(actions.showDataAction->isEnabled()); // the chart tab has no connectors

    view->setCurrentIndex(3);
    view->on_nextTabAction_triggered();
    EXPECT_EQ(view->currentIndex(), 0);
    view->on_prevTabAction_triggered();
    EXPECT_EQ(view->currentIndex(), 3);
    EXPECT_TRUE(actions.showDataAction->isEnabled());
    EXPECT_TRUE(actions.dynamicHelpAction->isEnabled());
    EXPECT_EQ(project->activeProgram(), std::static_pointer_cast<wirebench::project::Program>(
                                            project->getModelController(program("Negate"))));
    // The close button is hidden on the chart's tab only; a change of tab leaves the project unmodified.
    EXPECT_TRUE(view->cornerWidget()->isVisibleTo(view));
    project->setLayoutModified(false);
    view->setCurrentIndex(0);
    EXPECT_FALSE(view->cornerWidget()->isVisibleTo(view));
    EXPECT_FALSE(project->isModified());

    // Ctrl+PageDown and Ctrl+PageUp are the view's shortcuts.
    QStringList shortcuts;
    for (QAction* action : view->actions())
        shortcuts.append(action->shortcut().toString());
    EXPECT_EQ(shortcuts, (QStringList{"Ctrl+PgUp", "Ctrl+PgDown"}));
}

TEST_F(ProjectViewTest, ClosingATabAsksOnlyWhenNoStepRunsItsSubprogram) {
    open(editor_test::example("demo/demo.tbp2"));
    BoxRecorder boxes;

    // The chart's tab cannot be closed.
    view->setCurrentIndex(0);
    view->closeCurrentTab();
    EXPECT_EQ(boxes.boxes, (QStringList{"Close Tab|The main program tab cannot be closed."}));
    EXPECT_EQ(view->count(), 4);

    // A step runs "Count": its tab closes without a question, the program stays, and the project with it is
    // unmodified (which tabs are open is no change of the project).
    boxes.boxes.clear();
    view->setCurrentIndex(1);
    project->setLayoutModified(false);
    view->on_closeClicked();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Double", "Negate"}));
    EXPECT_TRUE(program("Count"));
    EXPECT_FALSE(project->isModified());

    // A subprogram no step runs: No keeps it, Yes removes it (undoably) with its tab.
    const auto added = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Spare"));
    project->addSDFModel(added);
    ASSERT_EQ(view->tabText(view->currentIndex()), "Spare");
    boxes.answers.push_back(QMessageBox::No);
    view->closeCurrentTab();
    EXPECT_EQ(boxes.boxes.value(0),
              "Close|This will remove the subprogram from the project. Do you want to close the tab?");
    EXPECT_TRUE(tabTexts().contains("Spare"));
    boxes.answers.push_back(QMessageBox::Yes);
    view->closeCurrentTab();
    EXPECT_FALSE(tabTexts().contains("Spare"));
    EXPECT_FALSE(program("Spare"));
    project->undoStack()->undo();
    EXPECT_TRUE(program("Spare"));
    EXPECT_EQ(view->tabText(view->currentIndex()), "Spare"); // undo raises its tab again
}

TEST_F(ProjectViewTest, NewSubprogramsGetTheFirstFreeProposalAndRenamesFollowInTheTab) {
    project = manager().createNewProject();
    view = new View(project);
    DialogAnswer dialogs;
    // The new project has "Step1"; two more named with the proposal word.
    for (const char* name : {"Subprogram", "Subprogram 1"})
        project->addSDFModel(lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString(name)));
    dialogs.name = "Lights";
    view->newSdf(wirebench::sfc::model::modelIndex);
    EXPECT_EQ(dialogs.titles.value(0), "New Subprogram");
    EXPECT_EQ(dialogs.proposals.value(0), "Subprogram 2");
    EXPECT_TRUE(program("Lights"));
    EXPECT_EQ(view->tabText(view->currentIndex()), "Lights");

    // Renaming through the tab's menu: a name in use is not acceptable, a new one renames (undoably).
    const int tab = view->currentIndex();
    dialogs.name = "Step1";
    {
        MenuAnswer menu("Rename...");
        contextMenu(tab);
        EXPECT_EQ(menu.offered, (QStringList{"Rename...", "Close"})); // no password: no lock or hide
    }
    EXPECT_EQ(dialogs.titles.value(1), "Rename Subprogram");
    EXPECT_FALSE(dialogs.okEnabled.value(1));
    dialogs.name = "Signals";
    {
        MenuAnswer menu("Rename...");
        contextMenu(tab);
    }
    EXPECT_EQ(view->tabText(tab), "Signals");
    project->undoStack()->undo();
    EXPECT_EQ(view->tabText(tab), "Lights");

    // In mode 0 the command does nothing; a cancelled dialog adds nothing.
    dialogs.name = QString();
    const int before = view->count();
    view->newSdf(wirebench::sfc::model::modelIndex);
    EXPECT_EQ(view->count(), before);
}

TEST_F(ProjectViewTest, AStepGoesToItsSubprogramByDoubleClickMenuAndShortcutAndOneWithoutGetsANewOne) {
    open(editor_test::example("demo/demo.tbp2"));
    SFCView* page = view->sfcView();
    ASSERT_TRUE(page);
    wirebench::sfc::schematic::Model& scene = *page->model();
    const auto at = [&](const QString& step) {
        wirebench::sfc::schematic::ModelItem* item = editor_test::chartStep(scene, step);
        EXPECT_TRUE(item) << step.toStdString();
        return item ? editor_test::chartHitPoint(item) : QPointF();
    };
    const auto current = [&] { return view->tabText(view->currentIndex()); };

    view->setCurrentIndex(0);
    editor_test::doubleClickChart(scene, at("Double"));
    EXPECT_EQ(current(), "Double") << "a double-click on the step";

    view->setCurrentIndex(0);
    {
        MenuAnswer menu("&Go to subprogram");
        QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
        event.setScenePos(at("Negate"));
        QCoreApplication::sendEvent(&scene, &event);
        EXPECT_TRUE(menu.offered.contains("&Go to subprogram"));
    }
    EXPECT_EQ(current(), "Negate") << "the step's menu";

    view->setCurrentIndex(0);
    editor_test::clickChart(scene, at("Count"));
    QTest::keyClick(page->graphicsView()->viewport(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(current(), "Count") << "the shortcut on the selected step";

    // A step without a subprogram asks for the name of a new one, which it runs from then on; one undo step
    // takes both back.
    view->setCurrentIndex(0);
    editor_test::clickChart(scene, at("Negate"));
    scene.insertStepTransitionAfter();
    QString fresh;
    for (const auto& [id, item] : scene.graphicsItems())
        if (dynamic_cast<wirebench::sfc::schematic::StepItem*>(item) &&
            scene.data(id, wirebench::sfc::model::SubprogramRole).toString().isEmpty())
            fresh = scene.data(id, wirebench::sfc::model::NameRole).toString();
    ASSERT_FALSE(fresh.isEmpty());
    const int steps = project->undoStack()->index();
    DialogAnswer dialogs;
    dialogs.name = "Lift";
    editor_test::doubleClickChart(scene, at(fresh));
    EXPECT_EQ(dialogs.titles, QStringList{"New Subprogram"});
    ASSERT_TRUE(program("Lift"));
    EXPECT_EQ(current(), "Lift");
    const auto step = project->chartModel()->sfcModel()->findSFCSimple(fresh.toStdString());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->getSDFModel(), program("Lift"));
    EXPECT_EQ(project->undoStack()->index(), steps + 1);
    project->undoStack()->undo();
    EXPECT_FALSE(step->getSDFModel());
    EXPECT_FALSE(program("Lift"));

    // Cancelled, nothing is made.
    dialogs.name = QString();
    view->setCurrentIndex(0);
    editor_test::doubleClickChart(scene, at(fresh));
    EXPECT_EQ(project->undoStack()->index(), steps);
    EXPECT_EQ(current(), view->tabText(0));
}

TEST_F(ProjectViewTest, LocksAndHidesProgramsThroughTheTabMenuOnceThePasswordIsKnown) {
    open(editor_test::example("demo/demo.tbp2"));
    // Without a validated password the chart's tab has no menu.
    {
        MenuAnswer menu("Lock");
        contextMenu(0);
        EXPECT_TRUE(menu.offered.isEmpty());
    }
    project->setPassword("secret");
    {
        MenuAnswer menu("Lock");
        contextMenu(1);
        EXPECT_EQ(menu.offered, (QStringList{"Rename...", "Lock", "Hide", "Close"}));
    }
    EXPECT_EQ(program("Count")->protection(), 1);
    {
        MenuAnswer menu("Unlock");
        contextMenu(1);
        EXPECT_EQ(menu.offered, (QStringList{"Unlock"}));
    }
    EXPECT_EQ(program("Count")->protection(), 0);
    {
        MenuAnswer menu("Hide");
        contextMenu(0);
        EXPECT_EQ(menu.offered, (QStringList{"Lock", "Hide"}));
    }
    EXPECT_EQ(project->chartModel()->sfcModel()->protection(), 2);
    EXPECT_TRUE(view->sfcView()->model()->isHidden());
    EXPECT_FALSE(view->sfcView()->toolBar()->isEnabled());
    {
        MenuAnswer menu("Show");
        contextMenu(0);
        EXPECT_EQ(menu.offered, (QStringList{"Show"}));
    }
    EXPECT_EQ(project->chartModel()->sfcModel()->protection(), 0);
    EXPECT_EQ(view->contextMenuTab(), 0);
}

TEST_F(ProjectViewTest, RunIconsFollowAMainProgramRunToItsEnd) {
    open(editor_test::example("demo/demo.tbp2"));
    const QImage idle = image(view->idleIcon());
    const QImage running = image(view->runningIcon());
    ASSERT_NE(idle, running);
    EXPECT_EQ(icon(0), idle);

    bool sawMainRunning = false;
    bool sawStepRunning = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        sawMainRunning = sawMainRunning || icon(0) == running;
        for (int i = 1; i < view->count(); ++i)
            sawStepRunning = sawStepRunning || icon(i) == running;
    });
    probe.start(5);
    project->on_startAll();
    ASSERT_TRUE(waitFor([&] { return project->getMode() == Project::Mode_Run; }, 10s));
    ASSERT_TRUE(waitFor([&] { return project->getMode() == Project::Mode_Edit; }, 20s));
    probe.stop();
    EXPECT_TRUE(sawMainRunning);
    EXPECT_TRUE(sawStepRunning);
    // The run's last news reach the GUI thread after the project is back in edit mode.
    const auto allIdle = [&] {
        for (int i = 0; i < view->count(); ++i)
            if (icon(i) != idle)
                return false;
        return view->runningTab() == -1;
    };
    EXPECT_TRUE(waitFor(allIdle, 10s));
    for (int i = 0; i < view->count(); ++i)
        EXPECT_EQ(icon(i), idle) << i;
    EXPECT_EQ(view->runningTab(), -1);
}

TEST_F(ProjectViewTest, AHoldMakesOnlyThePageStillCurrentAtItsEndAndGivesItTheDisplayActions) {
    wirebench::Actions& actions = wirebench::Actions::singleton();
    const struct {
        bool shown;
        int current;
        QList<bool> made;  ///< of the tabs Count, Double and Negate
    } cases[] = {
        {true, 2, {false, true, false}},
        {true, 0, {false, false, false}},
        // A view that is not on the screen shows no page: each is made as the actions are bound to it.
        {false, 2, {true, true, true}},
    };
    for (const auto& c : cases) {
        const QString label = QString("shown %1, current %2").arg(c.shown).arg(c.current);
        Project::TabMap tabs;
        int current = -1;
        project = manager().createProjectFromFile(QFileInfo(editor_test::example("demo/demo.tbp2")), &tabs, &current);
        ASSERT_TRUE(project);
        view = new View(project);
        view->resize(800, 500);
        view->setVisible(c.shown);
        const auto page = [this](int tab) { return qobject_cast<SDFView*>(view->widget(tab)); };
        {
            const View::PageHold hold(*view);
            EXPECT_TRUE(view->holdsPages());
            for (auto it = tabs.begin(); it != tabs.end(); ++it)
                view->on_raiseView(it.value(), true);
            ASSERT_EQ(view->count(), 4);
            EXPECT_EQ(page(3)->isBuilt(), !c.shown) << label.toStdString();
            view->setCurrentIndex(c.current);
        }
        EXPECT_FALSE(view->holdsPages());
        for (int tab = 1; tab <= 3; ++tab)
            EXPECT_EQ(page(tab)->isBuilt(), c.made.value(tab - 1)) << label.toStdString() << ", tab " << tab;
        EXPECT_EQ(actions.showDataAction->isEnabled(), c.current != 0) << label.toStdString();
        if (c.current == 2) {
            actions.showDataAction->setChecked(true);
            EXPECT_TRUE(page(2)->model()->showData()) << label.toStdString();
            EXPECT_FALSE(page(1)->editorModel()->displayMode() == wirebench::sdf::model::Model::ShowData);
            actions.showDataAction->setChecked(false);
        }
        // A held page that comes to the front later is made then.
        view->setCurrentIndex(1);
        EXPECT_TRUE(page(1)->isBuilt()) << label.toStdString();
        EXPECT_TRUE(actions.showDataAction->isEnabled());
        delete view.data();
    }
}

TEST_F(ProjectViewTest, ClosingTheViewDeletesItsProjectAndDeletingTheProjectClosesTheView) {
    open(editor_test::example("demo/demo.tbp2"));
    QPointer<Project> watched(project);
    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
    EXPECT_FALSE(watched);

    open(editor_test::example("demo/demo.tbp2"));
    delete project;
    EXPECT_EQ(view->count(), 0) << "the pages go with the project";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
}

} // namespace
