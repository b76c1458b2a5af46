// The dialog of the transfer-function unit on the fake editor: it opens with the unit's points (an empty curve for
// an empty input) and writes nothing; each edit writes the points; a run's points and operating point are shown
// without writing back.

#include <uitest/UiTest.h>

#include <orvek/qt/discreteapproximator/View.h>

#include <QAction>

namespace {

using orvek::core::PointF;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

const char* const transferId = "Orvek GmbH Transferfunction";

class TransferfunctionTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::application(); }

    std::unique_ptr<plugin::gui::UnitWidget> open() {
        return uitest::open(host, "blk_math_transferfunction_ui", transferId, "dialog");
    }

    FakeUnitHost host;
};

TEST_F(TransferfunctionTest, TheModuleServesTheDialogOnly) {
    uitest::expectServes("blk_math_transferfunction_ui", "Transfer function", transferId, {"dialog"});
}

TEST_F(TransferfunctionTest, AnEmptyCurveOpensEmptyAndTheFirstEditWritesThePoints) {
    auto dialog = open();
    View* view = uitest::child<View>(*dialog, "view");
    // With no stored points the curve is empty and no operating point is marked.
    EXPECT_TRUE(view->data().empty());
    EXPECT_FALSE(view->isShowPointEnabled());
    // Opening only registers the three names.
    EXPECT_EQ(host.calls(), (Lines{"register input points 1", "register state showCross 1", "register state crossPoint 1"}));
    ASSERT_TRUE(view->helpAction());
    // The dialog asked the host for its help exactly once.
    EXPECT_EQ(host.helpContexts, (std::vector<QString>{QString()}));
    // Each added point writes the full list so far.
    view->addPoint(0, 0);
    view->addPoint(1, 2);
    EXPECT_EQ(host.callsStartingWith("write"), (Lines{"write input points ((0 0))", "write input points ((0 0) (1 2))"}));
    EXPECT_TRUE(host.value(VariableKind::Input, "points").is<Points>());
}

TEST_F(TransferfunctionTest, ARunsPointsAndOperatingPointAreShownWithoutWritingBack) {
    // Three stored points with the cross shown, read when the dialog opens.
    host.setValue(VariableKind::Input, "points", Variant(Points{{0, 0}, {10, 5}, {20, 5}}));
    host.setValue(VariableKind::StateVariable, "showCross", Variant(true));
    auto dialog = open();
    View* view = uitest::child<View>(*dialog, "view");
    EXPECT_EQ(view->data().size(), 3u);
    EXPECT_TRUE(view->isShowPointEnabled());
    // Drops the registrations so that the final check sees only calls made while showing run
    // values.
    host.clearCalls();
    host.addHistory(VariableKind::Input, "points", {Variant(Points{{0, 1}, {10, 4}})});
    host.addHistory(VariableKind::StateVariable, "crossPoint", {Variant(PointF{5, 2.5})});
    // Both histories reach the view at once: two points replace three and the cross moves to (5,
    // 2.5).
    host.flush();
    EXPECT_EQ(view->data().size(), 2u);
    EXPECT_EQ(view->point(), (PointF{5, 2.5}));
    // A string in place of a point converts to the default point.
    host.deliver(VariableKind::StateVariable, "crossPoint", Variant(std::string("no point")));
    EXPECT_EQ(view->point(), (PointF{0, 0})) << "a value of another type marks (0, 0)";
    host.deliver(VariableKind::StateVariable, "showCross", Variant(false));
    EXPECT_FALSE(view->isShowPointEnabled());
    // Neither the histories nor the delivered values wrote anything.
    EXPECT_TRUE(host.calls().empty());
    // Turns the cross back on at (5, 2.5) and fixes the size so the screenshot shows the marked
    // operating point.
    host.deliver(VariableKind::StateVariable, "showCross", Variant(true));
    host.deliver(VariableKind::StateVariable, "crossPoint", Variant(PointF{5, 2.5}));
    dialog->resize(480, 340);
    uitest::screenshot(*dialog, "transferfunction_dialog");
}

} // namespace
