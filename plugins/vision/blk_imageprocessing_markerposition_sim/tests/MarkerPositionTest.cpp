// The marker position unit's steps: which marker it reports, when it computes again, the outputs for a missing
// image, id or marker, and the picture it publishes while its dialog is shown, drawn into its own copy.

#include "MarkerUnit.h"

#include <orvek/cv/Mat.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using markertest::Image;
using markertest::MarkerUnitTest;
using markertest::Variant;

// Every marker made here has size 100 and the same square of corners from (20, 20) to (60, 60) in
// x, y. Only the id and the pose vary. The default rvec is about pi about x, a half turn.
aruco::Marker marker(int id, cv::Vec3f tvec, cv::Vec3f rvec = {3.1415927f, 0, 0}) {
    aruco::Marker made;
    made.id = id;
    made.size = 100;
    made.corners = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    made.tvec = tvec;
    made.rvec = rvec;
    return made;
}

// Gathers the event names in order, so a whole step's sequence of writes can be compared with
// outputNames at once.
std::vector<std::string> whats(const std::vector<plugintest::Event>& events) {
    std::vector<std::string> texts;
    for (const auto& event : events)
        texts.push_back(event.what);
    return texts;
}

// Two markers carry id 7. The expected position comes from the first of them, tvec (120, -45,
// 800), not from the later (0, 0, 100).
TEST_F(MarkerUnitTest, TheFirstMarkerWithTheIdGivesFoundItsPositionAndItsAngles) {
    // The unit runs only on input changes, which the next test relies on when it steps twice
    // without a change.
    EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_OnInputChange);
    vars.set(vars.inputs, "image",
             withMarkers(Image(80, 80, 3), {marker(4, {1, 1, 1}), marker(7, {120, -45, 800}),
                                            marker(7, {0, 0, 100})}));
    vars.set(vars.inputs, "id", 7);
    unit->step();
    const auto events = vars.take();
    // With the dialog not shown, the step writes exactly the seven outputs, in that order, and no
    // picture.
    EXPECT_EQ(whats(events), markertest::outputNames);
    EXPECT_EQ(written(events, "found"), Variant(true));
    // The three expected values are tvec (120, -45, 800) times (0.1, -0.1, -0.1): 12, 4.5 and -80.
    EXPECT_EQ(written(events, "posx"), Variant(12.0f));
    EXPECT_EQ(written(events, "posy"), Variant(4.5f));
    EXPECT_EQ(written(events, "posz"), Variant(-80.0f));
    // Facing the camera (turned half a turn about x): no rotation.
    for (const char* angle : {"rotx", "roty", "rotz"}) {
        const Variant value = written(events, angle);
        ASSERT_TRUE(value.is<float>()) << angle;
        // The angle is compared by its absolute value with a tolerance of 1e-3, so either sign
        // near zero passes.
        EXPECT_NEAR(std::fabs(value.toFloat()), 0.0f, 1e-3f) << angle;
    }
}

TEST_F(MarkerUnitTest, AStepComputesAgainOnlyForANewImageOrANewId) {
    const Image image = withMarkers(Image(80, 80, 3), {marker(1, {10, 0, 0}), marker(2, {20, 0, 0})});
    vars.set(vars.inputs, "image", image);
    vars.set(vars.inputs, "id", 1);
    unit->step();
    // posx 1 is tvec.x 10 times 0.1, from the marker with id 1.
    EXPECT_EQ(written(vars.take(), "posx"), Variant(1.0f));
    unit->step();
    // Nothing changed since the last step, so nothing is written at all.
    EXPECT_TRUE(vars.take().empty());

    vars.set(vars.inputs, "id", 2);
    unit->step();
    EXPECT_EQ(written(vars.take(), "posx"), Variant(2.0f));

    // A change of the drawing switch alone is no reason to compute.
    vars.guiVisible = true;
    vars.set(vars.inputs, "visualizeposition", true);
    unit->step();
    EXPECT_TRUE(vars.take().empty());

    // Setting the image again counts as a new image even though it is the same one, and the step
    // computes.
    vars.set(vars.inputs, "image", image);
    unit->step();
    const auto events = vars.take();
    // While the dialog is shown, the picture is written first, ahead of the outputs.
    EXPECT_EQ(events.front().what, "state imagevisualization");
    EXPECT_EQ(written(events, "posx"), Variant(2.0f));
}

TEST_F(MarkerUnitTest, WithoutImageIdOrMarkerNothingIsFoundAndNoPictureIsPublished) {
    vars.guiVisible = true;
    // The marker key holds a string rather than a marker list.
    Image wrongData(8, 8, 3);
    wrongData.customData()["aruco_markers"] = Variant(std::string("not markers"));
    const struct {
        const char* name;
        Variant image;
        int id;
        bool published;
    } cases[] = {
        {"empty image", Variant(withMarkers(Image(), {marker(3, {10, 10, 10})})), 3, false},
        {"no image at all", Variant(), 3, false},
        {"negative id", Variant(withMarkers(Image(8, 8, 3), {marker(3, {10, 10, 10})})), -1, false},
        {"no marker of the id", Variant(withMarkers(Image(8, 8, 3), {marker(3, {10, 10, 10})})), 4, true},
        {"no marker list", Variant(Image(8, 8, 3)), 0, true},
        {"another type under the key", Variant(wrongData), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vars.inputs["image"] = c.image;
        vars.set(vars.inputs, "id", c.id);
        unit->step();
        const auto events = vars.take();
        EXPECT_EQ(written(events, "found"), Variant(false));
        for (const char* number : {"posx", "posy", "posz", "rotx", "roty", "rotz"})
            EXPECT_EQ(written(events, number), Variant(0.0f)) << number;
        // Eight events are the seven outputs plus "state imagevisualization". Seven events mean no
        // picture was written.
        EXPECT_EQ(events.size(), c.published ? 8u : 7u);
    }
}

TEST_F(MarkerUnitTest, TheMarkerIsDrawnIntoACopyThatOnlyThePublishedPictureShows) {
    vars.guiVisible = true;
    vars.set(vars.inputs, "visualizeposition", true);
    vars.set(vars.inputs, "image", withMarkers(Image(80, 80, 3), {marker(5, {0, 0, 300})}));
    // The input is kept so its pixels can be checked afterwards to be untouched.
    const Variant input = vars.inputs["image"];
    vars.set(vars.inputs, "id", 5);
    unit->step();
    const auto events = vars.take();
    ASSERT_EQ(events.front().what, "state imagevisualization");
    const Image& shown = *events.front().value.get<Image>();
    const cv::Mat drawn = orvek::cv::toMat(shown);
    // Row 20, column 40 lies on the marker's top edge, from (20, 20) to (60, 20). The value (0, 0,
    // 255) is red in OpenCV's usual BGR order.
    EXPECT_EQ(drawn.at<cv::Vec3b>(20, 40), cv::Vec3b(0, 0, 255));
    EXPECT_GT(cv::countNonZero(drawn.reshape(1)), 0);
    // The input's pixels are all still zero, so the drawing went into a copy.
    EXPECT_EQ(cv::countNonZero(orvek::cv::toMat(*input.get<Image>()).reshape(1)), 0);
    // The copy keeps the input's custom data, including the marker list.
    EXPECT_EQ(shown.customDataConst(), input.get<Image>()->customDataConst());

    // Drawing switched off, or no marker of the id: the input's picture itself is published.
    vars.set(vars.inputs, "visualizeposition", false);
    // Id 6 has no marker, and drawing is off as well.
    vars.set(vars.inputs, "id", 6);
    unit->step();
    const auto undrawn = vars.take();
    ASSERT_EQ(undrawn.front().what, "state imagevisualization");
    // No copy is made here: the published picture shares its pixels with the input.
    EXPECT_TRUE(undrawn.front().value.get<Image>()->sharesPixelsWith(*input.get<Image>()));

    // A grey picture is shown in colour with the marker drawn in.
    vars.set(vars.inputs, "visualizeposition", true);
    vars.set(vars.inputs, "id", 5);
    // This image has a single channel.
    vars.set(vars.inputs, "image", withMarkers(Image(80, 80, 1), {marker(5, {0, 0, 300})}));
    unit->step();
    const Image& grey = *vars.take().front().value.get<Image>();
    EXPECT_EQ(grey.channels(), 3);
    EXPECT_EQ(orvek::cv::toMat(grey).at<cv::Vec3b>(20, 40), cv::Vec3b(0, 0, 255));
}

TEST_F(MarkerUnitTest, NoPictureIsPublishedWhileTheDialogIsHidden) {
    vars.set(vars.inputs, "visualizeposition", true);
    vars.set(vars.inputs, "image", withMarkers(Image(80, 80, 3), {marker(5, {0, 0, 300})}));
    vars.set(vars.inputs, "id", 5);
    unit->step();
    // guiVisible is never set in this test, so only the outputs are written.
    EXPECT_EQ(whats(vars.take()), markertest::outputNames);
}

TEST_F(MarkerUnitTest, AnglesStayWithinAHalfTurnEitherWayAlsoForRotationsNearTheSingularPose) {
    vars.set(vars.inputs, "id", 1);
    // The samples include a quarter turn either way about y, larger mixed rotations, no rotation,
    // and a vector of length 1e-7.
    for (const cv::Vec3f& rvec : {cv::Vec3f(0, 1.5707964f, 0), cv::Vec3f(0, -1.5707964f, 0), cv::Vec3f(2, 2, 2),
                                 cv::Vec3f(-3, 0.5f, 0.1f), cv::Vec3f(0, 0, 0), cv::Vec3f(1e-7f, 0, 0)}) {
        vars.set(vars.inputs, "image", withMarkers(Image(8, 8, 3), {marker(1, {0, 0, 0}, rvec)}));
        unit->step();
        const auto events = vars.take();
        for (const char* angle : {"rotx", "roty", "rotz"}) {
            const float value = written(events, angle).toFloat();
            // The range includes +180 and excludes -180, so a half turn must come out as +180.
            EXPECT_TRUE(value > -180.0f && value <= 180.0f) << angle << " " << value << " for " << rvec;
        }
        // With no rotation at all, each angle must be exactly 0.0f, not merely near it.
        if (rvec == cv::Vec3f(0, 0, 0)) {
            for (const char* angle : {"rotx", "roty", "rotz"})
                EXPECT_EQ(written(events, angle), Variant(0.0f)) << angle;
        }
    }
}

} // namespace
