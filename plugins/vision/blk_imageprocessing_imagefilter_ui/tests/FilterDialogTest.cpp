// The image filter unit's dialog, loaded by name on the fake editor: the filter's rows follow the chosen filter,
// mask sizes stay odd in the direction the user went, and histories come back without writes.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace {

using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

const char* const typeId = "Orvek GmbH ImageFilter";

class FilterDialogTest : public ::testing::Test {
protected:
    // Every test starts from the maximum filter (item data 1), mask 3 and threshold 100, set
    // before loading so the constructor reads them.
    void SetUp() override {
        interface = visiontest::unitDialogModule("blk_imageprocessing_imagefilter_ui", "Imageprocessing", typeId);
        ASSERT_NE(interface, nullptr);
        host.setValue(VariableKind::Input, "filter", Variant(1));
        host.setValue(VariableKind::Input, "mask", Variant(3));
        host.setValue(VariableKind::Input, "param1", Variant(100));
        dialog = host.loadWidget(*interface, typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        filter = child<QComboBox>(dialog.get(), "filter");
        mask = child<QSpinBox>(dialog.get(), "mask");
        threshold = child<QSpinBox>(dialog.get(), "param1");
    }

    // Declared first so the application exists before any widget in the fixture is built.
    QApplication& app = visiontest::application();
    plugin::gui::Interface* interface = nullptr;
    FakeUnitHost host;
    std::unique_ptr<plugin::gui::UnitWidget> dialog;
    QComboBox* filter = nullptr;
    QSpinBox* mask = nullptr;
    QSpinBox* threshold = nullptr;
};

TEST_F(FilterDialogTest, TheDialogShowsTheInputsAndTheRowsOfTheFilter) {
    EXPECT_EQ(filter->currentIndex(), 1);
    // Item texts come from translate, so "Min" has become "Minimum".
    EXPECT_EQ(filter->itemText(0), QStringLiteral("Minimum"));
    EXPECT_EQ(filter->itemData(2).toInt(), 2);
    EXPECT_EQ(mask->value(), 3);
    EXPECT_EQ(threshold->value(), 100);
    EXPECT_TRUE(mask->isEnabled());
    EXPECT_FALSE(threshold->isEnabled());
    EXPECT_FALSE(child<ImageView>(dialog.get(), "imageView")->isColorConversionEnabled());
    EXPECT_EQ(host.calls(), (Lines{"register input filter 1", "register input mask 1", "register input param1 1",
                                   "register input input 1", "register output output 1"}));

    host.clearCalls();
    // Changing the index from code fires no activated signal, so nothing is written.
    filter->setCurrentIndex(2);
    EXPECT_TRUE(host.calls().empty()) << "only the user's choice is written";
    // Emitting activated plays the user's choice, which enables the threshold row and writes the
    // filter.
    emit filter->activated(2);
    EXPECT_TRUE(threshold->isEnabled());
    EXPECT_FALSE(mask->isEnabled());
    threshold->setValue(77);
    EXPECT_EQ(host.calls(), (Lines{"write input filter 2", "write input param1 77"}));
    host.deliver(VariableKind::Output, "output", Variant(visiontest::fixture("scene.png")));
    visiontest::screenshot(*dialog, QStringLiteral("imagefilter_dialog"), QSize(360, 380));
    // Back to minimum, the rows swap again.
    emit filter->activated(0);
    EXPECT_TRUE(mask->isEnabled());
    EXPECT_FALSE(threshold->isEnabled());
}

TEST_F(FilterDialogTest, MaskSizesStayOddInTheDirectionTheUserWent) {
    host.clearCalls();
    // One step from 3 gives 4, which is even and above 3, so the slot rounds it up to 5 and writes
    // 5.
    mask->stepUp();
    EXPECT_EQ(mask->value(), 5);
    const struct {
        int typed;
        int written;
    } steps[] = {{9, 9}, {8, 7}, {9, 9}, {10, 11}, {4, 3}};
    for (const auto& step : steps)
        mask->setValue(step.typed);
    EXPECT_EQ(host.calls(), (Lines{"write input mask 5", "write input mask 9", "write input mask 7",
                                   "write input mask 9", "write input mask 11", "write input mask 3"}));
    EXPECT_EQ(mask->value(), 3);
}

TEST_F(FilterDialogTest, HistoriesSetTheControlsWithoutWritingBack) {
    host.clearCalls();
    host.deliver(VariableKind::Input, "filter", Variant(2));
    host.deliver(VariableKind::Input, "mask", Variant(15));
    host.deliver(VariableKind::Input, "param1", Variant(12));
    EXPECT_EQ(filter->currentIndex(), 2);
    EXPECT_EQ(mask->value(), 15);
    EXPECT_EQ(threshold->value(), 12);
    // The history chose the threshold filter, yet the rows still follow the maximum chosen in
    // SetUp.
    EXPECT_TRUE(mask->isEnabled()) << "the rows follow the user's choice, not the history";
    EXPECT_TRUE(host.calls().empty());

    mask->setValue(14);
    // 14 is below the history's 15, so it rounds down to 13.
    EXPECT_EQ(host.calls(), (Lines{"write input mask 13"})) << "the size the history showed counts as the last";

    const auto scene = visiontest::fixture("scene.png");
    host.deliver(VariableKind::Output, "output", Variant(scene));
    // The output picture is shown as delivered.
    EXPECT_EQ(child<ImageView>(dialog.get(), "imageView")->image(), scene);
}

} // namespace
