// The arm's record and its shared holder, which travels in a Variant: defaults, exact-type recognition, copy on
// write and the holder's text form.

#include <orvek/vantro/api2/GrapplerReadings.h>

#include <orvek/core/variant/Serializer.h>
#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

using orvek::core::variant::Variant;
using orvek::vantro::api2::GrapplerReadings;
using orvek::vantro::api2::QtGrapplerReadings;

// Every per-axis array is checked over all numAxes entries; errors, channels and ids default to -1
// and the rest to zero.
TEST(GrapplerReadings, ADefaultRecordHasNoAxesAndCodesOfMinusOne)
{
    const GrapplerReadings record;
    EXPECT_EQ(record.numServosFound, 0u);
    EXPECT_EQ(record.sequenceNumber, 0u);
    EXPECT_FALSE(record.isValid);
    for (unsigned int axis = 0; axis < GrapplerReadings::numAxes; ++axis) {
        EXPECT_EQ(record.positions[axis], 0.0f);
        EXPECT_EQ(record.speeds[axis], 0.0f);
        EXPECT_EQ(record.errors[axis], -1);
        EXPECT_EQ(record.channels[axis], -1);
        EXPECT_EQ(record.ids[axis], -1);
        EXPECT_EQ(record.cwAxesLimits[axis], 0.0f);
        EXPECT_EQ(record.ccwAxesLimits[axis], 0.0f);
    }
}

TEST(GrapplerReadings, AHolderTravelsInAVariantAndIsRecognisedByItsExactType)
{
    GrapplerReadings record;
    record.numServosFound = 3;
    record.sequenceNumber = 5;
    const Variant value{QtGrapplerReadings(record)};
    // is<> matches only the exact stored type, so a holder is not taken for the bare record it
    // wraps.
    ASSERT_TRUE(value.is<QtGrapplerReadings>());
    EXPECT_FALSE(value.is<GrapplerReadings>());
    EXPECT_EQ(value.get<QtGrapplerReadings>()->readings().sequenceNumber, 5u);
    // get<> on a Variant holding an int gives null instead of a pointer to the wrong type.
    EXPECT_EQ(Variant(3).get<QtGrapplerReadings>(), nullptr);
    // Equal records compare equal whether shared or not.
    EXPECT_EQ(value, Variant(QtGrapplerReadings(record)));
}

TEST(GrapplerReadings, CopiesShareTheRecordUntilOneChanges)
{
    GrapplerReadings record;
    record.positions[0] = 10;
    QtGrapplerReadings first(record);
    const QtGrapplerReadings second = first;
    // Copying the holder shares one record: both readings() return the same address.
    EXPECT_EQ(&first.readings(), &second.readings());
    // mutableReadings() detaches first on a copy-on-write basis, so second keeps 10 while first
    // becomes 20, and the two then compare unequal.
    first.mutableReadings().positions[0] = 20;
    EXPECT_EQ(first->positions[0], 20.0f);
    EXPECT_EQ(second->positions[0], 10.0f);
    EXPECT_NE(first, second);
}

TEST(GrapplerReadings, AHolderPrintsItsWholeRecordAndReadsItBack)
{
    // Registration gives the holder its serializer name "grapplerreadings", which load() and
    // holdsType() then use.
    orvek::vantro::api2::registerValueTypes();
    auto& serializer = orvek::core::variant::Serializer::singleton();
    GrapplerReadings record;
    record.numServosFound = 2;
    record.sequenceNumber = 4000000000u;
    record.isValid = true;
    record.positions[0] = 90.5f;
    record.speeds[1] = -10;
    record.errors[0] = 0;
    record.ccwAxesLimits[15] = 300;
    const Variant value{QtGrapplerReadings(record)};
    const std::string text = value.toString();
    // rfind at position 0 is a prefix check. The text gives the servo count, the sequence number
    // (4000000000, above the int range, printed unsigned) and the validity flag, then one
    // parenthesised array per field with numAxes values each.
    EXPECT_EQ(text.rfind("(2 4000000000 true (90.5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0) (0 -10 0 ", 0), 0u) << text;
    bool ok = false;
    const Variant back = serializer.load(text, "grapplerreadings", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back, value);
    EXPECT_TRUE(serializer.holdsType(back, "grapplerreadings"));

    // Blank text loads as a default holder and counts as a success.
    EXPECT_EQ(serializer.load(" ", "grapplerreadings", &ok), Variant(QtGrapplerReadings()));
    EXPECT_TRUE(ok);
    std::string shortArray = text;
    // Replacing the 8 characters "(90.5 0 " with "(90.5 " drops one value, so the positions array
    // is one short.
    shortArray.replace(shortArray.find("(90.5 0 "), 8, "(90.5 ");
    // The bad inputs are a missing closing parenthesis, a short array, a trailing extra value and
    // too few fields; each must give an empty Variant and set ok to false.
    const std::string bads[] = {text.substr(0, text.size() - 1), shortArray, text + " 1", "(2 1 true)"};
    for (const std::string& bad : bads) {
        EXPECT_TRUE(serializer.load(bad, "grapplerreadings", &ok).isEmpty()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}
