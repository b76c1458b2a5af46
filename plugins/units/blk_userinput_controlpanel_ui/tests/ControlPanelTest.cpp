// The dialog of the control-panel unit on the fake editor: the buttons step the unit's counters from their current
// values, stop clears them, the slider writes the speed and follows a run's speed; opening writes nothing, the
// pictures come from the library's resources, and nothing takes the keyboard focus.

#include <uitest/UiTest.h>

#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSlider>

namespace {

using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

const char* const panelId = "Orvek GmbH ControlPanel";

// Each test gets a fresh host and dialog; the counters start at 0 and the speed at 40 before
// opening, so the constructor reads these values.
class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::application();
        for (const char* counter : {"vx_raw", "vy_raw", "omega_raw"})
            host.setValue(VariableKind::StateVariable, counter, Variant(0));
        host.setValue(VariableKind::StateVariable, "speed", Variant(40));
        dialog = uitest::open(host, "blk_userinput_controlpanel_ui", panelId, "dialog");
        ASSERT_TRUE(dialog);
    }

    // Finds the button by its object name, which is also its picture's name.
    void press(const char* name) { uitest::child<QPushButton>(*dialog, name)->click(); }
    int counter(const char* name) { return host.value(VariableKind::StateVariable, name).toInt(); }

    FakeUnitHost host;
    std::unique_ptr<plugin::gui::UnitWidget> dialog;
};

TEST_F(ControlPanelTest, TheModuleServesThePanelsDialogOnly) {
    // The module must serve "dialog" and nothing else for the unit's id.
    uitest::expectServes("blk_userinput_controlpanel_ui", "ControlPanel", panelId, {"dialog"});
}

TEST_F(ControlPanelTest, OpeningShowsTheSpeedAndThePadAndWritesNothing) {
    // The only call on opening is the registration; the slider's first setValue writes nothing
    // because its slot is connected later.
    EXPECT_EQ(host.calls(), (Lines{"register state speed 1"}));
    EXPECT_EQ(uitest::child<QSlider>(*dialog, "speed")->value(), 40);
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    ASSERT_TRUE(grid);
    const struct {
        const char* name;
        int row;
        int column;
    } places[] = {{"nw", 0, 1}, {"n", 0, 2},  {"no", 0, 3},   {"ccl", 1, 0}, {"w", 1, 1}, {"stop", 1, 2},
                  {"o", 1, 3},  {"cl", 1, 4}, {"sw", 2, 1},   {"s", 2, 2},   {"so", 2, 3}};
    for (const auto& place : places) {
        auto* button = uitest::child<QPushButton>(*dialog, place.name);
        ASSERT_TRUE(button);
        int row, column, rows, columns;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        EXPECT_EQ(std::make_pair(row, column), std::make_pair(place.row, place.column)) << place.name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(button->size(), QSize(44, 44));
        EXPECT_FALSE(button->icon().isNull()) << place.name;
        // The picture must exist in the library's resources under the button's name.
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/orvek_gmbh_controlpanel/icons/%1.png").arg(place.name)));
    }
    EXPECT_EQ(uitest::child<QSlider>(*dialog, "speed")->focusPolicy(), Qt::NoFocus);
    uitest::screenshot(*dialog, "controlpanel_dialog");

    // A stored speed outside 1 to 100 is shown at the nearer end, and nothing is written.
    for (int stored : {0, 150}) {
        // A separate host, so these calls do not mix with the fixture's; stored 0 shows 1 and
        // stored 150 shows 100 through the slider's range.
        FakeUnitHost other;
        other.setValue(VariableKind::StateVariable, "speed", Variant(stored));
        auto panel = uitest::open(other, "blk_userinput_controlpanel_ui", panelId, "dialog");
        EXPECT_EQ(uitest::child<QSlider>(*panel, "speed")->value(), stored ? 100 : 1);
        EXPECT_TRUE(other.callsStartingWith("write").empty());
    }
}

TEST_F(ControlPanelTest, TheButtonsStepTheCountersFromTheirCurrentValues) {
    // nw adds 1 to both "vx_raw" and "vy_raw", and so takes 1 from both, so both end at 0.
    press("nw");
    press("so");
    EXPECT_EQ(counter("vx_raw"), 0);
    EXPECT_EQ(counter("vy_raw"), 0);
    // Two counter-clockwise steps and one clockwise step: 1 + 1 - 1 = 1.
    press("ccl");
    press("ccl");
    press("cl");
    EXPECT_EQ(counter("omega_raw"), 1);
    // Five presses of n and one of s: 5 - 1 = 4.
    for (int i = 0; i < 5; ++i)
        press("n");
    press("s");
    EXPECT_EQ(counter("vx_raw"), 4);
    // From 0: w gives 1, then o twice gives -1.
    press("w");
    press("o");
    press("o");
    EXPECT_EQ(counter("vy_raw"), -1);
    // The run side changed a counter in between: the next step starts from there.
    host.setValue(VariableKind::StateVariable, "vx_raw", Variant(10));
    host.clearCalls();
    press("no");
    press("sw");
    EXPECT_EQ(host.calls(), (Lines{"write state vx_raw 11", "write state vy_raw -2", "write state vx_raw 10",
                                   "write state vy_raw -1"}));
}

TEST_F(ControlPanelTest, StopClearsTheCountersEvenWhenTheyAreZero) {
    host.clearCalls();
    press("stop");
    EXPECT_EQ(host.calls(), (Lines{"write state vx_raw 0", "write state vy_raw 0", "write state omega_raw 0"}));
    // Each stop writes a new value even when it is 0 again, which the differing ids show.
    const auto first = host.value(VariableKind::StateVariable, "vx_raw").getId();
    press("stop");
    EXPECT_NE(host.value(VariableKind::StateVariable, "vx_raw").getId(), first) << "a new value each time";
    // Stop clears only the counters and never touches the speed.
    EXPECT_EQ(host.callsStartingWith("write state speed").size(), 0u);
}

TEST_F(ControlPanelTest, TheSliderWritesTheSpeedAndFollowsTheRun) {
    host.clearCalls();
    // A change from code also emits valueChanged, so it is written like a user's move.
    uitest::child<QSlider>(*dialog, "speed")->setValue(75);
    EXPECT_EQ(host.calls(), (Lines{"write state speed 75"}));
    host.clearCalls();
    // A delivered run value moves the slider, and the signal blocker in update keeps it from being
    // written back.
    host.deliver(VariableKind::StateVariable, "speed", Variant(20));
    EXPECT_EQ(uitest::child<QSlider>(*dialog, "speed")->value(), 20);
    EXPECT_TRUE(host.calls().empty());
    // Counters are not registered or shown, so a delivered counter changes nothing and writes
    // nothing.
    host.deliver(VariableKind::StateVariable, "vx_raw", Variant(3));  // not shown anywhere
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
