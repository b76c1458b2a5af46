// The arm's record and its shared holder, which travels in a Variant: defaults, exact-type recognition and copy on
// write.

#include <orvek/vantro/api2/GrapplerReadings.h>

#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

using orvek::core::variant::Variant;
using orvek::vantro::api2::GrapplerReadings;
using orvek::vantro::api2::QtGrapplerReadings;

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
    ASSERT_TRUE(value.is<QtGrapplerReadings>());
    EXPECT_FALSE(value.is<GrapplerReadings>());
    EXPECT_EQ(value.get<QtGrapplerReadings>()->readings().sequenceNumber, 5u);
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
    EXPECT_EQ(&first.readings(), &second.readings());
    first.mutableReadings().positions[0] = 20;
    EXPECT_EQ(first->positions[0], 20.0f);
    EXPECT_EQ(second->positions[0], 10.0f);
    EXPECT_NE(first, second);
}
