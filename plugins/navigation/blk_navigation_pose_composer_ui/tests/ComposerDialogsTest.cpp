// The dialogs of the pose and path composers and decomposers on the fake editor: the pose composer's validity,
// orientation and unit choices (what each writes and which choices it enables), the pose decomposer's unit choice,
// the path dialogs' way-point ports, and their German texts from the units' catalogues.

#include <navuitest/NavUiTest.h>

#include <plugin/gui/VariableInputDialog.h>
#include <plugin/gui/VariableOutputDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace {

using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// Unit type ids of the two pose dialogs under test.
const char* const composerId = "Orvek GmbH Pose Composer";
const char* const decomposerId = "Orvek GmbH Pose Decomposer";

// Each test gets a fresh FakeUnitHost, which records the dialog's calls and holds the variable
// values the dialog reads.
class ComposerDialogsTest : public ::testing::Test {
protected:
    // The application must exist before any widget is built.
    void SetUp() override { uitest::application(); }

    // Stores the three inputs before opening, because the Composer constructor reads them only
    // once; later values on the host reach the dialog only through update, which ignores them.
    std::unique_ptr<plugin::gui::UnitWidget> openComposer(bool poseValid, bool orientationValid, bool radians) {
        host.setValue(VariableKind::Input, "pose_valid", Variant(poseValid));
        host.setValue(VariableKind::Input, "orientation_valid", Variant(orientationValid));
        host.setValue(VariableKind::Input, "orientation_radians", Variant(radians));
        return uitest::open(host, "blk_navigation_pose_composer_ui", composerId, "dialog");
    }

    FakeUnitHost host;
};

TEST_F(ComposerDialogsTest, EachModuleServesTheDialogOfItsUnit) {
    uitest::expectServes("blk_navigation_pose_composer_ui", "Pose Composer", composerId, {"dialog"});
    uitest::expectServes("blk_navigation_pose_decomposer_ui", "Pose Decomposer", decomposerId, {"dialog"});
    uitest::expectServes("blk_navigation_path_composer_ui", "Path Composer", "Orvek GmbH Path Composer", {"dialog"});
    uitest::expectServes("blk_navigation_path_decomposer_ui", "Path Decomposer", "Orvek GmbH Path Decomposer",
                         {"dialog"});
}

// Covers all four combinations of the two validity flags, with radians alternating so that both
// unit indices are checked.
TEST_F(ComposerDialogsTest, ThePoseComposerOpensWithItsInputsAndEnablesTheUnitWithTheOrientationOnly) {
    const struct {
        bool poseValid, orientationValid, radians;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, true}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poseValid << c.orientationValid << c.radians);
        // The host lives across all cases of this test, so its calls are cleared for each case.
        host.clearCalls();
        auto dialog = openComposer(c.poseValid, c.orientationValid, c.radians);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(uitest::child<QCheckBox>(*dialog, "validPose")->isChecked(), c.poseValid);
        auto* withPhi = uitest::child<QCheckBox>(*dialog, "withPhi");
        EXPECT_EQ(withPhi->isChecked(), c.orientationValid);
        // On opening, the orientation box is enabled even for an invalid pose, and the unit choice
        // follows the orientation tick alone.
        EXPECT_TRUE(withPhi->isEnabled()) << "whatever the validity";
        auto* unit = uitest::child<QComboBox>(*dialog, "phiUnitCb");
        EXPECT_EQ(unit->currentIndex(), c.radians ? 1 : 0);
        EXPECT_EQ(unit->isEnabled(), c.orientationValid);
        // The slots are connected after the widgets are set, so opening writes nothing.
        EXPECT_EQ(host.calls(), Lines()) << "no registration, no write";
    }
}

TEST_F(ComposerDialogsTest, ThePoseComposersChoicesWriteTheirInputsAndEnableWhatFollows) {
    // Opens valid, with an orientation, in degrees; this is the state the screenshot shows.
    auto dialog = openComposer(true, true, false);
    auto* validPose = uitest::child<QCheckBox>(*dialog, "validPose");
    auto* withPhi = uitest::child<QCheckBox>(*dialog, "withPhi");
    auto* unit = uitest::child<QComboBox>(*dialog, "phiUnitCb");
    // With no translations set on the host, the texts are the English ones that translate passes
    // to trans.
    EXPECT_EQ(validPose->text(), "Valid pose");
    EXPECT_EQ(withPhi->text(), "Orientation in");
    EXPECT_EQ(unit->itemText(0), "degrees");
    EXPECT_EQ(unit->itemText(1), "radians");
    dialog->resize(dialog->sizeHint());
    uitest::screenshot(*dialog, QStringLiteral("posecomposer_dialog"));

    // Index 1 and then 0 gives two writes, true and then false.
    unit->setCurrentIndex(1);
    unit->setCurrentIndex(0);
    // Unticking the validity disables the orientation box and the unit choice.
    validPose->setChecked(false);
    EXPECT_FALSE(withPhi->isEnabled());
    EXPECT_FALSE(unit->isEnabled());
    // setChecked on the disabled box still toggles it, so orientation_valid false is written, and
    // the unit choice stays disabled.
    withPhi->setChecked(false);
    EXPECT_FALSE(unit->isEnabled());
    // Ticking the validity again enables the box, but the unit choice waits for the orientation
    // tick.
    validPose->setChecked(true);
    EXPECT_TRUE(withPhi->isEnabled());
    EXPECT_FALSE(unit->isEnabled()) << "the orientation box is not ticked";
    withPhi->setChecked(true);
    EXPECT_TRUE(unit->isEnabled());
    // One write for each change, in the order of the changes above.
    EXPECT_EQ(host.calls(), (Lines{"write input orientation_radians true", "write input orientation_radians false",
                                   "write input pose_valid false", "write input orientation_valid false",
                                   "write input pose_valid true", "write input orientation_valid true"}));
    // The value is stored as a bool, as the slots write it.
    EXPECT_TRUE(host.value(VariableKind::Input, "pose_valid").is<bool>());
    host.clearCalls();
    // A delivered value reaches update, which ignores it, so the box keeps its state and nothing
    // is written.
    host.deliver(VariableKind::Input, "pose_valid", Variant(false));
    EXPECT_TRUE(validPose->isChecked()) << "no run-time values";
    EXPECT_EQ(host.calls(), Lines());
}

// The decomposer opens on radians from its input; choosing degrees and then radians writes false
// and then true.
TEST_F(ComposerDialogsTest, ThePoseDecomposersChoiceWritesTheOrientationsUnit) {
    host.setValue(VariableKind::Input, "orientation_radians", Variant(true));
    auto dialog = uitest::open(host, "blk_navigation_pose_decomposer_ui", decomposerId, "dialog");
    ASSERT_TRUE(dialog);
    auto* unit = uitest::child<QComboBox>(*dialog, "phiUnitCb");
    EXPECT_EQ(unit->currentIndex(), 1);
    EXPECT_EQ(uitest::child<QLabel>(*dialog, "label")->text(), "Orientation in");
    EXPECT_EQ(unit->itemText(0), "degrees");
    dialog->resize(dialog->sizeHint());
    uitest::screenshot(*dialog, QStringLiteral("posedecomposer_dialog"));
    unit->setCurrentIndex(0);
    unit->setCurrentIndex(1);
    EXPECT_EQ(host.calls(), (Lines{"write input orientation_radians false", "write input orientation_radians true"}));
}

// Both path dialogs are expected to list the port names p0 to p19.
TEST_F(ComposerDialogsTest, ThePathDialogsChooseHowManyWayPointPortsTheUnitUses) {
    QStringList wayPoints;
    for (int i = 0; i < 20; ++i)
        wayPoints << QStringLiteral("p%1").arg(i);
    {
        auto widget = uitest::open(host, "blk_navigation_path_composer_ui", "Orvek GmbH Path Composer", "dialog");
        auto* dialog = dynamic_cast<plugin::gui::VariableInputDialog*>(widget.get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->portNames(), wayPoints);
        // The composer's port count runs from 2 to 20; the decomposer's starts at 1.
        EXPECT_EQ(dialog->findChild<QSpinBox*>()->minimum(), 2);
        EXPECT_EQ(dialog->findChild<QSpinBox*>()->maximum(), 20);
        uitest::screenshot(*dialog, QStringLiteral("pathcomposer_dialog"));
    }
    // A second host for the decomposer, so its calls and properties are kept apart from the
    // composer's.
    FakeUnitHost other;
    auto widget = uitest::open(other, "blk_navigation_path_decomposer_ui", "Orvek GmbH Path Decomposer", "dialog");
    auto* dialog = dynamic_cast<plugin::gui::VariableOutputDialog*>(widget.get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->portNames(), wayPoints);
    EXPECT_EQ(dialog->findChild<QSpinBox*>()->minimum(), 1);
    // Makes outputs p0 to p2 visible; setting the count to 2 must then hide only p2, which the
    // calls filtered to "set" show.
    for (int i = 0; i < 3; ++i)
        other.setProperty(VariableKind::Output, "p" + std::to_string(i), "visible", Variant(true));
    other.clearCalls();
    dialog->findChild<QSpinBox*>()->setValue(2);
    EXPECT_EQ(other.callsStartingWith("set"), (Lines{"set output p2 visible false"}));
    uitest::screenshot(*dialog, QStringLiteral("pathdecomposer_dialog"));
}

// speakGerman gives each host translations from its unit's catalogue for the listed texts, and
// each dialog must show those texts.
TEST_F(ComposerDialogsTest, TheTextsAreGermanFromTheUnitsCatalogues) {
    navuitest::speakGerman(host, "PoseComposer.unit", {"Valid pose", "Orientation in", "degrees", "radians"});
    auto composer = openComposer(true, true, false);
    EXPECT_EQ(uitest::child<QCheckBox>(*composer, "validPose")->text(), host.translations.at("Valid pose"));
    EXPECT_EQ(uitest::child<QComboBox>(*composer, "phiUnitCb")->itemText(1), host.translations.at("radians"));
    FakeUnitHost other;
    navuitest::speakGerman(other, "PoseDecomposer.unit", {"Orientation in", "degrees", "radians"});
    auto decomposer = uitest::open(other, "blk_navigation_pose_decomposer_ui", decomposerId, "dialog");
    EXPECT_EQ(uitest::child<QLabel>(*decomposer, "label")->text(), other.translations.at("Orientation in"));
    EXPECT_EQ(uitest::child<QComboBox>(*decomposer, "phiUnitCb")->itemText(0), other.translations.at("degrees"));
}

} // namespace
