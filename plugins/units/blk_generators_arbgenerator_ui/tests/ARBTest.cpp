// The dialog of the arbitrary-waveform generator on the fake editor: what opening it shows and writes (only a time
// base that the spin box had to bring into its range, so that opening it leaves the project unmodified), the axis
// titles, the amplitude, time base and points the user changes, the four presets, and a run's values shown without
// writing back.

#include <uitest/UiTest.h>

#include <orvek/qt/discreteapproximator/View.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

using orvek::core::PointF;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;
using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// This is the unit id that the module serves its dialog for.
const char* const arbId = "Orvek GmbH ARB generator";

class ARBTest : public ::testing::Test {
protected:
    // These are the values the dialog reads when it opens: a range of 0 to 10000, a time base of
    // 1000, an amplitude of 100, and three points. The translation of "Step" lets the tests see
    // the special value text in translated form.
    void SetUp() override {
        uitest::application();
        host.setValue(VariableKind::Input, "timescale_minimum", Variant(0));
        host.setValue(VariableKind::Input, "timescale_maximum", Variant(10000));
        host.setValue(VariableKind::Input, "timescale", Variant(1000));
        host.setValue(VariableKind::Input, "amplitude", Variant(100));
        host.setValue(VariableKind::Input, "points", Variant(Points{{0, 0}, {0.5, 1}, {1, 0}}));
        host.translations[QStringLiteral("Step")] = QStringLiteral("Schritt");
    }

    std::unique_ptr<plugin::gui::UnitWidget> open() {
        return uitest::open(host, "blk_generators_arbgenerator_ui", arbId, "dialog");
    }

    /// The points written last.
    Points written() { return host.value(VariableKind::Input, "points").value<Points>(); }

    // The host records every register and write call as a line of text, which the tests compare.
    FakeUnitHost host;
};

TEST_F(ARBTest, TheModuleServesTheDialogOnly) {
    uitest::expectServes("blk_generators_arbgenerator_ui", "ARB Generator", arbId, {"dialog"});
    // The same id with a capital G in "Generator" is not served, so the id has to match exactly.
    EXPECT_FALSE(host.serves(uitest::plugin("blk_generators_arbgenerator_ui"), "Orvek GmbH ARB Generator", "dialog"));
}

TEST_F(ARBTest, OpeningWritesOnlyATimeBaseThatTheSpinBoxBroughtIntoItsRange) {
    auto dialog = open();
    // A time base of 1000 lies within 0 to 10000, so opening gives only the five registrations and
    // no write.
    EXPECT_EQ(host.calls(), (Lines{"register input points 1", "register state showCross 1",
                                   "register state crossPoint 1", "register input timescale 1",
                                   "register input amplitude 1"}))
        << "opening the dialog is no change of the unit";
    View* view = uitest::child<View>(*dialog, "view");
    EXPECT_EQ(view->data().size(), 3u);
    EXPECT_EQ(view->xMinimum(), 0);
    EXPECT_EQ(view->xMaximum(), View::absoluteMaximum());
    EXPECT_EQ(view->xAxisText(), "t/1000 ms");
    // Opening sets no amplitude title; a change of the amplitude or a run's update does.
    EXPECT_EQ(view->yAxisText(), "") << "set by the first change of the amplitude";
    auto* timescale = uitest::child<LabeledSpinBox>(*dialog, "timescale");
    auto* amplitude = uitest::child<LabeledSpinBox>(*dialog, "amplitude");
    EXPECT_EQ(timescale->spinBox()->singleStep(), 20);
    EXPECT_EQ(amplitude->spinBox()->singleStep(), 10);
    EXPECT_EQ(amplitude->value(), 100);
    EXPECT_EQ(uitest::child<QPushButton>(*dialog, "square")->text(), "Square");

    // At its minimum the time base reads one step, and so does the axis; setting the texts again writes nothing.
    host.clearCalls();
    // The slot is connected by now, so moving to the minimum writes 0. The spin box then shows its
    // special value text.
    timescale->spinBox()->setValue(0);
    EXPECT_EQ(timescale->spinBox()->text(), "1 Schritt");
    EXPECT_EQ(view->xAxisText(), "t/1 Schritt");
    // The stored value is now 0, which equals the spin box's value, so setting the texts again
    // titles the axis but writes nothing.
    dialog->translate();
    EXPECT_EQ(view->xAxisText(), "t/1 Schritt");
    EXPECT_EQ(host.calls(), (Lines{"write input timescale 0"}));

    // A time base beyond the maximum is brought into the range and written so.
    dialog.reset();
    // A stored 20000 lies beyond the maximum of 10000. The spin box clamps it, and the dialog
    // writes the clamped value on opening.
    host.setValue(VariableKind::Input, "timescale", Variant(20000));
    host.clearCalls();
    dialog = open();
    EXPECT_EQ(host.callsStartingWith("write"), (Lines{"write input timescale 10000"}));
}

TEST_F(ARBTest, TheUsersChangesAreWrittenAtOnce) {
    auto dialog = open();
    host.clearCalls();
    // The amplitude is written at once and titles the y axis.
    uitest::child<LabeledSpinBox>(*dialog, "amplitude")->spinBox()->setValue(250);
    View* view = uitest::child<View>(*dialog, "view");
    EXPECT_EQ(view->yAxisText(), "A/250");
    // Point 1 moves to (0.5, 0.75). The write carries all three points, not only the moved one.
    view->movePoint(1, 0.5, 0.75);
    EXPECT_EQ(host.calls(), (Lines{"write input amplitude 250", "write input points ((0 0) (0.5 0.75) (1 0))"}));
    uitest::screenshot(*dialog, "arb_dialog");
}

TEST_F(ARBTest, ThePresetsReplaceThePoints) {
    auto dialog = open();
    View* view = uitest::child<View>(*dialog, "view");
    host.clearCalls();

    uitest::child<QPushButton>(*dialog, "square")->click();
    Points square = written();
    // 11 samples plus the extra point at 0.5 give 12 points. Index 5 is (0.5, 1) and index 6 is
    // (0.5001, 0).
    ASSERT_EQ(square.size(), 12u);
    EXPECT_EQ(square[5], (PointF{0.5, 1}));
    EXPECT_EQ(square[6], (PointF{0.5001, 0}));
    EXPECT_EQ(square[4], (PointF{0.4, 1}));
    EXPECT_EQ(square[11].y, 0);
    EXPECT_EQ(view->data(), square);

    uitest::child<QPushButton>(*dialog, "triangle")->click();
    const Points triangle = written();
    ASSERT_EQ(triangle.size(), 11u);
    // Three additions of 0.1 in double precision give 0.30000000000000004, not 0.3.
    EXPECT_EQ(triangle[3], (PointF{0.30000000000000004, 0.30000000000000004}));
    // The tenth addition stays below 1, so the last point ends just short of 1.
    EXPECT_LT(triangle[10].x, 1.0);
    EXPECT_EQ(triangle[10].x, triangle[10].y);

    uitest::child<QPushButton>(*dialog, "sin")->click();
    const Points sine = written();
    ASSERT_EQ(sine.size(), 11u);
    // The preset uses 3.14159, so the expected value is computed with that same number.
    EXPECT_DOUBLE_EQ(sine[1].y, std::sin(2 * 0.1 * 3.14159));
    uitest::child<QPushButton>(*dialog, "cos")->click();
    const Points cosine = written();
    ASSERT_EQ(cosine.size(), 11u);
    EXPECT_DOUBLE_EQ(cosine[0].y, 1.0);
    // Four clicks give four writes: one per preset and nothing else.
    EXPECT_EQ(host.callsStartingWith("write").size(), 4u);
}

TEST_F(ARBTest, ARunsValuesAreShownWithoutWritingBack) {
    auto dialog = open();
    View* view = uitest::child<View>(*dialog, "view");
    host.clearCalls();
    // The histories reach the dialog's update when the host flushes them.
    host.addHistory(VariableKind::Input, "points", {Variant(Points{{0, 1}, {1, -1}})});
    host.addHistory(VariableKind::Input, "timescale", {Variant(2000)});
    host.addHistory(VariableKind::Input, "amplitude", {Variant(40)});
    host.addHistory(VariableKind::StateVariable, "showCross", {Variant(true)});
    host.addHistory(VariableKind::StateVariable, "crossPoint", {Variant(PointF{0.25, 0.5})});
    host.flush();
    EXPECT_EQ(view->data().size(), 2u);
    EXPECT_EQ(uitest::child<LabeledSpinBox>(*dialog, "timescale")->value(), 2000);
    EXPECT_EQ(uitest::child<LabeledSpinBox>(*dialog, "amplitude")->value(), 40);
    EXPECT_EQ(view->xAxisText(), "t/2000 ms");
    EXPECT_EQ(view->yAxisText(), "A/40");
    EXPECT_TRUE(view->isShowPointEnabled());
    EXPECT_EQ(view->point(), (PointF{0.25, 0.5}));
    // The blocked spin boxes and the view write nothing back during a run.
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
