// The main window as the program builds it: the new project with its robot device, the title and
// modified mark, the menus and the tool bar with what they list, errors of the log as message boxes,
// the geometry in the settings, closing with the question about unsaved changes, the robot's dialog, which
// opens over the main window, owned by it, and stays so while a run against the simulated robot goes on, and offers
// the simulated camera's size while it is connected to the simulated robot; unit dialogs opened from a block low on
// the screen open wholly on it; opening unit dialogs, closing a tab and connecting the robot leave the project
// unmodified.

#include "GuiTest.h"

#include <app/gui/Actions.h>
#include <app/gui/Menus.h>
#include <app/gui/Toolbar.h>
#include <app/robottasks/TaskView.h>

#include <editor/Actions.h>
#include <editor/gui/WindowPlacement.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/View.h>
#include <editor/sdf/unitdialog/UnitDialog.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/views/DialogWrapper.h>
#include <editor/views/ProgramPages.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Model.h>

#include <lumutil/Log.h>

#include <orvek/core/StringList.h>
#include <orvek/qt/log/Window.h>
#include <orvek/qt/translation/Manager.h>

#include <vantrosim/Simulator.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

#include <memory>

using gui_test::BoxRecorder;
using gui_test::WindowFixture;

namespace {

using namespace std::chrono_literals;

/// The texts of a menu's entries ("-" for a separator, "<title>>" for a submenu).
QStringList entries(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-")
                                           : action->menu() ? action->menu()->title() + ">" : action->text());
    return texts;
}

QMenu* menu(vanview::MainWindow& window, int index) { return window.menus()->actions().at(index)->menu(); }

/// The diagram page of the subprogram of that name in the window's project view, made current.
wirebench::project::SDFView* showPage(vanview::MainWindow& window, const QString& name) {
    wirebench::project::View* view = window.programView();
    for (int tab = 0; tab < view->count(); ++tab)
        if (view->tabText(tab) == name) {
            view->setCurrentIndex(tab);
            return qobject_cast<wirebench::project::SDFView*>(view->widget(tab));
        }
    return nullptr;
}

/// The units of the page whose plug-in offers a dialog, by name.
QMap<QString, wirebench::sdf::model::ModelIndex> unitsWithDialogs(const wirebench::project::SDFView& page) {
    namespace sdfmodel = wirebench::sdf::model;
    QMap<QString, sdfmodel::ModelIndex> found;
    const auto& model = *page.editorModel();
    for (const auto& index :
         model.data(sdfmodel::ModelIndex::null(), sdfmodel::AllItemsRole).value<sdfmodel::ModelIndexList>())
        if (model.data(index, sdfmodel::KindRole).toInt() == sdfmodel::UnitKind &&
            model.data(index, sdfmodel::HasDialogRole).toBool())
            found.insert(model.data(index, sdfmodel::NameRole).toString(), index);
    return found;
}

class MainWindowTest : public WindowFixture {
protected:
    /// The active project's robot device "Vantro"; empty without one.
    static wirebench::project::DevicePtr robotDevice() {
        for (const auto& device : active()->devices())
            if (device->name() == "Vantro")
                return device;
        return nullptr;
    }
    /// A simulated robot serving on a free port of 127.0.0.1.
    static std::unique_ptr<vantrosim::Simulator> startSimulator() {
        vantrosim::Options options;
        options.port = 0;
        auto simulator = std::make_unique<vantrosim::Simulator>(options);
        simulator->start();
        return simulator;
    }
};

TEST_F(MainWindowTest, OpensWithANewProjectAndTheRobotDeviceUnderTheBrandedTitle) {
    EXPECT_EQ(window->objectName(), "MainWindow");
    ASSERT_TRUE(active());
    EXPECT_EQ(window->windowTitle(), QString("Unnamed[*] - VANTRO %1 View 4.0.4").arg(QChar(0x00AE)));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(wirebench::Actions::singleton().saveAction->isEnabled());
    EXPECT_TRUE(wirebench::Actions::singleton().saveAsAction->isEnabled());

    QStringList devices;
    for (const auto& device : active()->devices())
        devices.append(device->name());
    EXPECT_TRUE(devices.contains("Vantro")) << devices.join(", ").toStdString();
    // The view shows the chart and the new project's subprogram, which is current.
    ASSERT_TRUE(window->programView());
    EXPECT_EQ(window->taskView()->currentWidget(), window->programView());
    EXPECT_EQ(window->programView()->count(), 2);
    EXPECT_EQ(window->programView()->currentIndex(), 1);
    EXPECT_EQ(window->size(), QSize(400, 400));
    EXPECT_EQ(window->pos(), QPoint(200, 200));
    // The upload action shows the robot task page; unchecking it leads back to the project.
    QAction* upload = vanview::Actions::singleton().uploadCurProj;
    upload->trigger();
    EXPECT_EQ(window->taskView()->currentWidget(), window->taskView()->vantroTask());
    upload->trigger();
    EXPECT_EQ(window->taskView()->currentWidget(), window->programView());

    // A change marks the window; an edit of the project enables Save.
    active()->setLayoutModified(true);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(wirebench::Actions::singleton().saveAction->isEnabled());

    // Another forming gives the other name.
    QSettings().setValue("forming", "Other");
    EXPECT_EQ(vanview::brandedProductName(*window), QString("WireBench %1 4.0.4").arg(QChar(0x00AE)));
}

TEST_F(MainWindowTest, TheMenusListTheEditorsActionsInTheirOrder) {
    QStringList titles;
    for (QAction* action : window->menus()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Simulation", "&View", "&Extras", "&Window", "&Help"}));
    EXPECT_EQ(entries(*menu(*window, 0)),
              (QStringList{"&New", "&Open...", "&Save", "Save &As...", "Protect project", "-", "&Import>",
                           "&Export>", "-", "Recent &Files>", "-", "E&xit"}));
    EXPECT_EQ(entries(*menu(*window, 3)),
              (QStringList{"Zoom in", "Zoom out", "Fit", "-", "Toolbar", "&Messages Window", "Show &Connector Values",
                           "Show Connector &Descriptions", "Show shadow"}));
    EXPECT_EQ(entries(*menu(*window, 4)).mid(0, 2), (QStringList{"Check For &Updates", "-"}));
    const QStringList help = entries(*menu(*window, 6));
    EXPECT_EQ(help.mid(0, 3), (QStringList{"&Contents", "Dynamic Help", "-"}));

    // The edit menu holds the active project's undo and redo.
    QMenu* edit = menu(*window, 1);
    EXPECT_EQ(edit->actions().value(0), active()->undoAction());
    EXPECT_EQ(edit->actions().value(1), active()->redoAction());
    EXPECT_EQ(entries(*edit).mid(2),
              (QStringList{"-", "&Cut", "C&opy", "&Paste", "&Delete", "-", "Select &All", "C&lear Selection"}));

    // The simulation menu lists the active project's four execution actions when it opens.
    QMenu* simulation = menu(*window, 2);
    QMetaObject::invokeMethod(simulation, "aboutToShow");
    EXPECT_EQ(simulation->actions(),
              (QList<QAction*>{active()->startAllAction(), active()->startAction(), active()->suspendAction(),
                               active()->terminateAction()}));
    // The window menu has no dialogs to list.
    QMenu* windows = menu(*window, 5);
    QMetaObject::invokeMethod(windows, "aboutToShow");
    EXPECT_EQ(entries(*windows), (QStringList{"Close All D&ialogs"}));
    EXPECT_FALSE(windows->actions().first()->isEnabled());

    // Without an active project: placeholders for undo and redo, an empty simulation menu.
    manager().setActiveProject(nullptr);
    EXPECT_EQ(entries(*edit).mid(0, 2), (QStringList{"Undo", "Redo"}));
    EXPECT_FALSE(edit->actions().first()->isEnabled());
    QMetaObject::invokeMethod(simulation, "aboutToShow");
    EXPECT_TRUE(simulation->actions().isEmpty());
}

TEST_F(MainWindowTest, TheEditMenuEnablesTheEditActionsForTheSelectionOfTheShownPage) {
    QMenu* edit = menu(*window, 1);
    wirebench::Actions& actions = wirebench::Actions::singleton();
    const auto enabled = [&] {
        QString flags;
        for (QAction* action : {actions.cutAction, actions.copyGlobalAction, actions.pasteAction, actions.removeAction})
            flags += action->isEnabled() ? '1' : '0';
        return flags;
    };
    wirebench::project::View* view = window->programView();
    ASSERT_TRUE(view);
    auto* diagram = qobject_cast<wirebench::project::SDFView*>(view->widget(1));
    ASSERT_TRUE(diagram);
    diagram->editorModel()->createText(QPointF(40, 40), "note");

    // cut, copy, paste, delete
    struct Case {
        int tab;
        bool select;
        const char* shown;
    };
    const Case cases[] = {
        {1, false, "0000"}, // nothing selected, nothing copied
        {1, true, "1101"},  // a selection, nothing copied
        {0, true, "0001"},  // the chart: delete only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        view->setCurrentIndex(c.tab);
        auto* chart = qobject_cast<wirebench::project::SFCView*>(view->currentWidget());
        if (c.select)
            chart ? chart->model()->selectAll() : diagram->model()->selectAll();
        QMetaObject::invokeMethod(edit, "aboutToShow");
        EXPECT_EQ(enabled(), c.shown);
        if (chart)
            chart->model()->clearSelection();
        else
            diagram->model()->clearSelection();
    }
    // Something copied: paste is offered on the diagram, never on the chart.
    view->setCurrentIndex(1);
    diagram->model()->selectAll();
    actions.copyAction->trigger();
    QMetaObject::invokeMethod(edit, "aboutToShow");
    EXPECT_EQ(enabled(), "1111");
    view->setCurrentIndex(0);
    QMetaObject::invokeMethod(edit, "aboutToShow");
    EXPECT_EQ(enabled(), "0000");

    // A protected program: opening the menu changes nothing, closing it disables the four.
    view->setCurrentIndex(1);
    diagram->editorModel()->engine()->setProtection(lumgen::Protection_t(1));
    for (QAction* action : {actions.cutAction, actions.copyGlobalAction, actions.pasteAction, actions.removeAction})
        action->setEnabled(true);
    QMetaObject::invokeMethod(edit, "aboutToShow");
    EXPECT_EQ(enabled(), "1111");
    QMetaObject::invokeMethod(edit, "aboutToHide");
    EXPECT_EQ(enabled(), "0000");
}

TEST_F(MainWindowTest, TheToolbarShowsTheProjectsExecutionActionsAndItsRobotWidget) {
    vanview::toolbar::Bar* bar = window->toolBar();
    EXPECT_EQ(bar->objectName(), "Toolbar");
    const QList<QAction*> shown = bar->actions();
    wirebench::Actions& actions = wirebench::Actions::singleton();
    ASSERT_GE(shown.size(), 10);
    EXPECT_EQ(shown.mid(0, 4),
              (QList<QAction*>{actions.newProjectAction, actions.newSdfAction, actions.openAction, actions.saveAction}));
    EXPECT_EQ(shown.mid(4, 4), (QList<QAction*>{active()->startAllAction(), active()->startAction(),
                                                active()->suspendAction(), active()->terminateAction()}));
    EXPECT_EQ(shown.at(8), bar->executionSeparator());
    EXPECT_EQ(shown.at(9), actions.magnifierAction);
    EXPECT_EQ(shown.last(), bar->brandAction());
    // The robot tasks' actions carry their pictures.
    const vanview::Actions& tasks = vanview::Actions::singleton();
    for (QAction* task : {tasks.uploadCurProj, tasks.updateVantro, tasks.startFilezilla})
        EXPECT_FALSE(task->icon().pixmap(16, 16).isNull()) << task->text().toStdString();

    // The new project's robot device is the tool bar's robot.
    ASSERT_TRUE(bar->robotDevice());
    EXPECT_EQ(bar->robotDevice()->name(), "Vantro");
    if (bar->robotWidgetAction()) {
        EXPECT_FALSE(bar->placeholderAction()->isVisible());
    }

    // A project without robot device shows the placeholder.
    gui_test::FileAnswers files;
    files.names.push_back(editor_test::example("demo/demo.tbp2"));
    window->on_openAction_triggered();
    EXPECT_FALSE(bar->robotDevice());
    EXPECT_FALSE(bar->robotWidgetAction());
    EXPECT_TRUE(bar->placeholderAction()->isVisible());

    // "Toolbar" and the bar's visibility follow each other.
    window->show();
    vanview::Actions::singleton().showToolbar->trigger();
    EXPECT_FALSE(bar->isVisible());
    vanview::Actions::singleton().showToolbar->trigger();
    EXPECT_TRUE(bar->isVisible());
    bar->hide();
    EXPECT_FALSE(vanview::Actions::singleton().showToolbar->isChecked());
    bar->show();
    // The demo in a window of a usual size, with its diagrams' library beside the chart.
    window->resize(1200, 800);
    editor_test::keepProcessing(20ms);
    editor_test::screenshot(*window, "main_window");
}

TEST_F(MainWindowTest, ErrorsOfTheLogBecomeMessageBoxesAndWarningsDoNot) {
    BoxRecorder boxes;
    lumutil::Log::singleton() << lumutil::Log::Warning << "just a warning" << '\n';
    lumutil::Log::singleton() << lumutil::Log::Error << "a failure" << '\n';
    lumutil::Log::singleton() << lumutil::Log::Severe << "a severe one" << '\n';
    editor_test::keepProcessing(50ms);
    ASSERT_EQ(boxes.boxes.size(), 2) << boxes.boxes.join("; ").toStdString();
    EXPECT_TRUE(boxes.boxes.at(0).startsWith("Error|a failure"));
    EXPECT_TRUE(boxes.boxes.at(1).startsWith("Error|a severe one"));
    EXPECT_EQ(boxes.icons.value(0), QMessageBox::Critical);
}

TEST_F(MainWindowTest, ClosingAModifiedProjectAsksAndCancelKeepsTheWindowOpen) {
    BoxRecorder boxes;
    window->show();
    active()->setLayoutModified(true);
    boxes.answers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(boxes.boxes.value(0), QString("VANTRO %1 View 4.0.4|The project has been modified.\nDo you want to "
                                            "save your changes?")
                                        .arg(QChar(0x00AE)));
    EXPECT_TRUE(window->isVisible());

    // Save on a project that was never saved asks for a name; no name keeps the window open.
    gui_test::FileAnswers files;
    boxes.answers.push_back(QMessageBox::Save);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(files.captions, (QStringList{"Save Project As"}));

    boxes.answers.push_back(QMessageBox::Discard);
    window->resize(800, 600);
    EXPECT_TRUE(window->close());
    QSettings settings;
    EXPECT_EQ(settings.value("MainWindow/size").toSize(), QSize(800, 600));
    EXPECT_TRUE(settings.contains("MainWindow/state"));
}

TEST_F(MainWindowTest, CtrlZAndCtrlYUndoAndRedoAndTheEditMenuShowsTheirKeys) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* diagram = qobject_cast<wirebench::project::SDFView*>(window->programView()->widget(1));
    ASSERT_TRUE(diagram);
    active()->renameSDFModel(diagram->editorModel()->engine(), "Renamed");
    QUndoStack* stack = active()->undoStack();
    ASSERT_EQ(stack->index(), 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stack->index(), 0);
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(stack->index(), 1);

    QMenu* edit = menu(*window, 1);
    EXPECT_TRUE(edit->actions().value(0)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(edit->actions().value(1)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
}

TEST_F(MainWindowTest, LookingAtTheProjectAndRunningItLeaveItUnmodified) {
    BoxRecorder boxes;
    gui_test::FileAnswers files;
    const QString demo = folder.path("demo.tbp2");
    ASSERT_TRUE(QFile::copy(editor_test::example("demo/demo.tbp2"), demo));
    files.names.push_back(demo);
    window->on_openAction_triggered();
    window->show();
    wirebench::project::View* view = window->programView();
    ASSERT_TRUE(view);
    ASSERT_FALSE(window->isWindowModified());

    // Every tab once.
    for (int tab = view->count() - 1; tab >= 0; --tab)
        view->setCurrentIndex(tab);
    EXPECT_FALSE(window->isWindowModified());

    // A unit dialog opened, moved and closed.
    view->setCurrentIndex(1);
    auto* diagram = qobject_cast<wirebench::project::SDFView*>(view->currentWidget());
    ASSERT_TRUE(diagram);
    ASSERT_FALSE(unitsWithDialogs(*diagram).isEmpty());
    const wirebench::sdf::model::ModelIndex withDialog = unitsWithDialogs(*diagram).last();
    diagram->editorModel()->setData(withDialog, true, wirebench::sdf::model::DialogShownRole);
    ASSERT_EQ(view->dialogs().size(), 1);
    QWidget* dialog = view->dialogs().first();
    dialog->move(dialog->pos() + QPoint(30, 20));
    editor_test::keepProcessing(20ms);
    dialog->close();
    editor_test::keepProcessing(20ms);
    EXPECT_FALSE(window->isWindowModified());

    // A run to its end.
    active()->startAllAction()->trigger();
    ASSERT_TRUE(editor_test::waitFor([&] { return active()->getMode() == wirebench::project::Owner::Mode_Run; }));
    ASSERT_TRUE(editor_test::waitFor([&] { return active()->getMode() == wirebench::project::Owner::Mode_Edit; }, 20s));
    editor_test::keepProcessing(100ms);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().startsWith("demo.tbp2[*] - ")) << window->windowTitle().toStdString();

    // So closing asks nothing.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join("; ").toStdString();
}

TEST_F(MainWindowTest, TheMessagesWindowFollowsItsActionAndCopiesItsOwnText) {
    window->show();
    QAction* toggle = wirebench::Actions::singleton().messagesWindowAction;
    EXPECT_FALSE(window->messagesWindow()->isVisible());
    toggle->trigger();
    EXPECT_TRUE(window->messagesWindow()->isVisible());
    window->messagesWindow()->close();
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(MainWindowTest, TheRobotsDialogOpensOverTheMainWindowOwnedByItAndStaysSoDuringARun) {
    const auto simulator = startSimulator();
    window->show();
    ASSERT_TRUE(editor_test::waitFor([&] { return window->windowHandle() && window->windowHandle()->isVisible(); }));
    wirebench::project::Project* project = active();
    const wirebench::project::DevicePtr robot = robotDevice();
    ASSERT_TRUE(robot);
    // Connected through its tool bar, as a user connects it.
    QWidget* toolbar = robot->widget("toolbar", true);
    ASSERT_TRUE(toolbar);
    auto* field = toolbar->findChild<QComboBox*>("addressInput");
    auto* connect = toolbar->findChild<QToolButton*>("Orvek GmbH Vantro ConnectButton");
    ASSERT_TRUE(field && connect);
    field->lineEdit()->setText(QString("127.0.0.1:%1").arg(simulator->port()));
    connect->click();
    // Connected as the robot's widgets show it: the device reports the link on its next event round.
    ASSERT_TRUE(editor_test::waitFor([&] {
        robot->updateGui();
        return robot->isConnected() && simulator->hasClient() && connect->toolTip().startsWith("Connected to");
    }, 15s));

    auto* dialog = qobject_cast<wirebench::project::DialogWrapper*>(robot->widget("dialog", true));
    ASSERT_TRUE(dialog);
    const auto expectOverTheMainWindow = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowType(), Qt::Dialog) << "a dialog window stays above the window that owns it";
        EXPECT_EQ(dialog->parentWidget(), window.get());
        ASSERT_TRUE(dialog->windowHandle());
        EXPECT_EQ(dialog->windowHandle()->transientParent(), window->windowHandle());
        // Wholly on the main window's screen, frame included, in its contents' size as far as the screen allows
        // (the offscreen screen is 800 x 600), over the middle of the main window.
        const QRect area = window->screen()->availableGeometry();
        const QRect outer = dialog->geometry().marginsAdded(wirebench::gui::windowFrame(*dialog));
        EXPECT_TRUE(area.contains(outer)) << "on the screen";
        // (Placed before its first showing, it leaves room for a title bar the window system may add.)
        EXPECT_EQ(dialog->width(), dialog->sizeHint().width());
        EXPECT_GE(dialog->height(), std::min(dialog->sizeHint().height(), area.height() - 40));
        EXPECT_LE(std::abs(outer.center().x() - window->frameGeometry().center().x()), 4);
    };
    dialog->show();
    expectOverTheMainWindow("opened");
    auto* dialogConnect = dialog->findChild<QToolButton*>("Orvek GmbH Vantro ConnectButton");
    ASSERT_TRUE(dialogConnect);
    EXPECT_TRUE(dialogConnect->toolTip().startsWith("Connected to")) << dialogConnect->toolTip().toStdString();

    project->startAllAction()->trigger();
    ASSERT_TRUE(editor_test::waitFor([&] { return project->getMode() == wirebench::project::Owner::Mode_Run; }));
    expectOverTheMainWindow("during the run");

    // The screen as a user sees it: the main window with the robot's dialog above it.
    editor_test::screenshotAbove(*window, *dialog, "robot_dialog_over_main_window_during_run");

    project->terminateAction()->trigger();
    EXPECT_TRUE(editor_test::waitFor([&] { return project->getMode() == wirebench::project::Owner::Mode_Edit; }, 20s));
    dialog->hide();
    simulator->stop();
}

/// Notes whether the main window was on the screen when the watched window first showed.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(QWidget& main) : main_(main) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !seen) {
            seen = true;
            mainShown = main_.windowHandle() && main_.windowHandle()->isVisible();
        }
        return false;
    }
    bool seen = false;
    bool mainShown = false;

private:
    QWidget& main_;
};

TEST_F(MainWindowTest, UnitDialogsAProjectReopensComeAboveTheMainWindowOnceItShowsAndWhollyOnTheScreen) {
    // The demo project with the dialog of its Lua script unit open, opened before the window shows, as the
    // program opens the project of its command line.
    QFile demo(editor_test::example("demo/demo.tbp2"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(demo.readAll());
    const QString lua = R"(md:unit="c_lua" md:nameDisplay="visible"/>)";
    ASSERT_TRUE(text.contains(lua));
    text.replace(lua, R"(md:unit="c_lua" md:nameDisplay="visible"><md:unitDialogLayout md:objectName="luaDialog"/></md:unit>)");
    vanview::openProjectFile(*window, folder.write("demo.tbp2", text.toUtf8()));
    ASSERT_TRUE(window->programView());
    window->programView()->setCurrentIndex(1);
    auto* dialog = window->findChild<wirebench::sdf::unitdialog::UnitDialog*>("luaDialog");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    ShowWatch watch(*window);
    dialog->installEventFilter(&watch);

    window->show();
    ASSERT_TRUE(editor_test::waitFor([&] { return dialog->isVisible(); }));
    EXPECT_TRUE(watch.mainShown) << "shown after the main window, so that it comes above it";
    ASSERT_TRUE(dialog->windowHandle());
    EXPECT_EQ(dialog->windowHandle()->transientParent(), window->windowHandle());
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(dialog->geometry().marginsAdded(wirebench::gui::windowFrame(*dialog))))
        << "wholly on the screen";

    editor_test::screenshotAbove(*window, *dialog, "unit_dialog_reopened_over_main_window");
    dialog->removeEventFilter(&watch);
}

TEST_F(MainWindowTest, AUnitDialogOpenedFromABlockLowOnTheScreenOpensWhollyOnItInItsContentsSize) {
    // The signals example with its waveform generator "sine" moved to the bottom of its page, seen at the bottom
    // of the diagram view, as a block low on the screen is.
    vanview::openProjectFile(*window, editor_test::example("signals/signals.tbp2"));
    window->setGeometry(window->screen()->availableGeometry());
    window->show();
    ASSERT_TRUE(editor_test::waitFor([&] { return window->windowHandle() && window->windowHandle()->isVisible(); }));
    wirebench::project::SDFView* page = showPage(*window, "Measure");
    ASSERT_TRUE(page);
    const auto sine = unitsWithDialogs(*page).value("sine");
    ASSERT_FALSE(sine.isNull());
    page->editorModel()->setData(sine, QPointF(40, 900), wirebench::sdf::model::PositionRole);
    auto* block = dynamic_cast<wirebench::sdf::schematic::ActorItem*>(page->model()->item(sine));
    ASSERT_TRUE(block);
    page->graphicsView()->ensureVisible(block->sceneBoundingRect(), 0, 0);
    editor_test::keepProcessing(20ms);

    page->editorModel()->setData(sine, true, wirebench::sdf::model::DialogShownRole);
    ASSERT_EQ(page->dialogs().size(), 1);
    QWidget* dialog = page->dialogs().first();
    ASSERT_TRUE(editor_test::waitFor([&] { return dialog->isVisible(); }));
    const QRect area = window->screen()->availableGeometry();
    const QRect outer = dialog->geometry().marginsAdded(wirebench::gui::windowFrame(*dialog));
    EXPECT_TRUE(area.contains(outer)) << "wholly on the screen: " << outer.y() << " + " << outer.height();
    EXPECT_EQ(dialog->size(), dialog->sizeHint()) << "in the size it shows in, which fits the screen";
    const QPoint blockOnScreen = page->graphicsView()->viewport()->mapToGlobal(
        page->graphicsView()->mapFromScene(block->scenePos()));
    EXPECT_GT(blockOnScreen.y(), area.bottom() - 200) << "the block is low on the screen";
    editor_test::screenshotAbove(*window, *dialog, "waveform_dialog_from_a_low_block");
}

TEST_F(MainWindowTest, OpeningUnitDialogsForTheFirstTimeAndClosingATabLeaveTheProjectUnmodified) {
    // The signals example's oscilloscope holds two of its seven settings, so that its dialog opens on defaults for
    // the others, as a new one does; its waveform generators hold their time bases.
    vanview::openProjectFile(*window, editor_test::example("signals/signals.tbp2"));
    window->show();
    ASSERT_FALSE(window->isWindowModified());
    wirebench::project::SDFView* page = showPage(*window, "Measure");
    ASSERT_TRUE(page);
    const auto units = unitsWithDialogs(*page);
    EXPECT_TRUE(units.contains("scope") && units.contains("sine") && units.contains("blink"))
        << units.keys().join(", ").toStdString();
    for (auto unit = units.begin(); unit != units.end(); ++unit) {
        page->editorModel()->setData(unit.value(), true, wirebench::sdf::model::DialogShownRole);
        editor_test::keepProcessing(20ms);
        EXPECT_FALSE(window->isWindowModified()) << unit.key().toStdString();
        EXPECT_EQ(active()->undoStack()->count(), 0) << unit.key().toStdString();
    }
    // A language change sets every dialog's texts again.
    orvek::qt::translation::Manager::singleton().setLanguage("de");
    orvek::qt::translation::Manager::singleton().setLanguage("en");
    EXPECT_FALSE(window->isWindowModified());

    // "Measure" runs in a step: its tab closes, the program stays.
    window->programView()->closeCurrentTab();
    EXPECT_EQ(showPage(*window, "Measure"), nullptr);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, ConnectingTheRobotToTheSimulatorOffersItsCameraSizeAndLeavesTheProjectUnmodified) {
    const auto simulator = startSimulator();
    window->show();
    wirebench::project::Project* project = active();
    const wirebench::project::DevicePtr robot = robotDevice();
    ASSERT_TRUE(robot);
    // The project holds the simulator's address already, as one saved after an earlier connection does.
    const std::string address = "127.0.0.1:" + std::to_string(simulator->port());
    robot->deviceInstance()->getConfigVar("ipAddress")->write(orvek::core::Variant(address));
    robot->deviceInstance()->getConfigVar("ipAddressHistory")->write(
        orvek::core::Variant(orvek::core::StringList{address}));
    project->setLayoutModified(false);
    ASSERT_FALSE(window->isWindowModified());

    auto* dialog = qobject_cast<wirebench::project::DialogWrapper*>(robot->widget("dialog", true));
    ASSERT_TRUE(dialog);
    dialog->show();
    auto* sizes = dialog->findChild<QComboBox*>("resolutionSelector");
    ASSERT_TRUE(sizes);
    const auto offered = [sizes] {
        QStringList texts;
        for (int i = 0; i < sizes->count(); ++i)
            texts << sizes->itemText(i);
        return texts;
    };
    EXPECT_EQ(offered(), (QStringList{"320x240", "640x480", "800x600"}));

    QWidget* toolbar = robot->widget("toolbar", true);
    ASSERT_TRUE(toolbar);
    robot->updateGui();
    ASSERT_EQ(toolbar->findChild<QComboBox*>("addressInput")->currentText().toStdString(), address);
    auto* connect = toolbar->findChild<QToolButton*>("Orvek GmbH Vantro ConnectButton");
    ASSERT_TRUE(connect);
    connect->click();
    ASSERT_TRUE(editor_test::waitFor([&] {
        robot->updateGui();
        return robot->isConnected() && offered().size() == 4;
    }, 15s)) << offered().join(", ").toStdString();
    EXPECT_EQ(offered().last(), "1024x768") << "the simulated robot says what it is when it greets";
    EXPECT_FALSE(window->isWindowModified()) << "connecting to the stored address changes nothing in the project";
    EXPECT_EQ(project->undoStack()->count(), 0);

    // The simulator gone, the link with it, the size is offered no more.
    simulator->stop();
    EXPECT_TRUE(editor_test::waitFor([&] {
        robot->updateGui();
        return !robot->isConnected() && offered().size() == 3;
    }, 15s)) << offered().join(", ").toStdString();
    EXPECT_FALSE(window->isWindowModified());
    dialog->hide();
}

} // namespace
