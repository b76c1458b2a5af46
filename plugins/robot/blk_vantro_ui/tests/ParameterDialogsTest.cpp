// The robot units' parameter dialogs on the fake editor: the motor's acceleration (disabled while wired), gains and
// options, the omnidrive geometry shared by both kinematics units, and the arm position selector's tolerances. Each
// shows the unit's inputs when opened without writing, writes every change at once, and follows the histories
// without writing back.

#include "VantroUiTest.h"

#include <iouitest/DialogTest.h>
#include <uitest/UiTest.h>

#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QLineEdit>

namespace {

using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using orvek::qt::gui::widgets::LabeledSpinBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

using vantrouitest::library;

// Each test starts with a fresh FakeUnitHost, so its recorded calls begin empty. SetUp makes sure
// the Qt application exists before any dialog is built.
class ParameterDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::application(); }

    FakeUnitHost host;
};

// The stored "ki" of 300 exceeds the box's 255, and "accel" has one wire (connected-edges 1).
// Opening must show the clamped value, disable the acceleration box and write nothing, while all
// six inputs are registered with depth 1.
TEST_F(ParameterDialogsTest, TheMotorDialogEditsItsInputsAndLeavesAWiredAccelerationToTheWire) {
    host.setValue(VariableKind::Input, "accel", Variant(20));
    host.setValue(VariableKind::Input, "kp", Variant(5));
    host.setValue(VariableKind::Input, "ki", Variant(300));
    host.setValue(VariableKind::Input, "kd", Variant(0));
    host.setValue(VariableKind::Input, "useControllerDefaults", Variant(true));
    host.setValue(VariableKind::Input, "resetOnStart", Variant(false));
    host.setProperty(VariableKind::Input, "accel", "connected-edges", Variant(1));
    auto dialog = uitest::open(host, library, "Orvek GmbH Vantro Motor", "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* accel = uitest::child<LabeledSpinBox>(*dialog, "accel");
    auto* kp = uitest::child<LabeledSpinBox>(*dialog, "kp");
    auto* ki = uitest::child<LabeledSpinBox>(*dialog, "ki");
    auto* defaults = uitest::child<QCheckBox>(*dialog, "useControllerDefaults");
    auto* reset = uitest::child<QCheckBox>(*dialog, "resetOnStart");
    EXPECT_EQ(accel->value(), 20);
    EXPECT_EQ(kp->value(), 5);
    EXPECT_EQ(ki->value(), 255) << "clamped by the box";
    EXPECT_TRUE(defaults->isChecked());
    EXPECT_FALSE(reset->isChecked());
    EXPECT_FALSE(accel->isEnabled()) << "a wired acceleration";
    EXPECT_TRUE(host.callsStartingWith("write").empty()) << "opening writes nothing, not even a clamped value";
    for (const char* input : {"accel", "kp", "ki", "kd", "useControllerDefaults", "resetOnStart"})
        EXPECT_EQ(host.registeredDepth(VariableKind::Input, input), 1u) << input;

    host.clearCalls();
    // Two clicks write true and then false, one write per change. "useControllerDefaults" starts
    // checked, so a click on it writes false.
    reset->click();
    reset->click();
    kp->setValue(7);
    defaults->click();
    EXPECT_EQ(host.calls(), (Lines{"write input resetOnStart true", "write input resetOnStart false",
                                   "write input kp 7", "write input useControllerDefaults false"}));

    // The wire is removed; a history changes the box without writing.
    host.clearCalls();
    // The property is changed before the flush. The bundle then re-enables the box even though
    // "accel" also has a history, and the writes stay blocked.
    host.setProperty(VariableKind::Input, "accel", "connected-edges", Variant(0));
    host.addHistory(VariableKind::Input, "resetOnStart", {Variant(true)});
    host.addHistory(VariableKind::Input, "accel", {Variant(64)});
    host.flush();
    EXPECT_TRUE(reset->isChecked());
    EXPECT_EQ(accel->value(), 64);
    EXPECT_TRUE(accel->isEnabled());
    EXPECT_TRUE(host.calls().empty());
    // One step up from the delivered 64 writes 65, which proves the box is connected again after
    // the blocked refresh.
    accel->spinBox()->stepUp();
    EXPECT_EQ(host.calls(), (Lines{"write input accel 65"}));

    // This host has no translations, so the English keys are what the controls show.
    EXPECT_EQ(accel->labelText(), QStringLiteral("Acceleration"));
    EXPECT_EQ(defaults->text(), QStringLiteral("Use default parameters"));
    EXPECT_EQ(defaults->toolTip(), QStringLiteral("Use I/O board firmware default controller parameters."));
    EXPECT_EQ(reset->toolTip(), QStringLiteral("Reset position counter at program start."));
    uitest::screenshot(*dialog, QStringLiteral("robot_unit_motor"));
}

// Each type id gets its own host, so registrations and writes of the two units never mix. "gear"
// 150 is shown as 100, and only the three registrations appear, in order.
TEST_F(ParameterDialogsTest, TheOmnidriveDialogEditsTheGeometryOfBothKinematicsUnits) {
    for (const char* typeId : {"Orvek GmbH Vantro Omnidrive", "Orvek GmbH Vantro Omnidrive Inverse"}) {
        SCOPED_TRACE(typeId);
        FakeUnitHost unit;
        unit.setValue(VariableKind::Input, "rb", Variant(0.135f));
        unit.setValue(VariableKind::Input, "rw", Variant(0.04f));
        unit.setValue(VariableKind::Input, "gear", Variant(150.0f));
        unit.translations[QStringLiteral("Gear ratio")] = QStringLiteral("\u00dcbersetzung");
        auto dialog = uitest::open(unit, library, typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        auto* rb = uitest::child<QDoubleSpinBox>(*dialog, "rbBox");
        auto* rw = uitest::child<QDoubleSpinBox>(*dialog, "rwBox");
        auto* gear = uitest::child<QDoubleSpinBox>(*dialog, "gearBox");
        EXPECT_DOUBLE_EQ(rb->value(), 0.135);
        EXPECT_EQ(rb->suffix(), QStringLiteral("m"));
        EXPECT_EQ(rw->decimals(), 3);
        EXPECT_DOUBLE_EQ(rw->singleStep(), 0.001);
        EXPECT_DOUBLE_EQ(gear->value(), 100) << "150 is shown clamped";
        EXPECT_EQ(unit.calls(), (Lines{"register input rb 1", "register input rw 1", "register input gear 1"}));
        EXPECT_TRUE(unit.callsStartingWith("write").empty()) << "nothing written until the user edits";

        // keyClicks types one character at a time, and each valid value along the way may be
        // written. Only the last write, 0.05, is checked.
        rw->selectAll();
        QTest::keyClicks(rw, QStringLiteral("0.05"));
        EXPECT_EQ(unit.callsStartingWith("write").back(), "write input rw 0.05");
        unit.clearCalls();
        // A delivered history moves the box but leaves no call behind.
        unit.deliver(VariableKind::Input, "rb", Variant(0.2f));
        EXPECT_NEAR(rb->value(), 0.2, 1e-6);
        EXPECT_TRUE(unit.calls().empty());

        // This dialog's only labels are its three captions. Only "Gear ratio" has a translation,
        // so it alone changes.
        QStringList captions;
        for (auto* label : dialog->findChildren<QLabel*>())
            captions << label->text();
        EXPECT_EQ(captions, (QStringList{"Radius base", "Radius wheel", QStringLiteral("\u00dcbersetzung")}));
        uitest::screenshot(*dialog, QStringLiteral("robot_unit_omnidrive"));
    }
}

// Axis 8's stored 120 exceeds the 90 degree maximum and must show clamped. findChildren returns
// the boxes in creation order, so boxes[i] is axis i.
TEST_F(ParameterDialogsTest, ThePositionSelectorWritesTheToleranceOfTheBoxChanged) {
    host.setValue(VariableKind::Input, "axis0_delta", Variant(5.0f));
    host.setValue(VariableKind::Input, "axis8_delta", Variant(120.0f));
    auto dialog = uitest::open(host, library, "Orvek GmbH Vantro Arm Position Selector", "dialog");
    ASSERT_NE(dialog, nullptr);
    const auto boxes = dialog->findChildren<LabeledDoubleSpinBox*>();
    ASSERT_EQ(boxes.size(), 9);
    EXPECT_DOUBLE_EQ(boxes[0]->value(), 5.0);
    EXPECT_DOUBLE_EQ(boxes[8]->value(), 90.0) << "clamped to 90 degrees";
    EXPECT_EQ(boxes[0]->labelText(), QStringLiteral("Delta axis 1 [deg]"));
    EXPECT_EQ(boxes[8]->labelText(), QStringLiteral("Delta axis 9 [deg]"));
    EXPECT_TRUE(host.calls().empty()) << "nothing registered, nothing written";

    // Changing box 3 writes only "axis3_delta". Delivering "axis2_delta" moves only box 2 and
    // writes nothing.
    boxes[3]->setValue(12.5);
    EXPECT_EQ(host.calls(), (Lines{"write input axis3_delta 12.5"}));
    host.clearCalls();
    host.deliver(VariableKind::Input, "axis2_delta", Variant(7.0f));
    EXPECT_DOUBLE_EQ(boxes[2]->value(), 7.0);
    EXPECT_TRUE(host.calls().empty()) << "a history writes nothing back";
    uitest::screenshot(*dialog, QStringLiteral("robot_unit_positionselector"));
}

// The German catalogues are loaded from the units' own unit.xml files, so these checks fail if a
// folder lacks a text the dialog asks trans() for.
TEST_F(ParameterDialogsTest, TheUnitFoldersCarryTheGermanTextsOfTheDialogs) {
    host.translations = iouitest::germanCatalogue("vanview2/units/robot/Motor.unit/unit.xml");
    auto motor = uitest::open(host, library, "Orvek GmbH Vantro Motor", "dialog");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(uitest::child<LabeledSpinBox>(*motor, "accel")->labelText(), QStringLiteral("Beschleunigung"));
    EXPECT_EQ(uitest::child<QCheckBox>(*motor, "resetOnStart")->text(),
              QStringLiteral("Beim Start zur\u00fccksetzen"));

    // The selector gets its own host and catalogue. Only the first box's label, "Toleranz Achse 1
    // [Grad]", is checked.
    FakeUnitHost selector;
    selector.translations = iouitest::germanCatalogue("vanview2/units/robot/ArmPositionSelector.unit/unit.xml");
    auto dialog = uitest::open(selector, library, "Orvek GmbH Vantro Arm Position Selector", "dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChildren<LabeledDoubleSpinBox*>().front()->labelText(),
              QStringLiteral("Toleranz Achse 1 [Grad]"));
}

} // namespace
