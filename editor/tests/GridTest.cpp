// Snapping to the diagram grid: the nearest grid line with halves away from zero, or the line below
// or above a coordinate when a direction is given.

#include <editor/Grid.h>

#include <gtest/gtest.h>

namespace {

TEST(GridTest, CoordinatesSnapToTheNearestLineOrInTheGivenDirection) {
    struct Case {
        double coordinate;
        int flags; // for x; the same case runs for y with the flags of y
        double expected;
    };
    const Case cases[] = {
        {14, 0, 10},  {15, 0, 20},  {-14, 0, -10}, {-15, 0, -20}, {14.6, 0, 10}, {20, 0, 20},
        {19, 1, 10},  {-11, 1, -20}, {11, 2, 20},  {-19, 2, -10}, {10, 1, 10},   {10, 2, 10},
        {11, 3, 20},  {-11, 3, -20}, // both directions: each applies where it moves the coordinate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wirebench::snapToGrid(c.coordinate, 0.0, 10.0, c.flags).x(), c.expected) << c.coordinate << " " << c.flags;
        EXPECT_EQ(wirebench::snapToGrid(0.0, c.coordinate, 10.0, c.flags << 2).y(), c.expected)
            << c.coordinate << " " << c.flags;
    }
}

TEST(GridTest, TheStepIsTheGridCutToAWholeNumberAndTheHalfStepTheUnroundedHalf) {
    // Step 6, half step 3.25: 9 is 3 above 6, less than a half step.
    EXPECT_EQ(wirebench::snapToGrid(QPointF(9, 9.5), 6.5, 0), QPointF(6, 12));
    // The directions of x do not touch y.
    EXPECT_EQ(wirebench::snapToGrid(QPointF(13, 13), 6.0, wirebench::SnapRight), QPointF(18, 12));
}

} // namespace
