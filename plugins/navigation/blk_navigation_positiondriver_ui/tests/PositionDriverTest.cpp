// The position driver's dialog on the fake editor: it opens with the unit's profiles, mode and ramps and writes
// nothing; each edit writes its input once (choosing the current mode too); a run's values, operating points and
// active movement are shown without writing back; the texts are German from the unit's catalogue.

#include <navuitest/NavUiTest.h>

#include <orvek/core/Geometry.h>
#include <orvek/qt/discreteapproximator/View.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>

#include <string>

namespace {

using orvek::core::PointF;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;
using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The unit type id that the module is asked to serve and that the dialog is opened under.
const char* const positionDriverId = "Orvek GmbH Position Driver";

class PositionDriverTest : public ::testing::Test {
protected:
    // Gives the fake host the values the dialog reads on opening: a three-point velocity profile,
    // a two-point angular profile, mode index 2, ramps of 300 and 500 ms, the velocity operating
    // point shown but not the angular one, and active movement 1.
    void SetUp() override {
        uitest::application();
        host.setValue(VariableKind::Input, "vpoints", Variant(Points{{0, 0}, {100, 200}, {1000, 300}}));
        host.setValue(VariableKind::Input, "omegapoints", Variant(Points{{0, 0}, {45, 90}}));
        host.setValue(VariableKind::Input, "movement", Variant(2));
        host.setValue(VariableKind::Input, "vramp", Variant(300));
        host.setValue(VariableKind::Input, "omegaramp", Variant(500));
        host.setValue(VariableKind::StateVariable, "vshowCross", Variant(true));
        host.setValue(VariableKind::StateVariable, "omegashowCross", Variant(false));
        host.setValue(VariableKind::StateVariable, "active_movement", Variant(1));
    }

    // Builds the dialog through the module, by library name, unit id and widget kind.
    std::unique_ptr<plugin::gui::UnitWidget> open() {
        return uitest::open(host, "blk_navigation_positiondriver_ui", positionDriverId, "dialog");
    }

    // Holds the unit's values and histories and records every call the dialog makes, so each test
    // can compare them line by line.
    FakeUnitHost host;
};

// The module named "Position Driver" serves this id with the "dialog" kind and no other kind.
TEST_F(PositionDriverTest, TheModuleServesTheDialogOnly) {
    uitest::expectServes("blk_navigation_positiondriver_ui", "Position Driver", positionDriverId, {"dialog"});
}

TEST_F(PositionDriverTest, TheDialogOpensWithTheUnitsProfilesModeAndRampsAndWritesNothing) {
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // Opening registers each listed input and state variable once, in this order.
    EXPECT_EQ(host.calls(), (Lines{"register input vpoints 1", "register input omegapoints 1", "register input vramp 1",
                                   "register input omegaramp 1", "register state vshowCross 1",
                                   "register state omegashowCross 1", "register state vcrossPoint 1",
                                   "register state omegacrossPoint 1", "register state active_movement 1"}));
    auto* vview = uitest::child<View>(*dialog, "vview");
    auto* omegaview = uitest::child<View>(*dialog, "omegaview");
    EXPECT_EQ(vview->data().size(), 3u);
    // Follows vshowCross, which is true in SetUp; omegashowCross is false, so the angular view's
    // point is off.
    EXPECT_TRUE(vview->isShowPointEnabled());
    // No x range is set for the velocity view, so it keeps the view's absolute maximum. The
    // angular view is capped at 180.
    EXPECT_EQ(vview->xMaximum(), View::absoluteMaximum());
    EXPECT_EQ(vview->yMinimum(), -View::absoluteMaximum()) << "no y range set";
    EXPECT_EQ(vview->xAxisText(), "d/mm");
    EXPECT_EQ(vview->yAxisText(), "v/mm/s");
    EXPECT_EQ(omegaview->data().size(), 2u);
    EXPECT_FALSE(omegaview->isShowPointEnabled());
    EXPECT_EQ(omegaview->xMaximum(), 180);
    EXPECT_EQ(omegaview->xAxisText(), "d/deg");
    EXPECT_EQ(omegaview->yAxisText(), "omega/deg/s");
    EXPECT_TRUE(vview->helpAction());
    EXPECT_TRUE(omegaview->helpAction());

    auto* movement = uitest::child<QComboBox>(*dialog, "movement");
    // There are four modes, and input movement 2 selects the third.
    ASSERT_EQ(movement->count(), 4);
    EXPECT_EQ(movement->currentIndex(), 2);
    EXPECT_EQ(movement->itemText(0), "1: Drive|Turn Holonomic");
    EXPECT_EQ(movement->itemText(1), "2: Drive&Turn Holonomic");
    EXPECT_EQ(movement->itemText(2), "3: Turn|Drive|Turn Nonholonomic");
    EXPECT_EQ(movement->itemText(3), "4: Drive&Turn|Turn Nonholonomic");
    auto* vramp = uitest::child<LabeledSpinBox>(*dialog, "vramp");
    auto* omegaramp = uitest::child<LabeledSpinBox>(*dialog, "omegaramp");
    EXPECT_EQ(vramp->value(), 300);
    EXPECT_EQ(vramp->labelText(), "Velocity ramp");
    EXPECT_EQ(vramp->spinBox()->suffix(), "ms");
    EXPECT_EQ(omegaramp->value(), 500);
    EXPECT_EQ(omegaramp->labelText(), "Angular velocity ramp");
    // active_movement 1 picks item 1, whose text begins with "2:": the shown numbers are the index
    // plus one.
    EXPECT_EQ(uitest::child<QLabel>(*dialog, "activeMovement")->text(), "Active movement: 2: Drive&Turn Holonomic");

    // A press at (1, 1) lands on the dialog itself rather than on a child widget.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &press);
    EXPECT_TRUE(press.isAccepted()) << "a press on the dialog itself goes no further";
    // Neither opening nor the press writes anything.
    EXPECT_EQ(host.callsStartingWith("write"), Lines());
    dialog->resize(480, 640);
    uitest::screenshot(*dialog, QStringLiteral("positiondriver_dialog"));
}

// Each edit below should produce exactly one write, in the order the edits are made.
TEST_F(PositionDriverTest, EachEditWritesItsInputAndChoosingTheCurrentModeWritesItToo) {
    auto dialog = open();
    // Drops the opening's registrations, so only the edits' calls are compared.
    host.clearCalls();
    // Appending (2000, 300) writes the whole four-point profile, not just the new point.
    uitest::child<View>(*dialog, "vview")->addPoint(2000, 300);
    // Removing point 1 of two leaves only (0 0).
    uitest::child<View>(*dialog, "omegaview")->removePoint(1);
    auto* movement = uitest::child<QComboBox>(*dialog, "movement");
    // Index 2 is already current, yet activating it still writes movement 2.
    emit movement->activated(2);
    // setCurrentIndex does not emit activated, so the explicit emit below is what triggers the
    // write of 3.
    movement->setCurrentIndex(3);
    emit movement->activated(3);
    auto* vramp = uitest::child<LabeledSpinBox>(*dialog, "vramp");
    // One step of 100 takes the ramp from 300 to 400.
    vramp->spinBox()->stepUp();
    // 20000 is clamped to the maximum, so 10000 is written.
    vramp->setValue(20000);
    uitest::child<LabeledSpinBox>(*dialog, "omegaramp")->setValue(0);
    EXPECT_EQ(host.calls(), (Lines{"write input vpoints ((0 0) (100 200) (1000 300) (2000 300))",
                                   "write input omegapoints ((0 0))", "write input movement 2",
                                   "write input movement 3", "write input vramp 400", "write input vramp 10000",
                                   "write input omegaramp 0"}));
    // The mode and the ramps are written as int variants.
    EXPECT_TRUE(host.value(VariableKind::Input, "movement").is<int>());
    EXPECT_TRUE(host.value(VariableKind::Input, "vramp").is<int>());
}

TEST_F(PositionDriverTest, ARunsValuesAndActiveMovementAreShownWithoutWritingBack) {
    auto dialog = open();
    host.clearCalls();
    auto* vview = uitest::child<View>(*dialog, "vview");
    auto* omegaview = uitest::child<View>(*dialog, "omegaview");
    // These histories stand for a run; flush hands them to the dialog's update.
    host.addHistory(VariableKind::Input, "vpoints", {Variant(Points{{0, 50}})});
    host.addHistory(VariableKind::Input, "movement", {Variant(0)});
    host.addHistory(VariableKind::Input, "vramp", {Variant(700)});
    host.addHistory(VariableKind::Input, "omegaramp", {Variant(900)});
    host.addHistory(VariableKind::StateVariable, "vcrossPoint", {Variant(PointF{120, 210})});
    host.addHistory(VariableKind::StateVariable, "omegashowCross", {Variant(true)});
    host.addHistory(VariableKind::StateVariable, "omegacrossPoint", {Variant(PointF{30, 60})});
    host.addHistory(VariableKind::StateVariable, "active_movement", {Variant(3)});
    host.flush();
    // The one-point profile from the run replaces the three points from opening.
    EXPECT_EQ(vview->data().size(), 1u);
    EXPECT_EQ(vview->point(), (PointF{120, 210}));
    // The angular point is now on because omegashowCross turned true during the run.
    EXPECT_TRUE(omegaview->isShowPointEnabled());
    EXPECT_EQ(omegaview->point(), (PointF{30, 60}));
    EXPECT_EQ(uitest::child<QComboBox>(*dialog, "movement")->currentIndex(), 0);
    EXPECT_EQ(uitest::child<LabeledSpinBox>(*dialog, "vramp")->value(), 700);
    EXPECT_EQ(uitest::child<LabeledSpinBox>(*dialog, "omegaramp")->value(), 900);
    auto* active = uitest::child<QLabel>(*dialog, "activeMovement");
    // active_movement 3 shows item 3, the fourth mode.
    EXPECT_EQ(active->text(), "Active movement: 4: Drive&Turn|Turn Nonholonomic");
    host.deliver(VariableKind::StateVariable, "vshowCross", Variant(false));
    EXPECT_FALSE(vview->isShowPointEnabled());
    // 4 is past the last index and -1 is before the first, so neither names a mode and only the
    // prefix remains.
    for (int outside : {4, -1}) {
        host.deliver(VariableKind::StateVariable, "active_movement", Variant(outside));
        EXPECT_EQ(active->text(), "Active movement: ") << outside;
    }
    // Even the combo box changing to mode 0 wrote nothing back.
    EXPECT_EQ(host.calls(), Lines());
}

TEST_F(PositionDriverTest, TheTextsAreGermanFromTheUnitsCatalogue) {
    // Loads the German texts of these words from the unit's catalogue; the dialog then builds its
    // texts from them.
    navuitest::speakGerman(host, "PositionDriver.unit",
                           {"Drive", "Turn", "Holonomic", "Nonholonomic", "Velocity ramp", "Angular velocity ramp",
                            "Active movement"});
    auto dialog = open();
    const auto& de = host.translations;
    // Item 2 is composed of the number, the translated words joined by "|", and the holonomy word
    // after a space.
    EXPECT_EQ(uitest::child<QComboBox>(*dialog, "movement")->itemText(2),
              "3: " + de.at("Turn") + "|" + de.at("Drive") + "|" + de.at("Turn") + " " + de.at("Nonholonomic"));
    EXPECT_EQ(uitest::child<LabeledSpinBox>(*dialog, "vramp")->labelText(), de.at("Velocity ramp"));
    // The active-movement label's prefix is the translated word followed by ": ".
    EXPECT_TRUE(uitest::child<QLabel>(*dialog, "activeMovement")->text().startsWith(de.at("Active movement") + ": "));
    dialog->resize(480, 640);
    uitest::screenshot(*dialog, QStringLiteral("positiondriver_dialog_de"));
}

} // namespace
