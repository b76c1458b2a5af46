// The dialog of the Lua script unit on the fake editor: what opening it reads and registers (and that it writes
// nothing), the port counts and switches it writes, saving the script, what it shows of a run's histories and
// when it asks the running unit to reload, and how the panes highlight Lua.

#include <uitest/UiTest.h>

#include <orvek/qt/log/Log.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <string>

namespace {

using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// Must match the unit id registered in Plugin.cpp exactly; the first test checks that a different
// case is refused.
const char* const luaId = "Orvek GmbH Lua Script";

/// The twenty property lines that show the first `shown` ports of "in" or "out".
Lines portLines(const char* prefix, const char* kind, int shown) {
    Lines lines;
    // The unit has ports 1 to 20, and a port count is written as the visibility of all twenty,
    // never just the changed ones.
    for (int i = 1; i <= 20; ++i)
        lines.push_back(std::string("set ") + kind + " " + prefix + std::to_string(i) + " visible " +
                        (i <= shown ? "true" : "false"));
    return lines;
}

class LuaDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::application();
        // With in1 and in2 visible and out1 to out3 visible, the spin boxes are expected to read 2
        // and 3.
        for (int i = 1; i <= 20; ++i) {
            host.setProperty(VariableKind::Input, "in" + std::to_string(i), "visible", Variant(i <= 2));
            host.setProperty(VariableKind::Output, "out" + std::to_string(i), "visible", Variant(i <= 3));
        }
        // The separator splits this into a global part "x = 1\n" and a step body "out1 = in1 + x",
        // as the panes show after opening.
        host.setValue(VariableKind::Input, "script", Variant(std::string("x = 1\n__SEPARATOR__out1 = in1 + x")));
        host.setValue(VariableKind::Input, "deterministic", Variant(true));
    }

    std::unique_ptr<plugin::gui::UnitWidget> open() { return uitest::open(host, "blk_custom_luascript_ui", luaId, "dialog"); }

    static QTextEdit* pane(QWidget& dialog, const char* name) {
        auto* pane = uitest::child<QWidget>(dialog, name);
        // Named panes are LabeledCodeEdit widgets; the text edit inside them carries the text and
        // the highlighting. Returns null when no such pane exists.
        return pane ? pane->findChild<QTextEdit*>() : nullptr;
    }

    FakeUnitHost host;
};

TEST_F(LuaDialogTest, TheModuleServesTheScriptUnitsDialogOnly) {
    uitest::expectServes("blk_custom_luascript_ui", "Lua Script", luaId, {"dialog"});
    // Only the exact id is served: lowercase "script" and an empty id are refused.
    EXPECT_FALSE(host.serves(uitest::plugin("blk_custom_luascript_ui"), "Orvek GmbH Lua script", "dialog"));
    EXPECT_FALSE(host.serves(uitest::plugin("blk_custom_luascript_ui"), "", "dialog"));
}

TEST_F(LuaDialogTest, OpeningReadsTheUnitRegistersItsHistoriesAndWritesNothing) {
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // The three inputs and the output history are registered in this order; "usejit" has no value
    // in the fixture, so its box starts unchecked.
    EXPECT_EQ(host.calls(), (Lines{"register state luaOutput 20", "register input script 1",
                                   "register input usejit 1", "register input deterministic 1"}));
    EXPECT_EQ(uitest::child<QSpinBox>(*dialog, "numInputs")->value(), 2);
    EXPECT_EQ(uitest::child<QSpinBox>(*dialog, "numOutputs")->value(), 3);
    EXPECT_TRUE(uitest::child<QCheckBox>(*dialog, "deterministic")->isChecked());
    EXPECT_FALSE(uitest::child<QCheckBox>(*dialog, "enableJit")->isChecked());
    EXPECT_EQ(pane(*dialog, "globalPart")->toPlainText(), "x = 1\n");
    EXPECT_EQ(pane(*dialog, "stepFunction")->toPlainText(), "out1 = in1 + x");
    EXPECT_FALSE(uitest::child<QPushButton>(*dialog, "save")->isEnabled());
    auto* tabs = uitest::child<QTabWidget>(*dialog, "tabs");
    EXPECT_EQ(tabs->tabText(0), "Configuration");
    EXPECT_EQ(tabs->tabText(1), "Script editor");
    EXPECT_EQ(tabs->tabText(2), "Log");
    uitest::screenshot(*dialog, "lua_configuration");
    tabs->setCurrentIndex(1);
    uitest::screenshot(*dialog, "lua_script_editor");

    // A script without the separator shows two empty panes; an invisible second input ends the count.
    host.setValue(VariableKind::Input, "script", Variant(std::string("print(1)")));
    // in1 stays visible and in2 is hidden, so the count stops at 1 even though in3 is visible.
    host.setProperty(VariableKind::Input, "in2", "visible", Variant(false));
    host.setProperty(VariableKind::Input, "in3", "visible", Variant(true));
    // With out1 hidden no output counts, yet the box shows 1.
    host.setProperty(VariableKind::Output, "out1", "visible", Variant(false));
    auto other = open();
    EXPECT_EQ(pane(*other, "globalPart")->toPlainText(), "");
    EXPECT_EQ(pane(*other, "stepFunction")->toPlainText(), "");
    EXPECT_EQ(uitest::child<QSpinBox>(*other, "numInputs")->value(), 1);
    EXPECT_EQ(uitest::child<QSpinBox>(*other, "numOutputs")->value(), 1) << "no output shows as one";
    // Neither opening wrote a value or set a property, although both read the unit.
    EXPECT_TRUE(host.callsStartingWith("write").empty());
    EXPECT_TRUE(host.callsStartingWith("set").empty());
}

TEST_F(LuaDialogTest, PortCountsAndSwitchesAreWrittenAtOnce) {
    auto dialog = open();
    host.clearCalls();
    uitest::child<QSpinBox>(*dialog, "numInputs")->setValue(3);
    // Raising the inputs from 2 to 3 still sets the visibility of all twenty inputs.
    EXPECT_EQ(host.calls(), portLines("in", "input", 3)) << "all twenty, without a transaction";
    host.clearCalls();
    uitest::child<QSpinBox>(*dialog, "numOutputs")->setValue(1);
    EXPECT_EQ(host.calls(), portLines("out", "output", 1));
    host.clearCalls();
    uitest::child<QCheckBox>(*dialog, "deterministic")->setChecked(false);
    uitest::child<QCheckBox>(*dialog, "enableJit")->setChecked(true);
    // Each switch is written on its own as soon as it changes.
    EXPECT_EQ(host.calls(), (Lines{"write input deterministic false", "write input usejit true"}));
}

TEST_F(LuaDialogTest, SavingJoinsThePartsAndTheSeparatorKeepsSaveDisabled) {
    auto dialog = open();
    host.clearCalls();
    QTextEdit* global = pane(*dialog, "globalPart");
    QTextEdit* step = pane(*dialog, "stepFunction");
    auto* save = uitest::child<QPushButton>(*dialog, "save");
    global->setPlainText("y = 2");
    EXPECT_TRUE(save->isEnabled());
    // A separator inside either pane disables Save, even though the global part changed.
    step->setPlainText("out1 = y __SEPARATOR__");
    EXPECT_FALSE(save->isEnabled());
    step->setPlainText("out1 = y");
    EXPECT_TRUE(save->isEnabled());
    save->click();
    // The parts are joined directly around the separator, with no line break added.
    EXPECT_EQ(host.calls(), (Lines{"write input script y = 2__SEPARATOR__out1 = y"}));
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(LuaDialogTest, ARunsHistoriesFillTheLogAndASavedScriptIsReloadedByTheRunningUnit) {
    auto dialog = open();
    auto* lua = dynamic_cast<plugin::gui::UnitWidget*>(dialog.get());
    ASSERT_TRUE(lua);
    QTextEdit* step = pane(*dialog, "stepFunction");
    auto* save = uitest::child<QPushButton>(*dialog, "save");
    host.clearCalls();

    // Outside a run a saved script is only the unit's input.
    step->setPlainText("out1 = 5");
    save->click();
    // The host echoes the stored script back; with no run going, no reload request follows.
    host.deliver(VariableKind::Input, "script", host.value(VariableKind::Input, "script"));
    EXPECT_EQ(host.calls(), (Lines{"write input script x = 1\n__SEPARATOR__out1 = 5"}));

    // During a run the next history asks the unit to reload; its load message and prints reach the log.
    host.setValue(VariableKind::StateVariable, "running", Variant(true));
    host.clearCalls();
    step->setPlainText("out1 = 6");
    save->click();
    // This unsaved edit is overwritten when the stored script arrives in the history, as the next
    // checks show.
    step->setPlainText("out1 = 7 -- typed, not saved");
    host.addHistory(VariableKind::Input, "script", {host.value(VariableKind::Input, "script")});
    host.addHistory(VariableKind::StateVariable, "luaOutput",
                    {Variant(std::string("Lua output: a1")), Variant(std::string("Lua successfully loaded the script."))});
    host.addHistory(VariableKind::Input, "usejit", {Variant(true)});
    host.flush();
    // The saved script differs from the one the unit ran, so the unit is asked to reload it.
    EXPECT_EQ(host.calls(), (Lines{"write input script x = 1\n__SEPARATOR__out1 = 6", "write state scriptChanged true"}));
    EXPECT_EQ(step->toPlainText(), "out1 = 6") << "the stored script replaces unsaved text";
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(uitest::child<QCheckBox>(*dialog, "enableJit")->isChecked());
    // The log is expected only after pending events are processed.
    QApplication::processEvents();
    auto* log = uitest::child<QPlainTextEdit>(*dialog, "log");
    EXPECT_EQ(log->toPlainText(), "Lua output: a1\nLua successfully loaded the script.");

    // The same script again asks for nothing; the port counts follow the unit.
    host.clearCalls();
    host.setProperty(VariableKind::Input, "in1", "visible", Variant(false));
    // The same script arrives again and nothing is written, while the hidden in1 brings the input
    // count to 0.
    host.deliver(VariableKind::Input, "script", host.value(VariableKind::Input, "script"));
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(uitest::child<QSpinBox>(*dialog, "numInputs")->value(), 0);

    uitest::child<QTabWidget>(*dialog, "tabs")->setCurrentIndex(2);
    uitest::screenshot(*dialog, "lua_log");
    // The clear button empties the log pane.
    uitest::child<QPushButton>(*dialog, "clear")->click();
    EXPECT_EQ(log->toPlainText(), "");
}

/// The foreground colour the highlighter gives the character at `position` of the pane's first block that holds
/// `line`.
QColor colourAt(QTextEdit* edit, const QString& line, int position) {
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text() != line)
            continue;
        // Characters that no format range colours count as black.
        QColor colour = Qt::black;
        // When ranges overlap, the last one that sets a foreground decides the colour.
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (position >= range.start && position < range.start + range.length &&
                range.format.hasProperty(QTextFormat::ForegroundBrush))
                colour = range.format.foreground().color();
        return colour;
    }
    // Returns an invalid colour so that the caller's comparison fails too.
    ADD_FAILURE() << "no line " << line.toStdString();
    return QColor();
}

TEST_F(LuaDialogTest, ThePanesHighlightLua) {
    // The first block holds a string that contains "if" and "--". The second starts with "-- [[",
    // which has a space and opens no bracketed comment. The third and fourth hold a bracketed
    // comment closed mid-line.
    host.setValue(VariableKind::Input, "script",
                  Variant(std::string("local s = \"if -- x\"\n-- [[ one line\n--[[ many\nlines ]] if f(1) then end\n"
                                      "__SEPARATOR__")));
    auto dialog = open();
    QTextEdit* global = pane(*dialog, "globalPart");
    EXPECT_EQ(colourAt(global, "local s = \"if -- x\"", 0), QColor(Qt::darkBlue));
    // Column 11 is the "i" of "if" inside the quotes: green from the string rule overwrites the
    // keyword's blue.
    EXPECT_EQ(colourAt(global, "local s = \"if -- x\"", 11), QColor(Qt::darkGreen)) << "a keyword in a string";
    // Column 14 is the first minus sign inside the string: the comment rule runs last, so red
    // wins.
    EXPECT_EQ(colourAt(global, "local s = \"if -- x\"", 14), QColor(Qt::red)) << "two minus signs in a string";
    EXPECT_EQ(colourAt(global, "-- [[ one line", 8), QColor(Qt::red));
    EXPECT_EQ(colourAt(global, "--[[ many", 6), QColor(Qt::red));
    EXPECT_EQ(colourAt(global, "lines ]] if f(1) then end", 2), QColor(Qt::red)) << "the comment spans lines";
    // The comment covers columns 0 to 7; column 9 starts "if", outside it.
    EXPECT_EQ(colourAt(global, "lines ]] if f(1) then end", 9), QColor(Qt::darkBlue)) << "and ends at ]]";
    // Column 12 is "f" in "f(1)", coloured by the call rule.
    EXPECT_EQ(colourAt(global, "lines ]] if f(1) then end", 12), QColor(Qt::blue)) << "a call";
    // A single-line comment ends with its line.
    host.setValue(VariableKind::Input, "script", Variant(std::string("-- [[ one line\nif\n__SEPARATOR__")));
    auto other = open();
    // The "-- [[" line did not leave insideComment, so the next line's "if" is a plain keyword.
    EXPECT_EQ(colourAt(pane(*other, "globalPart"), "if", 0), QColor(Qt::darkBlue));
}

} // namespace
