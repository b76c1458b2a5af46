// The GUI program's start-up functions: the command line with its boxes and exit codes, the three
// settings copied from the settings file (or their defaults), the per-user folder that is filled without
// overwriting, and the autostart that connects the devices and starts all programs only when each one
// connected.

#include "GuiTest.h"

#include <app/gui/GuiStartup.h>

#include <editor/EditorStartup.h>
#include <editor/project/Device.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/DataRole.h>
#include <engine/model/Variable.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using gui_test::BoxRecorder;

namespace {

using namespace std::chrono_literals;

// Each case runs readCommandLine on a fresh CommandLine and expects 0. The project is the last
// argument that names an existing file with a case-sensitive .tbp2 or .tbpx suffix; other words
// such as "ignored" are dropped without a box. Only the exact lower-case "/autostart" sets the
// switch, in any position.
TEST(CommandLine, TakesTheLastExistingProjectAndTheAutostartSwitch) {
    editor_test::application();
    editor_test::TempFolder folder;
    const QString first = folder.write("first.tbp2", "x");
    const QString second = folder.write("second.tbpx", "x");
    BoxRecorder boxes;
    struct Case {
        QStringList arguments;
        int code;
        QString project;
        bool autostart;
    };
    const Case cases[] = {
        {{"vanview4"}, 0, QString(), false},
        {{"vanview4", first, "/autostart"}, 0, first, true},
        {{"vanview4", first, "ignored", second}, 0, second, false},
        {{"vanview4", folder.write("upper.TBP2", "x")}, 0, QString(), false}, // suffixes are case-sensitive
        {{"vanview4", "/AUTOSTART", first}, 0, first, false},
    };
    for (const Case& c : cases) {
        vanview::CommandLine line;
        EXPECT_EQ(vanview::readCommandLine(c.arguments, &line), c.code) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.projectPath, c.project);
        EXPECT_EQ(line.autostart, c.autostart);
    }
    // None of the cases above shows a box; the two failures below are recorded in order, so they
    // are read as boxes 0 and 1.
    EXPECT_TRUE(boxes.boxes.isEmpty());

    vanview::CommandLine line;
    // An argument with a project suffix whose file is missing returns 1 and names the path in an
    // error box.
    EXPECT_EQ(vanview::readCommandLine({"vanview4", folder.path("gone.tbp2")}, &line), 1);
    EXPECT_EQ(boxes.boxes.value(0), "Vantro View 4 startup error|Project file\n\n" + folder.path("gone.tbp2") +
                                        "\n\ngiven at the command line does not exist.");
    // The switch without a project also returns 1 and shows the usage text, this time as an
    // information box.
    EXPECT_EQ(vanview::readCommandLine({"vanview4", "/autostart"}, &line), 1);
    EXPECT_EQ(boxes.boxes.value(1),
              "Vantro View 4 command line arguments|Vantro View 4 4.0.4\n\nUsage: \nvanview4 [OPTIONS] [PROJECT] "
              "\n\nOptions:\n/autostart      Only in conjunction with a valid tbp2 project file\n                "
              "Connect all devices. Then start the main program.\n");
    EXPECT_EQ(boxes.icons.value(1), QMessageBox::Information);
}

// With no settings file, initSettings writes defaults relative to the program's folder. With a
// file, it copies the keys the file has and leaves pkgtools unset, even though the first call had
// written it.
TEST(Settings, CopiesThePackageAndUserFoldersOrDefaultsThemBesideTheProgram) {
    editor_test::application();
    editor_test::TempFolder folder;
    // A default-constructed QSettings reads the same application store that initSettings fills, so
    // it sees the result of each call.
    QSettings store;
    vanview::initSettings(folder.path("none.ini"));
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(store.value("packages_dir").toString(), program + "/../packages/");
    EXPECT_EQ(store.value("pkgtools").toString(), program + "/../packages/pkgtools.tar");
    EXPECT_EQ(store.value("userdir").toString(), program + "/../user");

    vanview::initSettings(folder.write("vanview2.ini", "[General]\npackages_dir=/pk\nuserdir=/u\n"));
    EXPECT_EQ(store.value("packages_dir").toString(), "/pk");
    EXPECT_EQ(store.value("userdir").toString(), "/u");
    EXPECT_FALSE(store.value("pkgtools").isValid());
}

// setupUserDirectory copies the folder named by the userdir setting into a fixed folder under the
// home directory, creating subfolders such as units, and keeps any file that is already there.
TEST(Settings, TheUserFolderIsFilledWithoutReplacingWhatIsThere) {
    editor_test::application();
    editor_test::TempFolder folder;
    folder.write("template/units/a.txt", "template a");
    folder.write("template/b.txt", "template b");
    // The target lies in the real home folder, so it is emptied first and removed again at the
    // end; b.txt is written beforehand to show that it is not overwritten.
    const QString target = QDir::home().filePath("Brandel/VantroView4");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QFile existing(target + "/b.txt");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    QSettings().setValue("userdir", folder.path("template"));
    vanview::setupUserDirectory();
    QFile a(target + "/units/a.txt");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "template a");
    QFile b(target + "/b.txt");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "mine");
    QDir(target).removeRecursively();
}

// readIni and initSettings both take the shipped file by a relative name, so this passes only when
// the working folder is the shipped data folder; the package files and user template it names must
// exist on disk.
TEST(Settings, TheShippedSettingsFileNamesTheProductFormThePackagesAndAUserTemplateThatExist) {
    // The test program runs in the shipped data folder, as the program does from the build tree.
    editor_test::application();
    wirebench::readIni("vanview2.ini");
    vanview::initSettings("vanview2.ini");
    const QSettings store;
    EXPECT_EQ(store.value("forming").toString(), "VantroView");
    const QString packages = store.value("packages_dir").toString();
    for (const QString& file : {store.value("pkgtools").toString(), packages + "/Packages", packages + "/Packages.gz"})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    ASSERT_TRUE(QFileInfo(store.value("userdir").toString()).isDir());

    // The user folder is rebuilt from the shipped template, which must yield units and devices
    // folders.
    const QString target = QDir::home().filePath("Brandel/VantroView4");
    QDir(target).removeRecursively();
    vanview::setupUserDirectory();
    EXPECT_TRUE(QFileInfo(target + "/units").isDir());
    EXPECT_TRUE(QFileInfo(target + "/devices").isDir());
    QDir(target).removeRecursively();
}

class AutostartTest : public editor_test::SystemFixture {};

// AutoStart starts Waiting, ignores unrelated notifications, turns Connected on a connection
// report and Failed on a disconnection.
TEST_F(AutostartTest, AutoStartFollowsTheConnectionReports) {
    auto project = manager().createNewProject();
    const auto instance = project->devices().first()->deviceInstance();
    vanview::AutoStart watcher(instance);
    EXPECT_EQ(watcher.state(), vanview::AutoStart::Waiting);
    watcher.on_notify(lumgen::observer::ValueChanged, nullptr, {});
    EXPECT_EQ(watcher.state(), vanview::AutoStart::Waiting);
    watcher.on_notify(lumgen::observer::DeviceConnected, nullptr, {});
    EXPECT_EQ(watcher.state(), vanview::AutoStart::Connected);
    watcher.on_notify(lumgen::observer::DeviceDisconnected, nullptr, {});
    EXPECT_EQ(watcher.state(), vanview::AutoStart::Failed);
}

// With no connection to wait for, autostart returns true, shows no box and starts all programs;
// the run must reach Run mode and come back to Edit mode within 20 seconds.
TEST_F(AutostartTest, AProjectWhoseDevicesNeedNoConnectionStartsAllPrograms) {
    BoxRecorder boxes;
    auto project = manager().createProjectFromFile(QFileInfo(editor_test::example("demo/demo.tbp2")));
    ASSERT_TRUE(project);
    EXPECT_TRUE(vanview::autostart(*project));
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_TRUE(project->isStartAll());
    ASSERT_TRUE(editor_test::waitFor([&] { return project->getMode() == wirebench::project::Owner::Mode_Run; }));
    EXPECT_TRUE(editor_test::waitFor([&] { return project->getMode() == wirebench::project::Owner::Mode_Edit; }, 20s));
}

// A robot device pointed at a local port with no listener makes autostart return false, report the
// failed connection in a box and leave the project not executing.
TEST_F(AutostartTest, ARobotThatCannotBeReachedIsReportedAndNothingStarts) {
    BoxRecorder boxes;
    auto project = manager().createNewProject();
    vanview::addRobotDevice(nullptr, project);
    wirebench::project::DevicePtr robot;
    for (const auto& device : project->devices())
        if (device->name() == "Vantro")
            robot = device;
    ASSERT_TRUE(robot);
    // Nothing listens on port 1 of this machine.
    const auto address = robot->deviceInstance()->getConfigVar("ipAddress");
    ASSERT_TRUE(address);
    address->write(orvek::core::variant::Variant(std::string("127.0.0.1:1")));
    EXPECT_FALSE(vanview::autostart(*project, 3000));
    EXPECT_TRUE(boxes.boxes.contains("Error connecting|Failed to connect to device \"Vantro\"."))
        << boxes.boxes.join("; ").toStdString();
    EXPECT_FALSE(project->execution());
}

} // namespace
