// The labelled spin boxes: the label is the spin box's buddy and enabling changes both; valueChanged forwards the
// spin box's and is silenced by blocking the labelled widget's signals.

#include "Application.h"

#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSpinBox>

using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using orvek::qt::gui::widgets::LabeledSpinBox;

namespace {

// The shared helper returns the QApplication, and it is called before each test because the
// widgets below cannot be built without one.
class LabeledSpinBoxTest : public ::testing::Test {
protected:
    void SetUp() override { orvek_qt_test::application(); }
};

TEST_F(LabeledSpinBoxTest, TheIntegerBoxForwardsItsValueUnlessItsSignalsAreBlocked) {
    LabeledSpinBox box;
    QSignalSpy values(&box, &LabeledSpinBox::valueChanged);
    box.setLabelText("Depth");
    box.setRange(1, 1000);
    box.setSingleStep(20);
    box.setSuffix(" ms");
    box.setSpecialValueText("1 Step");
    EXPECT_EQ(box.labelText(), "Depth");
    EXPECT_EQ(box.label()->buddy(), box.spinBox());
    // The value 0 lies below the minimum of 1, so it is clamped to 1, and at the minimum the spin
    // box shows the special value text instead of "1 ms".
    box.setValue(0);
    EXPECT_EQ(box.value(), 1);
    EXPECT_EQ(box.spinBox()->text(), "1 Step");
    // One step of 20 from the minimum gives 1 + 20 = 21, which has no special text, so the suffix
    // appears.
    box.spinBox()->stepUp();
    EXPECT_EQ(box.value(), 21);
    EXPECT_EQ(box.spinBox()->text(), "21 ms");
    {
        // Blocking the labelled widget, not its inner spin box, is enough to keep the forwarded
        // signal out of the spy, so 50 is never counted.
        const QSignalBlocker blocker(box);
        box.setValue(50);
    }
    ASSERT_EQ(values.count(), 2) << "the range moved the value to 1, the step to 21";
    EXPECT_EQ(values.at(0).value(0).toInt(), 1);
    EXPECT_EQ(values.at(1).value(0).toInt(), 21);
    // Both parts are expected to follow the container when it is disabled.
    box.setEnabled(false);
    EXPECT_FALSE(box.label()->isEnabled());
    EXPECT_FALSE(box.spinBox()->isEnabled());
}

TEST_F(LabeledSpinBoxTest, TheDoubleBoxForwardsItsValueUnlessItsSignalsAreBlocked) {
    LabeledDoubleSpinBox box;
    QSignalSpy values(&box, &LabeledDoubleSpinBox::valueChanged);
    box.setDecimals(4);
    // The range is widened first because a value is clamped to the range in force when it is set.
    box.setRange(-1e37, 1e37);
    box.setValue(1234.56789);
    // With 4 decimals, 1234.56789 is rounded to 1234.5679.
    EXPECT_DOUBLE_EQ(box.value(), 1234.5679);
    box.setValue(2e38);
    // 2e38 exceeds the maximum, so it is clamped to 1e37.
    EXPECT_DOUBLE_EQ(box.value(), 1e37);
    {
        const QSignalBlocker blocker(box);
        box.setValue(1);
    }
    // The two announcements are the rounded value and the clamped value; the 1 set while blocked
    // adds none.
    EXPECT_EQ(values.count(), 2);
    box.setSingleStep(0.5);
    box.setSuffix(" m");
    // One step of 0.5 from 1 gives 1.5, the third announcement, and the suffix does not change the
    // number sent.
    box.spinBox()->stepUp();
    EXPECT_EQ(values.count(), 3);
    EXPECT_EQ(values.last().value(0).toDouble(), 1.5);
}

} // namespace
