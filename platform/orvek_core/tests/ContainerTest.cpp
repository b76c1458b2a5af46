/*
 * Checks the shared containers Vector, List and Map. Copies share storage until one is written,
 * and moved-from objects are empty and reusable. Vector also has a parenthesised text stream form,
 * and split keeps empty parts.
 */
#include <orvek/core/Geometry.h>
#include <orvek/core/List.h>
#include <orvek/core/Map.h>
#include <orvek/core/StringList.h>
#include <orvek/core/Vector.h>
#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using orvek::core::List;
using orvek::core::Map;
using orvek::core::PointF;
using orvek::core::StringList;
using orvek::core::Vector;
using orvek::core::split;
using orvek::core::variant::Variant;

TEST(Vector, CopiesShareUntilOneIsChanged)
{
    Vector<float> a{1, 2, 3};
    Vector<float> b = a;
    EXPECT_TRUE(a.isSharedWith(b));
    // Writing through the non-const index detaches b, so a keeps 2 while b gets 20.
    b[1] = 20;
    EXPECT_FALSE(a.isSharedWith(b));
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(b[1], 20);
    b.push_back(4);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(b.size(), 4u);

    // A vector taken out of a value and changed leaves the value as it was.
    const Variant held(a);
    // Writing to the elements of the returned vector must not reach the one the Variant holds.
    Vector<float> taken = held.value<Vector<float>>();
    for (float& x : taken) {
        x = 0;
    }
    EXPECT_EQ(*held.get<Vector<float>>(), (Vector<float>{1, 2, 3}));
    EXPECT_EQ(taken, (Vector<float>{0, 0, 0}));
}

TEST(Vector, StreamTextForm)
{
    std::ostringstream out;
    out << Vector<float>{1.5f, -2, 0.1f} << ' ' << Vector<int>() << ' ' << Vector<PointF>{{1, 2}, {3.5, -4}};
    EXPECT_EQ(out.str(), "(1.5 -2 0.1) () ((1 2) (3.5 -4))");

    // Reading skips whitespace, tabs included, before and between elements, and needs none between
    // two vectors.
    std::istringstream in(" (1 2.5\t3)(4) ((1 2) (3.5 -4))");
    Vector<float> first;
    Vector<float> second;
    Vector<PointF> points;
    in >> first >> second >> points;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(first, (Vector<float>{1, 2.5f, 3}));
    EXPECT_EQ(second, (Vector<float>{4}));
    EXPECT_EQ(points, (Vector<PointF>{{1, 2}, {3.5, -4}}));

    // These are an unclosed list, a non-number, a nested list for a flat type and a stray close;
    // each must set failbit and leave the target as it was.
    for (const char* bad : {"(1 2", "(1 a)", "(1 (2))", ")"}) {
        SCOPED_TRACE(bad);
        std::istringstream badIn(bad);
        Vector<int> v{9};
        badIn >> v;
        EXPECT_TRUE(badIn.fail());
        EXPECT_EQ(v, (Vector<int>{9})) << "unchanged on failure";
    }
}

TEST(List, AppendsInOrderAndCopiesOnWrite)
{
    List<std::string> a;
    a.append("x");
    a.append("y");
    List<std::string> b = a;
    b.append("z");
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(b.begin(), b.end()), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(b.contains("z"));
    EXPECT_FALSE(a.contains("z"));
}

TEST(Map, OrderedSharedAndIndexingInserts)
{
    Map<std::string, Variant> a;
    // Indexing a missing key inserts a default Variant, so reading a["c"] adds an Empty entry and
    // the size becomes 3.
    a["b"] = Variant(2);
    a["a"] = Variant(1);
    EXPECT_TRUE(a["c"].isEmpty());
    EXPECT_EQ(a.size(), 3u);

    // b shares a's entries until a is written; the assignment and remove below detach a, so b
    // keeps a=1 and c.
    const Map<std::string, Variant> b = a;
    a["a"] = Variant(10);
    a.remove("c");
    EXPECT_EQ(b.value("a").toInt(), 1);
    EXPECT_TRUE(b.contains("c"));
    EXPECT_EQ(a.value("a").toInt(), 10);
    EXPECT_FALSE(a.contains("c"));
    EXPECT_EQ(a.value("missing", Variant(-1)).toInt(), -1);
    EXPECT_FALSE(a.contains("missing")) << "value() does not insert";

    std::string keys;
    // Iteration follows key order, not insertion order: "b" was inserted first, yet "abc" comes
    // out.
    for (const auto& [key, value] : b) {
        keys += key;
    }
    EXPECT_EQ(keys, "abc");
}

// Both move construction and move assignment must leave a source that behaves like a new, empty
// container.
TEST(Containers, MovedFromAreEmptyAndUsable)
{
    List<std::string> list{"a"};
    const List<std::string> listTaken = std::move(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.begin(), list.end());
    list.append("b");
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), std::vector<std::string>{"b"});
    EXPECT_EQ(listTaken.size(), 1u);

    Vector<int> vector{1, 2};
    Vector<int> vectorTaken;
    vectorTaken = std::move(vector);
    EXPECT_EQ(vector, Vector<int>());
    vector.push_back(3);
    EXPECT_EQ(vector, Vector<int>{3});
    EXPECT_EQ(vectorTaken, (Vector<int>{1, 2}));

    Map<std::string, int> map{{"a", 1}};
    const Map<std::string, int> mapTaken = std::move(map);
    EXPECT_TRUE(map.isEmpty());
    EXPECT_FALSE(map.contains("a"));
    EXPECT_EQ(map.value("a", -1), -1);
    map["b"] = 2;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(mapTaken.value("a"), 1);
}

TEST(StringList, SplitKeepsEmptyParts)
{
    // Doubled, lone and trailing separators each produce empty parts, and an empty text is one
    // empty part rather than none.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a;b;c", {"a", "b", "c"}},
        {"a;;b", {"a", "", "b"}},
        {";", {"", ""}},
        {"", {""}},
        {"abc", {"abc"}},
        {"a;", {"a", ""}},
    };
    for (const auto& [text, parts] : cases) {
        const StringList list = split(text, ';');
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), parts) << text;
    }
}
