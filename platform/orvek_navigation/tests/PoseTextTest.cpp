// The pose's friendly text form reads every text of two or three plain decimal numbers separated by white space,
// the form a user types for a constant pose: points without further digits, minus zero, leading zeros, trailing
// blanks, and numbers beyond a float's range (the largest float of their sign); what it reads prints back to text
// that reads to the same pose.

#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using orvek::navigation::Pose;
using orvek::navigation::poseFromFriendlyString;
using orvek::navigation::poseToFriendlyString;

const float largest = std::numeric_limits<float>::max();

TEST(PoseText, EveryTextOfTwoOrThreeDecimalNumbersReadsAsAPose) {
    const std::string huge = "1" + std::string(45, '0');
    const struct {
        std::string text;
        Pose pose;
    } cases[] = {
        {"100 200", Pose(100, 200)},
        {"100 200 1.57", Pose(100, 200, 1.57f)},
        {"1. 2.", Pose(1, 2)},
        {"-1. -2. -0.", Pose(-1, -2, -0.0f)},
        {"007   -0\t3.25   ", Pose(7, -0.0f, 3.25f)},
        {"0.000000000000000000000000000000000000000000000001 1", Pose(0, 1)},
        {huge + " -" + huge, Pose(largest, -largest)},
        {"1 2 " + huge + "." + huge, Pose(1, 2, largest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = false;
        const Pose pose = poseFromFriendlyString(c.text, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(pose, c.pose);
        EXPECT_FALSE(pose.isNull());
        EXPECT_EQ(poseFromFriendlyString(poseToFriendlyString(pose), &ok), pose) << poseToFriendlyString(pose);
        EXPECT_TRUE(ok);
    }
}

TEST(PoseText, ASingleNumberMoreThanThreeOrWordsAreRefused) {
    for (const char* bad : {"12", "-5.", "1 2 3 4", "1 2 x", "1-2", "1.2.3 4", ". 1", "- 1 2"}) {
        bool ok = true;
        EXPECT_EQ(poseFromFriendlyString(bad, &ok), Pose()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

} // namespace
