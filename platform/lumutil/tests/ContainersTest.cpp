/*
 * Tests the util set and map, which iterate in order of first insertion and also offer a sorted
 * traversal. inOrder and keysInOrder turn an iteration into a vector for comparison. The cases
 * cover reinsertion, erasing, copying, moving, insertAt and changing values.
 */
#include <lumutil/unordered_map.h>
#include <lumutil/unordered_set.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class Range>
std::vector<typename Range::value_type> inOrder(const Range& range) {
    return std::vector<typename Range::value_type>(range.begin(), range.end());
}

std::vector<std::string> keysInOrder(const util::unordered_map<std::string, int>& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

} // namespace

TEST(UnorderedSet, KeepsFirstInsertionOrderThroughReinsertEraseAndCopy) {
    util::unordered_set<int> set;
    for (int value : {30, 10, 20, 10, 40})
        set.insert(value);
    EXPECT_FALSE(set.insert(30).second); // already there: keeps its place
    EXPECT_EQ(inOrder(set), (std::vector<int>{30, 10, 20, 40}));
    // sorted_begin to sorted_end runs in ascending order, whatever the insertion order.
    EXPECT_EQ(std::vector<int>(set.sorted_begin(), set.sorted_end()), (std::vector<int>{10, 20, 30, 40}));

    EXPECT_EQ(set.erase(10), 1u);
    EXPECT_EQ(set.erase(99), 0u);
    EXPECT_EQ(inOrder(set), (std::vector<int>{30, 20, 40}));
    set.insert(10); // back at the end
    EXPECT_EQ(inOrder(set), (std::vector<int>{30, 20, 40, 10}));

    // A copy must not point into the original's tree.
    util::unordered_set<int> copy(set);
    // Clearing the original after copying shows that the copy keeps its own elements and order.
    set.clear();
    EXPECT_EQ(inOrder(copy), (std::vector<int>{30, 20, 40, 10}));
    copy.erase(copy.begin());
    EXPECT_EQ(inOrder(copy), (std::vector<int>{20, 40, 10}));
    util::unordered_set<int> moved(std::move(copy));
    EXPECT_EQ(inOrder(moved), (std::vector<int>{20, 40, 10}));
    EXPECT_TRUE(moved.contains(40));
    EXPECT_FALSE(moved.contains(30));
}

TEST(UnorderedSet, PutsAnErasedValueBackAtItsFormerPlace) {
    util::unordered_set<int> set{30, 10, 20, 40};
    // For each of the four places, the value there is erased and then put back with insertAt at
    // the same index, after which the order must be the original again. indexOf gives -1 for an
    // absent value.
    for (long place = 0; place < 4; ++place) {
        const int value = inOrder(set)[static_cast<std::size_t>(place)];
        EXPECT_EQ(set.indexOf(value), place);
        set.erase(value);
        EXPECT_EQ(set.indexOf(value), -1);
        EXPECT_TRUE(set.insertAt(value, static_cast<std::size_t>(place)).second);
        EXPECT_EQ(inOrder(set), (std::vector<int>{30, 10, 20, 40}));
    }
    EXPECT_FALSE(set.insertAt(20, 0).second); // present: keeps its place
    EXPECT_TRUE(set.insertAt(50, 99).second); // beyond the end: appended
    EXPECT_EQ(inOrder(set), (std::vector<int>{30, 10, 20, 40, 50}));
    EXPECT_EQ(std::vector<int>(set.sorted_begin(), set.sorted_end()), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST(UnorderedMap, KeepsFirstInsertionOrderWhileValuesChange) {
    util::unordered_map<std::string, int> map;
    map["zeta"] = 1;
    map["alpha"] = 2;
    map["mid"] = 3;
    map["zeta"] = 4;                                 // indexing a present key keeps its place
    EXPECT_FALSE(map.insert({"alpha", 5}).second);   // insert replaces the value in place
    EXPECT_EQ(map.at("alpha"), 5);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    // The sorted traversal starts at the smallest key, alpha, although alpha was inserted second.
    EXPECT_EQ(map.sorted_begin()->first, "alpha");

    EXPECT_EQ(map.erase("alpha"), 1u);
    // A key that was erased and added again goes to the end, not back to its former place.
    map["alpha"] = 6;
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"zeta", "mid", "alpha"}));
    map.erase(map.find("zeta"));
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"mid", "alpha"}));

    util::unordered_map<std::string, int> copy;
    copy = map;
    // Changes to map after the copy assignment do not reach the copy, which keeps mid at 3.
    map["mid"] = 100;
    map.clear();
    EXPECT_EQ(keysInOrder(copy), (std::vector<std::string>{"mid", "alpha"}));
    EXPECT_EQ(copy.at("mid"), 3);
    // Iteration gives mutable values, so the loop turns alpha's 6 into 60.
    for (auto& entry : copy)
        entry.second *= 10;
    EXPECT_EQ(copy.at("alpha"), 60);
    EXPECT_THROW(copy.at("missing"), std::out_of_range);
}
