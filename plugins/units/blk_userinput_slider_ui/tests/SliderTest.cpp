// The widgets of the slider unit on the fake editor: opening either writes nothing; the dialog writes the range
// and orientation and follows them during a run; the slider in the diagram writes its position, follows the run's
// value without writing back, and writes the position a moving range pushes it to.

#include <uitest/UiTest.h>

#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QSlider>
#include <QSpinBox>

namespace {

using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

const char* const sliderId = "Orvek GmbH Slider";

class SliderTest : public ::testing::Test {
protected:
    // Only stores the inputs; each test opens its own widget, so it can change the inputs first.
    void SetUp() override {
        uitest::application();
        host.setValue(VariableKind::Input, "min", Variant(-10));
        host.setValue(VariableKind::Input, "max", Variant(50));
        host.setValue(VariableKind::Input, "horizontal", Variant(true));
        host.setValue(VariableKind::Input, "value", Variant(20));
    }

    std::unique_ptr<plugin::gui::UnitWidget> open(const char* kind) {
        return uitest::open(host, "blk_userinput_slider_ui", sliderId, kind);
    }

    static LabeledSpinBox* box(QWidget& dialog, const char* name) { return uitest::child<LabeledSpinBox>(dialog, name); }

    FakeUnitHost host;
};

TEST_F(SliderTest, TheModuleServesADialogAndASchematic) {
    uitest::expectServes("blk_userinput_slider_ui", "Slider", sliderId, {"dialog", "schematic"});
    // The unit id is matched by case: "slider" in lower case is not served.
    EXPECT_FALSE(host.serves(uitest::plugin("blk_userinput_slider_ui"), "Orvek GmbH slider", "dialog"));
}

TEST_F(SliderTest, TheDialogShowsAndWritesTheRangeAndOrientation) {
    auto dialog = open("dialog");
    // The four registrations, in the order of the inputs list, are the only calls on opening.
    EXPECT_EQ(host.calls(), (Lines{"register input min 1", "register input max 1", "register input horizontal 1",
                                   "register input value 1"}));
    EXPECT_EQ(box(*dialog, "min")->value(), -10);
    EXPECT_EQ(box(*dialog, "max")->value(), 50);
    // The stored "horizontal" true shows as 1.
    EXPECT_EQ(box(*dialog, "orientation")->value(), 1);
    EXPECT_EQ(box(*dialog, "orientation")->labelText(), "Orientation");
    uitest::screenshot(*dialog, "slider_dialog");

    host.clearCalls();
    // Changing the inner spin box emits valueChanged, so each change writes at once: 0 writes
    // false, 1 writes true.
    box(*dialog, "orientation")->spinBox()->setValue(0);
    box(*dialog, "orientation")->spinBox()->setValue(1);
    box(*dialog, "min")->spinBox()->setValue(-5);
    box(*dialog, "max")->spinBox()->setValue(100);
    EXPECT_EQ(host.calls(), (Lines{"write input horizontal false", "write input horizontal true", "write input min -5",
                                   "write input max 100"}));

    host.clearCalls();
    // The histories reach the dialog together at flush; it shows the last value of each and writes
    // nothing, and it ignores the history of "value".
    host.addHistory(VariableKind::Input, "min", {Variant(-7)});
    host.addHistory(VariableKind::Input, "max", {Variant(70)});
    host.addHistory(VariableKind::Input, "horizontal", {Variant(false)});
    host.addHistory(VariableKind::Input, "value", {Variant(3)});
    host.flush();
    EXPECT_EQ(box(*dialog, "min")->value(), -7);
    EXPECT_EQ(box(*dialog, "max")->value(), 70);
    EXPECT_EQ(box(*dialog, "orientation")->value(), 0);
    EXPECT_TRUE(host.calls().empty());
}

// Outside the spin boxes' ranges, the stored min 5 is shown as 0 and the stored max -3 as 0, and
// neither is written back.
TEST_F(SliderTest, TheDialogHoldsStoredValuesInItsRangesWithoutWriting) {
    host.setValue(VariableKind::Input, "min", Variant(5));
    host.setValue(VariableKind::Input, "max", Variant(-3));
    host.setValue(VariableKind::Input, "horizontal", Variant(false));
    auto dialog = open("dialog");
    EXPECT_EQ(box(*dialog, "min")->value(), 0);
    EXPECT_EQ(box(*dialog, "max")->value(), 0);
    EXPECT_EQ(box(*dialog, "orientation")->value(), 0);
    EXPECT_TRUE(host.callsStartingWith("write").empty());
}

TEST_F(SliderTest, TheSchematicWritesItsPositionAndFollowsTheRun) {
    auto schematic = open("schematic");
    auto* slider = uitest::child<QSlider>(*schematic, "slider");
    EXPECT_EQ(slider->minimum(), -10);
    EXPECT_EQ(slider->maximum(), 50);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->value(), 20);
    EXPECT_EQ(schematic->sizeHint(), QSize(100, 50));
    EXPECT_TRUE(host.callsStartingWith("write").empty());
    uitest::screenshot(*schematic, "slider_schematic");

    // Each move writes the position at once, one write per move.
    slider->setValue(30);
    slider->setValue(31);
    EXPECT_EQ(host.callsStartingWith("write"), (Lines{"write input value 30", "write input value 31"}));

    host.clearCalls();
    // The run's value and orientation move the slider without any write.
    host.deliver(VariableKind::Input, "value", Variant(12));
    EXPECT_EQ(slider->value(), 12);
    host.deliver(VariableKind::Input, "horizontal", Variant(false));
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    EXPECT_TRUE(host.calls().empty()) << "run values are not written back";

    // The minimum 15 pushes the position from 12 to 15; the maximum 14 then lowers the minimum and
    // pulls the position to 14; each push is written.
    host.deliver(VariableKind::Input, "min", Variant(15));
    EXPECT_EQ(slider->value(), 15);
    host.deliver(VariableKind::Input, "max", Variant(14));
    EXPECT_EQ(host.calls(), (Lines{"write input value 15", "write input value 14"}))
        << "a range that moves past the position pushes it";
}

} // namespace
