// The software update page on a package folder of the test's own: what it reads when it is made, the address
// announcements, the actions (refresh, update with and without an address, force update) with their progress
// widget and the main window's controls, cancel naming each action, the reactions to a shell session of a
// transport (progress markers, finished package scripts, errors) and the tools' enabling.

#include "RobotTasksTest.h"
#include "UpdatesTest.h"

#include <app/robottasks/LogList.h>
#include <app/robottasks/UpdateView.h>
#include <app/updates/Status.h>
#include <app/updates/Telnet.h>

#include <orvek/qt/gui/widgets/Progress.h>

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolBar>

using robottasks_test::RobotTasksFixture;
using vanview::LogList;
using UpdateView = vanview::updater::View;

namespace {

// Every test gets a package folder with an index of two packages, their .deb files, a firmware
// .hex file, a Packages.gz and a tools archive, and both settings point at them.
class UpdatePageTest : public RobotTasksFixture {
protected:
    void SetUp() override {
        RobotTasksFixture::SetUp();
        // The first Filename is ".//vantro-daemons_1.4.0.deb" once the two literals join, so
        // fileNames() shows the page reducing it to the bare file name.
        folder.write("packages/Packages", "Package: vantro-daemons\nVersion: 1.4.0\nFilename: ./"
                                          "/vantro-daemons_1.4.0.deb\n\n"
                                          "Package: vanview2-api\nVersion: 2.0.1\nFilename: vanview2-api_2.0.1.deb\n\n");
        folder.write("packages/vantro-daemons_1.4.0.deb", "deb");
        folder.write("packages/vanview2-api_2.0.1.deb", "deb");
        // The firmware file has no index entry, yet the table lists it as "vantro-firmware".
        folder.write("packages/vantro-firmware-1.2.3.hex", "hex");
        folder.write("packages/Packages.gz", "gzipped index");
        folder.write("pkgtools.tar", "tools");
        // The earlier values of both settings are kept and written back in TearDown, because
        // QSettings keeps values beyond a single test.
        QSettings settings;
        previousPackages = settings.value("packages_dir");
        previousTools = settings.value("pkgtools");
        settings.setValue("packages_dir", folder.path("packages"));
        settings.setValue("pkgtools", folder.path("pkgtools.tar"));
    }
    void TearDown() override {
        QSettings settings;
        settings.setValue("packages_dir", previousPackages);
        settings.setValue("pkgtools", previousTools);
        RobotTasksFixture::TearDown();
    }

    /// Unticks every row of the package.
    static void untick(UpdateView& page, const QString& name) {
        // Column 1 holds the package name and column 0 its check box; every matching row is
        // unticked, not only the first.
        for (int row = 0; row < page.table()->rowCount(); ++row)
            if (page.table()->item(row, 1)->text() == name)
                page.table()->item(row, 0)->setCheckState(Qt::Unchecked);
    }

    QVariant previousPackages, previousTools;
};

// The constructor reads both files: packagesIndex() is the content of Packages.gz, and
// packageTools() is the content of the tools archive.
TEST_F(UpdatePageTest, ThePageReadsTheIndexAndTheToolsArchiveWhenItIsMade) {
    UpdateView page;
    EXPECT_EQ(page.packagesIndex(), "gzipped index");
    EXPECT_EQ(page.packageTools(), "tools");
    // The table lists the two index entries in file order, then the firmware.
    EXPECT_EQ(page.table()->packageNames(), (QStringList{"vantro-daemons", "vanview2-api", "vantro-firmware"}));
    EXPECT_EQ(page.action(), UpdateView::None);

    // Pointing both settings at missing paths makes a new page leave both values empty. It reports
    // each failure as a debug message, which MessageCapture collects.
    QSettings().setValue("pkgtools", folder.path("missing.tar"));
    QSettings().setValue("packages_dir", folder.path("nowhere"));
    editor_test::MessageCapture debug;
    UpdateView unread;
    EXPECT_TRUE(unread.packagesIndex().isEmpty());
    EXPECT_TRUE(unread.packageTools().isEmpty());
    EXPECT_TRUE(debug.contains("Error reading pkginstall script"));
    EXPECT_TRUE(debug.contains("Error reading Packages.gz script"));
}

TEST_F(UpdatePageTest, AnAddressIsLoggedOnceAndRefreshedWhenThePageIsShown) {
    UpdateView page;
    QSignalSpy controls(&page, &UpdateView::controlsEnabledRequested);
    // The same address announced twice logs one line, and a hidden page only stores it.
    page.on_ipAddressChanged("10.0.0.9");
    page.on_ipAddressChanged("10.0.0.9");
    EXPECT_EQ(page.logList()->count(), 1);
    EXPECT_EQ(page.logList()->lastText(), "New IP address: 10.0.0.9");
    EXPECT_FALSE(page.progress()) << "a hidden page does not refresh";

    // Showing the page with a stored address starts a refresh. A "Refreshing" progress widget
    // replaces the table, the URL names the robot's .packages folder as user vantro, and the
    // controls are asked to be disabled once.
    page.show();
    ASSERT_TRUE(page.progress());
    EXPECT_EQ(page.progress()->title(), "Refreshing");
    EXPECT_EQ(page.action(), UpdateView::Refresh);
    // RemovePassword leaves the password out of the compared text, so the check holds whatever
    // password the URL carries.
    EXPECT_EQ(page.ftpUrl().toString(QUrl::RemovePassword), "ftp://vantro@10.0.0.9/.packages");
    EXPECT_TRUE(page.table()->isHidden());
    ASSERT_EQ(controls.size(), 1);
    EXPECT_FALSE(controls[0][0].toBool());
    robottasks_test::screenshot(page, "update_page_refreshing");

    // An invalid address is logged, but the stored address stays the last valid one.
    page.on_invalidIPAddress("10.0.0 .1");
    EXPECT_EQ(page.logList()->lastText(), "Invalid IP address: 10.0.0 .1");
    EXPECT_EQ(page.address(), "10.0.0.9");
}

TEST_F(UpdatePageTest, UpdateWithoutAddressWorksFromTheTableAndWithAnAddressRefreshesFirst) {
    UpdateView page;
    // Without an address, update works straight from the table. Only vantro-daemons starts ticked,
    // so it alone is listed, while fileNames() still holds every package file.
    page.updateAction()->trigger();
    ASSERT_TRUE(page.progress());
    EXPECT_EQ(page.progress()->title(), "Update");
    EXPECT_EQ(page.action(), UpdateView::Update);
    EXPECT_EQ(page.packages(), QStringList{"vantro-daemons"}) << "the firmware and the API start unticked";
    EXPECT_EQ(page.fileNames(),
              (QStringList{"vantro-daemons_1.4.0.deb", "vanview2-api_2.0.1.deb", "vantro-firmware-1.2.3.hex"}));

    UpdateView upToDate;
    // With nothing ticked, the update ends at once: one log line, no progress, action None, and a
    // single request that gives the controls back (true).
    untick(upToDate, "vantro-daemons");
    QSignalSpy controls(&upToDate, &UpdateView::controlsEnabledRequested);
    upToDate.updateAction()->trigger();
    EXPECT_EQ(upToDate.logList()->lastText(), "All packages are up to date.");
    EXPECT_FALSE(upToDate.progress());
    EXPECT_EQ(upToDate.action(), UpdateView::None);
    ASSERT_EQ(controls.size(), 1);
    EXPECT_TRUE(controls[0][0].toBool());

    UpdateView addressed;
    // With an address, update refreshes from the robot first; RefreshThenUpdate keeps the update
    // for after the refresh.
    addressed.on_ipAddressChanged("10.0.0.9");
    addressed.updateAction()->trigger();
    ASSERT_TRUE(addressed.progress());
    EXPECT_EQ(addressed.progress()->title(), "Refreshing");
    EXPECT_EQ(addressed.action(), UpdateView::RefreshThenUpdate);
}

TEST_F(UpdatePageTest, ForceUpdateTakesTheTickedRowsRegardlessOfVersions) {
    UpdateView page;
    // In the table order above, row 1 is vanview2-api. Force update takes the ticked rows whatever
    // their versions, here daemons (ticked from the start) and the API.
    page.table()->item(1, 0)->setCheckState(Qt::Checked); // vanview2-api
    page.forceUpdateAction()->trigger();
    ASSERT_TRUE(page.progress());
    EXPECT_EQ(page.progress()->title(), "Force update");
    EXPECT_EQ(page.action(), UpdateView::ForceUpdate);
    EXPECT_EQ(page.packages(), (QStringList{"vantro-daemons", "vanview2-api"}));
}

TEST_F(UpdatePageTest, CancelNamesTheActionAndGivesTheWindowBack) {
    // Each case starts an action, with or without an address, and cancels it through the progress
    // widget's button.
    const struct {
        const char* address;
        void (*start)(UpdateView&);
        QString line;
    } cases[] = {
        {"10.0.0.9", [](UpdateView& page) { page.refreshAction()->trigger(); }, "Refresh action cancel by user"},
        {"10.0.0.9", [](UpdateView& page) { page.updateAction()->trigger(); }, "Update action cancel by user"},
        {"", [](UpdateView& page) { page.updateAction()->trigger(); }, "Update action cancel by user"},
        {"", [](UpdateView& page) { page.forceUpdateAction()->trigger(); }, "Force update action cancel by user"},
    };
    for (const auto& each : cases) {
        UpdateView page;
        page.show();
        // An empty string in a case means no address is announced before the action starts.
        if (*each.address)
            page.on_ipAddressChanged(each.address);
        each.start(page);
        ASSERT_TRUE(page.progress()) << each.line.toStdString();
        // The spy is made after the action has started, so it counts only the request made by
        // cancelling.
        QSignalSpy controls(&page, &UpdateView::controlsEnabledRequested);
        page.progress()->cancelButton()->click();
        EXPECT_EQ(page.logList()->lastText(), each.line);
        EXPECT_FALSE(page.progress());
        EXPECT_EQ(page.action(), UpdateView::None);
        EXPECT_TRUE(page.table()->isVisible());
        // After cancelling, the table is back as the splitter's first widget, where the progress
        // widget had been.
        EXPECT_EQ(page.findChild<QSplitter*>()->widget(0), page.table());
        ASSERT_EQ(controls.size(), 1);
        EXPECT_TRUE(controls[0][0].toBool());
    }
}

TEST_F(UpdatePageTest, ASessionsMarkersFinishedScriptsAndErrorsAreLogged) {
    UpdateView page;
    page.forceUpdateAction()->trigger();
    // The session's slots are called directly to play a shell session into the page, which logs
    // what each message means for the running action.
    auto* session = new vanview::Telnet(nullptr, false);
    page.setTelnet(session);
    session->on_telnet_loggedIn();
    EXPECT_EQ(page.logList()->lastText(), "Logged in");

    // Progress lines with the same marker add dots to one log line instead of new lines, so two
    // "Reading package lists" lines end as "Reading package lists ..".
    session->on_telnet_message("Reading package lists... 50%\r\n");
    session->on_telnet_message("Reading package lists... Done\r\n");
    EXPECT_EQ(page.logList()->lastText(), "Reading package lists ..");
    session->on_telnet_message("Unpacking vantro-daemons\r\nSetting up vantro-daemons\r\n");
    // Markers in key order: "Setting up" before "Unpacking".
    const int count = page.logList()->count();
    EXPECT_EQ(page.logList()->item(1)->text(), "Setting up ");
    EXPECT_EQ(page.logList()->lastText(), "Unpacking .");
    // The firmware programmer's output maps to "Programming new firmware" and adds exactly one
    // line, as the count check shows.
    session->on_telnet_message("lpc21isp writing\r\n");
    EXPECT_EQ(page.logList()->lastText(), "Programming new firmware .");
    EXPECT_EQ(page.logList()->count(), count + 1);

    // Each finished script logs its own line: pkginstall, a started daemon and pkgremove.
    session->on_telnet_message("pkginstall finished\r\n");
    EXPECT_EQ(page.logList()->lastText(), "Installation complete.");
    session->on_telnet_message("vantro-daemons started\r\n");
    EXPECT_EQ(page.logList()->lastText(), "vantro-daemons started.");
    session->on_telnet_message("pkgremove finished\r\n");
    EXPECT_EQ(page.logList()->lastText(), "Removed packages.");
    // A finished FTP upload appends " ... finished" to the newest line instead of adding one.
    page.on_ftpReply_putFile_finished("vantro-daemons_1.4.0.deb");
    EXPECT_EQ(page.logList()->lastText(), "Removed packages.  ... finished");
    // The finished pkginfo script closes the session. page.telnet() becomes null only once events
    // are processed, so the test polls for up to 2000 ms.
    session->on_telnet_message("pkginfo finished\r\n");
    EXPECT_EQ(page.logList()->lastText(), "Telnet session closed.");
    EXPECT_TRUE(updates_test::processEventsUntil([&] { return !page.telnet(); }, 2000));

    auto* failing = new vanview::Telnet(nullptr, false);
    page.setTelnet(failing);
    // A failed login logs an error and ends the action, leaving action None and no progress
    // widget.
    failing->on_telnet_loginFailed();
    EXPECT_EQ(page.logList()->lastText(), "Error: Login failed");
    EXPECT_EQ(page.action(), UpdateView::None);
    EXPECT_FALSE(page.progress());
}

TEST_F(UpdatePageTest, TheToolsButNotHelpAreDisabledTogetherAndShowingChecksTheAction) {
    robottasks_test::Actions actions;
    // The page gets the main window's update action so that showing the page can check it.
    UpdateView page(actions.update);
    // setToolsEnabled switches the toolbar and all three tool actions together, and leaves help
    // enabled.
    page.setToolsEnabled(false);
    EXPECT_FALSE(page.toolBar()->isEnabled());
    for (QAction* tool : {page.updateAction(), page.refreshAction(), page.forceUpdateAction()})
        EXPECT_FALSE(tool->isEnabled());
    EXPECT_TRUE(page.helpAction()->isEnabled());
    page.setToolsEnabled(true);
    EXPECT_TRUE(page.updateAction()->isEnabled());

    page.show();
    EXPECT_TRUE(actions.update->isChecked());
    EXPECT_FALSE(page.progress()) << "no address, nothing to refresh";
    EXPECT_EQ(page.forceUpdateAction()->text(), "Force Update");
    // Force update is the only entry in the update action's menu.
    EXPECT_EQ(page.updateAction()->menu()->actions(), QList<QAction*>{page.forceUpdateAction()});
    robottasks_test::screenshot(page, "update_page");
}

} // namespace
