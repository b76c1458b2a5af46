/*
 * Checks Variant's stamps, storage, type checks and conversions against their expected results.
 * Each newly written value takes a stamp (Id) from a counter shared by all threads. Copies,
 * assignments, moves and swaps carry the stamp along, and a moved-from value becomes empty with
 * the null stamp. Scalars are kept by fixed-width kind and read back only by that kind, while
 * larger values sit in a holder that copies share. The to* conversions report success through an
 * optional bool, and an accompanying Version test covers version text and its ordering.
 */
#include "TestModule.h"

#include <orvek/core/StringList.h>
#include <orvek/core/Vector.h>
#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using orvek::core::StringList;
using orvek::core::Vector;
using orvek::core::variant::Id;
using orvek::core::variant::Variant;

namespace {

struct Record {
    int a = 0;
};

} // namespace

TEST(VariantStamp, ValuesMadeOnTwoThreadsNeverShareAStamp)
{
    // Two threads each make 20000 values. 40000 distinct stamps in the set means no stamp was
    // handed out twice across threads.
    constexpr int perThread = 20000;
    std::vector<std::uint64_t> first;
    std::vector<std::uint64_t> second;
    auto make = [](std::vector<std::uint64_t>& out) {
        out.reserve(perThread);
        for (int i = 0; i < perThread; ++i) {
            out.push_back(Variant(i).getId().value());
        }
    };
    std::thread a(make, std::ref(first));
    std::thread b(make, std::ref(second));
    a.join();
    b.join();
    std::set<std::uint64_t> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    EXPECT_EQ(all.size(), 2u * perThread);
    // No value gets stamp 0, the value of a default-made Id.
    EXPECT_EQ(all.count(0), 0u);
    // Within one thread, stamps rise in the order the values were made.
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
}

TEST(VariantStamp, CopiesKeepTheStampAndNewValuesTakeANewOne)
{
    const Variant empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getId(), Id::null);

    const Variant a(5);
    EXPECT_FALSE(a.getId().isNull());
    Variant copy(a);
    EXPECT_EQ(copy.getId(), a.getId());
    Variant assigned;
    assigned = a;
    EXPECT_EQ(assigned.getId(), a.getId());

    const Variant b(5);
    EXPECT_GT(b.getId(), a.getId());
    // Equality compares contents, not stamps, so two separate writes of 5 are equal.
    EXPECT_TRUE(a == b) << "equal contents, different writes";

    const Id before = copy.getId();
    Variant moved(std::move(copy));
    EXPECT_EQ(moved.getId(), before);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.getId(), Id::null);

    // After the swap, moved holds what assigned held, which was a copy of a, so it carries a's
    // stamp.
    moved.swap(assigned);
    EXPECT_EQ(moved.getId(), a.getId());

    // A stamp taken from the counter matches no value made before.
    const Id fresh(Id::g_id++);
    EXPECT_GT(fresh, b.getId());
    EXPECT_GT(Variant(1).getId(), fresh);
}

TEST(VariantStamp, TextForm)
{
    EXPECT_EQ(Id::null.toString(), "null");
    EXPECT_EQ(Id(1234).toString(), "1234");
    EXPECT_EQ(Id().value(), 0u);
}

TEST(VariantStorage, ScalarsAreReadBackByTheirStoredTypeOnly)
{
    const Variant i(42);
    EXPECT_TRUE(i.is<int>());
    // int32_t names the same type as int, so it matches; unsigned int and int64_t are other kinds.
    EXPECT_TRUE(i.is<std::int32_t>());
    EXPECT_FALSE(i.is<unsigned int>());
    EXPECT_FALSE(i.is<std::int64_t>());
    ASSERT_NE(i.get<int>(), nullptr);
    EXPECT_EQ(*i.get<int>(), 42);
    EXPECT_EQ(i.get<float>(), nullptr);
    // A type mismatch gives the fallback 7, not a conversion of 42.
    EXPECT_EQ(i.value<short>(7), 7);
    EXPECT_EQ(i.typeName(), "int32");

    // The long spellings and char map onto the fixed-width kinds.
    const Variant l(static_cast<long>(-5));
    EXPECT_TRUE(l.is<long long>());
    EXPECT_TRUE(l.is<std::int64_t>());
    EXPECT_EQ(l.value<long long>(), -5);
    EXPECT_EQ(l.typeName(), "int64");
    // 'A' is stored as an int8, so toInt reads its code, 65.
    const Variant c('A');
    EXPECT_TRUE(c.is<std::int8_t>());
    EXPECT_EQ(c.toInt(), 65);
    EXPECT_EQ(Variant(static_cast<std::uint16_t>(3)).typeName(), "uint16");
    EXPECT_EQ(Variant(1.5f).typeName(), "float");
    EXPECT_EQ(Variant(true).typeName(), "bool");
    EXPECT_EQ(Variant().typeName(), "empty");
}

TEST(VariantStorage, LargeValuesAreSharedByCopies)
{
    const Variant text("hello");
    EXPECT_TRUE(text.is<std::string>());
    EXPECT_EQ(text.value<std::string>(), "hello");
    EXPECT_EQ(text.typeName(), "string");

    const Variant vector(Vector<float>{1.0f, 2.0f});
    const Variant copy = vector;
    // Equal pointers show that the copy refers to the same stored vector.
    EXPECT_EQ(copy.get<Vector<float>>(), vector.get<Vector<float>>()) << "a copy shares the holder";
    EXPECT_TRUE(vector.value<Vector<float>>().isSharedWith(*vector.get<Vector<float>>()))
        << "taking a vector out does not copy its elements";
    EXPECT_EQ(vector.typeName(), "floatvector");

    const Variant list(StringList{"a", "b"});
    ASSERT_NE(list.get<StringList>(), nullptr);
    EXPECT_EQ(list.get<StringList>()->size(), 2u);
    using Pair = std::pair<int, std::string>;
    EXPECT_EQ(Variant(Pair(1, "x")).value<Pair>().second, "x");
}

TEST(VariantStorage, SharedPointerIsReadBackAndOtherTypesReadNull)
{
    auto record = std::make_shared<Record>();
    record->a = 9;
    const Variant v(record);
    ASSERT_TRUE(v.is<std::shared_ptr<Record>>());
    EXPECT_EQ(v.get<std::shared_ptr<Record>>()->get(), record.get());
    // A pointer to const Record is a different kind, so it reads null rather than being converted.
    EXPECT_EQ(v.get<std::shared_ptr<const Record>>(), nullptr);
    EXPECT_EQ(v.get<std::shared_ptr<int>>(), nullptr);
    EXPECT_EQ(v.get<Record>(), nullptr);
    EXPECT_EQ(v.value<std::shared_ptr<int>>(), nullptr);
    // The variant holds one reference besides the local record.
    EXPECT_EQ(record.use_count(), 2);
    EXPECT_NE(v.typeName().find("Record"), std::string::npos) << v.typeName();

    // Types without == compare by identity: copies are equal, separate writes are not.
    const Variant other(Record{9});
    EXPECT_TRUE(other == Variant(other));
    EXPECT_FALSE(other == Variant(Record{9}));
    bool ok = true;
    // A type with no text form gives an empty string and clears ok.
    EXPECT_EQ(other.toString(&ok), "");
    EXPECT_FALSE(ok);
}

TEST(VariantStorage, TypesAreIdentifiedAcrossModulesLoadedLocally)
{
    // The module is loaded with local symbols. The check is that its type is still recognised here
    // as ModuleRecord and not confused with this file's Record.
    void* module = dlopen(TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto make = reinterpret_cast<MakeRecordFunction>(dlsym(module, "makeRecord"));
    ASSERT_NE(make, nullptr) << dlerror();
    {
        Variant v;
        make(&v, 17);
        ASSERT_TRUE(v.is<ModuleRecord>());
        EXPECT_EQ(v.get<ModuleRecord>()->number, 17);
        EXPECT_FALSE(v.is<Record>());
        EXPECT_TRUE(v == Variant(ModuleRecord{17}));
    }
    // The module stays loaded: values made there may outlive this test in other programs' patterns.
}

// Each row lists, for int, unsigned and double, whether the conversion succeeds and what it gives;
// failures give 0.
TEST(VariantConversion, NumbersTextAndBool)
{
    struct Case {
        Variant value;
        bool intOk;
        int asInt;
        bool uintOk;
        unsigned asUInt;
        bool doubleOk;
        double asDouble;
    };
    const Case cases[] = {
        {Variant(42), true, 42, true, 42u, true, 42.0},
        {Variant(-1), true, -1, false, 0u, true, -1.0},
        {Variant(std::int64_t(1) << 40), false, 0, false, 0u, true, 1099511627776.0},
        {Variant(4294967295u), false, 0, true, 4294967295u, true, 4294967295.0},
        {Variant(2.9), true, 2, true, 2u, true, 2.9},
        {Variant(-2.9f), true, -2, false, 0u, true, static_cast<double>(-2.9f)},
        {Variant(1e10), false, 0, false, 0u, true, 1e10},
        {Variant(std::numeric_limits<double>::quiet_NaN()), false, 0, false, 0u, true, 0.0},
        {Variant(true), true, 1, true, 1u, true, 1.0},
        {Variant(" 12 "), true, 12, true, 12u, true, 12.0},
        {Variant("-7"), true, -7, false, 0u, true, -7.0},
        {Variant("1.5"), false, 0, false, 0u, true, 1.5},
        {Variant("12abc"), false, 0, false, 0u, false, 0.0},
        {Variant(""), false, 0, false, 0u, false, 0.0},
        {Variant(), false, 0, false, 0u, false, 0.0},
        {Variant(Vector<int>{1}), false, 0, false, 0u, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.typeName() + " " + c.value.toString());
        // ok starts opposite to the expected result, so a conversion that never writes ok fails
        // the check.
        bool ok = !c.intOk;
        EXPECT_EQ(c.value.toInt(&ok), c.asInt);
        EXPECT_EQ(ok, c.intOk);
        ok = !c.uintOk;
        EXPECT_EQ(c.value.toUInt(&ok), c.asUInt);
        EXPECT_EQ(ok, c.uintOk);
        ok = !c.doubleOk;
        const double d = c.value.toDouble(&ok);
        EXPECT_EQ(ok, c.doubleOk);
        // NaN converts with ok set but equals nothing, so its value is not compared.
        if (ok && !std::isnan(d)) {
            EXPECT_EQ(d, c.asDouble);
        }
    }

    bool ok = false;
    // The largest uint64 reads back as a uint64 but is out of range for int64.
    EXPECT_EQ(Variant(std::numeric_limits<std::uint64_t>::max()).toUInt64(&ok), std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(ok);
    Variant(std::numeric_limits<std::uint64_t>::max()).toInt64(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Variant(std::numeric_limits<std::int64_t>::min()).toInt64(&ok), std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(ok);
    // Eight bits: in range, or 0 with ok false, never a value cut to its low byte.
    for (const auto& [value, expected, inRange] : {std::tuple{Variant(255), 255, true}, std::tuple{Variant(300), 0, false},
                                                 std::tuple{Variant(-1), 0, false}, std::tuple{Variant(7.9f), 7, true},
                                                 std::tuple{Variant("10"), 10, true}}) {
        EXPECT_EQ(value.toUInt8(&ok), expected) << value.toString();
        EXPECT_EQ(ok, inRange) << value.toString();
    }
    // 1e39 exceeds float's largest value, about 3.4e38.
    Variant(1e39).toFloat(&ok);
    EXPECT_FALSE(ok) << "beyond float's range";
    EXPECT_EQ(Variant(0.5).toFloat(&ok), 0.5f);
    EXPECT_TRUE(ok);

    EXPECT_TRUE(Variant(3).toBool(&ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(Variant(0.0).toBool(&ok));
    EXPECT_TRUE(ok);
    // "TRUE" counts as true in capitals; "yes" is not boolean text, so it clears ok.
    EXPECT_TRUE(Variant("TRUE").toBool(&ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(Variant("yes").toBool(&ok));
    EXPECT_FALSE(ok);

    EXPECT_EQ(Variant::fromInt(-3).toString(), "-3");
    EXPECT_EQ(Variant::fromUInt(3).typeName(), "uint32");
    EXPECT_EQ(Variant::fromBool(false).toString(), "false");
    EXPECT_EQ(Variant::fromStdString(" a b ").toString(), " a b ");
    // 0.1f prints in its short form, "0.1", not with the digits of its exact double value.
    EXPECT_EQ(Variant::fromFloat(0.1f).toString(), "0.1");
    EXPECT_EQ(Variant::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Variant().toString(&ok), "");
    EXPECT_FALSE(ok);
}
