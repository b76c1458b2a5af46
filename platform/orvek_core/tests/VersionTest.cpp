/*
 * Checks how Version reads text into three numbers, how it prints, and how it orders.
 */
#include <orvek/core/Version.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using orvek::core::Version;

namespace {

struct ReadCase {
    const char* text;
    Version expected;
};

TEST(Version, ReadsTextByItsRules) {
    // The cases show that reading stops at an unknown separator after the first number ("4_1_2"
    // gives 4.0.0) and ignores a suffix after the third ("1.2.3-4"). A bad third part ("1.2.x") or
    // an int overflow yields the null version, while a bad second part ("1.x.3") keeps only the
    // major.
    const ReadCase cases[] = {
        {"1.2.3", {1, 2, 3}},       {"4-1-2", {4, 1, 2}},    {"1.2.3-4", {1, 2, 3}},
        {"1.2", {1, 2, 0}},         {"7", {7, 0, 0}},        {"4_1_2", {4, 0, 0}},
        {"2:1.0.4", {2, 0, 0}},     {"1.2.x", {0, 0, 0}},    {"1.2.", {0, 0, 0}},
        {"abc", {0, 0, 0}},         {"", {0, 0, 0}},         {"3.0.15", {3, 0, 15}},
        {"1 . 10 . 2", {1, 10, 2}}, {"1.x.3", {1, 0, 0}},    {"4.0.10-amd64", {4, 0, 10}},
        {"99999999999.1.1", {0, 0, 0}},
    };
    for (const ReadCase& c : cases) {
        const Version read{std::string(c.text)};
        EXPECT_EQ(read, c.expected) << '"' << c.text << "\" gave " << read.major() << '.' << read.minor() << '.'
                                    << read.patch();
    }
}

// Text that fails to read prints like the null version; -1.0.0 is not null, so it prints.
TEST(Version, TextFormIsEmptyOnlyForTheNullVersion) {
    EXPECT_EQ(Version().toString(), "");
    EXPECT_EQ(Version("junk").toString(), "");
    EXPECT_EQ(Version(1, 2, 3).toString(), "1.2.3");
    EXPECT_EQ(Version(0, 0, 7).toString(), "0.0.7");
    EXPECT_EQ(Version(-1, 0, 0).toString(), "-1.0.0");
}

// Parts compare as numbers, so 1.10 is above 1.9, and an unread version equals the null one.
TEST(Version, OrdersNumericallyMajorFirst) {
    EXPECT_GT(Version("1.10.2"), Version("1.9.9"));
    EXPECT_GT(Version("4.0.10"), Version("4.0.9"));
    EXPECT_GT(Version("2.0.0"), Version("1.99.99"));
    EXPECT_LT(Version("1.2"), Version("1.2.1"));
    EXPECT_EQ(Version("1.2.x"), Version());
    EXPECT_LT(Version("1.2.x"), Version("0.0.1"));
    EXPECT_FALSE(Version("4.0.4") > Version(4, 0, 4));
    EXPECT_LE(Version("4.0.4"), Version(4, 0, 4));

    std::vector<Version> versions;
    for (const char* text : {"1.10.0", "1.2.0", "1.9.9", "0.0.0", "1.2.10"})
        versions.emplace_back(std::string(text));
    std::sort(versions.begin(), versions.end());
    std::vector<std::string> texts;
    for (const Version& v : versions)
        texts.push_back(v.toString());
    // The null version, printed empty, sorts first.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "1.2.0", "1.2.10", "1.9.9", "1.10.0"}));
}

} // namespace
