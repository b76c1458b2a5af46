/*
 * Tests of the navigation Pose value and its text forms. A default pose is null and has no
 * orientation; setting a position leaves orientation absent until setOrientation is called. The
 * friendly text writes two or three plain decimal numbers, reads them back to an equal pose, and
 * on any refusal returns Pose() with ok false. The same text serves the Serializer's "pose" and
 * "path" types and the Converter.
 */
#include <orvek/core/Vector.h>
#include <orvek/core/variant/Converter.h>
#include <orvek/core/variant/Serializer.h>
#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <limits>

using orvek::core::Vector;
using orvek::core::variant::Converter;
using orvek::core::variant::Serializer;
using orvek::core::variant::Variant;
using orvek::navigation::Pose;
using orvek::navigation::poseFromFriendlyString;
using orvek::navigation::poseToFriendlyString;

TEST(Pose, DefaultIsTheNullPose)
{
    const Pose pose;
    EXPECT_TRUE(pose.isNull());
    EXPECT_FALSE(pose.hasOrientation());
    EXPECT_EQ(pose.x(), 0.0f);
    EXPECT_EQ(pose.y(), 0.0f);
    EXPECT_EQ(pose.orientation(), 0.0f);

    Pose placed;
    placed.setPosition(1, 2);
    EXPECT_FALSE(placed.isNull());
    EXPECT_FALSE(placed.hasOrientation());
    placed.setOrientation(0.5f);
    EXPECT_EQ(placed, Pose(1, 2, 0.5f));
    // A pose built without orientation differs from one at the same position that has an
    // orientation.
    EXPECT_NE(placed, Pose(1, 2));
}

TEST(Pose, FriendlyTextRoundTrip)
{
    // These extremes check that even float max and denorm_min are written without exponent
    // notation and still read back exactly, which needs long digit strings.
    const Pose poses[] = {
        Pose(),
        Pose(100, 200),
        Pose(-1.5f, 0.1f, 1.57f),
        Pose(1e-30f, -1e30f, -3.1415927f),
        Pose(std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 0),
        Pose(0.3f, 123456.79f),
    };
    for (const Pose& pose : poses) {
        const std::string text = poseToFriendlyString(pose);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find_first_of("eE,()"), std::string::npos) << "plain decimal numbers";
        bool ok = false;
        EXPECT_EQ(poseFromFriendlyString(text, &ok), pose);
        EXPECT_TRUE(ok);
    }
    // Whole numbers print with no decimal point, and a pose without orientation prints only two
    // numbers.
    EXPECT_EQ(poseToFriendlyString(Pose(100, 200)), "100 200");
    EXPECT_EQ(poseToFriendlyString(Pose(-1.5f, 0, 1.57f)), "-1.5 0 1.57");
}

TEST(Pose, FriendlyTextReading)
{
    bool ok = false;
    // Any whitespace, tabs included, may separate or surround the numbers, and the parentheses
    // that poseToFriendlyString never writes are still accepted.
    EXPECT_EQ(poseFromFriendlyString("  100\t 200 ", &ok), Pose(100, 200));
    EXPECT_TRUE(ok);
    EXPECT_EQ(poseFromFriendlyString("(1 2 0.5)", &ok), Pose(1, 2, 0.5f));
    EXPECT_TRUE(ok);
    EXPECT_EQ(poseFromFriendlyString("-0.", &ok), Pose());
    EXPECT_FALSE(ok);
    // One number, four numbers, words, a comma as the decimal mark and a trailing word are all
    // refused.
    for (const char* bad : {"1", "1 2 3 4", "a b", "1,5 2", "1 2 x"}) {
        EXPECT_EQ(poseFromFriendlyString(bad, &ok), Pose()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(Pose, RegisteredWithTheSerializer)
{
    const Variant pose(Pose(1.5f, -2, 0.25f));
    EXPECT_EQ(pose.typeName(), "pose");
    EXPECT_EQ(pose.toString(), "1.5 -2 0.25");
    bool ok = false;
    EXPECT_TRUE(Serializer::singleton().load(pose.toString(), "pose", &ok) == pose);
    EXPECT_TRUE(ok);

    // A path is a Vector<Pose>. Its text wraps each pose in parentheses, and a null pose becomes
    // ().
    const Variant path(Vector<Pose>{Pose(1, 2), Pose(3, 4, 0.5f), Pose()});
    EXPECT_EQ(path.typeName(), "path");
    EXPECT_EQ(path.toString(), "((1 2) (3 4 0.5) ())");
    EXPECT_TRUE(Serializer::singleton().load(path.toString(), "path", &ok) == path);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Serializer::singleton().load("()", "path", &ok) == Variant(Vector<Pose>()));
    EXPECT_TRUE(ok);
    // One pose with four numbers makes the whole path fail to load.
    Serializer::singleton().load("((1 2 3 4))", "path", &ok);
    EXPECT_FALSE(ok);

    EXPECT_TRUE(Converter::singleton().convert(Variant("5 6"), "pose", &ok) == Variant(Pose(5, 6)));
    EXPECT_TRUE(ok);
    // The pose type already answered to its name above, and after init() the Serializer still
    // reports it as registered.
    orvek::navigation::init();
    EXPECT_TRUE(Serializer::singleton().hasType("pose"));
}
