// The application-wide actions: every action with its text, tool tip, shortcut, icon and initial state;
// the rules between them; the edit shortcuts lent to in-place editors; a change of language.

#include "EditorTest.h"

#include <editor/Actions.h>
#include <editor/project/Manager.h>

#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QKeySequence>

namespace {

using wirebench::Actions;

/// The icon's picture at 16 x 16 pixels. The expected icon is made from its file and drawn the same way: a file's
/// own pixels converted to the pixmap's premultiplied format would take another of Qt's conversion routines, which
/// need not agree on semi-transparent pixels on every processor.
QImage pictureOf(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// One row of the action table. The member pointer lets one loop reach every action through
// `actions().*member`; the other fields are what the action must show right after translate() in
// SetUp.
struct Expected {
    QAction* Actions::*member;
    const char* text;
    const char* toolTip; // null: none (Qt then shows the text)
    const char* icon;    // null: none
    // A standard key such as QKeySequence::New converts to the first sequence the platform binds
    // to it, so the comparison holds on each platform.
    QKeySequence shortcut;
    // A checkable action must also start unchecked.
    bool checkable;
};

class ActionsTest : public ::testing::Test {
protected:
    // The application must exist before any action is made or translated. The name is set before
    // translate(), and the about action's expected text repeats it.
    void SetUp() override {
        editor_test::application();
        QCoreApplication::setApplicationName("Vantro View 4");
        actions().translate();
    }
    // An empty language brings back the untranslated texts, so the language set in the shortcut
    // test does not reach later tests through the shared singleton.
    void TearDown() override { orvek::qt::translation::Manager::singleton().setLanguage(QString()); }
    // One Actions object serves every test, so checked, enabled and shortcut states left by one
    // test remain for the next.
    static Actions& actions() { return Actions::singleton(); }
};

TEST_F(ActionsTest, EveryActionHasItsTextToolTipIconShortcutAndCheckability) {
    // Holds the one character made from code 174. Two expected texts need it, and the table's
    // plain char strings do not carry it.
    const QString registered(QChar(174));
    const Expected table[] = {
        {&Actions::newProjectAction, "&New", "Create new project", ":/orvek_qt/icons/newproject.png", QKeySequence::New, false},
        {&Actions::openAction, "&Open...", "Load project from file", ":/orvek_qt/icons/fileopen.png", QKeySequence::Open, false},
        {&Actions::saveAction, "&Save", "Save current project to file", ":/orvek_qt/icons/filesave.png", QKeySequence::Save, false},
        {&Actions::saveAsAction, "Save &As...", "Save current project to another location", nullptr, QKeySequence("Ctrl+Shift+S"), false},
        {&Actions::quitAction, "E&xit", "Shut down the application", nullptr, QKeySequence(), false},
        {&Actions::importSdfAction, "&Subprogram From Existing Project...",
         "Import one or more subprograms from another project into this project", nullptr, QKeySequence(), false},
        {&Actions::exportProjectAction, "&Project...", "Export the project to a PDF or PostScript file", nullptr, QKeySequence(), false},
        {&Actions::exportProgramAction, "&Current Program...",
         "Export the current program to a PDF, PostScript or image file", nullptr, QKeySequence(), false},
        {&Actions::newSdfAction, "Create new subprogram", nullptr, ":/wirebench_lib/icons/sdfdocument.png", QKeySequence(), false},
        {&Actions::cutAction, "&Cut", "Cut selection to clipboard", ":/wirebench_lib/icons/cut16.png", QKeySequence::Cut, false},
        // The copy relay has the text its context-menu entry shows.
        {&Actions::copyAction, "C&opy", nullptr, ":/wirebench_lib/icons/copy16.png", QKeySequence(), false},
        {&Actions::copyGlobalAction, "C&opy", "Copy selection to clipboard", ":/wirebench_lib/icons/copy16.png", QKeySequence::Copy, false},
        {&Actions::pasteAction, "&Paste", "Paste clipboard content", ":/wirebench_lib/icons/paste16.png", QKeySequence::Paste, false},
        {&Actions::pasteHereAction, "&Paste", nullptr, ":/wirebench_lib/icons/paste16.png", QKeySequence(), false},
        {&Actions::removeAction, "&Delete", "Delete selection", ":/wirebench_lib/icons/delete16.png", QKeySequence::Delete, false},
        {&Actions::removeBranchAction, "D&elete whole branch", nullptr, nullptr, QKeySequence(), false},
        {&Actions::selectAllAction, "", nullptr, nullptr, QKeySequence(), false},
        {&Actions::selectAllGlobalAction, "Select &All", nullptr, nullptr, QKeySequence::SelectAll, false},
        {&Actions::clearSelectionAction, "C&lear Selection", "Deselect all items in the current view", nullptr, QKeySequence(), false},
        {&Actions::clearSelectionGlobalAction, "C&lear Selection", "Clear the selection", nullptr, QKeySequence(), false},
        {&Actions::closeAllDialogsAction, "Close All D&ialogs", nullptr, nullptr, QKeySequence(), false},
        {&Actions::dynamicHelpAction, "Dynamic Help", nullptr, nullptr, QKeySequence("F1"), false},
        {&Actions::helpContentsAction, "&Contents", "Display the contents of the online help", ":/wirebench_lib/icons/help16.png",
         QKeySequence("Ctrl+Alt+F1"), false},
        {&Actions::aboutAction, "&About Vantro View 4...", nullptr, nullptr, QKeySequence(), false},
        {&Actions::magnifierAction, "Magnifier", nullptr, ":/wirebench_lib/icons/magnifier16.png", QKeySequence(), true},
        {&Actions::disableMagnifierAction, "Disable magnifier", nullptr, nullptr, QKeySequence("Esc"), false},
        {&Actions::zoomInAction, "Zoom in", nullptr, ":/wirebench_lib/icons/zoom_in16.png", QKeySequence("Shift+F3"), false},
        {&Actions::zoomOutAction, "Zoom out", nullptr, ":/wirebench_lib/icons/zoom_out16.png", QKeySequence("F3"), false},
        {&Actions::fitAction, "Fit", nullptr, ":/wirebench_lib/icons/fit16.png", QKeySequence("F"), false},
        {&Actions::messagesWindowAction, "&Messages Window", nullptr, nullptr, QKeySequence(), true},
        {&Actions::showDataAction, "Show &Connector Values", "Show/hide function block connector values",
         ":/wirebench_lib/icons/conndata16.png", QKeySequence("Ctrl+D"), true},
        {&Actions::showToolTipsAction, "Show Connector &Descriptions", "Show/hide function block connector descriptions",
         ":/wirebench_lib/icons/conndesc16.png", QKeySequence("Ctrl+T"), true},
        {&Actions::protectAction, "Protect project", nullptr, ":/wirebench_lib/icons/protect.png", QKeySequence(), false},
        {&Actions::optionsAction, "&Preferences...", nullptr, nullptr, QKeySequence(), false},
        {&Actions::updateAction, "Check For &Updates", nullptr, nullptr, QKeySequence(), false},
        {&Actions::showShadowAction, "Show shadow", nullptr, nullptr, QKeySequence(), true},
    };
    // Checks text, tool tip, shortcut, checkability, parent and icon of each table row in turn;
    // every failure message names the action by its text.
    for (const Expected& e : table) {
        // The member pointer selects the field of the singleton; a null pointer there would crash
        // the test, not fail it.
        const QAction* action = actions().*e.member;
        const QString text = QString::fromUtf8(e.text);
        // The empty text of selectAllAction gives an empty QString, and with no tool tip its
        // expected tool tip is empty as well. For "&Preferences..." the expected tool tip is
        // "Preferences".
        EXPECT_EQ(action->text(), text);
        // Without a tool tip of its own an action shows its text without the & marks and dots.
        EXPECT_EQ(action->toolTip(), e.toolTip ? QString::fromUtf8(e.toolTip) : QString(text).remove('&').remove("..."))
            << e.text;
        EXPECT_EQ(action->shortcut(), e.shortcut) << e.text;
        EXPECT_EQ(action->isCheckable(), e.checkable) << e.text;
        // Only checkable actions are tested for their checked state, which must be off.
        if (e.checkable) {
            EXPECT_FALSE(action->isChecked()) << e.text;
        }
        // Every action has the Actions object as its Qt parent, so it is deleted with it.
        EXPECT_EQ(action->parent(), &actions());
        if (e.icon) {
            // Without this check a missing resource would give a null icon on both sides, two null
            // images, and an equality that proves nothing.
            EXPECT_TRUE(QFileInfo::exists(e.icon)) << e.icon;
            EXPECT_EQ(pictureOf(action->icon()), pictureOf(QIcon(e.icon))) << e.text;
        } else {
            // A row without an icon expects no icon at all, not an empty one.
            EXPECT_TRUE(action->icon().isNull()) << e.text;
        }
    }
    // These texts are built at run time because they contain the character held in `registered`.
    EXPECT_EQ(actions().onTheWebAction->text(), "VANTRO " + registered + " View on Internet...");
    EXPECT_EQ(actions().uploadCurrentProgramAction->toolTip(), "Upload current program to Vantro" + registered);
    // The upload action starts disabled. The shortcut test enables it and expects a language
    // change to disable it again.
    EXPECT_FALSE(actions().uploadCurrentProgramAction->isEnabled());
    // The icon is compared by its picture, as in the table loop.
    EXPECT_EQ(pictureOf(actions().uploadCurrentProgramAction->icon()),
              pictureOf(QIcon(":/wirebench_lib/icons/upload_active.png")));
}

TEST_F(ActionsTest, TheConnectorDisplayModesExcludeEachOtherAndEscapeEndsTheMagnifier) {
    Actions& a = actions();
    // trigger() toggles a checkable action and emits triggered, which drives the exclusion between
    // the two display modes.
    a.showToolTipsAction->trigger();
    EXPECT_TRUE(a.showToolTipsAction->isChecked());
    // Checking connector values unchecks connector descriptions; the next trigger checks the
    // reverse direction.
    a.showDataAction->trigger();
    EXPECT_TRUE(a.showDataAction->isChecked());
    EXPECT_FALSE(a.showToolTipsAction->isChecked());
    a.showToolTipsAction->trigger();
    EXPECT_FALSE(a.showDataAction->isChecked());
    a.showToolTipsAction->trigger(); // unchecking leaves both unchecked
    EXPECT_FALSE(a.showToolTipsAction->isChecked());
    EXPECT_FALSE(a.showDataAction->isChecked());

    // The magnifier is checked directly, without trigger(); the escape action must still uncheck
    // it.
    a.magnifierAction->setChecked(true);
    a.disableMagnifierAction->trigger();
    EXPECT_FALSE(a.magnifierAction->isChecked());
}

TEST_F(ActionsTest, TheEditShortcutsAreLentAndTakenBackAndTheLanguageRebindsThem) {
    Actions& a = actions();
    // Unbinding clears the shortcuts of these five edit actions so that an in-place editor gets
    // their keys.
    a.unbindEditActions();
    for (QAction* action : {a.cutAction, a.copyGlobalAction, a.pasteAction, a.removeAction, a.selectAllGlobalAction})
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    // Binding gives back the standard keys; paste stands for all five.
    a.bindEditActions();
    EXPECT_EQ(a.pasteAction->shortcut(), QKeySequence(QKeySequence::Paste));

    // A change of language translates every text and binds the shortcuts, also while they are lent.
    orvek::qt::translation::Manager& translations = orvek::qt::translation::Manager::singleton();
    // The source folder comes from VANVIEW_SOURCE_DIR. ASSERT stops the test when the catalogue
    // cannot load, since every check below needs translated texts.
    ASSERT_TRUE(translations.load(QFileInfo(qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/translations/translations.xml")));
    // The shortcuts are lent again so the language change is seen to rebind them while they are
    // away.
    a.unbindEditActions();
    // Enabled first, so the check after the change shows that translating disables the upload
    // action again.
    a.uploadCurrentProgramAction->setEnabled(true);
    translations.setLanguage("de");
    EXPECT_EQ(a.newProjectAction->text(), "&Neu");
    EXPECT_EQ(a.showDataAction->toolTip(), "Werte der Bausteinanschlüsse ein- oder ausblenden");
    // This text stays untranslated after the change.
    EXPECT_EQ(a.disableMagnifierAction->text(), "Disable magnifier");
    // The shortcut unbound before the change is back after it.
    EXPECT_EQ(a.cutAction->shortcut(), QKeySequence(QKeySequence::Cut));
    EXPECT_FALSE(a.uploadCurrentProgramAction->isEnabled());
}

TEST_F(ActionsTest, PasteAndTheGlobalSelectionFollowTheirSwitches) {
    Actions& a = actions();
    // Each switch acts on both paste actions at once.
    a.setPasteDisabled(true);
    EXPECT_FALSE(a.pasteAction->isEnabled());
    EXPECT_FALSE(a.pasteHereAction->isEnabled());
    a.setPasteEnabled(true);
    EXPECT_TRUE(a.pasteAction->isEnabled());
    EXPECT_TRUE(a.pasteHereAction->isEnabled());

    wirebench::project::Manager& manager = wirebench::project::Manager::singleton();
    // The manager's signal reaches the slot of Actions. A null project disables the global
    // select-all and clear-selection actions.
    emit manager.activeProjectChanged(nullptr);
    EXPECT_FALSE(a.selectAllGlobalAction->isEnabled());
    EXPECT_FALSE(a.clearSelectionGlobalAction->isEnabled());
    // The slot only looks whether a project is given; no editor project exists yet.
    a.on_activeProjectChanged(reinterpret_cast<wirebench::project::Project*>(&manager));
    // With a project given, both global selection actions are enabled again.
    EXPECT_TRUE(a.selectAllGlobalAction->isEnabled());
    EXPECT_TRUE(a.clearSelectionGlobalAction->isEnabled());
}

} // namespace
