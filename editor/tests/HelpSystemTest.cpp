// The context help: the help-context map read from helpcontext.xml, the help action enabled for known
// ids (with the fallback for "type|variant" ids), the page a help request opens with the desktop's
// viewer in the language the user interface shows now, the contents page, and the message boxes when
// the help of the language is missing or no viewer takes a page.

#include "EditorTest.h"

#include <editor/Actions.h>
#include <editor/HelpSystem.h>

#include <orvek/qt/MessageBox.h>
#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

using editor_test::TempFolder;
using wirebench::HelpSystem;

// The fixture swaps the page opener and the message-box handler for recorders, so no viewer or
// dialog appears; opened_ and boxes_ collect what would have been shown.
class HelpSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor_test::application();
        // Cleared settings keep "helpdir" and "language" from other tests out of this one.
        editor_test::clearSettings();
        // Returning true reports the page as shown. The viewer-not-found test replaces this opener
        // with one that returns false.
        wirebench::setHelpOpener([this](const QUrl& page) {
            opened_.append(page);
            return true;
        });
        // Each box is recorded as "title|text" and answered with Ok.
        orvek::qt::MessageBox::setHandler([this](const orvek::qt::MessageBox::Request& request) {
            boxes_.append(request.title + "|" + request.text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        // The help singleton is ended, the language is set back to English and both hooks are
        // removed, so the next test starts fresh.
        HelpSystem::done();
        orvek::qt::translation::Manager::singleton().setLanguage("en");
        wirebench::setHelpOpener(nullptr);
        orvek::qt::MessageBox::setHandler(nullptr);
    }

    /// Starts the help system on a help folder, with the user interface in the language.
    void start(const QString& helpFolder, const QString& language = "en") {
        // The help system takes its folder from the settings key "helpdir".
        QSettings().setValue("helpdir", helpFolder);
        orvek::qt::translation::Manager::singleton().setLanguage(language);
        HelpSystem::init(4);
    }

    /// Writes a help folder with the map and the contents page of English.
    void writeHelp(const QByteArray& map) {
        // The map sits at the folder's root, while pages sit under one subfolder per language.
        help_.write("helpcontext.xml", map);
        help_.write("en/index.html", "<html>contents</html>");
    }

    TempFolder help_;
    QList<QUrl> opened_;
    QStringList boxes_;
};

TEST_F(HelpSystemTest, TheMapReadsMainAndSubEntriesAndLeavesOutWhatIsNoContext) {
    writeHelp(R"(<anything><group>
  <topic id="a"><main value="10"/><sub name="dialog" value="11"/><sub value="12"/><other value="13"/></topic>
  <topic id="zero"><main value="0"/></topic>
  <topic id="negative"><main value="-3"/></topic>
  <topic id="text"><main value="ten"/></topic>
  <topic><main value="20"/></topic>
  <topic id="a"><sub name="dialog" value="30"/></topic>
</group></anything>)");
    start(help_.path());
    // Only numeric, positive values count. "a" keeps main 10, the named sub gives "a/dialog", the
    // later topic's 30 replaces 11, and the unnamed sub and <other> are ignored. "zero",
    // "negative" and "text" drop out, and a topic without an id gives the key "".
    const QMap<QString, int> expected{{"a", 10}, {"a/dialog", 30}, {"", 20}};
    EXPECT_EQ(HelpSystem::singleton().helpMap(), expected);
}

TEST_F(HelpSystemTest, TheHelpActionIsEnabledForKnownIdsAndFallsBackForVariantIds) {
    writeHelp(R"(<map><topic id="x"><main value="5"/><sub name="dialog" value="6"/></topic></map>)");
    start(help_.path());
    HelpSystem& help = HelpSystem::singleton();
    struct Case {
        const char* id;
        int context;
    };
    // A variant id falls back by dropping the part between "|" and "/". "x|y/dialog" finds
    // "x/dialog" = 6 and "x|" finds "x" = 5, but "x|y/other" gives 0, with no fallback to the main
    // entry.
    const Case cases[] = {{"x", 5},      {"x/dialog", 6},   {"x|y/dialog", 6}, {"x|y", 5},
                          {"x|y/other", 0}, {"a/b|c", 0}, {"unknown", 0},     {"x|", 5}};
    for (const Case& c : cases) {
        // helpAction returns the action and also sets currentContext to the id's context, or 0
        // when the id is unknown.
        QAction* action = help.helpAction(c.id);
        EXPECT_EQ(help.currentContext(), c.context) << c.id;
        EXPECT_EQ(action->isEnabled(), c.context != 0) << c.id;
        EXPECT_EQ(action->text(), "&Help");
    }
}

TEST_F(HelpSystemTest, AHelpRequestOpensThePageOfItsContextInTheLanguagesFolder) {
    // The map and pages are the real help that ships in the source tree.
    const QString shipped = qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/help";
    start(shipped, "de");
    HelpSystem& help = HelpSystem::singleton();

    // A unit dialog asks with its type, its variant and "dialog"; the map knows the type's dialog.
    QAction* action = help.helpAction("Orvek GmbH Lua Script|Lua/dialog");
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].toLocalFile(), QFileInfo(shipped + "/de/units/luascript.html").absoluteFilePath());
    EXPECT_EQ(opened_[0].fragment(), "dialog");
    EXPECT_TRUE(QFileInfo::exists(opened_[0].toLocalFile()));

    // showHelp opens the id's page from the German folder, because German is the language the
    // interface shows.
    help.showHelp("global_variables");
    EXPECT_EQ(opened_.last().toLocalFile(), QFileInfo(shipped + "/de/global_variables.html").absoluteFilePath());

    // The contents action and an unknown id open the contents page.
    wirebench::Actions::singleton().helpContentsAction->trigger();
    EXPECT_EQ(opened_.last().toLocalFile(), QFileInfo(shipped + "/de/index.html").absoluteFilePath());
    // An unknown id falls back to the contents page and resets currentContext to 0.
    help.showHelp("no such id");
    EXPECT_EQ(opened_.last().toLocalFile(), QFileInfo(shipped + "/de/index.html").absoluteFilePath());
    EXPECT_EQ(help.currentContext(), 0);
    // None of these requests raised a message box.
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(HelpSystemTest, AHelpFileOpensByContextOrAsItsContentsWhichIgnoresTheContextId) {
    writeHelp(R"(<map><topic id="x"><main value="5" page="x.html#part"/><sub name="y" value="6" page="gone.html"/></topic></map>)");
    help_.write("en/x.html", "<html>x</html>");
    start(help_.path());
    const QString contents = help_.path("en/index.html");
    const QString page = QFileInfo(help_.path("en/x.html")).absoluteFilePath();
    // The third argument chooses the page of the context (true) or the contents (false). With
    // false, context 5 is ignored.
    wirebench::showHtmlHelp(nullptr, contents, true, 5);
    wirebench::showHtmlHelp(nullptr, contents, false, 5);
    // A context without a page of its own, or with one that is missing, shows the contents.
    wirebench::showHtmlHelp(nullptr, contents, true, 6);
    // Context 6 names a page that does not exist and 99 is not in the map; both open the contents
    // without an anchor.
    wirebench::showHtmlHelp(nullptr, contents, true, 99);
    ASSERT_EQ(opened_.size(), 4);
    EXPECT_EQ(opened_[0].toLocalFile(), page);
    EXPECT_EQ(opened_[0].fragment(), "part");
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(opened_[i].toLocalFile(), QFileInfo(contents).absoluteFilePath()) << i;
        EXPECT_TRUE(opened_[i].fragment().isEmpty()) << i;
    }
}

// Every map entry of the shipped help must lead to a page that exists, not to the contents
// fallback, in both English and German.
TEST_F(HelpSystemTest, EveryContextOfTheShippedMapHasItsPageInEveryLanguage) {
    const QString shipped = qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/help";
    for (const char* language : {"en", "de"}) {
        start(shipped, language);
        HelpSystem& help = HelpSystem::singleton();
        ASSERT_FALSE(help.helpMap().isEmpty());
        for (auto entry = help.helpMap().constBegin(); entry != help.helpMap().constEnd(); ++entry) {
            opened_.clear();
            help.showHelp(entry.key());
            ASSERT_EQ(opened_.size(), 1);
            EXPECT_NE(opened_[0].fileName(), "index.html") << language << " " << entry.key().toStdString();
            EXPECT_TRUE(QFileInfo::exists(opened_[0].toLocalFile())) << opened_[0].toString().toStdString();
        }
        // Ending the help system lets the next start read the map again under the next language.
        HelpSystem::done();
    }
}

// A missing folder is not reported at start-up: the map is empty and the action disabled, but no
// box appears until help is shown.
TEST_F(HelpSystemTest, AMissingHelpFolderOrMapIsReportedOnlyWhenHelpIsShown) {
    start(help_.path("nowhere"), "fr");
    HelpSystem& help = HelpSystem::singleton();
    EXPECT_TRUE(help.helpMap().isEmpty());
    EXPECT_FALSE(help.helpAction("x")->isEnabled());
    EXPECT_TRUE(boxes_.isEmpty());

    help.showHelp("x");
    EXPECT_TRUE(opened_.isEmpty());
    ASSERT_EQ(boxes_.size(), 1);
    // The reported path uses the interface language ("fr"), not English, when the folder itself is
    // missing.
    EXPECT_EQ(boxes_[0], "Help file not found|The help file could not be found in the file system: " +
                             help_.path("nowhere") + "/fr/index.html");
}

// Without pages of its own, a language reads the English folder, and no box appears.
TEST_F(HelpSystemTest, ALanguageWithoutHelpPagesOfItsOwnReadsTheEnglishOnes) {
    // The C/POSIX locale of a fresh system gives the language "C"; French has no help pages either.
    const QString shipped = qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/help";
    for (const char* language : {"C", "fr"}) {
        start(shipped, language);
        wirebench::Actions::singleton().helpContentsAction->trigger();
        HelpSystem::singleton().showHelp("global_variables");
        ASSERT_EQ(opened_.size(), 2) << language;
        EXPECT_EQ(opened_[0].toLocalFile(), QFileInfo(shipped + "/en/index.html").absoluteFilePath()) << language;
        EXPECT_EQ(opened_[1].toLocalFile(), QFileInfo(shipped + "/en/global_variables.html").absoluteFilePath())
            << language;
        EXPECT_TRUE(boxes_.isEmpty()) << language;
        opened_.clear();
        HelpSystem::done();
    }
}

// The language is changed through the translation manager after init. Help follows that change
// even though the stored "language" setting stays "en".
TEST_F(HelpSystemTest, HelpFollowsTheLanguageChosenNowNotTheStoredOne) {
    // The stored language is written when the program ends; a user who switched to German since expects
    // German help, and English again after switching back.
    const QString shipped = qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/help";
    start(shipped, "en");
    QSettings().setValue("language", "en");
    for (const char* language : {"de", "en"}) {
        orvek::qt::translation::Manager::singleton().setLanguage(language);
        wirebench::Actions::singleton().helpContentsAction->trigger();
        HelpSystem::singleton().showHelp("global_variables");
        ASSERT_EQ(opened_.size(), 2) << language;
        EXPECT_EQ(opened_[0].toLocalFile(), QFileInfo(shipped + "/" + language + "/index.html").absoluteFilePath());
        EXPECT_EQ(opened_[1].toLocalFile(),
                  QFileInfo(shipped + "/" + language + "/global_variables.html").absoluteFilePath());
        opened_.clear();
    }
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(HelpSystemTest, APageThatNoViewerTakesIsReportedNamingTheHelpFile) {
    writeHelp(R"(<map><topic id="x"><main value="5" page="x.html"/></topic></map>)");
    help_.write("en/x.html", "<html>x</html>");
    start(help_.path());
    wirebench::setHelpOpener([this](const QUrl& page) {
        opened_.append(page);
        return false;  // no viewer on this system
    });
    // The context page and the contents both fail to open. Each box names the contents file, even
    // for the context whose page is x.html.
    HelpSystem::singleton().helpAction("x")->trigger();
    wirebench::Actions::singleton().helpContentsAction->trigger();
    EXPECT_EQ(opened_.size(), 2);
    const QString contents = QFileInfo(help_.path("en/index.html")).absoluteFilePath();
    const QString box = "Help viewer not found|No program to show the help pages was found on this system. "
                        "The help is in the file " + contents + ".";
    EXPECT_EQ(boxes_, (QStringList{box, box}));
}

TEST_F(HelpSystemTest, AMalformedMapLeavesEveryHelpActionDisabled) {
    // The topic element is never closed, so the XML is malformed and the map stays empty.
    writeHelp("<map><topic id=\"x\"><main value=\"5\"/></map>");
    start(help_.path());
    EXPECT_TRUE(HelpSystem::singleton().helpMap().isEmpty());
    HelpSystem::singleton().showHelp("x");
    // With an empty map, showHelp still opens the contents page.
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].fileName(), "index.html");
}

} // namespace
