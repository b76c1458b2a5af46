// The log document: entries posted from other threads arrive in order when the GUI thread processes
// its events, each line with its verbosity; the process-wide log keeps at most the lines it is limited
// to; the view shows the log and follows it.

#include "Application.h"

#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

#include <thread>

using orvek::qt::log::Log;
using orvek::qt::log::View;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { orvek_qt_test::application(); }
};

TEST_F(LogTest, EntriesPostedOnOtherThreadsArriveInOrderWithTheirVerbosity) {
    Log log;
    // The worker posts from another thread, and joining it means every post is queued before the
    // checks.
    std::thread worker([&log] {
        log.postLog("first", Log::Error);
        // A text with a line break becomes two lines that share its verbosity.
        log.postLog("second\nthird", Log::Warning);
        log.postEmptyLine();
        log.postLog("fourth", 255);
    });
    worker.join();
    EXPECT_TRUE(log.entries().isEmpty()) << "entries arrive on the document's thread";

    // Processing the events applies the posts in the order they were made.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.entries(), "first\nsecond\nthird\n\nfourth");
    QStringList verbosities;
    for (QTextBlock block = log.begin(); block.isValid(); block = block.next())
        verbosities << QString::number(Log::verbosity(block));
    // Error gives 4 and Warning 3 for both split lines; the empty line carries 255, like the
    // explicit 255.
    EXPECT_EQ(verbosities, QStringList({"4", "3", "3", "255", "255"}));

    log.clear();
    // log() on the document's own thread shows up at once, without processing events.
    log.log("again");
    EXPECT_EQ(log.entries(), "again");
}

TEST_F(LogTest, AMessageReceivedEventIsTheFirstUserEventType) {
    const Log::MessageReceivedEvent event(Log::Note, "text");
    // 1000 is QEvent::User, the first user event type.
    EXPECT_EQ(static_cast<int>(event.type()), 1000);
    EXPECT_EQ(event.verbosity(), 2);
    EXPECT_EQ(event.text(), "text");
}

TEST_F(LogTest, TheProcessWideLogKeepsItsNewestLinesAndDropsPostsAfterDone) {
    EXPECT_EQ(Log::instance(), nullptr);
    Log::init(false);
    ASSERT_NE(Log::instance(), nullptr);
    Log& log = Log::singleton();
    // With at most 3 lines, logging 1 to 5 drops the oldest, leaving 3, 4 and 5.
    log.setMaximumBlockCount(3);
    for (int i = 1; i <= 5; ++i)
        log.log(QString::number(i));
    EXPECT_EQ(log.entries(), "3\n4\n5");

    // The post is made before done(), so its event is still pending when the log is deleted.
    log.postLog("late", Log::Note);
    Log::done();
    EXPECT_EQ(Log::instance(), nullptr);
    QCoreApplication::processEvents(); // the deleted log's pending event goes with it
}

TEST_F(LogTest, TheViewShowsTheLogAndFollowsNewEntriesAtTheBottom) {
    Log log;
    View view(&log);
    view.resize(200, 60);
    view.show();
    for (int i = 0; i < 50; ++i)
        log.log(QString("line %1").arg(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.document(), &log);
    EXPECT_TRUE(view.isReadOnly());
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // After new lines arrive, the view sits at the bottom.
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled up by the user, the view stays where it is.
    bar->setValue(0);
    log.log("more");
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(LogTest, ABatchOfPostedEntriesIsAnnouncedLineByLineAndTheViewFollowsIt) {
    Log log;
    // 200 posts of two lines give 400 lines; the limit keeps the last 150, that is, entries 125 to
    // 199.
    log.setMaximumBlockCount(150);
    View view(&log);
    view.resize(200, 60);
    view.show();
    QStringList announced;
    QObject::connect(&log, &Log::entryAdded, [&](int verbosity, const QString& text) {
        announced << QString("%1:%2").arg(verbosity).arg(text);
    });
    QStringList expected, shown;
    for (int i = 0; i < 200; ++i) {
        // Odd entries are Verbose, even ones Note.
        const int verbosity = i % 2 ? Log::Verbose : Log::Note;
        log.postLog(QString("entry %1\nmore %1").arg(i), verbosity);
        for (const char* kind : {"entry", "more"}) {
            expected << QString("%1:%2 %3").arg(verbosity).arg(kind).arg(i);
            shown << QString("%1 %2").arg(kind).arg(i);
        }
    }
    QCoreApplication::processEvents();
    // Every line is announced with the verbosity of its post, including the 250 lines that are
    // dropped later.
    EXPECT_EQ(announced, expected);
    EXPECT_EQ(log.entries(), QStringList(shown.mid(250)).join('\n')) << "the newest 150 lines stay";
    int hidden = 0;
    for (QTextBlock block = log.begin(); block.isValid(); block = block.next())
        hidden += block.isVisible() ? 0 : 1;
    // Of entries 125 to 199, the 38 odd ones are Verbose and hidden by default, and each has two
    // lines: 76.
    EXPECT_EQ(hidden, 76);
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LogTest, DebugAndVerboseEntriesAreHiddenUntilTheViewIsAskedForThem) {
    Log log;
    View view(&log);
    view.resize(300, 200);
    view.show();
    log.log("Loading symbol", Log::Verbose);
    log.log("Opened", Log::Note);
    log.log("trace", Log::Debug);
    log.log("plain");
    log.log("careful", Log::Warning);
    QCoreApplication::processEvents();
    // A line counts as shown only if it is visible and the layout gives it a nonzero height.
    const auto shownLines = [&] {
        QStringList shown;
        for (QTextBlock block = log.begin(); block.isValid(); block = block.next())
            if (block.isVisible() && log.documentLayout()->blockBoundingRect(block).height() > 0)
                shown << block.text();
        return shown;
    };
    // By default, Verbose and Debug lines are hidden but kept.
    EXPECT_EQ(shownLines(), (QStringList{"Opened", "plain", "careful"}));
    EXPECT_EQ(log.entries(), "Loading symbol\nOpened\ntrace\nplain\ncareful") << "everything is kept";

    QAction* verbose = view.verboseAction();
    EXPECT_EQ(verbose->text(), "Show &verbose messages");
    EXPECT_FALSE(verbose->isChecked());
    verbose->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownLines(), (QStringList{"Loading symbol", "Opened", "trace", "plain", "careful"}));
    // A line logged while verbose lines are shown is hidden again when the option is turned off.
    log.log("more", Log::Verbose);
    verbose->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownLines(), (QStringList{"Opened", "plain", "careful"}));
}

} // namespace
