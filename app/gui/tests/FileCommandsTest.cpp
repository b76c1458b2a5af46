// The main window's file, import and export commands, driven through their actions with the file
// questions, dialogs and message boxes answered in place of a user: new with its question, open and the
// recent files with the project's tabs, save and save as in both forms, importing subprograms of
// another file, and the export's proposals and remembered choices.

#include "GuiTest.h"

#include <app/gui/ImportDialogs.h>

#include <editor/Actions.h>

#include <engine/model/Project.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/log/Log.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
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

class FileCommandsTest : public WindowFixture {
protected:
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
    const QString demo = editor_test::example("demo/demo.tbp2");
    files.names.push_back(demo);
    actions().importSdfAction->trigger();
    EXPECT_EQ(files.captions, (QStringList{"Choose Project"}));
    EXPECT_EQ(files.starts, (QStringList{folder.path()}));
    EXPECT_EQ(QSettings().value("importLoadDirectory").toString(), demo);
    // The demo's units use no device that needs mapping: only the choice of programs is asked.
    EXPECT_EQ(dialogs.shown, (QStringList{"vanview::SubprogramChoice"}));
    EXPECT_TRUE(hasProgram("Count"));
    EXPECT_TRUE(hasProgram("Negate"));
    EXPECT_TRUE(tabTexts().contains("Count"));
    active()->undoStack()->undo();
    EXPECT_FALSE(hasProgram("Count"));

    // A rejected choice imports nothing; a file that does not read is reported.
    dialogs.result = QDialog::Rejected;
    files.names.push_back(demo);
    actions().importSdfAction->trigger();
    EXPECT_FALSE(hasProgram("Count"));
    BoxRecorder boxes;
    files.names.push_back(folder.write("broken.tbp2", "nothing"));
    actions().importSdfAction->trigger();
    EXPECT_TRUE(boxes.boxes.contains("Invalid project|The specified project could not be loaded."));
    EXPECT_EQ(files.starts.last(), demo);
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

TEST_F(FileCommandsTest, TheDeviceMappingOffersTheProjectsDevicesOfTheSameType) {
    const QMap<QString, QString> devices{{"Robot1", "Orvek GmbH Vantro"}, {"Pad", "Orvek GmbH Joystick"}};
    vanview::DeviceMappingChoice mapping(devices, active(), nullptr);
    ASSERT_TRUE(mapping.choice("Robot1"));
    EXPECT_EQ(mapping.choice("Robot1")->currentText(), "Vantro");
    EXPECT_EQ(mapping.choice("Pad")->count(), 0); // this project has no joystick
    EXPECT_EQ(mapping.mapping(), (QMap<QString, QString>{{"Robot1", "Vantro"}}));
    EXPECT_FALSE(mapping.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());

    vanview::SubprogramChoice programs({{"A", {}}, {"B", {"Robot1"}}}, nullptr);
    EXPECT_EQ(programs.selection(), (QStringList{"A", "B"}));
    programs.list()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(programs.selection(), (QStringList{"B"}));
}

} // namespace
