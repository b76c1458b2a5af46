// The dialog of the oscilloscope unit on the fake editor: opening it shows 16 defaults in place of settings that
// have not 16 entries and writes nothing (so opening it leaves the project unmodified), the channel count it shows
// and writes as one edit, the settings the user changes in the view (defaults included), and the points of a run
// that the view draws.

#include <uitest/UiTest.h>

#include <orvek/core/Vector.h>
#include <orvek/math/Vector.h>
#include <orvek/qt/ColorChooser.h>
#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>
#include <orvek/qt/scope/View.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>
#include <string>

namespace {

using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using orvek::qt::gui::widgets::LabeledSpinBox;
using orvek::qt::scope::View;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The unit's identifier, shared by the module check and by every open().
const char* const scopeId = "Orvek GmbH Oscilloscope";

// A settings vector with the full 16 entries, all equal to value.
template <class T>
orvek::core::Vector<T> sixteen(T value) {
    return orvek::core::Vector<T>(16, value);
}

class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::application();
        // Every test starts with ch0 to ch3 visible, so the dialog counts 4 channels unless a test
        // changes that.
        showChannels(4);
    }

    void showChannels(int count) {
        // Sets the property visible on all 16 inputs: true below count and false for the rest.
        for (int i = 0; i < 16; ++i)
            host.setProperty(VariableKind::Input, "ch" + std::to_string(i), "visible", Variant(i < count));
    }

    /// Settings of 16 entries each, so opening writes nothing.
    void fullSettings() {
        // Sets all seven settings at 16 entries, using values that differ from the defaults, so
        // shown values prove they were read.
        host.setValue(VariableKind::Input, "channel_enabled", Variant(sixteen(true)));
        host.setValue(VariableKind::Input, "channel_trigger", Variant(sixteen(1)));
        host.setValue(VariableKind::Input, "channel_xscale", Variant(sixteen(10.0f)));
        host.setValue(VariableKind::Input, "channel_yscale", Variant(sixteen(0.5f)));
        host.setValue(VariableKind::Input, "channel_color", Variant(sixteen(0x00ff00u)));
        host.setValue(VariableKind::Input, "channel_yoffset", Variant(sixteen(1.0f)));
        host.setValue(VariableKind::Input, "channel_triggerPosition", Variant(sixteen(0.25f)));
    }

    // Opens the editor-side module's dialog on the fake host, which records every call the dialog
    // makes.
    std::unique_ptr<plugin::gui::UnitWidget> open() { return uitest::open(host, "blk_display_scope_ui", scopeId, "dialog"); }

    // Finds the view by the object name that the constructor sets.
    static View* viewOf(QWidget& dialog) { return uitest::child<View>(dialog, "view"); }

    FakeUnitHost host;
};

TEST_F(ScopeTest, TheModuleServesTheScopesDialogOnly) {
    // The module registers only the dialog kind for this unit id.
    uitest::expectServes("blk_display_scope_ui", "Oscilloscope", scopeId, {"dialog"});
}

TEST_F(ScopeTest, OpeningOnANewUnitShowsSixteenDefaultsOfEverySettingAndWritesNone) {
    // Fifteen entries is not 16, so the whole xscale vector falls back to defaults, not just the
    // missing entry.
    host.setValue(VariableKind::Input, "channel_xscale", Variant(orvek::core::Vector<float>(15, 3.0f)));
    // A value that holds no vector at all also gives defaults.
    host.setValue(VariableKind::Input, "channel_yscale", Variant(std::string("not a vector")));
    auto dialog = open();
    // Opening causes neither settings writes nor property sets.
    EXPECT_TRUE(host.callsStartingWith("write").empty()) << "opening a dialog is no change of the unit";
    EXPECT_TRUE(host.callsStartingWith("set").empty());
    // The last channel's input and point state variable are registered at depth 1, which shows the
    // loop reaches all 16.
    EXPECT_EQ(host.registeredDepth(VariableKind::Input, "ch15"), 1u);
    EXPECT_EQ(host.registeredDepth(VariableKind::StateVariable, "ch15point"), 1u);
    View* view = viewOf(*dialog);
    // The 4 comes from the channels made visible in SetUp.
    EXPECT_EQ(view->numChannels(), 4);
    // This is the default 100, not the stored 3.
    EXPECT_EQ(view->xScale(3), 100);
    EXPECT_EQ(view->yScale(3), 1);
    // Default colours come from the view's own list, indexed by channel.
    EXPECT_EQ(view->color(5), View::defaultColor()[5]);
    EXPECT_TRUE(view->isChannelEnabled(15));
    // translate alone sets this label text.
    EXPECT_EQ(uitest::child<LabeledSpinBox>(*dialog, "numChannels")->labelText(), "Number of channels");

    // The first change the user makes writes the whole vector: the defaults with the changed entry.
    view->selectChannel(1);
    // The xscale spin box edits the selected channel, which here is 1.
    uitest::child<LabeledDoubleSpinBox>(*dialog, "xscale")->spinBox()->setValue(20);
    // A single write of all 16 entries: 15 defaults and 20 at index 1.
    EXPECT_EQ(host.callsStartingWith("write"),
              (Lines{"write input channel_xscale (100 20 100 100 100 100 100 100 100 100 100 100 100 100 100 100)"}));
}

TEST_F(ScopeTest, SettingsOfSixteenEntriesAreShownAndNotWritten) {
    fullSettings();
    auto dialog = open();
    // Full vectors need no defaults, so nothing is written.
    EXPECT_TRUE(host.callsStartingWith("write").empty());
    View* view = viewOf(*dialog);
    // The stored trigger 1 reads back as Trigger_Rising.
    EXPECT_EQ(view->trigger(7), orvek::qt::scope::Trigger_Rising);
    EXPECT_EQ(view->xScale(7), 10);
    EXPECT_EQ(view->yScale(7), 0.5);
    EXPECT_EQ(view->yOffset(7), 1);
    EXPECT_EQ(view->triggerPosition(7), 0.25);
    // The stored 0x00ff00 arrives in the view as pure green.
    EXPECT_EQ(view->color(7), QColor(0, 255, 0));
    EXPECT_TRUE(view->isChannelEnabled(7));
}

TEST_F(ScopeTest, TheChannelCountIsWrittenAsOneEditAndFollowsTheUnit) {
    fullSettings();
    // Only ch1 stays visible, and ch0 is hidden, so the count of visible inputs before the first
    // hidden one is 0.
    showChannels(0);
    host.setProperty(VariableKind::Input, "ch1", "visible", Variant(true));
    auto dialog = open();
    auto* count = uitest::child<LabeledSpinBox>(*dialog, "numChannels");
    EXPECT_EQ(count->value(), 1) << "no channel shows as one";
    // The view gets the true count of 0, while the spin box cannot go below 1.
    EXPECT_EQ(viewOf(*dialog)->numChannels(), 0);
    // Drops the calls made while opening, so only the edit's calls are compared.
    host.clearCalls();

    // Going from 1 to 4 fires the slot, which sets all 16 visibility properties inside one
    // begin/end pair.
    count->spinBox()->setValue(4);
    Lines expected{"begin Change number of channels"};
    for (int i = 0; i < 16; ++i)
        expected.push_back("set input ch" + std::to_string(i) + " visible " + (i < 4 ? "true" : "false"));
    expected.push_back("end");
    EXPECT_EQ(host.calls(), expected);
    EXPECT_EQ(viewOf(*dialog)->numChannels(), 0) << "the view follows at the next update";
    // flush delivers an update, whose countChannels now finds 4 visible inputs.
    host.flush();
    EXPECT_EQ(viewOf(*dialog)->numChannels(), 4);
}

TEST_F(ScopeTest, TheUsersChangesInTheViewRewriteTheSettingsVector) {
    fullSettings();
    auto dialog = open();
    View* view = viewOf(*dialog);
    // Channel 2 is the one that every control below edits.
    view->selectChannel(2);
    host.clearCalls();
    uitest::child<LabeledDoubleSpinBox>(*dialog, "xscale")->spinBox()->setValue(20);
    uitest::child<LabeledDoubleSpinBox>(*dialog, "yscale")->spinBox()->setValue(2);
    uitest::child<LabeledDoubleSpinBox>(*dialog, "yoffset")->spinBox()->setValue(-1);
    uitest::child<LabeledDoubleSpinBox>(*dialog, "triggerPosition")->spinBox()->setValue(0.5);
    uitest::child<QComboBox>(*dialog, "trigger")->setCurrentIndex(2);
    uitest::child<QCheckBox>(*dialog, "enabled")->setChecked(false);
    // Replaces the colour dialog with a stub that returns 0x123456, so the click needs no user.
    // The next statement restores the previous chooser.
    const auto previous =
        orvek::qt::setColorChooser([](const QColor&, QWidget*, const QString&) { return QColor(0x12, 0x34, 0x56); });
    uitest::child<QToolButton>(*dialog, "color")->click();
    orvek::qt::setColorChooser(previous);
    // Builds the expected 16-entry text, with fallback everywhere except index 2. For example,
    // with("10", "20") gives (10 10 20 10 ... 10).
    const auto with = [](const char* fallback, const char* changed) {
        std::string text = "(";
        for (int i = 0; i < 16; ++i)
            text += std::string(i ? " " : "") + (i == 2 ? changed : fallback);
        return text + ")";
    };
    // There is one write per control, in the order the controls were changed. The 65280 is
    // 0x00ff00 in decimal, the stored colour.
    EXPECT_EQ(host.calls(), (Lines{"write input channel_xscale " + with("10", "20"),
                                   "write input channel_yscale " + with("0.5", "2"),
                                   "write input channel_yoffset " + with("1", "-1"),
                                   "write input channel_triggerPosition " + with("0.25", "0.5"),
                                   "write input channel_trigger " + with("1", "2"),
                                   "write input channel_enabled " + with("true", "false"),
                                   "write input channel_color " + with("65280", std::to_string(0x123456).c_str())}));
}

TEST_F(ScopeTest, ARunsPointsAreDrawnByTheView) {
    fullSettings();
    // Overrides part of fullSettings with trigger 0, offset 0 and xscale 2 on every channel.
    host.setValue(VariableKind::Input, "channel_trigger", Variant(sixteen(0)));
    host.setValue(VariableKind::Input, "channel_yoffset", Variant(sixteen(0.0f)));
    host.setValue(VariableKind::Input, "channel_xscale", Variant(sixteen(2.0f)));
    // Gives the first four channels distinct colours and leaves the other twelve at 0.
    host.setValue(VariableKind::Input, "channel_color",
                  Variant(orvek::core::Vector<unsigned int>{0xffe600u, 0x00dcffu, 0xff50dcu, 0x50f050u, 0, 0, 0, 0, 0,
                                                            0, 0, 0, 0, 0, 0, 0}));
    auto dialog = open();
    dialog->resize(640, 480);
    View* view = viewOf(*dialog);

    host.flush();  // no point history: nothing is added
    EXPECT_EQ(view->pointCount(0), 0);
    // Each flush delivers one history entry per channel, as a run's cycle would. x is the step,
    // ch0 gets a sine and ch1 a scaled, shifted cosine.
    for (int step = 0; step < 20; ++step) {
        const float x = static_cast<float>(step);
        host.addHistory(VariableKind::StateVariable, "ch0point",
                        {Variant(orvek::math::Vector2f(x, std::sin(x / 3.0f)))});
        host.addHistory(VariableKind::StateVariable, "ch1point",
                        {Variant(orvek::math::Vector2f(x, 0.5f * std::cos(x / 3.0f) - 1.0f))});
        // ch2 gets a string instead of a point every time.
        host.addHistory(VariableKind::StateVariable, "ch2point", {Variant(std::string("no point"))});
        host.flush();
    }
    EXPECT_EQ(view->pointCount(0), 20);
    EXPECT_EQ(view->pointCount(1), 20);
    ASSERT_EQ(view->sweep(2).size(), 20) << "a value that is no point gives (0, 0)";
    EXPECT_EQ(view->sweep(2).back(), QPointF(0, 0));
    const QVector<QPointF> first = view->sweep(0);
    ASSERT_EQ(first.size(), 20);
    // Index 9 has x = 9, so y = sin(9 / 3) = sin(3).
    EXPECT_NEAR(first[9].y(), std::sin(3.0), 1e-6);
    EXPECT_TRUE(host.callsStartingWith("write").empty()) << "run values write nothing back";
    // Saves an image of the dialog with the drawn sweeps.
    uitest::screenshot(*dialog, "scope_dialog");
}

} // namespace
