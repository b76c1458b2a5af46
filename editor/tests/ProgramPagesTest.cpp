// The two kinds of page of the project's view on the shipped demo project: the data-flow page with its diagram,
// library and unit dialogs, the chart page with its tool bar and variable table; the global actions bound to the
// current page, the edit actions acting only on the current page of the active project (two projects open), the
// paste questions answered through the message-box facade, closing the dialogs of every page, protection, the
// insert commands following the chart's selection, a subprogram left without a step opening its tab in the
// background, the unit dialog's skill rule, a unit dialog opening on its unit wholly on the screen and keeping its
// place when its page is shown again ("unit_dialog_on_its_unit", "unit_dialog_of_a_unit_in_the_screens_corner"),
// dialogs and window state coming back with a reopened project, the
// export of the current page, a project export that leaves the tabs as they were, plug-in widgets of its own in the
// blocks of every scene over a diagram (the page's, a second one, the export's), a page made once when it comes to
// the front while the tab before it is removed, a slider's block selected by a click on its frame or name (saved as
// "slider_block_selected"), and programs of general units (a first one of constants, scale, addition, oscilloscope
// and a global variable's writer; the signals example) that run from their pages while the oscilloscope's dialog
// draws their curves (saved as "general_units_scope" and "signals_scope" into VANVIEW_SCREENSHOT_DIR when it is
// set). On fixtures/projects/run_values.tbp2: a chart that ends on its guard leaves the values of its last cycle in
// sight ("run_values_after_run"), also in the counter's display on a page first shown after the run
// ("run_values_page_shown_after_run"), and a control panel's buttons step its counters before and during a run, its
// outputs follow and the counters are saved ("controlpanel_during_run"). The tracking example's camera unit shows
// the run's pictures in its dialog ("camera_unit_dialog_during_run").

#include "BoxRecorder.h"
#include "ViewFixture.h"

#include <editor/Actions.h>
#include <editor/componentlibrary/LibraryWidget.h>
#include <editor/gui/WindowPlacement.h>
#include <editor/project/Simulation.h>
#include <editor/project/settings/Skill.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/ModelItem.h>
#include <editor/sdf/schematic/View.h>
#include <editor/sdf/unitdialog/UnitDialog.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/sfc/schematic/ModelItem.h>
#include <editor/sfc/schematic/View.h>
#include <editor/variablemanager/MainView.h>
#include <editor/variablemanager/Model.h>
#include <editor/views/ProgramPages.h>

#include <engine/sdf/Actor.h>
#include <engine/sfc/Model.h>
#include <engine/sim/session/ExecutionSession.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/gui/widgets/ImageView.h>
#include <orvek/qt/scope/View.h>
#include <orvek/qt/translation/Manager.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLCDNumber>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QSplitter>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <algorithm>
#include <set>

using editor_test::BoxRecorder;
using wirebench::Actions;
using wirebench::project::SDFView;
using wirebench::project::SFCView;
namespace sdfmodel = wirebench::sdf::model;
namespace sfcmodel = wirebench::sfc::model;
using ChartScene = wirebench::sfc::schematic::Model;

namespace {

class ProgramPagesTest : public editor_test::ViewFixture {
protected:
    void SetUp() override { open(editor_test::example("demo/demo.tbp2")); }
    void TearDown() override {
        for (const QPointer<View>& other : others)
            delete other.data();
        ViewFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    /// Opens the demo once more; it becomes `project` and `view`, the first one is kept in `others`.
    void openSecond() {
        others.append(view);
        open(editor_test::example("demo/demo.tbp2"));
    }

    /// The page of the subprogram of that name in the view.
    SDFView* page(const QString& name, View* in = nullptr) const {
        View* shown = in ? in : view.data();
        return shown->sdfView(shown->project()->getModelController(programOf(*shown->project(), name)).get());
    }
    static std::shared_ptr<lumgen::sdf::Model> programOf(Project& owner, const QString& name) {
        const auto& engine = owner.lumgenProject();
        const auto found = engine->findSDFModel(util::XmlString(name.toStdString()));
        return found == engine->getSDFModelsEnd() ? nullptr : std::dynamic_pointer_cast<lumgen::sdf::Model>(*found);
    }
    /// The units of the page whose name is `name` and whose type id holds `type`, in the order they were made.
    static QList<wirebench::sdf::schematic::ActorItem*> units(const SDFView& page, const QString& name = QString(),
                                                              const QString& type = QString()) {
        QList<wirebench::sdf::schematic::ActorItem*> found;
        for (auto* unit : page.model()->actorItems())
            if ((name.isNull() || page.model()->data(unit->index(), sdfmodel::NameRole).toString() == name) &&
                page.model()->data(unit->index(), sdfmodel::TypeXmlIdRole).toString().contains(type))
                found.append(unit);
        return found;
    }
    static sdfmodel::ModelIndex unit(const SDFView& page, const QString& name, const QString& type = QString()) {
        const auto found = units(page, name, type);
        return found.isEmpty() ? sdfmodel::ModelIndex::null() : found.first()->index();
    }
    /// The value label of the connector of that name of the unit of that name on the page; null when there is none.
    static wirebench::sdf::schematic::ValueItem* label(const SDFView& page, const QString& unitName,
                                                       const QString& connector) {
        for (auto* block : units(page, unitName))
            for (auto* item : block->connectorItems())
                if (page.model()->data(item->index(), sdfmodel::NameRole).toString() == connector)
                    return item->valueItem();
        return nullptr;
    }
    /// The digit display in the block of the counter of that name on the diagram scene; null when there is none.
    static QLCDNumber* counterDisplay(const wirebench::sdf::schematic::Model& scene, const QString& name) {
        for (auto* block : scene.actorItems())
            if (scene.data(block->index(), sdfmodel::NameRole).toString() == name && block->widgetProxy() &&
                block->widgetProxy()->widget())
                return block->widgetProxy()->widget()->findChild<QLCDNumber*>("display");
        return nullptr;
    }

    /// The chart item of the step of that name; 0 when there is none.
    sfcmodel::ModelIndex step(const QString& name) const {
        const auto& chart = *project->chartModel();
        for (sfcmodel::ModelItem* item : chart.shownOrder())
            if ((chart.data(item->id(), sfcmodel::TypeRole).toInt() == sfcmodel::StepType ||
                 chart.data(item->id(), sfcmodel::TypeRole).toInt() == sfcmodel::InitialStepType) &&
                chart.data(item->id(), sfcmodel::NameRole).toString() == name)
                return item->id();
        return 0;
    }
    /// Clicks the chart item where the scene finds it on top (no editor of it in the way), as the user selects it.
    void clickChartItem(sfcmodel::ModelIndex id) {
        ChartScene& scene = *view->sfcView()->model();
        wirebench::sfc::schematic::ModelItem* item = scene.graphicsItem(id);
        ASSERT_TRUE(item);
        const QRectF area = item->sceneBoundingRect();
        for (double y = area.top(); y <= area.bottom(); y += 0.5)
            for (double x = area.left() + 1; x < area.right(); x += 2) {
                const QList<QGraphicsItem*> under = scene.items(QPointF(x, y), Qt::IntersectsItemShape,
                                                                Qt::DescendingOrder);
                if (under.isEmpty() || under.first() != item)
                    continue;
                for (auto type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
                    QGraphicsSceneMouseEvent event(type);
                    event.setScenePos(QPointF(x, y));
                    event.setButton(Qt::LeftButton);
                    event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
                    QCoreApplication::sendEvent(&scene, &event);
                }
                return;
            }
        FAIL() << "no free point on chart item " << id;
    }
    /// The types of the insert commands that are enabled.
    std::set<int> enabledInserts() const {
        std::set<int> types;
        const QList<QAction*>& inserts = view->sfcView()->insertActions();
        for (int type = 0; type < inserts.size(); ++type)
            if (inserts.at(type)->isEnabled())
                types.insert(type);
        return types;
    }
    /// The six edit actions whose enabling follows a page's protection.
    static QList<QAction*> editActions() {
        Actions& actions = Actions::singleton();
        return {actions.pasteAction,  actions.cutAction,           actions.copyGlobalAction,
                actions.removeAction, actions.selectAllGlobalAction, actions.clearSelectionGlobalAction};
    }
    /// Asks the diagram for the unit's dialog, as a double click on its block does.
    static void requestDialog(SDFView& page, const sdfmodel::ModelIndex& unit) {
        page.model()->setData(unit, true, sdfmodel::DialogShownRole);
    }
    static wirebench::sdf::unitdialog::UnitDialog* dialogOf(const SDFView& page, const sdfmodel::ModelIndex& unit) {
        for (QWidget* dialog : page.dialogs())
            if (auto* unitDialog = qobject_cast<wirebench::sdf::unitdialog::UnitDialog*>(dialog))
                if (unitDialog->unit() == unit)
                    return unitDialog;
        return nullptr;
    }

    /// Starts all and waits until the run is over and its last poll has reached the project.
    void runToItsEnd() {
        // The run is short: its start and its end may reach the project in one pass of the event loop, so that a
        // look at the state between them would miss the run. The change of mode that the start brings is counted.
        bool started = false;
        using wirebench::project::Owner;
        const QMetaObject::Connection counting = QObject::connect(
            project, &Project::modeChanged, view, [&](Owner::Mode_t mode) { started |= mode != Owner::Mode_Edit; });
        project->startAllAction()->trigger();
        const bool ended = editor_test::waitFor(
            [&] { return started && project->executionState() == lumgen::sim::ExecutionState::Terminated; },
            std::chrono::seconds(20));
        QObject::disconnect(counting);
        ASSERT_TRUE(ended);
        const auto* simulation = dynamic_cast<const wirebench::project::Simulation*>(project->execution());
        ASSERT_TRUE(simulation);
        ASSERT_TRUE(editor_test::waitFor([&] { return !simulation->isRefreshing(); }));
        editor_test::keepProcessing(std::chrono::milliseconds(200));
    }

    QList<QPointer<View>> others;
};

TEST_F(ProgramPagesTest, ThePagesHoldTheirViewsAndTheChartPageItsToolBarOfSevenCommands) {
    SDFView* count = page("Count");
    ASSERT_TRUE(count);
    auto* splitter = qobject_cast<QSplitter*>(count->centralWidget());
    ASSERT_TRUE(splitter);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), count->graphicsView());
    EXPECT_EQ(splitter->widget(1), count->library());
    EXPECT_EQ(count->graphicsView()->scene(), count->model().get());
    // The view forwards zoom, fit and the magnifier to its pages.
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    const double scale = count->graphicsView()->transform().m11();
    view->zoomIn();
    EXPECT_DOUBLE_EQ(count->graphicsView()->transform().m11(), scale * 1.25);
    view->fit();
    EXPECT_DOUBLE_EQ(count->graphicsView()->transform().m11(), scale);
    view->setMagnifierEnabled(true);
    for (QGraphicsView* shown : {static_cast<QGraphicsView*>(count->graphicsView()),
                                 static_cast<QGraphicsView*>(view->sfcView()->graphicsView())}) {
        EXPECT_EQ(shown->viewport()->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(shown->viewport()->cursor().hotSpot(), QPoint(12, 12));
    }
    view->setMagnifierEnabled(false);
    EXPECT_EQ(count->graphicsView()->viewport()->cursor().shape(), Qt::ArrowCursor);

    SFCView* chart = view->sfcView();
    EXPECT_EQ(chart->name(), "Unnamed");
    EXPECT_EQ(chart->toolBarArea(chart->toolBar()), Qt::LeftToolBarArea);
    EXPECT_FALSE(chart->toolBar()->isMovable());
    EXPECT_EQ(chart->toolBar()->windowTitle(), "Main program tools");
    EXPECT_EQ(chart->toolBar()->actions(), chart->insertActions());
    const QStringList english{"Insert step/transition (before).",   "Insert step/transition (after).",
                              "Insert alternative branch (left).",  "Insert alternative branch (right).",
                              "Insert parallel branch (left).",     "Insert parallel branch (right).",
                              "Insert jump (at the end of branch)."};
    QStringList texts;
    for (QAction* action : chart->insertActions()) {
        texts.append(action->text());
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
    EXPECT_EQ(texts, english);
    EXPECT_TRUE(enabledInserts().empty()) << "nothing is selected";
    splitter = qobject_cast<QSplitter*>(chart->centralWidget());
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->widget(0), chart->graphicsView());
    EXPECT_EQ(splitter->widget(1), chart->variableTable());

    // The tool bar and its commands follow the language.
    ASSERT_TRUE(editor_test::speakGerman());
    EXPECT_EQ(chart->toolBar()->windowTitle(), QStringLiteral("Hauptprogramm-Werkzeuge"));
    EXPECT_EQ(chart->insertActions().at(6)->text(), QStringLiteral("Sprung einfügen (am Ende des Zweigs)."));
    orvek::qt::translation::Manager::singleton().setLanguage("en");
    EXPECT_EQ(chart->insertActions().at(0)->text(), english.at(0));
}

TEST_F(ProgramPagesTest, TheSelectionAndDisplayActionsFollowTheCurrentPage) {
    Actions& actions = Actions::singleton();
    SDFView* count = page("Count");
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    actions.selectAllAction->trigger();
    EXPECT_GE(count->model()->numItemsSelected(), 5 + 4); // the units and the lines
    actions.clearSelectionAction->trigger();
    EXPECT_TRUE(count->model()->isSelectionEmpty());
    actions.showDataAction->setChecked(true);
    EXPECT_TRUE(count->model()->showData());

    // On the chart the display actions are off and disabled, without changing the diagram's setting; the selection
    // actions act on the chart.
    view->setCurrentIndex(0);
    EXPECT_FALSE(actions.showDataAction->isChecked());
    EXPECT_FALSE(actions.showDataAction->isEnabled());
    EXPECT_FALSE(actions.dynamicHelpAction->isEnabled());
    EXPECT_TRUE(count->model()->showData());
    actions.selectAllAction->trigger();
    EXPECT_FALSE(view->sfcView()->model()->isSelectionEmpty());
    EXPECT_TRUE(count->model()->isSelectionEmpty());
    actions.clearSelectionAction->trigger();
    EXPECT_TRUE(view->sfcView()->model()->isSelectionEmpty());

    // Back on the diagram the action shows its setting again.
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    EXPECT_TRUE(actions.showDataAction->isChecked());
    actions.showDataAction->setChecked(false);
    EXPECT_FALSE(count->model()->showData());
}

TEST_F(ProgramPagesTest, PastingAsksWhenSomeCopiedUnitsCannotBeInsertedAndOnlyInformsWhenNoneCan) {
    SDFView* count = page("Count");
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    // A global variable has one writer: the writers of "Count" cannot be pasted into it again.
    struct Case {
        const char* copied; // "all" units or the "writers"
        QMessageBox::StandardButton answer;
        QStringList boxes;
        int pasted;
    };
    const Case cases[] = {
        {"all", QMessageBox::Cancel,
         {"Paste|2 of 5 function blocks cannot be inserted. Do you want to continue?"}, 0},
        {"all", QMessageBox::Ok, {"Paste|2 of 5 function blocks cannot be inserted. Do you want to continue?"}, 3},
        {"writers", QMessageBox::Ok, {"Paste|The function blocks cannot be inserted."}, 0},
        {"lua", QMessageBox::Ok, {}, 1},
    };
    Actions& actions = Actions::singleton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        const QString copied(c.copied);
        for (auto* unit : units(*count, QString(),
                                copied == "writers" ? "Writer" : copied == "lua" ? "Lua" : QString()))
            unit->setSelected(true);
        actions.copyAction->trigger();
        EXPECT_TRUE(actions.pasteAction->isEnabled());
        count->model()->clearSelection();
        const int before = count->model()->actorItems().size();
        const int steps = project->undoStack()->index();

        BoxRecorder boxes;
        boxes.answers.push_back(c.answer);
        actions.pasteAction->trigger();
        EXPECT_EQ(boxes.boxes, c.boxes);
        EXPECT_EQ(count->model()->actorItems().size(), before + c.pasted);
        // What was pasted is selected: the new units with the lines between them.
        EXPECT_EQ(count->model()->isSelectionEmpty(), c.pasted == 0);
        if (c.pasted > 0) {
            EXPECT_EQ(project->undoStack()->index(), steps + 1);
            project->undoStack()->undo();
        }
        count->model()->clearSelection();
    }

    // A copy of texts alone: a new page offers paste at once, and pasting asks nothing.
    count->editorModel()->createText(QPointF(30, 250), "note");
    count->model()->clearSelection();
    for (wirebench::sdf::schematic::ModelItem* text : count->model()->textsNode()->childNodes())
        dynamic_cast<QGraphicsItem*>(text)->setSelected(true);
    actions.copyAction->trigger();
    actions.setPasteEnabled(false);
    project->addSDFModel(lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Notes")));
    EXPECT_TRUE(actions.pasteAction->isEnabled());
    SDFView* notes = page("Notes");
    ASSERT_EQ(view->currentWidget(), notes);
    BoxRecorder boxes;
    actions.pasteAction->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_FALSE(notes->model()->isSelectionEmpty());
    EXPECT_TRUE(notes->model()->actorItems().isEmpty());
}

TEST_F(ProgramPagesTest, TheEditActionsActOnlyOnTheCurrentPageOfTheActiveProject) {
    openSecond();
    View* first = others.first();
    for (View* shown : {first, view.data()}) {
        shown->setCurrentIndex(1);
        page("Count", shown)->model()->selectAll();
    }
    ASSERT_EQ(manager().activeProject(), project);
    Actions& actions = Actions::singleton();
    actions.copyAction->trigger();
    EXPECT_TRUE(first->project()->isClipboardEmpty());
    EXPECT_FALSE(project->isClipboardEmpty());

    actions.removeAction->trigger();
    EXPECT_EQ(page("Count", first)->model()->actorItems().size(), 5);
    EXPECT_TRUE(page("Count")->model()->actorItems().isEmpty());

    // Only the current page acts: on the chart's tab the delete reaches no diagram.
    manager().setActiveProject(first->project());
    first->setCurrentIndex(0);
    actions.removeAction->trigger();
    EXPECT_EQ(page("Count", first)->model()->actorItems().size(), 5);
    first->setCurrentIndex(1);
    actions.cutAction->trigger();
    EXPECT_TRUE(page("Count", first)->model()->actorItems().isEmpty());
    EXPECT_FALSE(first->project()->isClipboardEmpty());
}

TEST_F(ProgramPagesTest, CloseAllDialogsClosesTheDialogsOfEveryPageOfEveryProject) {
    openSecond();
    View* first = others.first();
    requestDialog(*page("Count", first), unit(*page("Count", first), "add"));
    requestDialog(*page("Double", first), unit(*page("Double", first), "double"));
    requestDialog(*page("Negate"), unit(*page("Negate"), "negate"));
    EXPECT_EQ(first->dialogs().size(), 2);
    EXPECT_EQ(view->dialogs().size(), 1);

    Actions::singleton().closeAllDialogsAction->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first->dialogs().isEmpty());
    EXPECT_TRUE(view->dialogs().isEmpty());
    EXPECT_FALSE(page("Negate")->model()->data(unit(*page("Negate"), "negate"), sdfmodel::DialogShownRole).toBool());
}

TEST_F(ProgramPagesTest, ProtectionDisablesTheEditActionsAndTheChartsToolBar) {
    view->show();
    struct Case {
        int tab;
        std::function<void(int)> protect;
    };
    const Case cases[] = {
        {1, [this](int level) { program("Count")->setProtection(static_cast<lumgen::Protection_t>(level)); }},
        {0, [this](int level) {
             project->chartModel()->sfcModel()->setProtection(static_cast<lumgen::Protection_t>(level));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        view->setCurrentIndex(c.tab);
        for (int level : {1, 2, 0}) {
            SCOPED_TRACE(level);
            c.protect(level);
            for (QAction* action : editActions())
                EXPECT_EQ(action->isEnabled(), level == 0) << action->text().toStdString();
            if (c.tab == 0) {
                EXPECT_EQ(view->sfcView()->toolBar()->isEnabled(), level == 0);
                EXPECT_EQ(view->sfcView()->variableTable()->isEnabled(), level == 0);
            }
        }
    }
    // "Fit" is off whenever the chart is shown.
    Actions::singleton().fitAction->setEnabled(true);
    view->setCurrentIndex(1);
    view->setCurrentIndex(0);
    EXPECT_FALSE(Actions::singleton().fitAction->isEnabled());
}

TEST_F(ProgramPagesTest, TheInsertCommandsAreEnabledExactlyForWhatTheSelectionAllows) {
    ChartScene& scene = *view->sfcView()->model();
    std::set<std::set<int>> seen;
    for (sfcmodel::ModelItem* item : project->chartModel()->shownOrder()) {
        SCOPED_TRACE(item->id());
        clickChartItem(item->id());
        ASSERT_FALSE(scene.isSelectionEmpty());
        std::set<int> allowed;
        for (ChartScene::ActionType type : scene.possibleActions())
            if (type != ChartScene::Remove)
                allowed.insert(type);
        EXPECT_EQ(enabledInserts(), allowed);
        seen.insert(allowed);
    }
    EXPECT_GT(seen.size(), 1u) << "the items allow different commands";
    scene.clearSelection();
    EXPECT_TRUE(enabledInserts().empty());

    // A command hands its work to the scene: a new step after "Count", undoable.
    const size_t items = project->chartModel()->shownOrder().size();
    clickChartItem(step("Count"));
    ASSERT_TRUE(enabledInserts().count(ChartScene::InsertStepTransitionAfter));
    view->sfcView()->insertActions().at(ChartScene::InsertStepTransitionAfter)->trigger();
    EXPECT_EQ(project->chartModel()->shownOrder().size(), items + 2);
    project->undoStack()->undo();
    EXPECT_EQ(project->chartModel()->shownOrder().size(), items);
}

// The chart's graphics view holds the scene past the page's own members: the selected step leaving the scene
// then must not reach the half-destroyed page (the address sanitizer build sees it).
TEST_F(ProgramPagesTest, AViewClosesWhileAChartItemIsSelected) {
    clickChartItem(step("Count"));
    ASSERT_FALSE(view->sfcView()->model()->isSelectionEmpty());
    delete view.data();
    EXPECT_TRUE(view.isNull());
}

TEST_F(ProgramPagesTest, RemovingTheLastStepOfASubprogramOpensItsTabInTheBackground) {
    const auto doubleModel = project->getModelController(program("Double"));
    view->setCurrentIndex(view->getTab(doubleModel.get()));
    view->closeCurrentTab(); // a step runs it: no question, the program stays
    ASSERT_EQ(view->getTab(doubleModel.get()), -1);
    view->setCurrentIndex(0);
    const auto runs = [this](const char* step, const char* name) {
        project->chartModel()->setData(this->step(step), QString(name), sfcmodel::SubprogramRole);
    };

    // While another step runs the program too, removing one of them opens nothing.
    runs("Negate", "Double");
    clickChartItem(step("Double"));
    Actions::singleton().removeAction->trigger();
    ASSERT_EQ(step("Double"), 0u) << "the step went";
    EXPECT_EQ(view->getTab(doubleModel.get()), -1);
    project->undoStack()->undo();
    runs("Negate", "Negate");

    clickChartItem(step("Double"));
    Actions::singleton().removeAction->trigger();
    ASSERT_EQ(step("Double"), 0u);
    EXPECT_GT(view->getTab(doubleModel.get()), 0);
    EXPECT_EQ(view->currentIndex(), 0);

    // A removal while the chart is not current does nothing.
    view->setCurrentIndex(view->getTab(doubleModel.get()));
    const size_t items = project->chartModel()->shownOrder().size();
    view->sfcView()->model()->selectAll();
    Actions::singleton().removeBranchAction->trigger();
    EXPECT_EQ(project->chartModel()->shownOrder().size(), items);
}

TEST_F(ProgramPagesTest, AUnitWithoutAPluginDialogGetsNoDialogBelowTheAdvancedTypeSystemLevel) {
    SDFView* count = page("Count");
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    struct Case {
        int level;
        const char* type; // a "Reader" has no plug-in dialog, the "Lua" script unit has one
        bool opens;
    };
    const Case cases[] = {{5, "Reader", false}, {5, "Lua", true}, {-1, "Reader", true}, {10, "Reader", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.type);
        project->skill()->setTypeSystemFeatureSkillLevel(c.level);
        const sdfmodel::ModelIndex unitIndex = units(*count, QString(), c.type).first()->index();
        requestDialog(*count, unitIndex);
        EXPECT_EQ(dialogOf(*count, unitIndex) != nullptr, c.opens);
        EXPECT_EQ(count->model()->data(unitIndex, sdfmodel::DialogShownRole).toBool(), c.opens);
        count->on_closeAllDialogsAction_triggered();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProgramPagesTest, AReopenedProjectShowsItsDialogsWhereTheyWere) {
    view->show();
    SDFView* count = page("Count");
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    const sdfmodel::ModelIndex lua = unit(*count, "add");
    requestDialog(*count, lua);
    auto* dialog = dialogOf(*count, lua);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isFloating());
    EXPECT_TRUE(dialog->isVisible());
    // Wholly inside the screen, where a restore keeps a floating window.
    dialog->resize(dialog->minimumSizeHint());
    dialog->move(100, 80);
    const QString name = dialog->objectName();
    EXPECT_FALSE(name.isEmpty());

    // Another tab hides the page and its dialog; coming back shows it again.
    view->setCurrentIndex(0);
    EXPECT_FALSE(dialog->isVisible());
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    EXPECT_TRUE(dialog->isVisible());

    editor_test::TempFolder folder;
    const QString path = folder.path("dialogs.tbp2");
    ASSERT_TRUE(project->saveAs(QFileInfo(path)));
    delete view.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    open(path);
    count = page("Count");
    view->show();
    ASSERT_TRUE(count);
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    dialog = dialogOf(*count, unit(*count, "add"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), name);
    // Shown once the window that holds the page is on the screen.
    EXPECT_TRUE(editor_test::waitFor([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->pos(), QPoint(100, 80));
}

TEST_F(ProgramPagesTest, AUnitDialogOpensOnItsUnitWhollyOnTheScreenAndKeepsItsPlaceWhenShownAgain) {
    // At this level every unit has a dialog; a variable reader's fits beside its unit on the 800 x 600 screen.
    project->skill()->setTypeSystemFeatureSkillLevel(wirebench::project::settings::Skill::SKILL_ANY);
    SDFView* count = page("Count");
    const int countTab = view->getTab(count->editorModel().get());
    view->resize(640, 480);
    view->show();
    view->setCurrentIndex(countTab);
    ASSERT_TRUE(editor_test::waitFor([&] { return view->windowHandle() && view->windowHandle()->isVisible(); }));
    const sdfmodel::ModelIndex reader = unit(*count, "count", "Reader");
    ASSERT_FALSE(reader.isNull());
    wirebench::sdf::schematic::View* graphics = count->graphicsView();
    auto* block = dynamic_cast<wirebench::sdf::schematic::ActorItem*>(count->model()->item(reader));
    ASSERT_TRUE(block);
    graphics->ensureVisible(block->sceneBoundingRect(), 0, 0);
    const auto onUnit = [&] {
        return graphics->viewport()->mapToGlobal(graphics->mapFromScene(QPointF(graphics->unitDialogPosition(reader))));
    };
    const QRect area = view->screen()->availableGeometry();
    const auto outer = [](const QWidget& dialog) {
        return dialog.geometry().marginsAdded(wirebench::gui::windowFrame(dialog));
    };
    wirebench::sdf::unitdialog::UnitDialog* dialog = nullptr;
    const auto open = [&] {
        requestDialog(*count, reader);
        dialog = dialogOf(*count, reader);
        if (!dialog || !editor_test::waitFor([&] { return dialog->isVisible(); }))
            return false;
        editor_test::keepProcessing(std::chrono::milliseconds(20));  // a layout that settles after the showing
        return true;
    };
    const auto showPageAgain = [&] {
        view->setCurrentIndex(0);
        EXPECT_FALSE(dialog->isVisible());
        view->setCurrentIndex(countTab);
        EXPECT_TRUE(dialog->isVisible());
    };

    // Where it fits, its top-left corner is on the unit, when it opens and when its page is shown again.
    view->move(view->pos() + area.topLeft() + QPoint(40, 40) - onUnit());
    ASSERT_TRUE(open());
    EXPECT_EQ(dialog->pos(), onUnit());
    EXPECT_TRUE(area.contains(outer(*dialog)));
    editor_test::screenshotAbove(*view, *dialog, "unit_dialog_on_its_unit");
    showPageAgain();
    EXPECT_EQ(dialog->pos(), onUnit());
    count->on_closeAllDialogsAction_triggered();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A unit near the screen's bottom right corner: the dialog is moved back onto the screen, as near the unit as
    // the screen allows (short of the frame, which is only estimated before the first showing), and keeps that
    // place when its page is shown again.
    view->move(view->pos() + area.bottomRight() - QPoint(30, 30) - onUnit());
    ASSERT_TRUE(open());
    EXPECT_TRUE(area.contains(outer(*dialog))) << outer(*dialog).right() << " " << outer(*dialog).bottom();
    EXPECT_GT(outer(*dialog).right(), area.right() - 32);
    EXPECT_GT(outer(*dialog).bottom(), area.bottom() - 32);
    editor_test::screenshotAbove(*view, *dialog, "unit_dialog_of_a_unit_in_the_screens_corner");
    const QPoint placed = dialog->pos();
    showPageAgain();
    EXPECT_EQ(dialog->pos(), placed);

    // Left partly off the screen while its page was hidden (by a layout saved on a larger screen, say), it comes
    // back just onto it.
    view->setCurrentIndex(0);
    dialog->move(area.right() - 40, area.top() + 40);
    view->setCurrentIndex(countTab);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(area.contains(outer(*dialog)));
    EXPECT_EQ(outer(*dialog).right(), area.right());
    EXPECT_EQ(dialog->y(), area.top() + 40);
}

TEST_F(ProgramPagesTest, TheCurrentPageExportsAsAPictureAndAnEmptyOneIsRefused) {
    editor_test::TempFolder folder;
    SDFView* count = page("Count");
    view->setCurrentIndex(view->getTab(count->editorModel().get()));
    view->exportProgramToImage(folder.path("count.bmp"));
    const QImage picture(folder.path("count.bmp"));
    EXPECT_EQ(picture.size(), count->model()->itemsBoundingRect().size().toSize());

    project->addSDFModel(lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Empty")));
    BoxRecorder boxes;
    view->exportProgramToImage(folder.path("empty.bmp"));
    EXPECT_EQ(boxes.boxes,
              (QStringList{"Empty program|The program is empty and therefore cannot be exported to an image."}));
    EXPECT_FALSE(QFileInfo::exists(folder.path("empty.bmp")));
}

TEST_F(ProgramPagesTest, AProjectExportLeavesTheSameTabCurrentAndTheSameTabsOpen) {
    editor_test::TempFolder folder;
    const orvek::qt::DialogRunner previous =
        orvek::qt::setDialogRunner([](QDialog& dialog) { dialog.accept(); return int(QDialog::Accepted); });
    view->show();
    for (const QString& current : {QString(), QStringLiteral("Double")}) {
        SCOPED_TRACE(current.toStdString());
        if (!current.isNull())
            view->setCurrentIndex(view->getTab(page(current)->editorModel().get()));
        else
            view->setCurrentIndex(0);
        const int index = view->currentIndex();
        const int tabs = view->count();
        QWidget* shown = view->currentWidget();
        BoxRecorder boxes;
        view->exportProjectToPdfPs(folder.path("project.pdf"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder.path("project.pdf")));
        EXPECT_EQ(view->currentIndex(), index);
        EXPECT_EQ(view->currentWidget(), shown);
        EXPECT_EQ(view->count(), tabs);
    }
    orvek::qt::setDialogRunner(previous);
}

/// The plug-in widgets embedded in the blocks of the scene, in the order of its blocks; a block whose proxy lost its
/// widget adds a null.
QList<QWidget*> embedded(const wirebench::sdf::schematic::Model& scene) {
    QList<QWidget*> widgets;
    for (wirebench::sdf::schematic::ActorItem* block : scene.actorItems())
        if (block->widgetProxy())
            widgets.append(block->widgetProxy()->widget());
    return widgets;
}

TEST_F(ProgramPagesTest, EveryScenesBlocksEmbedWidgetsOfTheirOwnWhichGoWithTheScene) {
    others.append(view);
    open(editor_test::example("signals/signals.tbp2"));
    view->show();
    SDFView* done = page("Done");
    ASSERT_TRUE(done);
    view->setCurrentIndex(view->getTab(done->editorModel().get()));
    QCoreApplication::processEvents();
    const QList<QWidget*> shown = embedded(*done->model());
    ASSERT_EQ(shown.size(), 1) << "the constant's editor";
    ASSERT_TRUE(shown[0]);

    // A second scene over the diagram embeds widgets of its own, and they go with it.
    {
        auto second = wirebench::sdf::schematic::Model::create(done->editorModel());
        const QList<QWidget*> its = embedded(*second);
        ASSERT_EQ(its.size(), 1);
        ASSERT_TRUE(its[0]);
        EXPECT_NE(its[0], shown[0]);
        const QPointer<QWidget> theirs = its[0];
        second.reset();
        EXPECT_FALSE(theirs) << "its block deleted it";
    }
    EXPECT_EQ(embedded(*done->model()), shown);

    // The project export draws each program on scenes of its own: the page keeps its editor.
    editor_test::TempFolder folder;
    const orvek::qt::DialogRunner previous =
        orvek::qt::setDialogRunner([](QDialog& dialog) { dialog.accept(); return int(QDialog::Accepted); });
    BoxRecorder boxes;
    view->exportProjectToPdfPs(folder.path("signals.pdf"));
    orvek::qt::setDialogRunner(previous);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('\n').toStdString();
    EXPECT_EQ(embedded(*done->model()), shown);
    EXPECT_EQ(shown[0]->graphicsProxyWidget(), done->model()->actorItems().value(0)->widgetProxy());
    // Deleting the view (TearDown) deletes every widget once.
}

TEST_F(ProgramPagesTest, APageThatComesToTheFrontWhileTheTabBeforeItIsRemovedIsMadeOnce) {
    // The signals example opened as the program opens it: its pages raised while held, the chart's current, so that
    // no diagram page is made yet.
    others.append(view);
    Project::TabMap tabs;
    int current = -1;
    project = manager().createProjectFromFile(QFileInfo(editor_test::example("signals/signals.tbp2")), &tabs, &current);
    ASSERT_TRUE(project);
    view = new View(project);
    view->resize(800, 600);
    view->show();
    {
        const View::PageHold hold(*view);
        for (auto it = tabs.begin(); it != tabs.end(); ++it)
            view->on_raiseView(it.value(), true);
        view->setCurrentIndex(0);
    }
    project->addSDFModel(lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Extra")));
    ASSERT_EQ(tabTexts(), (QStringList{view->tabText(0), "Measure", "Done", "Extra"}));
    ASSERT_EQ(view->currentIndex(), 3);
    SDFView* done = page("Done");
    ASSERT_FALSE(done->isBuilt());

    // Closing "Extra" removes it; "Done" comes to the front and is made, while its blocks write their places into
    // its model, which raises no tab.
    BoxRecorder boxes;
    boxes.answers.push_back(QMessageBox::Yes);
    view->on_closeClicked();
    QCoreApplication::processEvents();
    ASSERT_EQ(tabTexts(), (QStringList{view->tabText(0), "Measure", "Done"}));
    EXPECT_EQ(view->currentWidget(), done);
    ASSERT_TRUE(done->isBuilt());
    EXPECT_EQ(done->graphicsView()->scene(), done->model().get()) << "one scene, the one its view shows";
    EXPECT_EQ(done->findChildren<QSplitter*>().size(), 1);
    const QList<QWidget*> shown = embedded(*done->model());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0]);
    // Showing the other page and coming back finds the same page, its editor in place.
    view->setCurrentIndex(1);
    view->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(embedded(*done->model()), shown);
}

TEST_F(ProgramPagesTest, AClickOnASliderBlocksFrameOrNameSelectsTheBlockAndOneOnTheSliderMovesTheSlider) {
    others.append(view);
    open(qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/editor/tests/fixtures/projects/slider.tbp2");
    view->resize(800, 600);
    view->show();
    SDFView* values = page("Slider");
    ASSERT_TRUE(values);
    ASSERT_EQ(view->currentWidget(), values);
    QCoreApplication::processEvents();
    wirebench::sdf::schematic::ActorItem* block = units(*values, "level").value(0);
    ASSERT_TRUE(block && block->widgetProxy() && block->widgetProxy()->widget());
    auto* slider = block->widgetProxy()->widget()->findChild<QSlider*>("slider");
    ASSERT_TRUE(slider);
    wirebench::sdf::schematic::View& graphics = *values->graphicsView();
    graphics.centerOn(block);
    QCoreApplication::processEvents();

    const auto clickAt = [&](const QPointF& scenePoint) {
        values->model()->clearSelection();
        const QPoint at = graphics.mapFromScene(scenePoint);
        QTest::mouseMove(graphics.viewport(), at);
        QTest::mouseClick(graphics.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    const int value = slider->value();
    const QRectF face = block->pictureRect();
    const struct {
        const char* where;
        QPointF point; // in the block's coordinates
    } frame[] = {
        {"top bar", block->topBar().center()},
        {"bottom bar", QPointF(face.center().x(), face.bottom() + 1)},
        {"left edge", QPointF(face.left() - 3, face.top() + 2)},
        {"right edge", QPointF(face.right() + 3, face.bottom() - 2)},
        {"name", block->mapFromItem(block->nameItem(), block->nameItem()->boundingRect().center())},
    };
    for (const auto& click : frame) {
        SCOPED_TRACE(click.where);
        clickAt(block->mapToScene(click.point));
        EXPECT_TRUE(block->isSelected());
        EXPECT_EQ(values->model()->selectedItems().size(), 1);
        EXPECT_EQ(slider->value(), value);
    }
    editor_test::screenshot(graphics, "slider_block_selected");

    // On the slider, away from its handle, the click pages the slider.
    const QPointF groove = slider->orientation() == Qt::Horizontal
                               ? QPointF(face.right() - 4, face.center().y())
                               : QPointF(face.center().x(), face.top() + 4);
    clickAt(block->mapToScene(groove));
    EXPECT_NE(slider->value(), value);
}

TEST_F(ProgramPagesTest, AProgramOfGeneralUnitsRunsFromItsPageAndTheScopesDialogDrawsItsCurves) {
    const struct {
        QString path;
        QString program;
        int channels;
        const char* screenshot;
    } projects[] = {
        {qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/tests/e2e/units/fixtures/scope.tbp2", "Program", 2,
         "general_units_scope"},
        {editor_test::example("signals/signals.tbp2"), "Measure", 3, "signals_scope"},
    };
    for (const auto& shown : projects) {
        SCOPED_TRACE(shown.path.toStdString());
        others.append(view); // the view before stays aside
        open(shown.path);
        view->show();
        SDFView* program = page(shown.program);
        ASSERT_TRUE(program);
        view->setCurrentIndex(view->getTab(program->editorModel().get()));
        const sdfmodel::ModelIndex scope = unit(*program, "scope");
        requestDialog(*program, scope);
        auto* dialog = dialogOf(*program, scope);
        ASSERT_TRUE(dialog);
        dialog->resize(520, 480);
        auto* screen = dialog->findChild<orvek::qt::scope::View*>();
        ASSERT_TRUE(screen);

        // Start current: the program alone, cycle after cycle, until it is stopped. The refresh brings the newest
        // point of each channel, until the curves reach across the screen (10 divisions of 100 ms, a cycle counting
        // as 10 ms).
        project->setActiveProgram(program->editorModel());
        project->startAction()->trigger();
        ASSERT_TRUE(
            editor_test::waitFor([&] { return project->executionState() == lumgen::sim::ExecutionState::Running; }));
        const auto across = [&](int channel) {
            const QVector<QPointF> curve = screen->sweep(channel);
            return curve.size() >= 10 && curve.last().x() - curve.first().x() >= 900;
        };
        ASSERT_TRUE(editor_test::waitFor([&] {
            for (int channel = 0; channel < shown.channels; ++channel)
                if (!across(channel))
                    return false;
            return true;
        })) << screen->pointCount(0) << " " << logText();
        EXPECT_EQ(screen->numChannels(), shown.channels);
        editor_test::screenshot(*dialog, shown.screenshot);
        if (shown.channels == 2) {
            // The sum (3) and the scale (2 * 0.5 + 1 = 2).
            for (int channel = 0; channel < 2; ++channel)
                for (const QPointF& point : screen->sweep(channel))
                    EXPECT_EQ(point.y(), channel == 0 ? 3.0 : 2.0);
            EXPECT_EQ(project->getGlobalVariable("total")->valueText(), "3");
        } else {
            // The scaled sine runs between 0 and 10 and its mean follows it; the lamp is 0 or 1.
            QVector<double> wave;
            for (const QPointF& point : screen->sweep(0))
                wave.append(point.y());
            EXPECT_LT(*std::min_element(wave.begin(), wave.end()), 2.0);
            EXPECT_GT(*std::max_element(wave.begin(), wave.end()), 8.0);
            for (const QPointF& point : screen->sweep(2))
                EXPECT_TRUE(point.y() == 0.0 || point.y() == 1.0) << point.y();
        }

        project->terminateAction()->trigger();
        ASSERT_TRUE(
            editor_test::waitFor([&] { return project->executionState() == lumgen::sim::ExecutionState::Terminated; }));
    }
    EXPECT_FALSE(logged("No plugins have been defined for \"Orvek")) << logText();
}

/// A project of editor/tests/fixtures/projects.
QString fixtureProject(const QString& name) {
    return qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/editor/tests/fixtures/projects/" + name;
}

TEST_F(ProgramPagesTest, ARunThatEndsOnAGuardLeavesTheValuesOfItsLastCycleInSight) {
    // The chart counts to 20 and ends in the cycle that counted 20: the page's value labels, the counter's own
    // display and the chart page's variable table show 20 after the run, as the interpreter ends with it.
    others.append(view);
    open(fixtureProject("run_values.tbp2"));
    view->resize(1400, 420);
    view->show();
    SDFView* counting = page("Count");
    ASSERT_TRUE(counting);
    view->setCurrentIndex(view->getTab(counting->editorModel().get()));
    auto& scene = *counting->model();
    const auto* counted = label(*counting, "counter", "out");
    const auto* written = label(*counting, "count", "new_value");
    ASSERT_TRUE(counted && written);
    auto* display = counterDisplay(*counting->model(), "counter");
    ASSERT_TRUE(display);
    auto* variables = view->sfcView()->findChild<wirebench::variablemanager::MainView*>();
    ASSERT_TRUE(variables);
    const auto countCell = [&] {
        auto* table = variables->model();
        return table->item(table->row(project->getGlobalVariable("count")), 2);
    };

    ASSERT_NO_FATAL_FAILURE(runToItsEnd());

    EXPECT_EQ(countCell()->text(), "20");
    EXPECT_EQ(countCell()->foreground().color(), QColor(Qt::gray)) << "a value of the run";
    EXPECT_EQ(counted->text(), "20");
    EXPECT_EQ(written->text(), "20");
    EXPECT_EQ(display->intValue(), 20);
    if (auto* diagram = counting->findChild<QGraphicsView*>())
        diagram->ensureVisible(scene.itemsBoundingRect());
    editor_test::screenshot(*view, "run_values_after_run");
    EXPECT_EQ(project->getGlobalVariable("count")->valueText(), "0") << "the variable keeps its own value";
}

TEST_F(ProgramPagesTest, APageFirstShownAfterARunGivesItsUnitsWidgetsTheValuesTheRunEndedWith) {
    // The counter's display is made with its page: made after the run, it shows the count the run ended with,
    // as the output's label beside it does, until the project is edited.
    others.append(view);
    open(fixtureProject("run_values.tbp2"), true);
    view->resize(1400, 420);
    view->show();
    SDFView* counting = page("Count");
    ASSERT_TRUE(counting);
    ASSERT_FALSE(counting->isBuilt()) << "the page is made when it is first shown";

    ASSERT_NO_FATAL_FAILURE(runToItsEnd());
    ASSERT_TRUE(project->showsLastRunValues());
    ASSERT_FALSE(counting->isBuilt());
    view->setCurrentIndex(view->getTab(counting->editorModel().get()));
    ASSERT_TRUE(counting->isBuilt());
    const auto* counted = label(*counting, "counter", "out");
    ASSERT_TRUE(counted);
    auto* display = counterDisplay(*counting->model(), "counter");
    ASSERT_TRUE(display);
    EXPECT_EQ(counted->text(), "20");
    EXPECT_EQ(display->intValue(), 20);
    editor_test::keepProcessing(std::chrono::milliseconds(100));  // the new page takes its place in the view
    if (auto* diagram = counting->findChild<QGraphicsView*>())
        diagram->ensureVisible(counting->model()->itemsBoundingRect());
    editor_test::screenshot(*view, "run_values_page_shown_after_run");

    // Once the project is edited a new block shows the unit's own value again.
    ASSERT_TRUE(project->getGlobalVariable("vx")->setValueText("1"));
    ASSERT_FALSE(project->showsLastRunValues());
    const auto scene = wirebench::sdf::schematic::Model::create(counting->editorModel());
    auto* fresh = counterDisplay(*scene, "counter");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->intValue(), 0);
}

TEST_F(ProgramPagesTest, TheControlPanelsButtonsStepItsCountersBeforeAndDuringARunAndTheCountersAreSaved) {
    others.append(view);
    open(fixtureProject("run_values.tbp2"));
    view->show();
    SDFView* panelPage = page("Panel");
    ASSERT_TRUE(panelPage);
    view->setCurrentIndex(view->getTab(panelPage->editorModel().get()));
    const sdfmodel::ModelIndex panel = unit(*panelPage, "panel");
    requestDialog(*panelPage, panel);
    auto* dialog = dialogOf(*panelPage, panel);
    ASSERT_TRUE(dialog);
    const auto press = [&](const char* name) {
        auto* button = dialog->findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        button->click();
    };
    const auto engineUnit = [&] {
        const auto item = std::dynamic_pointer_cast<sdfmodel::ActorItem>(panelPage->editorModel()->item(panel));
        return item ? item->unit() : nullptr;
    };
    const auto counters = [&] {
        std::vector<int> values;
        for (const char* name : {"vx_raw", "vy_raw", "omega_raw"})
            values.push_back(engineUnit()->readStateVariable(name).toInt());
        return values;
    };
    const auto global = [&](const char* name) { return project->getGlobalVariable(name)->valueText(); };

    // Before a run each press is an edit of the unit, undone as one.
    press("n");
    press("n");
    press("w");
    press("ccl");
    EXPECT_EQ(counters(), (std::vector<int>{2, 1, 1}));
    const int edits = project->undoStack()->count();
    press("cl");
    EXPECT_EQ(counters(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(project->undoStack()->count(), edits + 1);
    project->undoStack()->undo();
    EXPECT_EQ(counters(), (std::vector<int>{2, 1, 1}));

    // During a run the outputs follow: velocity = counter x speed (50).
    project->setActiveProgram(panelPage->editorModel());
    project->startAction()->trigger();
    ASSERT_TRUE(
        editor_test::waitFor([&] { return project->executionState() == lumgen::sim::ExecutionState::Running; }));
    ASSERT_TRUE(editor_test::waitFor([&] { return global("vx") == "100" && global("vy") == "50"; }))
        << global("vx").toStdString();
    EXPECT_EQ(global("omega"), "50");
    press("n");
    press("so");
    ASSERT_TRUE(editor_test::waitFor([&] { return global("vx") == "100" && global("vy") == "0"; }))
        << global("vx").toStdString() << " " << global("vy").toStdString();
    EXPECT_EQ(counters(), (std::vector<int>{2, 0, 1}));
    orvek::core::variant::Variant output;
    ASSERT_TRUE(project->execution()->getExecSession()->read(engineUnit()->getOutConnector("vx").get(), output));
    EXPECT_EQ(output.toFloat(), 100.0f) << "the unit's own output";
    editor_test::screenshot(*dialog, "controlpanel_during_run");
    press("stop");
    ASSERT_TRUE(editor_test::waitFor([&] { return global("vx") == "0" && global("omega") == "0"; }));
    press("o");
    ASSERT_TRUE(editor_test::waitFor([&] { return global("vy") == "-50"; }));
    project->terminateAction()->trigger();
    ASSERT_TRUE(
        editor_test::waitFor([&] { return project->executionState() == lumgen::sim::ExecutionState::Terminated; }));
    EXPECT_EQ(counters(), (std::vector<int>{0, -1, 0}));

    // Saved with the project and read back.
    press("nw");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = folder.filePath("panel.tbp2");
    ASSERT_TRUE(project->saveAs(QFileInfo(saved)));
    others.append(view);
    open(saved);
    SDFView* reopened = page("Panel");
    ASSERT_TRUE(reopened);
    const auto item =
        std::dynamic_pointer_cast<sdfmodel::ActorItem>(reopened->editorModel()->item(unit(*reopened, "panel")));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->unit()->readStateVariable("vx_raw").toInt(), 1);
    EXPECT_EQ(item->unit()->readStateVariable("vy_raw").toInt(), 0);
    EXPECT_EQ(item->unit()->readStateVariable("omega_raw").toInt(), 0);
    EXPECT_EQ(item->unit()->readStateVariable("speed").toInt(), 50);
}

TEST_F(ProgramPagesTest, TheCameraUnitsDialogShowsThePicturesOfARunAndKeepsTheLastOne) {
    qputenv("VANVIEW_CAMERA_SEQUENCES", editor_test::example("vision_tracking/frames").toUtf8());
    others.append(view);
    open(editor_test::example("vision_tracking/tracking.tbp2"));
    view->show();
    SDFView* tracking = page("Track");
    ASSERT_TRUE(tracking);
    view->setCurrentIndex(view->getTab(tracking->editorModel().get()));
    for (const auto& device : project->devices())
        if (device->name() == "Camera")
            device->deviceInstance()->connect();
    const sdfmodel::ModelIndex camera = unit(*tracking, "camera");
    requestDialog(*tracking, camera);
    auto* dialog = dialogOf(*tracking, camera);
    ASSERT_TRUE(dialog);
    auto* picture = dialog->findChild<orvek::qt::gui::widgets::ImageView*>("imageView");
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasImage());

    project->startAllAction()->trigger();
    ASSERT_TRUE(editor_test::waitFor([&] { return picture->hasImage(); })) << logText();
    EXPECT_EQ(picture->image().width(), 320);
    editor_test::screenshot(*dialog, "camera_unit_dialog_during_run");
    ASSERT_TRUE(editor_test::waitFor(
        [&] { return project->executionState() == lumgen::sim::ExecutionState::Terminated; }, std::chrono::seconds(20)));
    editor_test::keepProcessing(std::chrono::milliseconds(200));
    EXPECT_TRUE(picture->hasImage()) << "the last picture stays";
    qunsetenv("VANVIEW_CAMERA_SEQUENCES");
}

} // namespace
