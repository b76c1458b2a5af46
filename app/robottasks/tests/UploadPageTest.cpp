// The project upload page on projects opened through the project manager: the device check (table of
// projects), the prepared copy with the robot's local values while the project on the PC keeps its own
// (also when preparing fails), the composed FTP address, the busy state and its end, the remote run's
// command, session, progress lines, variable table and interpreter version check, and the disconnection of
// the robot that a remote run takes over, against the simulated robot.

#include "RobotTasksTest.h"
#include "UpdatesTest.h"

#include <app/robottasks/LogList.h>
#include <app/robottasks/Robot.h>
#include <app/robottasks/RobotLocalValues.h>
#include <app/robottasks/UploadDebug.h>
#include <app/robottasks/UploadView.h>
#include <app/updates/Telnet.h>

#include <orvek/qt/gui/widgets/Progress.h>

#include <vantrosim/Simulator.h>

#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>

#include <stdexcept>

using robottasks_test::device;
using robottasks_test::projectDocument;
using robottasks_test::robotDevice;
using robottasks_test::RobotTasksFixture;
using vanview::LogList;
using vanview::uploader::View;

namespace {

/// The log list's lines, newest first.
QStringList lines(const LogList& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

class UploadPageTest : public RobotTasksFixture {};

TEST_F(UploadPageTest, TheDeviceCheckNamesTheLastDeviceTheRobotCannotRunWithTheOthers) {
    const QString vantro = "Orvek GmbH Vantro", camera = "Orvek GmbH Local Camera", joystick = "Orvek GmbH Joystick",
                  opc = "Orvek GmbH OPC Client";
    const struct {
        QStringList devices;
        QString failure;
    } cases[] = {
        {{robotDevice("Vantro", "10.0.0.1")}, ""},
        {{robotDevice("Vantro", "10.0.0.1"), robotDevice("Vantro2", "10.0.0.2")},
         "Please remove Vantro2 from the current project."},
        {{device(opc, "Plant")}, "Please remove Plant from the current project."},
        {{device("Generic", "Generic2"), robotDevice("Vantro", "10.0.0.1")}, ""},
        {{robotDevice("Vantro", "10.0.0.1"), device(camera, "Eye"), device(joystick, "Stick")}, ""},
        {{device(camera, "Eye"), device(camera, "Eye2")}, "Please remove Eye2 from the current project."},
        {{device(opc, "Plant"), device(joystick, "Stick"), device(joystick, "Stick2")},
         "Please remove Stick2 from the current project."},
    };
    // checkDevices gives "" when the robot can run the project, or a request to remove one device.
    // Second robots, cameras and joysticks are refused, as is the OPC client type, while a generic
    // device is allowed. With Plant, Stick and Stick2, the message names Stick2, the last device
    // that fails, not Plant.
    for (const auto& each : cases) {
        wirebench::project::Project* project = open(projectDocument(each.devices));
        ASSERT_TRUE(project) << each.devices.join(" ").toStdString();
        EXPECT_EQ(View::checkDevices(*project), each.failure) << each.devices.join(" ").toStdString();
        // The project is deleted before the next case opens its own.
        delete project;
    }
}

TEST_F(UploadPageTest, AnUnsuitableProjectIsNamedInABoxAndNothingIsPrepared) {
    ASSERT_TRUE(open(projectDocument({robotDevice("Vantro", "10.0.0.1"), robotDevice("Vantro2", "10.0.0.2")})));
    View page;
    updates_test::BoxRecorder boxes;
    // With two robots, upload stops at the device check: an Information box with the check's
    // message, no prepared data, no progress, and the upload action still enabled.
    page.uploadAction()->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.boxes()[0].title, "Improper device configuration");
    EXPECT_EQ(boxes.boxes()[0].text, "Please remove Vantro2 from the current project.");
    EXPECT_TRUE(page.projectData().isEmpty());
    EXPECT_FALSE(page.progress());
    EXPECT_TRUE(page.uploadAction()->isEnabled());
}

TEST_F(UploadPageTest, TheCopyHoldsTheRobotsLocalValuesWhileTheProjectKeepsItsOwn) {
    wirebench::project::Project* project = open(projectDocument(
        {robotDevice("Vantro", "192.168.1.20:9720"), device("Orvek GmbH Joystick", "Stick"),
         device("Orvek GmbH Local Camera", "Eye")}));
    ASSERT_TRUE(project);
    const auto robot = deviceNamed(*project, "Vantro");
    const auto stick = deviceNamed(*project, "Stick");
    const auto eye = deviceNamed(*project, "Eye");
    ASSERT_TRUE(robot && stick && eye);
    // The values on the PC are kept so they can be compared after the copy is made.
    const std::string stickName = config(stick, "name"), eyeCamera = config(eye, "selectedCamera");
    // The undo stack count before the upload, to show that preparing the copy adds no command.
    const int commands = project->undoStack()->count();

    View page;
    QSettings().setValue(vanview::robot::ftpPasswordKey, "s3cret");
    page.on_ipAddressChanged("192.168.1.20");
    page.uploadAction()->trigger();

    const QString copy = QString::fromUtf8(page.projectData());
    EXPECT_TRUE(copy.contains(R"(md:value="127.0.0.1" md:varname="ipAddress")")) << copy.toStdString();
    EXPECT_TRUE(copy.contains(R"(md:value="/dev/input/js0" md:varname="name")"));
    EXPECT_TRUE(copy.contains(R"(md:value="/dev/video1" md:varname="selectedCamera")"));
    EXPECT_FALSE(copy.contains("192.168.1.20"));
    // The devices of the open project keep their own values, including the robot's port.
    EXPECT_EQ(config(robot, "ipAddress"), "192.168.1.20:9720");
    EXPECT_EQ(config(stick, "name"), stickName);
    EXPECT_EQ(config(eye, "selectedCamera"), eyeCamera);
    EXPECT_EQ(project->undoStack()->count(), commands) << "nothing goes on the undo stack";
    EXPECT_FALSE(project->isModified());

    // The URL takes its host from the announced address and its path from /home/vantro plus the
    // project's file name. Its user is vantro, and its password comes from the ftpPasswordKey
    // setting.
    EXPECT_EQ(page.ftpUrl().host(), "192.168.1.20");
    EXPECT_EQ(page.ftpUrl().path(), "/home/vantro/robot.tbp2");
    EXPECT_EQ(page.ftpUrl().userName(), "vantro");
    EXPECT_EQ(page.ftpUrl().password(), "s3cret");
    ASSERT_TRUE(page.progress());
    EXPECT_EQ(page.progress()->title(), "Upload robot.tbp2");
    EXPECT_FALSE(page.uploadAction()->isEnabled());
    EXPECT_FALSE(page.refreshAction()->isEnabled());
    // Every log line is checked for the password text.
    for (const QString& line : lines(*page.logList()))
        EXPECT_FALSE(line.contains("s3cret")) << "the password is never shown";
    robottasks_test::screenshot(page, "upload_page_busy");

    // Without a transport the upload ends only when the user cancels it.
    page.progress()->cancelButton()->click();
    // Cancelling logs "Current action terminated", removes the progress widget and re-enables
    // upload and refresh.
    EXPECT_FALSE(page.progress());
    EXPECT_TRUE(page.uploadAction()->isEnabled());
    EXPECT_TRUE(page.refreshAction()->isEnabled());
    EXPECT_EQ(page.logList()->lastText(), "Current action terminated");
}

TEST_F(UploadPageTest, AnUnsavedProjectIsPreparedAsUnnamed) {
    // A project from createNewProject has never been saved, so upload names it Unnamed.tbpx in
    // both the path and the progress title.
    wirebench::project::Project* project = manager().createNewProject();
    ASSERT_TRUE(project);
    View page;
    page.on_ipAddressChanged("robot");
    page.uploadAction()->trigger();
    EXPECT_FALSE(page.projectData().isEmpty());
    EXPECT_EQ(page.ftpUrl().path(), "/home/vantro/Unnamed.tbpx");
    ASSERT_TRUE(page.progress());
    EXPECT_EQ(page.progress()->title(), "Upload Unnamed.tbpx");
}

TEST_F(UploadPageTest, RobotLocalValuesAreRestoredWhenPreparingFails) {
    wirebench::project::Project* project = open(projectDocument({robotDevice("Vantro", "10.1.2.3")}));
    ASSERT_TRUE(project);
    const auto robot = deviceNamed(*project, "Vantro");
    QList<vanview::uploader::RobotLocalValues::Instance> instances;
    for (const auto& each : project->devices())
        instances.append(each->deviceInstance());
    try {
        const vanview::uploader::RobotLocalValues local(instances);
        EXPECT_EQ(config(robot, "ipAddress"), "127.0.0.1");
        throw std::runtime_error("the copy failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(config(robot, "ipAddress"), "10.1.2.3");
}

TEST_F(UploadPageTest, AnAnnouncedAddressIsLoggedOnceAndRefreshedWhileThePageIsShown) {
    View page;
    page.on_ipAddressChanged("10.0.0.7");
    page.on_ipAddressChanged("10.0.0.7");
    EXPECT_EQ(lines(*page.logList()), QStringList{"New IP address: 10.0.0.7"});
    EXPECT_FALSE(page.progress()) << "a hidden page does not refresh";

    // Showing the page with an address starts a refresh of /home/vantro/ on that host, and the
    // refresh action stays disabled while it runs.
    page.show();
    ASSERT_TRUE(page.progress());
    EXPECT_EQ(page.progress()->title(), "Refreshing");
    EXPECT_EQ(page.ftpUrl().host(), "10.0.0.7");
    EXPECT_EQ(page.ftpUrl().path(), "/home/vantro/");
    EXPECT_FALSE(page.refreshAction()->isEnabled());

    // An invalid address is logged, but the stored address stays the last valid one.
    page.on_invalidIPAddress("10.0 .0.8");
    EXPECT_EQ(page.logList()->lastText(), "Invalid IP address: 10.0 .0.8");
    EXPECT_EQ(page.address(), "10.0.0.7");
}

TEST_F(UploadPageTest, ShowingThePageChecksItsAction) {
    robottasks_test::Actions actions;
    // Passing the main window's upload action lets show() check it; with no address, no refresh
    // starts.
    View page(actions.upload);
    page.show();
    EXPECT_TRUE(actions.upload->isChecked());
    EXPECT_FALSE(page.progress()) << "no address, nothing to refresh";
}

TEST_F(UploadPageTest, ARemoteRunQuotesThePathAndEndsWithTheLoginTimeOutWithoutTransport) {
    // The interval setting goes into the command as "--global-variable-output-interval 250", and
    // the 50 ms login timeout makes the session without a robot end quickly.
    QSettings().setValue("remote-execution-debug-interval", 250);
    QSettings().setValue("telnet/loginTimeout", 50);
    View page;
    // createTelnet builds the command, starts a session with a progress widget titled by the file
    // name, logs the start and disables upload.
    page.createTelnet("/home/vantro/my project.tbpx");
    EXPECT_EQ(page.remoteCommand(),
              "sudo /usr/bin/vanview_interpreter --global-variable-output-interval 250 -f "
              "'/home/vantro/my project.tbpx'");
    ASSERT_TRUE(page.telnet());
    ASSERT_TRUE(page.progress());
    EXPECT_EQ(page.progress()->title(), "Execute my project.tbpx");
    EXPECT_EQ(page.logList()->lastText(), "Telnet session started");
    EXPECT_FALSE(page.uploadAction()->isEnabled());

    // No robot answers, so the login timeout ends the session within 5000 ms: "Error: Login
    // failed", no progress, and upload enabled again.
    EXPECT_TRUE(updates_test::processEventsUntil([&] { return !page.telnet(); }, 5000));
    EXPECT_EQ(page.logList()->lastText(), "Error: Login failed");
    EXPECT_FALSE(page.progress());
    EXPECT_TRUE(page.uploadAction()->isEnabled());
    QSettings().remove("telnet/loginTimeout");
}

TEST_F(UploadPageTest, TheRunCommandUsesTheDefaultIntervalAndQuotesWhatTheShellWouldRead) {
    const std::pair<QString, QString> paths[] = {
        {"/home/vantro/demo.tbpx", "/home/vantro/demo.tbpx"},
        {"/home/vantro/a;reboot.tbpx", "'/home/vantro/a;reboot.tbpx'"},
        {"/home/vantro/it's.tbpx", R"('/home/vantro/it'\''s.tbpx')"},
        {"/home/vantro/$(id).tbpx", "'/home/vantro/$(id).tbpx'"},
    };
    // A plain path stays bare. A path with ';' or '$(' is wrapped in single quotes so the shell
    // reads it as one word. A single quote inside becomes '\'' (close, escaped quote, reopen), so
    // "it's.tbpx" gives 'it'\''s.tbpx'.
    for (const auto& [path, quoted] : paths)
        EXPECT_EQ(View::remoteRunCommand(path),
                  "sudo /usr/bin/vanview_interpreter --global-variable-output-interval 500 -f " + quoted);
}

TEST_F(UploadPageTest, TheInterpretersProgressVariablesAndStopAreShown) {
    View page;
    page.createTelnet("/home/vantro/demo.tbpx");
    vanview::Telnet* session = page.telnet();
    ASSERT_TRUE(session);
    // After login, this page logs "Logged in." with a dot, while the update page logs it without
    // one.
    session->on_telnet_loggedIn();
    EXPECT_EQ(page.logList()->lastText(), "Logged in.");

    // A marker matches anywhere in a line: "still Loading project" adds a second dot to the line
    // that "Loading project demo.tbpx" opened.
    session->on_telnet_message("Loading project demo.tbpx\r\n");
    session->on_telnet_message("still Loading project\r\n");
    EXPECT_EQ(page.logList()->lastText(), "Loading project ..");
    // Each new marker opens its own line, so "Successfully connected to all devices" ends with its
    // first dot.
    session->on_telnet_message("Loading devices\r\nSuccessfully connected to all devices\r\n");
    EXPECT_EQ(page.logList()->lastText(), "Successfully connected to all devices .");

    // Lines of the form "## name;;value ##" fill the debug table with one read-only row per name,
    // in first-seen order. The later speed value replaces 0.5 in its row.
    session->on_telnet_message("## speed;;0.5 ##\r\n## turn;;1 ##\r\n");
    session->on_telnet_message("## speed;;0.75 ##\r\n");
    QTableWidget* table = page.debugTable()->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "speed");
    EXPECT_EQ(table->item(0, 1)->text(), "0.75") << "changed in place";
    EXPECT_EQ(table->item(1, 0)->text(), "turn");
    EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    robottasks_test::screenshot(page, "upload_page_run");

    // "Send SIG2 to lcdd." marks the interpreter's stop: the top line starts "Interpreter
    // stopped.", the progress goes, and the session is gone within 2000 ms.
    session->on_telnet_message("Send SIG2 to lcdd.\r\n");
    EXPECT_TRUE(lines(*page.logList()).first().startsWith("Interpreter stopped.")) << "then the text's dot";
    EXPECT_FALSE(page.progress());
    EXPECT_TRUE(updates_test::processEventsUntil([&] { return !page.telnet(); }, 2000));
}

TEST_F(UploadPageTest, AnOutOfDateInterpreterEndsTheRunWithABoxUnlessIgnored) {
    const struct {
        QString version;
        bool outOfDate;
    } versions[] = {{"3.0.14", true}, {"2.9.99", true}, {"3.0.15", false}, {"3.1.0", false}, {"4.0.0", false}};
    // isOutOfDate is true below 3.0.15: 3.0.14 and 2.9.99 count as old, and 3.0.15, 3.1.0 and
    // 4.0.0 do not.
    for (const auto& each : versions)
        EXPECT_EQ(View::isOutOfDate(orvek::core::Version(each.version.toStdString())), each.outOfDate)
            << each.version.toStdString();

    for (const bool ignore : {false, true}) {
        // The setting is 2 to ignore an old interpreter and 0 not to.
        QSettings().setValue("ignoreInterpreterOutOfDate", ignore ? 2 : 0);
        View page;
        page.createTelnet("/home/vantro/demo.tbpx");
        updates_test::BoxRecorder boxes;
        // The version line logs the version and then an out-of-date line. Without ignore, a
        // Warning box follows and the run ends; with ignore, no box appears and the run goes on.
        page.telnet()->on_telnet_message("VantroView Interpreter Version 3.0.14\r\n");
        const QStringList shown = lines(*page.logList());
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown[1], "Interpreter version 3.0.14");
        EXPECT_EQ(shown[0].left(24), "Interpreter out of date.") << "then one dot for the text";
        if (ignore) {
            EXPECT_TRUE(boxes.boxes().isEmpty());
            EXPECT_TRUE(page.progress()) << "the run goes on";
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Warning);
            EXPECT_EQ(boxes.boxes()[0].title, "Vantro View Interpreter");
            EXPECT_EQ(boxes.boxes()[0].text, "Interpreter is out of date. Please update vanview4 package.");
            EXPECT_FALSE(page.progress());
        }
    }
}

TEST(RobotHost, AddressesAreComparedByHostWithOrWithoutScheme) {
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {"127.0.0.1:9720", "127.0.0.1", true},   {"ftp://127.0.0.1/x", "127.0.0.1", true},
        {"Robot.local", "robot.local:21", true}, {"10.0.0.1", "10.0.0.2", false},
        {"localhost", "127.0.0.1", false},       {"", "", false},
        {"10.0.0.1", "", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(vanview::robot::sameHost(each.a, each.b), each.same)
            << each.a.toStdString() << " / " << each.b.toStdString();
}

class RemoteRunTest : public RobotTasksFixture {
protected:
    void TearDown() override {
        RobotTasksFixture::TearDown();
        // A simulator left running when a case ends early is stopped here.
        if (robot)
            robot->stop();
    }
    std::unique_ptr<vantrosim::Simulator> robot;
};

TEST_F(RemoteRunTest, ARemoteRunFreesTheRobotOfTheSameHostOnly) {
    const std::pair<QString, bool> pages[] = {{"127.0.0.1", true}, {"ftp://127.0.0.1", true}, {"localhost", false}};
    for (const auto& [address, freed] : pages) {
        vantrosim::Options options;
        // Port 0 lets the simulator take a free port, which port() then gives for the robot
        // device's address.
        options.port = 0;
        robot = std::make_unique<vantrosim::Simulator>(options);
        robot->start();
        wirebench::project::Project* project =
            open(projectDocument({robotDevice("Vantro", QString("127.0.0.1:%1").arg(robot->port()))}));
        ASSERT_TRUE(project);
        // The robot device is connected by hand, and hasClient() turns true once the simulator
        // sees the connection.
        deviceNamed(*project, "Vantro")->deviceInstance()->connect();
        ASSERT_TRUE(editor_test::waitFor([&] { return robot->hasClient(); })) << "the robot device connects";

        View page;
        page.on_ipAddressChanged(address);
        // runProgram starts a remote run; when the page's address names the same host as the robot
        // device, that device is disconnected, because the run takes over the robot.
        page.runProgram("/home/vantro/demo.tbpx");
        EXPECT_TRUE(page.telnet());
        if (freed)
            EXPECT_TRUE(editor_test::waitFor([&] { return !robot->hasClient(); })) << address.toStdString();
        else
            EXPECT_FALSE(editor_test::waitFor([&] { return !robot->hasClient(); }, std::chrono::milliseconds(300)))
                << address.toStdString();
        // Each pass releases the project and the simulator, so the next address starts with a new
        // robot on a new port.
        delete project;
        robot->stop();
        robot.reset();
    }
}

} // namespace
