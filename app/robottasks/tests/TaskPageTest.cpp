// The robot task page and the page stack of the main window: the address taken from the active project's
// robot device, its validation and announcement to both robot pages, the task actions switching between the
// project view and the tabs, the enabling of the pages, and the FTP client launcher with its failure box.

#include "RobotTasksTest.h"
#include "UpdatesTest.h"

#include <app/robottasks/LogList.h>
#include <app/robottasks/Robot.h>
#include <app/robottasks/TaskView.h>
#include <app/robottasks/UpdateView.h>
#include <app/robottasks/UploadView.h>

#include <orvek/qt/Process.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>

using robottasks_test::device;
using robottasks_test::projectDocument;
using robottasks_test::robotDevice;
using robottasks_test::RobotTasksFixture;
using vanview::TaskView;
using vanview::VantroTask;

namespace {

// Each test gets its own Actions object, so the upload and update actions start unchecked in their
// group, as the main window creates them.
class TaskPageTest : public RobotTasksFixture {
protected:
    robottasks_test::Actions actions;
};

TEST_F(TaskPageTest, TheAddressIsTakenOnceFromTheRobotDeviceWithoutItsPort) {
    ASSERT_TRUE(open(projectDocument({device("Orvek GmbH Joystick", "Stick"), robotDevice("Vantro", "192.168.1.20:9720"),
                                      robotDevice("Vantro2", "10.0.0.2")})));
    VantroTask page(actions.actions());
    // The spy is made before show() because the field is filled and the address announced when the
    // page is shown, not when it is constructed.
    QSignalSpy announced(&page, &VantroTask::ipAddressChanged);
    page.show();
    EXPECT_EQ(page.addressEdit()->text(), "192.168.1.20");
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0][0].toString(), "192.168.1.20");
    // A single announcement reaches both robot pages: the upload view and the update view each
    // hold the address after one show().
    EXPECT_EQ(page.uploadView()->address(), "192.168.1.20");
    EXPECT_EQ(page.updateView()->address(), "192.168.1.20");
    robottasks_test::screenshot(page, "robot_task_page");

    page.hide();
    page.show();
    EXPECT_EQ(announced.size(), 1) << "a field that holds text is not refilled";
}

TEST_F(TaskPageTest, AnEmptyOrDisabledFieldOrAProjectWithoutRobotAnnouncesNothing) {
    {
        ASSERT_TRUE(open(projectDocument({robotDevice("Vantro", "10.0.0.2")})));
        VantroTask page(actions.actions());
        page.setIpAddressLineEditEnabled(false);
        QSignalSpy announced(&page, &VantroTask::ipAddressChanged);
        page.show();
        EXPECT_TRUE(page.addressEdit()->text().isEmpty());
        EXPECT_TRUE(announced.isEmpty());
    }
    // Two more projects: one with no devices at all, and one whose robot device has an empty
    // address; neither fills the field.
    for (const QStringList& devices : {QStringList{}, QStringList{robotDevice("Vantro", "")}}) {
        ASSERT_TRUE(open(projectDocument(devices)));
        VantroTask page(actions.actions());
        QSignalSpy announced(&page, &VantroTask::ipAddressChanged);
        page.show();
        EXPECT_TRUE(page.addressEdit()->text().isEmpty());
        EXPECT_TRUE(announced.isEmpty());
    }
}

TEST_F(TaskPageTest, TheAddressFieldAcceptsEveryTextWithoutWhiteSpace) {
    // The validator rejects only white space. An empty text, a plain address and a host with a
    // port are Acceptable, and a space, tab or newline anywhere gives Intermediate, not Invalid.
    vanview::IpValidator validator;
    const std::pair<QString, QValidator::State> texts[] = {
        {"", QValidator::Acceptable},          {"192.168.1.20", QValidator::Acceptable},
        {"robot:21", QValidator::Acceptable},  {"192.168 .1.20", QValidator::Intermediate},
        {"\t", QValidator::Intermediate},      {"a\nb", QValidator::Intermediate},
    };
    for (auto [text, state] : texts) {
        // validate() takes the cursor position by reference; zero is enough because no case
        // depends on it.
        int position = 0;
        EXPECT_EQ(validator.validate(text, position), state) << text.toStdString();
    }

    VantroTask page(actions.actions());
    QSignalSpy invalid(&page, &VantroTask::invalidIPAddress);
    QSignalSpy announced(&page, &VantroTask::ipAddressChanged);
    page.addressEdit()->setText("10.0 .0.1");
    // The slot is called directly, as if the user had left the field. The text with a space emits
    // invalidIPAddress carrying that text, and the corrected text emits ipAddressChanged once.
    page.on_ipAddressLineEdit_editingFinished();
    page.addressEdit()->setText("10.0.0.1");
    page.on_ipAddressLineEdit_editingFinished();
    ASSERT_EQ(invalid.size(), 1);
    EXPECT_EQ(invalid[0][0].toString(), "10.0 .0.1");
    ASSERT_EQ(announced.size(), 1);
    // The invalid line is one row below the top of the upload log, because the later announcement
    // went on top.
    EXPECT_EQ(page.uploadView()->logList()->item(1)->text(), "Invalid IP address: 10.0 .0.1");
    EXPECT_EQ(page.updateView()->logList()->lastText(), "New IP address: 10.0.0.1");
}

TEST_F(TaskPageTest, TheTaskActionsSwitchBetweenTheProjectViewAndTheTabs) {
    // TaskView stacks the project view and the robot task page, and the project view stays current
    // until a task action is checked.
    TaskView tasks(actions.actions());
    auto* projectView = new QWidget;
    tasks.setProjectView(projectView);
    tasks.show();
    EXPECT_EQ(tasks.currentWidget(), projectView);
    VantroTask* page = tasks.vantroTask();
    // Tab 0, "Project", stands for the project view: choosing it leaves the task page for the
    // stacked project view.
    EXPECT_EQ(page->tabWidget()->count(), 3);
    EXPECT_EQ(page->tabWidget()->tabText(0), "Project");
    EXPECT_EQ(page->tabWidget()->tabText(1), "Upload");
    EXPECT_EQ(page->tabWidget()->tabText(2), "Update");

    // Triggering update switches the stack to the task page on the Update tab (index 2) and checks
    // the action. Upload then moves to index 1, and the group unchecks update.
    actions.update->trigger();
    EXPECT_EQ(tasks.currentWidget(), page);
    EXPECT_EQ(page->tabWidget()->currentIndex(), 2);
    EXPECT_TRUE(actions.update->isChecked());
    actions.upload->trigger();
    EXPECT_EQ(page->tabWidget()->currentIndex(), 1);
    EXPECT_TRUE(actions.upload->isChecked());
    EXPECT_FALSE(actions.update->isChecked());

    // Selecting the Project tab by hand returns to the project view and unchecks both actions.
    page->tabWidget()->setCurrentIndex(0);
    EXPECT_EQ(tasks.currentWidget(), projectView);
    EXPECT_FALSE(actions.upload->isChecked());
    EXPECT_FALSE(actions.update->isChecked());

    actions.upload->trigger();
    EXPECT_EQ(tasks.currentWidget(), page);
    actions.upload->trigger(); // unchecks it
    // Unchecking the current action by triggering it again also returns the stack to the project
    // view.
    EXPECT_EQ(tasks.currentWidget(), projectView);
    EXPECT_FALSE(actions.upload->isChecked());

    // A new project view takes the old one's place, which is not deleted.
    actions.update->trigger();
    QWidget next;
    tasks.setProjectView(&next);
    EXPECT_EQ(tasks.currentWidget(), &next);
    EXPECT_EQ(tasks.indexOf(projectView), -1);
    // Replacing the project view while a task is shown makes the new view current and unchecks the
    // update action.
    EXPECT_FALSE(actions.update->isChecked());
    // The stack is emptied before the stack-allocated `next` leaves scope and before the first
    // view is deleted by hand.
    tasks.setProjectView(nullptr);
    delete projectView;
}

TEST_F(TaskPageTest, DisablingTheTasksDisablesTheProjectViewTheTabsTheAddressAndThePages) {
    TaskView tasks(actions.actions());
    QWidget projectView;
    tasks.setProjectView(&projectView);
    // One call disables the project view, the tab bar, the address field, the upload view and the
    // update view's refresh action.
    tasks.setTasksEnabled(false);
    VantroTask* page = tasks.vantroTask();
    EXPECT_FALSE(projectView.isEnabled());
    EXPECT_FALSE(page->tabWidget()->tabBar()->isEnabled());
    EXPECT_FALSE(page->addressEdit()->isEnabled());
    EXPECT_FALSE(page->uploadView()->isEnabled());
    EXPECT_FALSE(page->updateView()->refreshAction()->isEnabled());
    tasks.setTasksEnabled(true);
    EXPECT_TRUE(page->addressEdit()->isEnabled());
    EXPECT_TRUE(page->updateView()->refreshAction()->isEnabled());

    // The update page's request for the main window's controls is passed on.
    QSignalSpy controls(&tasks, &TaskView::controlsEnabledRequested);
    // Force update asks for the main window's controls to be disabled (false), and TaskView
    // re-emits this as its own controlsEnabledRequested.
    page->updateView()->forceUpdateAction()->trigger();
    ASSERT_EQ(controls.size(), 1);
    EXPECT_FALSE(controls[0][0].toBool());
    // The stack lets go of the local project view before that view is destroyed.
    tasks.setProjectView(nullptr);
}

TEST_F(TaskPageTest, TheFtpClientLauncherStartsTheConfiguredProgramAndNamesWhatFailed) {
    QStringList started;
    // setProgramStarter replaces how programs are launched and returns the previous starter, which
    // is put back at the end. This one only records the program and reports success for
    // "filezilla" alone.
    const auto previous = orvek::qt::setProgramStarter([&](const QString& program, const QStringList&, const QString&) {
        started.append(program);
        return program == "filezilla";
    });
    VantroTask page(actions.actions());
    updates_test::BoxRecorder boxes;
    // With no setting, the launcher runs the default program name, and a successful start shows no
    // box.
    actions.ftpClient->trigger();
    EXPECT_EQ(started, QStringList{"filezilla"});
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The configured path contains spaces and is still started as one program. Its failure shows a
    // Critical box that quotes the path on its own line.
    QSettings().setValue(vanview::robot::ftpClientKey, "/opt/nothing here/ftpclient");
    actions.ftpClient->trigger();
    EXPECT_EQ(started.last(), "/opt/nothing here/ftpclient");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.boxes()[0].title, "Error");
    EXPECT_EQ(boxes.boxes()[0].text, "Could not start FileZilla from\n\"/opt/nothing here/ftpclient\"");
    orvek::qt::setProgramStarter(previous);
}

} // namespace
