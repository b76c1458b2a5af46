// The dialog of the scale unit on the fake editor: opening it shows the formula and parameters and writes nothing;
// the formula and parameters the user chooses are written at once, with the parameters the formula uses enabled;
// run values are shown without writing back or enabling anew.

#include <uitest/UiTest.h>

#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>

#include <QComboBox>
#include <QDoubleSpinBox>

namespace {

using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

const char* const scaleId = "Orvek GmbH Vantro Scale";

class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::application(); }

    // Each call builds a new dialog from the host's current values; the dialog is destroyed with
    // the returned pointer.
    std::unique_ptr<plugin::gui::UnitWidget> open() { return uitest::open(host, "blk_math_funcs_scale_ui", scaleId, "dialog"); }

    /// Which of a, b, c, d are enabled, as "abcd" with "-" for a disabled one.
    static std::string enabled(QWidget& dialog) {
        // Formula 6 uses a and b, so it yields "ab--".
        std::string letters;
        for (const char* name : {"a", "b", "c", "d"})
            letters += uitest::child<LabeledDoubleSpinBox>(dialog, name)->isEnabled() ? name : "-";
        return letters;
    }

    // Records every register and write call; gtest builds a fresh fixture, and so a fresh host,
    // for each test.
    FakeUnitHost host;
};

TEST_F(ScaleTest, TheModuleServesTheScaleDialogOnly) {
    uitest::expectServes("blk_math_funcs_scale_ui", "Vantro Scale", scaleId, {"dialog"});
}

TEST_F(ScaleTest, OpeningShowsTheFormulaAndParametersAndWritesNothing) {
    host.setValue(VariableKind::Input, "func", Variant(0));
    host.setValue(VariableKind::Input, "a", Variant(1234.56789));
    // b lies beyond the boxes' upper limit of 1e37.
    host.setValue(VariableKind::Input, "b", Variant(2e38));
    auto dialog = open();
    auto* selector = uitest::child<QComboBox>(*dialog, "selector");
    // ASSERT stops the test before the item lookups below could index past a shorter list.
    ASSERT_EQ(selector->count(), 11);
    EXPECT_EQ(selector->currentText(), "y=x");
    EXPECT_EQ(selector->itemText(6), "y=1/(1+e^(-4b(x-a)))");
    EXPECT_EQ(selector->itemText(10), "y=a*cos(Pi/180*(b*x+c))+d");
    // Formula 0, y=x, uses no parameter.
    EXPECT_EQ(enabled(*dialog), "----");
    EXPECT_EQ(uitest::child<LabeledDoubleSpinBox>(*dialog, "a")->spinBox()->text(), "1234.5679") << "four decimals";
    EXPECT_EQ(uitest::child<LabeledDoubleSpinBox>(*dialog, "b")->value(), 1e37) << "held in the range";
    EXPECT_EQ(uitest::child<LabeledDoubleSpinBox>(*dialog, "a")->labelText(), "a");
    // Opening only registers; the stored values set on the controls write nothing.
    EXPECT_EQ(host.calls(), (Lines{"register input func 1", "register input a 1", "register input b 1",
                                   "register input c 1", "register input d 1"}));
    uitest::screenshot(*dialog, "scale_dialog");

    // A formula outside the list shows no selection and every parameter.
    host.setValue(VariableKind::Input, "func", Variant(11));
    auto other = open();
    // 11 is past the last index, 10.
    EXPECT_EQ(uitest::child<QComboBox>(*other, "selector")->currentIndex(), -1);
    EXPECT_EQ(enabled(*other), "abcd");
    // The host's calls were never cleared, so this covers both openings.
    EXPECT_TRUE(host.callsStartingWith("write").empty());
}

TEST_F(ScaleTest, TheUsersChoicesAreWrittenAtOnce) {
    auto dialog = open();
    // Drops the registrations so only the writes below are compared.
    host.clearCalls();
    uitest::child<QComboBox>(*dialog, "selector")->setCurrentIndex(6);
    EXPECT_EQ(enabled(*dialog), "ab--");
    uitest::child<QComboBox>(*dialog, "selector")->setCurrentIndex(3);
    EXPECT_EQ(enabled(*dialog), "abc-");
    uitest::child<LabeledDoubleSpinBox>(*dialog, "c")->spinBox()->setValue(1234.56789);
    uitest::child<LabeledDoubleSpinBox>(*dialog, "a")->spinBox()->setValue(-2.5);
    // The written c is 1234.5679 because the box keeps four decimals.
    EXPECT_EQ(host.calls(), (Lines{"write input func 6", "write input func 3", "write input c 1234.5679",
                                   "write input a -2.5"}));
    // The formula index is stored as a 32-bit integer and the parameters as double.
    EXPECT_TRUE(host.value(VariableKind::Input, "func").is<std::int32_t>());
    EXPECT_TRUE(host.value(VariableKind::Input, "c").is<double>());
}

TEST_F(ScaleTest, RunValuesAreShownWithoutWritingBackOrEnablingAnew) {
    host.setValue(VariableKind::Input, "func", Variant(1));
    auto dialog = open();
    host.clearCalls();
    // Formula 4 uses all four parameters, yet the enabling must stay at "a---" from formula 1,
    // because update blocks the selector's signal.
    host.addHistory(VariableKind::Input, "func", {Variant(4)});
    host.addHistory(VariableKind::Input, "d", {Variant(0.125)});
    host.flush();
    EXPECT_EQ(uitest::child<QComboBox>(*dialog, "selector")->currentIndex(), 4);
    EXPECT_EQ(uitest::child<LabeledDoubleSpinBox>(*dialog, "d")->value(), 0.125);
    EXPECT_EQ(enabled(*dialog), "a---");
    // Showing run values must not write them back.
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
