// The robot units' editor module on the fake editor: which unit types have a dialog, and the dialogs that show a
// unit's values: the camera's picture, the laser range finder's scan and glare intensity, the laser analysis's
// window and distance, the NorthStar's spots; each shows what the unit holds when opened and follows the histories.

#include "VantroUiTest.h"

#include <uitest/UiTest.h>

#include <orvek/core/LaserScanMessage.h>
#include <orvek/core/MotorDebugData.h>
#include <orvek/core/image/Image.h>
#include <orvek/qt/gui/widgets/ImageView.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>
#include <orvek/qt/laserrangefinder/AnalysisScene.h>
#include <orvek/qt/laserrangefinder/View.h>
#include <orvek/qt/scope/View.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

using orvek::core::LaserScanMessage;
using orvek::qt::laserrangefinder::AnalysisScene;
using orvek::qt::laserrangefinder::Scene;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

using vantrouitest::library;

/// A scan of `count` readings of 1 m from -90 to +90 degrees, numbered `seq`.
LaserScanMessage scan(int count, std::uint32_t seq = 1) {
    // Sets the angles to plus and minus pi/2 and spaces them over count - 1 gaps, so count 5 gives
    // pi/4. With count 1 the increment is 0, which avoids dividing by zero. range_max 4 is the 4 m
    // circle that Fit has to show.
    LaserScanMessage message;
    message.seq = seq;
    message.angle_min = -1.5707964f;
    message.angle_max = 1.5707964f;
    message.angle_increment = count > 1 ? 3.1415927f / static_cast<float>(count - 1) : 0;
    message.range_max = 4;
    message.ranges = orvek::core::Vector<float>(static_cast<std::size_t>(count), 1.0f);
    return message;
}

// Each test gets a fresh FakeUnitHost, which records every register and write call as a line of
// text; SetUp makes sure the Qt application exists before any widget is made.
class DisplayDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::application(); }

    FakeUnitHost host;
};

// The nine type ids must match the registration table exactly. Opening the inverse kinematics unit
// must yield the Omnidrive class, since one dialog serves both.
TEST_F(DisplayDialogsTest, NineRobotUnitTypesHaveADialog) {
    for (const char* typeId : {"Orvek GmbH Vantro Camera", "Orvek GmbH Vantro Motor", "Orvek GmbH Vantro Motor Debug",
                               "Orvek GmbH Vantro Northstar",
                               "Orvek GmbH Vantro Omnidrive", "Orvek GmbH Vantro Omnidrive Inverse",
                               "Orvek GmbH Vantro Laser Rangefinder", "Orvek GmbH Vantro Laser Rangefinder Analysis",
                               "Orvek GmbH Vantro Arm Position Selector"})
        uitest::expectServes(library, "Vantro Hardware", typeId, {"dialog"});
    EXPECT_FALSE(host.serves(uitest::plugin(library), "Orvek GmbH Vantro Bumper", "dialog")) << "no dialog";
    EXPECT_FALSE(host.serves(uitest::plugin(library), "Orvek GmbH Vantro Omnidrive Inverse", "Dialog"));
    auto inverse = uitest::open(host, library, "Orvek GmbH Vantro Omnidrive Inverse", "dialog");
    ASSERT_NE(inverse, nullptr);
    EXPECT_STREQ(inverse->metaObject()->className(), "vantrounits::Omnidrive") << "one dialog for both kinematics";
}

// The camera dialog registers the output "image" with depth 1 and starts with no picture.
TEST_F(DisplayDialogsTest, TheCameraDialogShowsTheUnitsPictures) {
    auto dialog = uitest::open(host, library, "Orvek GmbH Vantro Camera", "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* view = uitest::child<orvek::qt::gui::widgets::ImageView>(*dialog, "imageView");
    EXPECT_FALSE(view->hasImage());
    EXPECT_EQ(host.registeredDepth(VariableKind::Output, "image"), 1u);
    host.deliver(VariableKind::Output, "image", Variant(orvek::core::image::Image(64, 48, 3)));
    EXPECT_TRUE(view->hasImage());
    EXPECT_EQ(view->image().width(), 64);
    uitest::screenshot(*dialog, QStringLiteral("robot_unit_camera"));
    // An int is not a picture, so the view falls back to empty rather than keeping the 64 x 48
    // image.
    host.deliver(VariableKind::Output, "image", Variant(3));
    EXPECT_FALSE(view->hasImage()) << "a value without picture shows the empty one";
    EXPECT_EQ(host.calls(), (Lines{"register output image 1"})) << "showing writes nothing";
}

// The stored values are set before opening, so the dialog has to read them at construction. Only
// the output "scan" is registered: the glare intensity is read and written but gets no history.
TEST_F(DisplayDialogsTest, TheLaserDialogShowsTheScanAndStoresTheGlareIntensity) {
    host.setValue(VariableKind::Input, "glare_intensity", Variant(300));
    host.setValue(VariableKind::Output, "scan", Variant(scan(5)));
    auto dialog = uitest::open(host, library, "Orvek GmbH Vantro Laser Rangefinder", "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* glare = uitest::child<QSpinBox>(*dialog, "glare_intensity_spinbox");
    EXPECT_EQ(glare->value(), 300);
    EXPECT_EQ(glare->maximum(), 65535);
    auto* view = uitest::child<orvek::qt::laserrangefinder::View>(*dialog, "scanView");
    auto* scene = dynamic_cast<Scene*>(view->scene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->points().size(), 5) << "the scan the unit holds";
    EXPECT_EQ(host.calls(), (Lines{"register output scan 1"})) << "opening writes nothing";

    // Exactly one write appears, carrying the box's new value.
    glare->setValue(500);
    EXPECT_EQ(host.callsStartingWith("write"), (Lines{"write input glare_intensity 500"}));
    host.deliver(VariableKind::Output, "scan", Variant(scan(9, 2)));
    EXPECT_EQ(scene->points().size(), 9);
    EXPECT_EQ(uitest::child<QPushButton>(*dialog, "fitButton")->text(), QStringLiteral("Fit"));
    EXPECT_EQ(uitest::child<QPushButton>(*dialog, "originalSizeButton")->text(), QStringLiteral("Original size"));
    // The dialog is given a size and shown before Fit is clicked, and the 4 m scan range must then
    // scale below 1. Original size restores exactly 1.0.
    dialog->resize(400, 400);
    dialog->show();
    uitest::child<QPushButton>(*dialog, "fitButton")->click();
    EXPECT_LT(view->currentScale(), 1.0) << "the 4 m circle fits";
    uitest::child<QPushButton>(*dialog, "originalSizeButton")->click();
    EXPECT_DOUBLE_EQ(view->currentScale(), 1.0);
    host.deliver(VariableKind::Output, "scan", Variant(scan(181, 3)));
    uitest::screenshot(*dialog, QStringLiteral("robot_unit_laserrangefinder"));
    // A string stands for any value that holds no scan, which empties the scene.
    host.deliver(VariableKind::Output, "scan", Variant(std::string("no scan")));
    EXPECT_TRUE(scene->points().isEmpty()) << "a value without scan shows the empty one";
}

// Three inputs and one output are registered here. The opening values reach the scene before any
// history arrives.
TEST_F(DisplayDialogsTest, TheAnalysisDialogShowsTheWindowAndTheDistanceFound) {
    host.setValue(VariableKind::Input, "rangedata", Variant(scan(5)));
    host.setValue(VariableKind::Input, "angle", Variant(30.0f));
    host.setValue(VariableKind::Input, "opening_angle", Variant(60.0f));
    host.setValue(VariableKind::Output, "distance", Variant(1.5f));
    auto dialog = uitest::open(host, library, "Orvek GmbH Vantro Laser Rangefinder Analysis", "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* scene =
        dynamic_cast<AnalysisScene*>(uitest::child<orvek::qt::laserrangefinder::View>(*dialog, "scanView")->scene());
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->distance(), 1.5f) << "before the first history";
    EXPECT_FLOAT_EQ(scene->angle(), 30.0f);
    EXPECT_FLOAT_EQ(scene->openingAngle(), 60.0f);
    EXPECT_EQ(scene->points().size(), 5);
    for (const char* input : {"rangedata", "angle", "opening_angle"})
        EXPECT_EQ(host.registeredDepth(VariableKind::Input, input), 1u) << input;
    EXPECT_EQ(host.registeredDepth(VariableKind::Output, "distance"), 1u);

    // Both histories go out in one flush. The opening angle has no history in it, so it must keep
    // 60.
    host.addHistory(VariableKind::Input, "angle", {Variant(-45.0f)});
    host.addHistory(VariableKind::Output, "distance", {Variant(0.75f)});
    host.flush();
    EXPECT_FLOAT_EQ(scene->angle(), -45.0f);
    EXPECT_FLOAT_EQ(scene->distance(), 0.75f);
    EXPECT_FLOAT_EQ(scene->openingAngle(), 60.0f) << "no history, no change";
    // An empty Variant clears the points. No write may appear, because this dialog only displays
    // values.
    host.deliver(VariableKind::Input, "rangedata", Variant());
    EXPECT_TRUE(scene->points().isEmpty());
    EXPECT_TRUE(host.callsStartingWith("write").empty());
    host.deliver(VariableKind::Input, "rangedata", Variant(scan(181, 4)));
    uitest::screenshot(*dialog, QStringLiteral("robot_unit_laseranalysis"));
}

// The spots, the room and the sequence number are state variables. The translation table is filled
// before opening, so the captions are built already translated.
TEST_F(DisplayDialogsTest, TheNorthStarDialogShowsTheSpotsTheRoomAndTheProjectors) {
    host.setValue(VariableKind::StateVariable, "magSpot0", Variant(1200));
    host.setValue(VariableKind::StateVariable, "magSpot1", Variant(40000));
    host.setValue(VariableKind::StateVariable, "currentRoom", Variant(3));
    host.setValue(VariableKind::StateVariable, "sequenceNo", Variant(17));
    host.translations[QStringLiteral("Spot")] = QStringLiteral("Fleck");
    auto dialog = uitest::open(host, library, "Orvek GmbH Vantro Northstar", "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* spotA = uitest::child<QProgressBar>(*dialog, "magSpot0");
    auto* spotB = uitest::child<QProgressBar>(*dialog, "magSpot1");
    auto* room = uitest::child<QLabel>(*dialog, "currentRoom");
    auto* projectors = uitest::child<QLabel>(*dialog, "spots");
    auto* sequence = uitest::child<QLabel>(*dialog, "sequenceNo");
    EXPECT_EQ(spotA->value(), 1200);
    EXPECT_EQ(spotB->value(), 40000);
    EXPECT_EQ(spotA->maximum(), 65535);
    EXPECT_EQ(room->text(), QStringLiteral("3"));
    EXPECT_EQ(sequence->text(), QStringLiteral("17"));
    // The projector count is an output that has not been delivered yet, so its label starts empty.
    EXPECT_EQ(projectors->text(), QString()) << "until the first history";
    EXPECT_EQ(host.registeredDepth(VariableKind::Output, "spots"), 1u);
    EXPECT_EQ(host.registeredDepth(VariableKind::StateVariable, "magSpot1"), 1u);

    // A bundle holding only "spots" must leave the spot bars and the room label untouched.
    host.deliver(VariableKind::Output, "spots", Variant(2));
    EXPECT_EQ(projectors->text(), QStringLiteral("2"));
    EXPECT_EQ(spotA->value(), 1200) << "a bundle with only the spots changes only their label";
    EXPECT_EQ(room->text(), QStringLiteral("3"));
    host.deliver(VariableKind::StateVariable, "sequenceNo", Variant(18));
    EXPECT_EQ(sequence->text(), QStringLiteral("18"));

    // Captions are the labels without an object name; the named labels carry the values.
    // findChildren returns them in creation order, which fixes the expected list.
    QStringList captions;
    for (auto* label : dialog->findChildren<QLabel*>())
        if (label->objectName().isEmpty())
            captions << label->text();
    EXPECT_EQ(captions, (QStringList{"Fleck A:", "Fleck B:", "Current room:", "Number of projectors:",
                                     "Sequence number:"}));
    uitest::screenshot(*dialog, QStringLiteral("robot_unit_northstar"));
}

// "motor" is stored counted from 0 and shown counted from 1: 2 shows as 3. Setting the box to 1
// writes 0 back, and delivering 3 shows 4 without writing anything.
TEST_F(DisplayDialogsTest, TheMotorDebugDialogPlotsTheRecordsOfTheMotorChosen) {
    host.setValue(VariableKind::StateVariable, "motor", Variant(2));
    auto dialog = uitest::open(host, library, "Orvek GmbH Vantro Motor Debug", "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* motor = uitest::child<orvek::qt::gui::widgets::LabeledSpinBox>(*dialog, "motorSpinBox");
    auto* scope = uitest::child<orvek::qt::scope::View>(*dialog, "scope");
    EXPECT_EQ(motor->value(), 3) << "motor 2 counted from 1";
    EXPECT_EQ(motor->labelText(), QStringLiteral("Motor"));
    // Four channels with their own y scales: 200 for both speed channels, 0.5 for current, 50 for
    // the control value. Channel 3 is free-running.
    EXPECT_EQ(scope->numChannels(), 4);
    EXPECT_DOUBLE_EQ(scope->yScale(0), 200);
    EXPECT_DOUBLE_EQ(scope->yScale(1), 200);
    EXPECT_DOUBLE_EQ(scope->yScale(2), 0.5);
    EXPECT_DOUBLE_EQ(scope->yScale(3), 50);
    EXPECT_EQ(scope->trigger(3), orvek::qt::scope::Trigger_Free);
    EXPECT_EQ(scope->xAxisText(), QStringLiteral("Time [ms]"));
    EXPECT_EQ(scope->channelName(0), QStringLiteral("Speed Set-Point [rpm]"));
    EXPECT_EQ(scope->channelName(3), QStringLiteral("Control Value"));
    EXPECT_EQ(host.calls(), (Lines{"register output data 1"}));

    motor->setValue(1);
    EXPECT_EQ(host.calls().back(), "write state motor 0");
    host.clearCalls();
    host.deliver(VariableKind::StateVariable, "motor", Variant(3));
    EXPECT_EQ(motor->value(), 4);
    EXPECT_TRUE(host.calls().empty()) << "a history writes nothing back";

    orvek::core::MotorDebugData record;
    record.motor = 3;
    record.times = {0, 10, 20, 30};
    record.speedSetPoints = {100, 100, 100, 100};
    record.speeds = {0, 40, 80, 95};
    // The currents hold only three samples, so only samples 0 to 2 exist in all five lists, and
    // every channel gets 3 points.
    record.currents = {0.2f, 0.9f, 0.7f};
    record.controlPoints = {12, 30, 25, 20};
    host.deliver(VariableKind::Output, "data", Variant(record));
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(scope->pointCount(channel), 3) << "the samples present in all five lists: channel " << channel;
    // A value without a record plots nothing, so channel 0 keeps its 3 points.
    host.deliver(VariableKind::Output, "data", Variant(std::string("no record")));
    EXPECT_EQ(scope->pointCount(0), 3) << "a value without record plots nothing";
    uitest::screenshot(*dialog, QStringLiteral("robot_unit_motordebug"));
}

} // namespace
