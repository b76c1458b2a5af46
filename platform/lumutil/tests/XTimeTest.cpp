/*
 * Checks util::XTime, a span held as seconds and nanoseconds. It covers construction from doubles,
 * chrono durations and second/nanosecond pairs; arithmetic that carries excess nanoseconds into
 * seconds and stops at zero; comparisons; and conversion back to double, duration, stream text and
 * steady-clock time points.
 */
#include <lumutil/XTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

using util::XTime;

TEST(XTime, ConvertsAndCalculatesWithoutLosingNanoseconds) {
    const XTime slice(0.01);
    EXPECT_EQ(slice.getSeconds(), 0u);
    EXPECT_EQ(slice.getNanoseconds(), 10000000u);
    EXPECT_EQ(XTime(std::chrono::milliseconds(1500)), XTime(1, 500000000u));
    EXPECT_EQ(XTime(2.9999999999), XTime(3, 0)); // rounding carries into the seconds
    EXPECT_EQ(XTime(-0.25), XTime(0.25));      // a negative span is taken by its magnitude
    // The 2500000000 ns carry two whole seconds, so 1 s plus 2.5 s becomes 3 s and 500000000 ns.
    EXPECT_EQ(XTime(1, 2500000000u), XTime(3, 500000000u));

    XTime deadline(10, 900000000u);
    // 900000000 + 200000000 ns makes 1100000000 ns, so one second carries into the seconds field.
    deadline += XTime(0.2);
    EXPECT_EQ(deadline, XTime(11, 100000000u));
    deadline -= XTime(0, 200000000u);
    EXPECT_EQ(deadline, XTime(10, 900000000u));
    EXPECT_EQ(XTime(1, 0) - XTime(2, 0), XTime(0, 0)); // never below zero
    EXPECT_TRUE(XTime(1, 1) > XTime(1, 0));
    EXPECT_TRUE(XTime(0, 999999999u) < XTime(1, 0));
    EXPECT_DOUBLE_EQ(XTime(2, 500000000u).toDouble(), 2.5);
    EXPECT_EQ(XTime(1, 5).toDuration(), std::chrono::nanoseconds(1000000005));

    std::ostringstream out;
    out << slice;
    EXPECT_EQ(out.str(), "0.010000000");
}

TEST(XTime, DefaultIsNowOnTheSystemClock) {
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const XTime now;
    EXPECT_GE(now.getSeconds(), static_cast<std::uint64_t>(before));
    // Allows up to two seconds between reading before and constructing now.
    EXPECT_LE(now.getSeconds(), static_cast<std::uint64_t>(before) + 2);

    // A steady deadline converts into a steady_clock time point.
    const XTime steady = XTime::steadyNow() + XTime(0.05);
    const auto remaining = steady.toSteadyTimePoint() - std::chrono::steady_clock::now();
    EXPECT_GT(remaining, std::chrono::milliseconds(0));
    EXPECT_LE(remaining, std::chrono::milliseconds(50));
}
