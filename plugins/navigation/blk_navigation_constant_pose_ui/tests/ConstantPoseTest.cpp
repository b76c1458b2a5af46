// The constant pose's editor on the fake editor: only two or three numbers separated by blanks can be entered; a
// completed entry is written as a pose and shown in the pose's own text form; an unfinished entry writes nothing;
// a run's pose is shown. And the position view's empty dialog.

#include <navuitest/NavUiTest.h>

#include <plugin/gui/widgets/ValueEdit.h>

#include <orvek/navigation/Pose.h>

#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>

#include <limits>
#include <string>
#include <vector>

namespace {

using orvek::navigation::Pose;
using plugin::gui::widgets::ValueEdit;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The id under which the module serves the schematic, also passed to uitest::open to build it.
const char* const constantPoseId = "Orvek GmbH Constant Pose";

class ConstantPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::application();
        // Every test starts with the stored input holding the pose (100, 200). The editor shows it
        // as "100 200", and the unfinished-entry test expects that text back.
        host.setValue(VariableKind::Input, "value", Variant(Pose(100, 200)));
    }

    // Loads the module and builds its "schematic" widget on the fake host. The tests assert that
    // the result is not empty before using it.
    std::unique_ptr<plugin::gui::UnitWidget> open() {
        return uitest::open(host, "blk_navigation_constant_pose_ui", constantPoseId, "schematic");
    }

    /// The editor's line.
    static QLineEdit* line(const QWidget& schematic) {
        // The schematic names its ValueEdit "value", and the line edit inside it carries the
        // validator that the schematic installed.
        auto* editor = uitest::child<ValueEdit>(schematic, "value");
        return editor ? editor->findChild<QLineEdit*>() : nullptr;
    }

    /// Whether the editor's validator takes the text as complete.
    static QValidator::State check(const QLineEdit& line, const std::string& text) {
        QString typed = QString::fromStdString(text);
        // Puts the cursor at the end of the text, as after typing, because validate takes the
        // position by reference.
        int position = typed.size();
        return line.validator()->validate(typed, position);
    }

    FakeUnitHost host;
};

TEST_F(ConstantPoseTest, TheModulesServeTheSchematicAndTheEmptyDialog) {
    uitest::expectServes("blk_navigation_constant_pose_ui", "Constant Pose", constantPoseId, {"schematic"});
    uitest::expectServes("blk_navigation_positionview_ui", "Position View", "Orvek GmbH Position View", {"dialog"});
    auto view = uitest::open(host, "blk_navigation_positionview_ui", "Orvek GmbH Position View", "dialog");
    ASSERT_TRUE(view);
    // The position view's dialog has no child widgets, and a delivered pose causes no host calls.
    EXPECT_TRUE(view->findChildren<QWidget*>().isEmpty());
    host.deliver(VariableKind::Input, "pose", Variant(Pose(1, 2)));
    EXPECT_EQ(host.calls(), Lines());
}

TEST_F(ConstantPoseTest, TheEditorShowsThePoseAsTextAndRegistersIt) {
    auto schematic = open();
    ASSERT_TRUE(schematic);
    auto* editor = uitest::child<ValueEdit>(*schematic, "value");
    EXPECT_EQ(editor->typeName(), "string");
    EXPECT_EQ(line(*schematic)->text(), "100 200");
    // Registering the input is the only call made while opening. A later check confirms that
    // delivering run values adds no further call.
    EXPECT_EQ(host.calls(), (Lines{"register input value 1"}));
    EXPECT_EQ(schematic->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(schematic->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(schematic->minimumWidth(), 20);
    EXPECT_EQ(schematic->sizeHint(), editor->sizeHint());
    uitest::screenshot(*schematic, QStringLiteral("constantpose_schematic"));

    // A run's value is shown but not written back.
    host.deliver(VariableKind::Input, "value", Variant(Pose(-1.5f, 2, 0.25f)));
    EXPECT_EQ(line(*schematic)->text(), "-1.5 2 0.25");
    // A value of another type yields the null pose through value<Pose>(), and the null pose's text
    // form is empty.
    host.deliver(VariableKind::Input, "value", Variant(std::string("no pose")));
    EXPECT_EQ(line(*schematic)->text(), "") << "another type shows the null pose";
    EXPECT_EQ(host.calls().size(), 1u);
}

TEST_F(ConstantPoseTest, OnlyTwoOrThreeNumbersSeparatedByBlanksAreAccepted) {
    auto schematic = open();
    const QLineEdit* text = line(*schematic);
    ASSERT_TRUE(text && text->validator());
    // Forty-five nines exceed any float but still match the pattern, since it bounds no digit
    // count.
    const std::string huge(45, '9');
    for (const std::string& accepted : std::vector<std::string>{"100 200", "100 200 1.57", "-1. -2.", "0 0 0 ", "7\t8",
                                                                "1.5   2.25  -3", huge + " -" + huge})
        EXPECT_EQ(check(*text, accepted), QValidator::Acceptable) << accepted;
    // Intermediate entries are prefixes that can still become complete: "100 -" needs digits after
    // the minus, and "100 " needs a second number.
    for (const std::string unfinished : {"", "100", "-", "100 ", "100 -"})
        EXPECT_EQ(check(*text, unfinished), QValidator::Intermediate) << unfinished;
    // Invalid entries are those no further typing repairs: a fourth number, a letter, a comma, an
    // exponent, or a leading blank.
    for (const std::string refused : {"1 2 3 4", "a", "1 b", "1,5 2", "1e3 2", " 1 2", "1 2 3 x"})
        EXPECT_EQ(check(*text, refused), QValidator::Invalid) << refused;
}

TEST_F(ConstantPoseTest, ACompletedEntryIsWrittenAsAPoseAndShownInItsOwnForm) {
    auto schematic = open();
    QLineEdit* text = line(*schematic);
    host.clearCalls();
    const std::string huge(45, '9');
    // The text form of the largest float, which the 45-digit entry is expected to become.
    const char* const largest = "340282346638528859811704183484516925440 1";
    const struct {
        std::string typed;
        const char* written;
        const char* shown;
    } entries[] = {{"300 -400", "300 -400", "300 -400"},
                   {"1.50 2.  3.25", "1.5 2 3.25", "1.5 2 3.25"},
                   {"-0 007", "-0 7", "-0 7"},
                   {huge + " 1", largest, largest}};
    // Each entry shows the normalising: "1.50" becomes "1.5", "2." becomes "2", "007" becomes "7",
    // the extra blanks collapse, and "-0" keeps its sign.
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.typed);
        host.clearCalls();
        text->setText(QString::fromStdString(entry.typed));
        // The test emits editingFinished directly and expects the ValueEdit to hand the typed text
        // on, which ends in on_valueChanged.
        emit text->editingFinished();
        EXPECT_EQ(host.calls(), (Lines{std::string("write input value ") + entry.written}));
        // The stored value must hold a Pose, so the text was converted before it was written.
        EXPECT_TRUE(host.value(VariableKind::Input, "value").is<Pose>()) << "a pose, not text";
        EXPECT_EQ(text->text(), entry.shown);
    }
    // The last entry stays stored: its first number, beyond float's range, is stored as the
    // largest float.
    EXPECT_EQ(host.value(VariableKind::Input, "value").value<Pose>(), Pose(std::numeric_limits<float>::max(), 1));
}

TEST_F(ConstantPoseTest, AnUnfinishedEntryLeftByTheFocusWritesNothing) {
    auto schematic = open();
    QLineEdit* text = line(*schematic);
    // The schematic is shown and the line focused, with events processed, so that the later
    // FocusOut reaches a line that really has the focus.
    schematic->show();
    text->setFocus();
    QApplication::processEvents();
    host.clearCalls();
    // "100" is only Intermediate and "" is empty, so on_valueChanged writes nothing and
    // showPose(shown_) restores the old text.
    for (const char* unfinished : {"100", ""}) {
        text->setText(QString::fromLatin1(unfinished));
        // What the editor does when the focus leaves it: it hands over what is typed.
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(text, &leaving);
        EXPECT_EQ(host.calls(), Lines()) << unfinished;
        // Both times the text of SetUp's pose returns, because nothing was written in between.
        EXPECT_EQ(text->text(), "100 200") << "the stored pose comes back";
    }
}

} // namespace
