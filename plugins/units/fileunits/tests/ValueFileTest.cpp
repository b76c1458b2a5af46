// The lines of value files: how numbers are written (as printf's "%g" writes them, with '.' in every locale), and
// how a line is read back, up to its first text that is not a number.

#include <fileunits/ValueFile.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using fileunits::formatLine;
using fileunits::formatValue;
using fileunits::parseLine;
using Values = orvek::core::Vector<float>;

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

/// Equal, NaN for NaN.
::testing::AssertionResult sameValues(const Values& actual, const std::vector<float>& expected) {
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i)
        same = std::isnan(expected[i]) ? std::isnan(actual[i]) : actual[i] == expected[i];
    if (same)
        return ::testing::AssertionSuccess();
    std::string text;
    for (float value : actual)
        text += formatValue(value) + " ";
    return ::testing::AssertionFailure() << "read " << actual.size() << " values: " << text;
}

// 100000 stays fixed while 1e6 switches to exponent form, because that is where six digits no
// longer suffice. 1234567 rounds to 1.23457e+06. -nan prints as "nan".
TEST(ValueFileTest, NumbersAreWrittenWithSixSignificantDigitsInTheShorterForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.5f, "0.5"},     {1234567.0f, "1.23457e+06"}, {1e-7f, "1e-07"}, {-3.0f, "-3"}, {0.0f, "0"},
                 {0.1f, "0.1"},     {100000.0f, "100000"},       {1e6f, "1e+06"},   {-0.0f, "-0"}, {inf, "inf"},
                 {-inf, "-inf"},    {nan, "nan"},                {-nan, "nan"},     {2.5e-5f, "2.5e-05"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value), c.text) << c.text;
}

TEST(ValueFileTest, ALineSeparatesItsValuesByTabAndEndsWithCrLf) {
    EXPECT_EQ(formatLine(Values{1.0f, 2.5f, -3.0f}), "1\t2.5\t-3\r\n");
    EXPECT_EQ(formatLine(Values{42.0f}), "42\r\n");
    // An empty vector gives a bare line end.
    EXPECT_EQ(formatLine(Values()), "\r\n");
}

// "1e 2" gives 1 because the exponent has no digits. "- 1" and ". 1" give nothing. "1.23457e+06"
// reads back as 1234570, so six digits lose the last ones of 1234567.
TEST(ValueFileTest, ALineIsReadUpToItsFirstTextThatIsNotANumber) {
    const struct {
        const char* line;
        std::vector<float> values;
    } cases[] = {
        {"1\t2.5\t-3\r\n", {1.0f, 2.5f, -3.0f}},
        {"  1   2 \t 3", {1.0f, 2.0f, 3.0f}},
        {"1 2 x 3", {1.0f, 2.0f}},
        {"x 1", {}},
        {"", {}},
        {"\r\n", {}},
        {"1.5abc 2", {1.5f}},
        {".5 1. +2 -0.25", {0.5f, 1.0f, 2.0f, -0.25f}},
        {"1e3 1E-2 2.5e+2", {1000.0f, 0.01f, 250.0f}},
        {"1e 2", {1.0f}},
        {"inf -inf +INF nan NaN", {inf, -inf, inf, nan, nan}},
        {"- 1", {}},
        {". 1", {}},
        {"1e400 -1e400 1e-400", {inf, -inf, 0.0f}},
        {"1.23457e+06\t1e-07", {1234570.0f, 1e-7f}},
        {"3,5 1", {3.0f}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameValues(parseLine(c.line), c.values)) << '"' << c.line << '"';
}

TEST(ValueFileTest, WhatIsWrittenReadsBackToTheSameFloatsInEveryLocale) {
    // A locale with a decimal comma, when the machine has one, must change nothing.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // If the locale is not installed, setlocale fails and the current locale stays. The test then
    // still checks output and input.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // The values are chosen so that six significant digits round-trip them exactly.
    const Values values{0.1f, -2.75f, 1e-7f, 123456.0f, 3.0f, -inf};
    const std::string line = formatLine(values);
    EXPECT_EQ(line, "0.1\t-2.75\t1e-07\t123456\t3\t-inf\r\n");
    EXPECT_TRUE(sameValues(parseLine(line), {0.1f, -2.75f, 1e-7f, 123456.0f, 3.0f, -inf}));
    // The previous locale is restored so other tests run unaffected.
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
