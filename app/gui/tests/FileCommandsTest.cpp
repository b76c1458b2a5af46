// The main window's file, import and export commands, driven through their actions with the file
// questions, dialogs and message boxes answered in place of a user: new with its question, open and the
// recent files with the project's tabs, save and save as in both forms, importing subprograms of
// another file through the editor's device mapping and subprogram dialogs, and the export's proposals and
// remembered choices.

#include "GuiTest.h"

#include <editor/Actions.h>
#include <editor/componentlibrary/LibraryWidget.h>
#include <editor/componentlibrary/TreeView.h>
#include <editor/project/Device.h>
#include <editor/sdf/schematic/View.h>
#include <editor/views/ProgramPages.h>

#include <engine/model/Project.h>
#include <engine/sdf/Model.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/log/Log.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QUndoStack>

using gui_test::BoxRecorder;
using gui_test::DialogAnswers;
using gui_test::FileAnswers;
using gui_test::WindowFixture;

namespace {

QByteArray head(const QString& path, int size) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

/// A project file to import from, with the robots "Robot1" and "Robot2" and the programs "Drive" (a drive of
/// Robot1), "Both" (drives of both robots) and "Step1" (no units).
QString robotsProject() { return qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/app/gui/tests/fixtures/robots.tbp2"; }

/// The texts of a combo box's entries.
QStringList entries(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

/// Selects the named items of the dialog's list, when it has one.
void select(QDialog& dialog, const QStringList& names) {
    if (auto* list = dialog.findChild<QListWidget*>())
        for (const QString& name : names)
            for (QListWidgetItem* item : list->findItems(name, Qt::MatchExactly))
                item->setSelected(true);
}

/// Answers the import of robotsProject as a user does: the project's robot for Robot1, "Drive" and "Step1".
void answerImport(QDialog& dialog) {
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (combo->isEnabled())
            combo->setCurrentIndex(combo->findText("Vantro"));
    select(dialog, {"Drive", "Step1"});
}

class FileCommandsTest : public WindowFixture {
protected:
    /// The engine's instance of the project's robot device "Vantro".
    static const lumgen::device::model::DeviceInstance* robot() {
        for (const wirebench::project::DevicePtr& device : active()->devices())
            if (device->name() == "Vantro")
                return device->deviceInstance().get();
        return nullptr;
    }
    QStringList tabTexts() const {
        QStringList texts;
        for (int i = 0; i < window->programView()->count(); ++i)
            texts.append(window->programView()->tabText(i));
        return texts;
    }
    bool hasProgram(const char* name) const {
        const auto& engine = active()->lumgenProject();
        return engine->findSDFModel(util::XmlString(name)) != engine->getSDFModelsEnd();
    }
    static wirebench::Actions& actions() { return wirebench::Actions::singleton(); }
};

TEST_F(FileCommandsTest, OpenShowsTheProjectWithItsTabsAndRemembersIt) {
    FileAnswers files;
    const QString demo = editor_test::example("demo/demo.tbp2");
    files.names.push_back(demo);
    wirebench::project::Project* before = active();
    actions().openAction->trigger();
    EXPECT_EQ(files.captions, (QStringList{"Open Project"}));
    EXPECT_EQ(files.starts, (QStringList{folder.path()}));
    EXPECT_EQ(files.filters.value(0), QString("Vantro %1 View Projects (*.tbpx *.tbp2)").arg(QChar(0x00AE)));
    ASSERT_NE(active(), before);
    EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Count", "Double", "Negate"}));
    EXPECT_EQ(window->programView()->currentIndex(), 0);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(), QString("demo.tbp2[*] - VANTRO %1 View 4.0.4").arg(QChar(0x00AE)));
    EXPECT_EQ(QSettings().value("loadDirectory").toString(), QFileInfo(demo).absolutePath());
    EXPECT_EQ(orvek::qt::FileHistory::singleton().files().value(0), QFileInfo(demo).absoluteFilePath());
    EXPECT_TRUE(orvek::qt::log::Log::singleton().entries().contains("Opened " + demo + " in "));

    // The recent-file list opens it again.
    before = active();
    window->on_recentFilesTriggered(demo);
    EXPECT_NE(active(), before);
    EXPECT_EQ(tabTexts().size(), 4);
}

/// The texts of the rows that a diagram page's library tree shows below the top-level row `group` (the
/// top-level rows without one); "<missing>" when there is no such row.
QStringList libraryRows(wirebench::project::SDFView& page, const QString& group = QString()) {
    const QAbstractItemModel* shown = page.library()->treeView()->model();
    QModelIndex parent;
    if (!group.isEmpty()) {
        const QModelIndexList found = shown->match(shown->index(0, 0), Qt::DisplayRole, group, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return {"<missing>"};
        parent = found.first();
    }
    QStringList texts;
    for (int row = 0; row < shown->rowCount(parent); ++row)
        texts << shown->index(row, 0, parent).data().toString();
    return texts;
}

TEST_F(FileCommandsTest, AnOpenedProjectsLibraryShowsItsVariablesWithTheirReadersAndWriters) {
    const QString demo = editor_test::example("demo/demo.tbp2");
    const QStringList demoRows{"count reader",  "count writer", "limit reader",  "limit writer",
                               "result reader", "result writer", "sum reader", "sum writer"};
    for (const bool recent : {false, true}) {
        SCOPED_TRACE(recent ? "recent files" : "open");
        if (recent) {
            window->on_recentFilesTriggered(demo);
        } else {
            FileAnswers files;
            files.names.push_back(demo);
            actions().openAction->trigger();
        }
        window->programView()->setCurrentIndex(1);
        auto* page = qobject_cast<wirebench::project::SDFView*>(window->programView()->currentWidget());
        ASSERT_TRUE(page);
        EXPECT_TRUE(libraryRows(*page).contains("Variables")) << libraryRows(*page).join(", ").toStdString();
        EXPECT_EQ(libraryRows(*page, "Variables"), demoRows);
    }

    // A variable added after opening joins the group.
    auto* page = qobject_cast<wirebench::project::SDFView*>(window->programView()->currentWidget());
    DialogAnswers dialogs;
    dialogs.fill = [](QDialog& dialog) {
        if (auto* name = dialog.findChild<QLineEdit*>())
            name->setText("extra");
    };
    active()->addGlobalVariableAction()->trigger();
    EXPECT_EQ(libraryRows(*page, "Variables").mid(0, 2), (QStringList{"count reader", "count writer"}));
    EXPECT_TRUE(libraryRows(*page, "Variables").contains("extra writer"))
        << libraryRows(*page, "Variables").join(", ").toStdString();

    // A project that the program saved itself opens with its variables' group as well.
    BoxRecorder boxes;
    boxes.answers = {QMessageBox::Discard};
    actions().newProjectAction->trigger();
    dialogs.fill = [](QDialog& dialog) {
        if (auto* name = dialog.findChild<QLineEdit*>())
            name->setText("speed");
    };
    active()->addGlobalVariableAction()->trigger();
    const QString saved = folder.path("saved.tbp2");
    {
        FileAnswers files;
        files.names.push_back(saved);
        actions().saveAsAction->trigger();
    }
    actions().newProjectAction->trigger();
    {
        FileAnswers files;
        files.names.push_back(saved);
        actions().openAction->trigger();
    }
    window->programView()->setCurrentIndex(1);
    page = qobject_cast<wirebench::project::SDFView*>(window->programView()->currentWidget());
    ASSERT_TRUE(page);
    EXPECT_EQ(libraryRows(*page, "Variables"), (QStringList{"speed reader", "speed writer"}))
        << libraryRows(*page).join(", ").toStdString();

    window->resize(900, 500);
    window->show();
    // The variables' group in sight: the other groups folded.
    auto* tree = page->library()->treeView();
    tree->collapseAll();
    tree->expand(tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, "Variables").value(0));
    editor_test::screenshot(*page, "library_variables_after_open");
}

TEST_F(FileCommandsTest, AFileThatIsMissingOrDoesNotLoadLeavesTheProjectAsItWas) {
    BoxRecorder boxes;
    wirebench::project::Project* before = active();
    vanview::openProjectFile(*window, folder.path("missing.tbp2"));
    EXPECT_EQ(boxes.boxes.value(0), "Vantro View 4|The file " + folder.path("missing.tbp2") +
                                        " could not be found. Please check whether the filename is correct and try "
                                        "again.");
    const QString broken = folder.write("broken.tbp2", "<md:model");
    vanview::openProjectFile(*window, broken);
    editor_test::keepProcessing(std::chrono::milliseconds(20));
    EXPECT_TRUE(boxes.boxes.contains(QString("VANTRO %1 View 4.0.4|The file %2 failed to load. Please see the "
                                             "message window for details.")
                                         .arg(QChar(0x00AE))
                                         .arg(broken)))
        << boxes.boxes.join("; ").toStdString();
    EXPECT_EQ(active(), before);
    EXPECT_EQ(window->programView()->project(), before);
}

TEST_F(FileCommandsTest, SaveAsWritesPlainOrCompressedByTheNamesSuffix) {
    FileAnswers files;
    // A name without suffix, or with the plain suffix in capitals, gets ".tbpx" and is compressed.
    files.names = {folder.path("plain.tbp2"), folder.path("packed"), folder.path("upper.TBP2")};
    EXPECT_TRUE(window->on_saveAsAction_triggered());
    EXPECT_EQ(files.captions.value(0), "Save Project As");
    EXPECT_EQ(files.filters.value(0), QString("Compressed Vantro %1 View Projects (*.tbpx);;Uncompressed Vantro %1 "
                                              "View Projects (*.tbp2)")
                                          .arg(QChar(0x00AE)));
    EXPECT_TRUE(head(folder.path("plain.tbp2"), 5) == "<?xml");
    EXPECT_TRUE(window->on_saveAsAction_triggered());
    EXPECT_EQ(head(folder.path("packed.tbpx"), 2), QByteArray("\x1f\x8b"));
    EXPECT_TRUE(window->on_saveAsAction_triggered());
    EXPECT_EQ(head(folder.path("upper.TBP2.tbpx"), 2), QByteArray("\x1f\x8b"));
    EXPECT_EQ(orvek::qt::FileHistory::singleton().files().mid(0, 3),
              (QStringList{folder.path("upper.TBP2.tbpx"), folder.path("packed.tbpx"), folder.path("plain.tbp2")}));
    EXPECT_EQ(active()->fileInfo().fileName(), "upper.TBP2.tbpx");

    // A cancelled question writes nothing.
    EXPECT_FALSE(window->on_saveAsAction_triggered());

    // Save writes to the project's file without asking; the compressed project opens again.
    active()->setLayoutModified(true);
    EXPECT_TRUE(window->isWindowModified());
    actions().saveAction->trigger();
    EXPECT_EQ(files.captions.size(), 4);
    EXPECT_FALSE(window->isWindowModified());
    vanview::openProjectFile(*window, folder.path("packed.tbpx"));
    EXPECT_EQ(active()->fileInfo().fileName(), "packed.tbpx");
    EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Step1"}));
}

TEST_F(FileCommandsTest, SaveOfANeverSavedProjectAsksForAName) {
    FileAnswers files;
    EXPECT_FALSE(window->on_saveAction_triggered());
    EXPECT_EQ(files.captions, (QStringList{"Save Project As"}));
}

TEST_F(FileCommandsTest, NewAsksAboutUnsavedChangesBeforeItStopsTheRun) {
    BoxRecorder boxes;
    wirebench::project::Project* first = active();
    // Unchanged: no question.
    actions().newProjectAction->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    ASSERT_NE(active(), first);

    // Changed and running: Cancel keeps the project and its run.
    FileAnswers files;
    files.names.push_back(editor_test::example("demo/demo.tbp2"));
    window->on_openAction_triggered();
    wirebench::project::Project* demo = active();
    demo->setLayoutModified(true);
    demo->on_startAll();
    ASSERT_TRUE(editor_test::waitFor([&] { return demo->getMode() == wirebench::project::Owner::Mode_Run; }));
    boxes.answers.push_back(QMessageBox::Cancel);
    actions().newProjectAction->trigger();
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(active(), demo);
    EXPECT_NE(demo->execution(), nullptr);

    // Discard: the run stops and a new project takes the place.
    boxes.answers.push_back(QMessageBox::Discard);
    actions().newProjectAction->trigger();
    EXPECT_NE(active(), demo);
    EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Step1"}));
}

TEST_F(FileCommandsTest, ImportTakesTheChosenSubprogramsOfAnotherFile) {
    FileAnswers files;
    DialogAnswers dialogs;
    dialogs.fill = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), window.get());
        select(dialog, {"Count", "Negate"});
    };
    const QString demo = editor_test::example("demo/demo.tbp2");
    files.names.push_back(demo);
    actions().importSdfAction->trigger();
    EXPECT_EQ(files.captions, (QStringList{"Choose Project"}));
    EXPECT_EQ(files.starts, (QStringList{folder.path()}));
    EXPECT_EQ(QSettings().value("importLoadDirectory").toString(), QFileInfo(demo).absolutePath()) << "its folder";
    // The demo's units use no device that needs mapping: only the choice of programs is asked.
    EXPECT_EQ(dialogs.shown, (QStringList{"wirebench::project::import::SdfDialog"}));
    EXPECT_TRUE(hasProgram("Count"));
    EXPECT_TRUE(hasProgram("Negate"));
    EXPECT_FALSE(hasProgram("Double"));
    EXPECT_TRUE(tabTexts().contains("Count"));
    active()->undoStack()->undo();
    EXPECT_FALSE(hasProgram("Count"));

    // A file that does not read is reported.
    BoxRecorder boxes;
    files.names.push_back(folder.write("broken.tbp2", "nothing"));
    actions().importSdfAction->trigger();
    EXPECT_TRUE(boxes.boxes.contains("Invalid project|The specified project could not be loaded."));
    EXPECT_EQ(files.starts.last(), QFileInfo(demo).absolutePath());
}

TEST_F(FileCommandsTest, ImportMapsTheFilesDevicesOntoTheProjectsAndRenamesAProgramWhoseNameIsTaken) {
    FileAnswers files;
    DialogAnswers dialogs;
    QStringList offered; // each robot's choice before and after the answer
    QString unavailable;
    dialogs.fill = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), window.get());
        const auto combos = dialog.findChildren<QComboBox*>();
        for (const QComboBox* combo : combos)
            offered << entries(combo).join(",");
        if (auto* list = dialog.findChild<QListWidget*>())
            if (const QListWidgetItem* both = list->findItems("Both", Qt::MatchExactly).value(0))
                unavailable = both->toolTip();
        answerImport(dialog);
        for (const QComboBox* combo : combos)
            offered << entries(combo).join(",");
    };
    files.names.push_back(robotsProject());
    actions().importSdfAction->trigger();
    EXPECT_EQ(dialogs.shown, (QStringList{"wirebench::project::import::DeviceMappingDialog",
                                          "wirebench::project::import::SdfDialog"}));
    // The project's one robot is offered for both; taken for Robot1, none is left for Robot2, so "Both" cannot
    // be imported.
    EXPECT_EQ(offered, (QStringList{"(unassigned),Vantro", "(unassigned),Vantro", "(unassigned),Vantro",
                                    "(unassigned)"}));
    EXPECT_EQ(unavailable, "Required but unavailable devices:\n\nRobot2 (Orvek GmbH Vantro)");
    EXPECT_TRUE(hasProgram("Drive"));
    EXPECT_FALSE(hasProgram("Both"));
    // The file's "Step1" comes in beside the project's own under a free name.
    EXPECT_TRUE(hasProgram("Step1"));
    EXPECT_TRUE(hasProgram("Step12"));
    EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Step1", "Drive", "Step12"}));
    const auto& engine = active()->lumgenProject();
    EXPECT_TRUE((*engine->findSDFModel(util::XmlString("Drive")))->usesDeviceInstance(robot()));

    // One undo step takes the whole import back.
    active()->undoStack()->undo();
    EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Step1"}));
    EXPECT_FALSE(hasProgram("Drive"));
    EXPECT_FALSE(hasProgram("Step12"));
}

TEST_F(FileCommandsTest, CancellingEitherImportDialogImportsNothing) {
    const int steps = active()->undoStack()->count();
    for (const std::deque<int>& results :
         {std::deque<int>{QDialog::Rejected}, std::deque<int>{QDialog::Accepted, QDialog::Rejected}}) {
        FileAnswers files;
        DialogAnswers dialogs;
        dialogs.results = results;
        dialogs.fill = answerImport;
        files.names.push_back(robotsProject());
        actions().importSdfAction->trigger();
        EXPECT_EQ(dialogs.shown.size(), int(results.size()));
        EXPECT_EQ(tabTexts(), (QStringList{"Main program", "Step1"}));
        EXPECT_FALSE(hasProgram("Drive"));
        EXPECT_EQ(active()->undoStack()->count(), steps);
        EXPECT_FALSE(window->isWindowModified());
    }
}

TEST_F(FileCommandsTest, ExportsProposeANameAndRememberTheDirectoryAndFilter) {
    FileAnswers files;
    BoxRecorder boxes;
    // The exports' option dialogs are cancelled: this test is about the names, not the files.
    const orvek::qt::DialogRunner previous =
        orvek::qt::setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    // Never saved: the start directory and the tab's text. The new subprogram has nothing to draw.
    files.names.push_back(folder.path("out/picture.png"));
    actions().exportProgramAction->trigger();
    EXPECT_EQ(boxes.boxes,
              (QStringList{"Empty program|The program is empty and therefore cannot be exported to an image."}));
    EXPECT_EQ(files.captions.value(0), "Specify file name");
    EXPECT_EQ(files.starts.value(0), folder.path() + "/Step1");
    EXPECT_TRUE(files.filters.value(0).startsWith("PDF document (*.pdf);;PostScript document (*.ps);;Image (*."));
    EXPECT_EQ(QSettings().value("Export/saveDirectory").toString(), folder.path("out"));
    EXPECT_EQ(QSettings().value("Export/programSelectedFilter").toInt(), 0);

    // A saved project proposes its base name; the project export just the directory and that name.
    files.names.push_back(folder.path("demo.tbp2"));
    ASSERT_TRUE(window->on_saveAsAction_triggered());
    files.names.push_back(folder.path("out/all.pdf"));
    actions().exportProjectAction->trigger();
    EXPECT_EQ(files.starts.last(), folder.path("out") + "/demo");
    EXPECT_EQ(files.filters.last(), "PDF document (*.pdf);;PostScript document (*.ps)");
    files.names.push_back(QString());
    window->programView()->setCurrentIndex(0);
    actions().exportProgramAction->trigger();
    EXPECT_EQ(files.starts.last(), folder.path("out") + "/demo_Main program");
    orvek::qt::setDialogRunner(previous);
}

/// The bytes of a file.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(FileCommandsTest, PagesRaisedAtOpenAndNotShownAgainSaveAndLookAsIfEachHadBeenMadeWhenRaised) {
    window->resize(1000, 700);
    window->show();
    const auto saveAs = [this](const QString& name) {
        FileAnswers files;
        files.names.push_back(folder.path(name));
        EXPECT_TRUE(window->on_saveAsAction_triggered());
        return contentOf(folder.path(name));
    };
    wirebench::project::View* view = nullptr;
    const auto page = [&view](int tab) { return qobject_cast<wirebench::project::SDFView*>(view->widget(tab)); };
    // The file as the program writes it with "Double" (tab 2) current: the other pages were raised at an open
    // and never shown again.
    vanview::openProjectFile(*window, editor_test::example("demo/demo.tbp2"));
    window->programView()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    const QString path = folder.path("double.tbp2");
    saveAs("double.tbp2");

    // As a reference, the file opened the open command's way but with every raised page made at once.
    {
        wirebench::project::Project::TabMap tabs;
        int current = -1;
        wirebench::project::Project* project = manager().createProjectFromFile(QFileInfo(path), &tabs, &current);
        ASSERT_TRUE(project);
        view = new wirebench::project::View(project);
        window->setProgramView(view);
        for (auto it = tabs.begin(); it != tabs.end(); ++it)
            view->on_raiseView(it.value(), true);
        view->setCurrentIndex(current);
        QCoreApplication::processEvents();
        project->setLayoutModified(false);
    }
    for (int tab = 1; tab < view->count(); ++tab)
        ASSERT_TRUE(page(tab)->isBuilt()) << tab;
    const QImage madeAtOnce = window->grab().toImage();
    const QByteArray madeAtOnceBytes = saveAs("made.tbp2");
    view->setCurrentIndex(3);
    QCoreApplication::processEvents();
    const QImage laterMadeAtOnce = window->grab().toImage();

    // The open command makes the current page only; the file it saves unchanged is the file it opened.
    vanview::openProjectFile(*window, path);
    view = window->programView();
    ASSERT_EQ(view->currentIndex(), 2);
    EXPECT_TRUE(page(2)->isBuilt());
    EXPECT_FALSE(page(1)->isBuilt());
    EXPECT_FALSE(page(3)->isBuilt());
    EXPECT_TRUE(window->grab().toImage() == madeAtOnce) << "the first page looks the same";
    EXPECT_EQ(saveAs("held.tbp2"), madeAtOnceBytes);
    EXPECT_EQ(contentOf(folder.path("held.tbp2")), contentOf(path));
    // A page that comes to the front later is made then, and looks as the one made when it was raised.
    view->setCurrentIndex(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page(3)->isBuilt());
    EXPECT_TRUE(window->grab().toImage() == laterMadeAtOnce);
}

TEST_F(FileCommandsTest, ASubprogramPageOfAReopenedProjectFitsItsDiagramIntoThePageItShowsIn) {
    // The demo with the units of "Count" spread wider and taller than a window's default size (640 x 480), but not
    // than the page of this window: a page made in a session shows such a diagram at its full size, and so does
    // the page of the reopened project, whether it is in front at the open or comes to the front later.
    QFile demo(editor_test::example("demo/demo.tbp2"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(demo.readAll());
    const QString sumOut = R"(md:x="390" md:y="126" md:width="-1" md:height="-1" md:unit="c_sum_out")";
    ASSERT_TRUE(text.contains(sumOut));
    text.replace(sumOut, R"(md:x="700" md:y="520" md:width="-1" md:height="-1" md:unit="c_sum_out")");
    window->resize(1400, 1000);
    window->show();

    const auto countPage = [this] {
        for (int tab = 0; tab < window->programView()->count(); ++tab)
            if (window->programView()->tabText(tab) == "Count")
                return qobject_cast<wirebench::project::SDFView*>(window->programView()->widget(tab));
        return static_cast<wirebench::project::SDFView*>(nullptr);
    };
    const auto shownScale = [&] {
        wirebench::project::SDFView* page = countPage();
        editor_test::keepProcessing(std::chrono::milliseconds(50));
        EXPECT_GT(page->graphicsView()->viewport()->width(), 800) << "the diagram fits into the page";
        EXPECT_GT(page->graphicsView()->viewport()->height(), 600);
        return page->graphicsView()->transform().m11();
    };
    const QString countLayout = R"(<md:sdf md:sdfmodel="sdf_count" md:tab="1")";
    ASSERT_TRUE(text.contains(countLayout));
    for (const bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "in front at the open" : "brought to the front later");
        QString file = text;
        if (inFront)
            file.replace(countLayout, countLayout + R"( md:active="true")");
        vanview::openProjectFile(*window, folder.write(inFront ? "front.tbp2" : "later.tbp2", file.toUtf8()));
        ASSERT_EQ(window->programView()->currentIndex(), inFront ? 1 : 0);
        ASSERT_TRUE(countPage());
        window->programView()->setCurrentIndex(window->programView()->indexOf(countPage()));
        EXPECT_EQ(shownScale(), 1.0);
        window->programView()->setCurrentIndex(0);
    }
}

} // namespace
