// The status list of the robot pages (order, icons, the running cog, the growing row of dots) and the upload
// options page in the preferences dialog (what it shows, and that every change is written at once).

#include "RobotTasksTest.h"

#include <app/robottasks/LogList.h>
#include <app/robottasks/UploadOptions.h>

#include <editor/gui/option/Dialog.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using robottasks_test::RobotTasksFixture;
using vanview::LogList;

namespace {

QImage pictureOf(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

QImage resource(const char* name) { return pictureOf(QIcon(QString(":/images/") + name)); }

class WidgetsTest : public RobotTasksFixture {};

TEST_F(WidgetsTest, TheNewestLineIsOnTopWithTheIconOfItsLevel) {
    LogList list;
    const std::pair<int, const char*> levels[] = {
        {LogList::Accept, "accept.png"}, {LogList::Info, "info.png"},   {LogList::Warning, "warning.png"},
        {LogList::Cancel, "cancel.png"}, {LogList::Running, "cog0.png"}, {7, nullptr},
    };
    for (const auto& [level, icon] : levels) {
        list.addMessage({level, QString("level %1").arg(level)});
        EXPECT_EQ(list.item(0)->text(), QString("level %1").arg(level));
        if (icon)
            EXPECT_EQ(pictureOf(list.item(0)->icon()), resource(icon)) << icon;
        else
            EXPECT_TRUE(list.item(0)->icon().isNull());
    }
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(pictureOf(list.item(5)->icon()), resource("accept.png")) << "earlier lines keep their icons";
    EXPECT_EQ(list.sizeHint(), QSize(300, 150));
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::NoSelection);
    robottasks_test::screenshot(list, "log_list");
}

TEST_F(WidgetsTest, OnlyTheRunningLinesCogTurnsAndTheNextLineStopsIt) {
    LogList list;
    auto* timer = list.findChild<QTimer*>();
    ASSERT_TRUE(timer);
    list.addMessage({LogList::Running, "Connecting"});
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    list.on_runningTimer_timeout();
    EXPECT_EQ(pictureOf(list.item(0)->icon()), resource("cog1.png"));
    list.on_runningTimer_timeout();
    EXPECT_EQ(pictureOf(list.item(0)->icon()), resource("cog0.png"));
    list.on_runningTimer_timeout();
    list.addMessage({LogList::Accept, "Connected"});
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(pictureOf(list.item(1)->icon()), resource("cog1.png")) << "stopped on its frame";
}

TEST_F(WidgetsTest, DotsGrowTheNewestLineUpToItsLimitAndStartOver) {
    LogList list;
    list.appendToLast(".");
    EXPECT_EQ(list.count(), 0) << "nothing without a line";
    list.addMessage({LogList::Info, "older"});
    list.addMessage({LogList::Accept, QString(90, 'x') + "........"});
    list.appendToLast(".");
    list.appendToLast(".");
    EXPECT_EQ(list.lastText().size(), 100);
    list.appendToLast(".");
    EXPECT_EQ(list.lastText(), QString(90, 'x') + "..") << "every run of four dots goes, nothing is appended";
    list.appendToLast(".");
    EXPECT_EQ(list.lastText(), QString(90, 'x') + "...");
    EXPECT_EQ(list.item(1)->text(), "older");
}

TEST_F(WidgetsTest, TheOptionsPageShowsTheStoredValuesOrTheDefaults) {
    {
        vanview::uploader::Options page;
        EXPECT_EQ(page.windowTitle(), "Upload & Execute");
        EXPECT_EQ(page.debugIntervalSpinBox()->value(), 500);
        EXPECT_EQ(page.debugIntervalSpinBox()->text(), "500ms");
        EXPECT_FALSE(page.ignoreCheckBox()->isChecked());
        EXPECT_FALSE(QSettings().contains("remote-execution-debug-interval")) << "opening writes nothing";
        EXPECT_FALSE(QSettings().contains("ignoreInterpreterOutOfDate")) << "opening writes nothing";
        page.debugIntervalSpinBox()->setValue(0);
        EXPECT_EQ(page.debugIntervalSpinBox()->text(), "off");
        EXPECT_EQ(QSettings().value("remote-execution-debug-interval").toInt(), 0);
        page.debugIntervalSpinBox()->setValue(70000);
        EXPECT_EQ(page.debugIntervalSpinBox()->value(), 60000);
        EXPECT_EQ(QSettings().value("remote-execution-debug-interval").toInt(), 60000);
    }
    QSettings().setValue("remote-execution-debug-interval", 1250);
    QSettings().setValue("ignoreInterpreterOutOfDate", 2);
    vanview::uploader::Options page;
    EXPECT_EQ(page.debugIntervalSpinBox()->value(), 1250);
    EXPECT_TRUE(page.ignoreCheckBox()->isChecked());
}

TEST_F(WidgetsTest, EveryChangeOfTheOptionsIsWrittenAtOnceAlsoWhenTheDialogIsCancelled) {
    for (const QDialogButtonBox::StandardButton button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        SetUp();
        QAction preferences("&Preferences...", nullptr);
        wirebench::gui::option::Dialog dialog(nullptr, &preferences);
        auto* page = new vanview::uploader::Options;
        dialog.addPage(page);
        dialog.show();
        page->debugIntervalSpinBox()->setValue(0);
        EXPECT_EQ(QSettings().value("remote-execution-debug-interval", -1).toInt(), 0) << button;
        page->ignoreCheckBox()->setChecked(true);
        EXPECT_EQ(QSettings().value("ignoreInterpreterOutOfDate").toInt(), 2) << button;
        if (button == QDialogButtonBox::Ok)
            robottasks_test::screenshot(dialog, "upload_options");
        dialog.buttonBox()->button(button)->click();
        EXPECT_FALSE(dialog.isVisible()) << button;
        EXPECT_EQ(QSettings().value("remote-execution-debug-interval", -1).toInt(), 0) << button;
        EXPECT_EQ(QSettings().value("ignoreInterpreterOutOfDate").toInt(), 2) << button;
        page->ignoreCheckBox()->setChecked(false);
        EXPECT_EQ(QSettings().value("ignoreInterpreterOutOfDate").toInt(), 0) << button;
    }
}

} // namespace
