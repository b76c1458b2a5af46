// The dialog of the mean-filter unit on the fake editor: the depth is shown within 1 to 1000 without writing,
// written when the user changes it, and followed during a run.

#include <uitest/UiTest.h>

#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QSpinBox>

namespace {

using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

const char* const meanId = "Orvek GmbH Mean Filter";

class MeanTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::application(); }
    FakeUnitHost host;
};

TEST_F(MeanTest, TheModuleServesTheDialogOnly) {
    uitest::expectServes("blk_filter_mean_ui", "Mean Filter", meanId, {"dialog"});
}

TEST_F(MeanTest, TheDepthIsShownWrittenAndFollowed) {
    host.setValue(VariableKind::Input, "n", Variant(0));
    auto dialog = uitest::open(host, "blk_filter_mean_ui", meanId, "dialog");
    ASSERT_TRUE(dialog);
    auto* depth = uitest::child<LabeledSpinBox>(*dialog, "n");
    EXPECT_EQ(depth->value(), 1) << "held in 1 to 1000";
    EXPECT_EQ(depth->labelText(), "Depth");
    EXPECT_EQ(host.calls(), (Lines{"register input n 1"}));
    uitest::screenshot(*dialog, "mean_dialog");

    host.clearCalls();
    depth->spinBox()->setValue(5000);
    EXPECT_EQ(host.calls(), (Lines{"write input n 1000"}));
    host.clearCalls();
    host.deliver(VariableKind::Input, "n", Variant(12));
    EXPECT_EQ(depth->value(), 12);
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
