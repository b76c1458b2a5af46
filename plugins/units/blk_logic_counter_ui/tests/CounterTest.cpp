// The widgets of the counter units on the fake editor: both ids get the same dialog and display; the dialog
// writes the edge switches (true only for a ticked box) and follows them during a run; the display shows the
// output and passes mouse presses on.

#include <uitest/UiTest.h>

#include <QCheckBox>
#include <QLCDNumber>
#include <QMouseEvent>

namespace {

using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The test suite is parametrised by unit id and runs every test once for each counter.
class CounterTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { uitest::application(); }

    std::unique_ptr<plugin::gui::UnitWidget> open(const char* kind) {
        return uitest::open(host, "blk_logic_counter_ui", GetParam(), kind);
    }

    FakeUnitHost host;
};

TEST_P(CounterTest, TheModuleServesADialogAndADisplay) {
    uitest::expectServes("blk_logic_counter_ui", "Counter", GetParam(), {"dialog", "schematic"});
    // An id without "Up" or "Down" is not served.
    EXPECT_FALSE(host.serves(uitest::plugin("blk_logic_counter_ui"), "Orvek GmbH Counter", "dialog"));
}

TEST_P(CounterTest, TheDialogWritesTheEdgeSwitchesAndFollowsTheRun) {
    // Only rising edges are stored as true, so the falling box starts unticked.
    host.setValue(VariableKind::Input, "countOnRisingEdge", Variant(true));
    auto dialog = open("dialog");
    auto* rising = uitest::child<QCheckBox>(*dialog, "countOnRisingEdge");
    auto* falling = uitest::child<QCheckBox>(*dialog, "countOnFallingEdge");
    EXPECT_TRUE(rising->isChecked());
    EXPECT_FALSE(falling->isChecked());
    EXPECT_EQ(rising->text(), "Count on rising edge");
    EXPECT_EQ(host.calls(), (Lines{"register input countOnRisingEdge 1", "register input countOnFallingEdge 1"}));
    uitest::screenshot(*dialog, "counter_dialog");

    host.clearCalls();
    falling->setChecked(true);
    rising->setChecked(false);
    // A partly checked box writes false, even though the box is not unchecked.
    falling->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(host.calls(), (Lines{"write input countOnFallingEdge true", "write input countOnRisingEdge false",
                                   "write input countOnFallingEdge false"}));

    host.clearCalls();
    // The run's values tick the boxes. Because signals are blocked, no write follows.
    host.addHistory(VariableKind::Input, "countOnRisingEdge", {Variant(true)});
    host.addHistory(VariableKind::Input, "countOnFallingEdge", {Variant(false)});
    host.flush();
    EXPECT_TRUE(rising->isChecked());
    EXPECT_FALSE(falling->isChecked());
    EXPECT_TRUE(host.calls().empty());
}

TEST_P(CounterTest, TheDisplayShowsTheOutputAndPassesMousePressesOn) {
    QWidget parent;
    // The filter counts presses that reach the parent. It returns false so that it does not stop
    // the events.
    struct PressCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } diagram;
    parent.installEventFilter(&diagram);
    auto display = open("schematic");
    display->setParent(&parent);
    EXPECT_EQ(host.calls(), (Lines{"register output out 1"}));
    auto* lcd = uitest::child<QLCDNumber>(*display, "display");
    EXPECT_EQ(lcd->intValue(), 0);
    // A state variable with the output's name is ignored; only the output "out" is shown.
    host.deliver(VariableKind::StateVariable, "out", Variant(9));  // not the output
    EXPECT_EQ(lcd->intValue(), 0);
    host.deliver(VariableKind::Output, "out", Variant(42));
    EXPECT_EQ(lcd->intValue(), 42);
    // The press goes to the display's child. It reaches the parent only because both the child and
    // the display ignore it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lcd, &press);
    EXPECT_EQ(diagram.presses, 1) << "the press reached the diagram";
    // The display is detached first so that the screenshot shows it on its own.
    display->setParent(nullptr);
    uitest::screenshot(*display, "counter_schematic");
}

// Each test runs once for the counter up and once for the counter down.
INSTANTIATE_TEST_SUITE_P(BothCounters, CounterTest, ::testing::Values("Orvek GmbH Counter Up", "Orvek GmbH Counter Down"));

} // namespace
