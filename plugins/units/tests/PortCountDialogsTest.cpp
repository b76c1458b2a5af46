// The port-count dialogs of the logic, multiplexer, vector, minimum and maximum, array-composer, subtraction and
// addition units, each module loaded by name on the fake editor: which ids and kinds each serves, which dialog
// each id gets with which port names and least count, the subtractions' caption, and what a choice writes.

#include <uitest/UiTest.h>

#include <plugin/gui/VariableInputDialog.h>
#include <plugin/gui/VariableOutputDialog.h>

#include <QLabel>
#include <QSpinBox>

#include <string>

namespace {

using plugin::gui::VariableInputDialog;
using plugin::gui::VariableInputOutputDialog;
using plugin::gui::VariableOutputDialog;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The names prefix+first to prefix+last, both ends included; a range with first above last gives
// an empty list. For example, numbered("i", 0, 9) gives "i0" to "i9", which is ten names.
QStringList numbered(const QString& prefix, int first, int last) {
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << prefix + QString::number(i);
    return names;
}

// One unit type the table checks: the module and plug-in name it is loaded and described by, the
// type id, whether its dialog counts outputs, the port names the dialog lists, the spin box's
// least count and the caption label's text.
struct Member {
    const char* library;
    const char* pluginName;
    const char* id;
    // True expects a VariableOutputDialog and false a VariableInputDialog; the first test checks
    // that the dialog is exactly one of the two.
    bool outputs;
    QStringList names;
    int count;
    const char* caption;
};

// Both subtractions have a least count of 1, and every other entry has 2. The third test makes
// "minuend" visible apart from the numbered row "1" to "10", so a subtraction needs only one
// subtrahend.
const Member members[] = {
    {"blk_logic_logicalops_ui", "LogicalOps", "Orvek GmbH Logic AND", false, numbered("", 1, 8), 2, "Number of inputs:"},
    {"blk_logic_logicalops_ui", "LogicalOps", "Orvek GmbH Logic AND FL", false, numbered("", 1, 8), 2, "Number of inputs:"},
    {"blk_logic_logicalops_ui", "LogicalOps", "Orvek GmbH Logic NAND", false, numbered("", 1, 8), 2, "Number of inputs:"},
    {"blk_logic_logicalops_ui", "LogicalOps", "Orvek GmbH Logic NAND FL", false, numbered("", 1, 8), 2,
     "Number of inputs:"},
    {"blk_logic_logicalops_ui", "LogicalOps", "Orvek GmbH Logic OR", false, numbered("", 1, 8), 2, "Number of inputs:"},
    {"blk_logic_logicalops_ui", "LogicalOps", "Orvek GmbH Logic NOR", false, numbered("", 1, 8), 2, "Number of inputs:"},
    {"blk_logic_muxdemux_ui", "Mux/Demux", "Orvek GmbH Multiplexer", false, numbered("i", 0, 9), 2, "Number of inputs:"},
    {"blk_logic_muxdemux_ui", "Mux/Demux", "Orvek GmbH Demultiplexer", true, numbered("f", 0, 9), 2,
     "Number of outputs:"},
    {"blk_vector2f_ui", "Vector2f Basic Operations", "Orvek GmbH Vector2f Addition", false, numbered("s", 1, 10), 2,
     "Number of inputs:"},
    {"blk_vector2f_ui", "Vector2f Basic Operations", "Orvek GmbH Vector2f Subtraction", false, numbered("", 1, 10), 1,
     "Number of subtrahends:"},
    {"blk_math_funcs_minmax_ui", "Basic Minimum Maximum", "Orvek GmbH Basic Minimum", false, numbered("", 1, 10), 2,
     "Number of inputs:"},
    {"blk_math_funcs_minmax_ui", "Basic Minimum Maximum", "Orvek GmbH Basic Maximum", false, numbered("", 1, 10), 2,
     "Number of inputs:"},
    {"blk_array_floatarraycomposer_ui", "Float Array Composer", "Orvek GmbH Float Array Composer", false,
     numbered("i", 1, 10), 2, "Number of inputs:"},
    {"blk_math_sub_ui", "Basic Subtraction", "Orvek GmbH Basic Subtraction", false, numbered("", 1, 10), 1,
     "Number of subtrahends:"},
    {"blk_math_addition_ui", "Basic Addition", "Orvek GmbH Basic Addition", false, numbered("s", 1, 10), 2,
     "Number of inputs:"},
};

class PortCountDialogsTest : public ::testing::Test {
protected:
    // Every widget needs the QApplication to exist first; application() makes it on first use and
    // keeps it for the whole program.
    void SetUp() override { uitest::application(); }
};

TEST_F(PortCountDialogsTest, EachIdGetsItsDialogWithItsPortNamesAndLeastCount) {
    for (const Member& member : members) {
        SCOPED_TRACE(member.id);
        uitest::expectServes(member.library, member.pluginName, member.id, {"dialog"});
        FakeUnitHost host;
        // A fresh host for each id, so that no recorded calls or properties carry over from the
        // previous entry's dialog.
        auto widget = uitest::open(host, member.library, member.id, "dialog");
        ASSERT_TRUE(widget);
        auto* dialog = dynamic_cast<VariableInputOutputDialog*>(widget.get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dynamic_cast<VariableOutputDialog*>(dialog) != nullptr, member.outputs);
        EXPECT_EQ(dynamic_cast<VariableInputDialog*>(dialog) != nullptr, !member.outputs);
        EXPECT_EQ(dialog->portNames(), member.names);
        // child() records a failure when the spin box is missing, but this line still dereferences
        // what it returns.
        EXPECT_EQ(uitest::child<QSpinBox>(*dialog, "countBox")->minimum(), member.count);
        // findChild without a name returns the first QLabel it finds, so this holds only while the
        // caption is the dialog's first label.
        EXPECT_EQ(dialog->findChild<QLabel*>()->text(), member.caption);
    }
}

TEST_F(PortCountDialogsTest, OnlyTheServedIdsAreAnswered) {
    FakeUnitHost host;
    // Near misses: an operator the module lacks, and an FL variant that only AND and NAND have in
    // the table.
    EXPECT_FALSE(host.serves(uitest::plugin("blk_logic_logicalops_ui"), "Orvek GmbH Logic XOR", "dialog"));
    EXPECT_FALSE(host.serves(uitest::plugin("blk_logic_logicalops_ui"), "Orvek GmbH Logic OR FL", "dialog"));
    EXPECT_FALSE(host.serves(uitest::plugin("blk_vector2f_ui"), "Orvek GmbH Vector2f Dot", "dialog"));
    // A real id, but one that another module serves, so the answer depends on the module as well
    // as the id.
    EXPECT_FALSE(host.serves(uitest::plugin("blk_math_sub_ui"), "Orvek GmbH Basic Addition", "dialog"));
    // A probe builds nothing, so the host has recorded no calls.
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(PortCountDialogsTest, AChoiceShowsExactlyThatManyPortsAsOneEdit) {
    FakeUnitHost host;
    // Only the minuend and subtrahend 1 are visible, so the dialog should read its starting count
    // of 1 from these properties.
    host.setProperty(VariableKind::Input, "minuend", "visible", Variant(true));
    host.setProperty(VariableKind::Input, "1", "visible", Variant(true));
    auto dialog = uitest::open(host, "blk_math_sub_ui", "Orvek GmbH Basic Subtraction", "dialog");
    ASSERT_TRUE(dialog);
    auto* count = uitest::child<QSpinBox>(*dialog, "countBox");
    EXPECT_EQ(count->value(), 1);
    uitest::screenshot(*dialog, "subtraction_dialog");
    // Drops the calls made while opening and drawing the dialog, so the check below sees only what
    // the new value causes.
    host.clearCalls();
    // Going from 1 to 3 shows only ports 2 and 3, both inside one begin/end pair captioned "Change
    // the number of inputs"; port 1 is left untouched.
    count->setValue(3);
    EXPECT_EQ(host.calls(), (Lines{"begin Change the number of inputs", "set input 2 visible true",
                                   "set input 3 visible true", "end"}));

    FakeUnitHost outputs;
    // A fresh host with no ports made visible. A count of 3 then shows f0, f1 and f2, because the
    // demultiplexer's row starts at 0.
    auto demux = uitest::open(outputs, "blk_logic_muxdemux_ui", "Orvek GmbH Demultiplexer", "dialog");
    uitest::child<QSpinBox>(*demux, "countBox")->setValue(3);
    // Only the "set" lines are compared, so the begin and end lines around them are not checked
    // here.
    EXPECT_EQ(outputs.callsStartingWith("set"),
              (Lines{"set output f0 visible true", "set output f1 visible true", "set output f2 visible true"}));
}

} // namespace
