/*
 * Table-driven tests of the Math singleton's arithmetic and comparisons on Variant values. A small
 * helper maps an Op to the matching Math call, so each case row holds only the operator, the
 * operands and the expected Variant. Arithmetic cases check which type a mixed pair produces,
 * wrap-around on overflow, truncating division and the sign of remainders. They also check that a
 * zero divisor, or operands that cannot be combined, give an empty Variant. Comparison cases check
 * exact ordering across integer and floating types, with NaN unordered, and equality of vectors,
 * text, empty values and shared large values.
 */
#include <orvek/core/Vector.h>
#include <orvek/core/variant/Math.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

using orvek::core::Vector;
using orvek::core::variant::Math;
using orvek::core::variant::Variant;

namespace {

template <class T>
using Limits = std::numeric_limits<T>;

// An unscoped enum, so std::to_string in the trace can print an op as its int value, from Add as 0
// to Mod as 4.
enum Op { Add, Sub, Mul, Div, Mod };

Variant apply(Op op, const Variant& a, const Variant& b)
{
    // Every case goes through the one instance returned by singleton(), so nothing here builds a
    // Math of its own.
    const Math& math = Math::singleton();
    switch (op) {
    case Add: return math.addition(a, b);
    case Sub: return math.subtraction(a, b);
    case Mul: return math.multiplication(a, b);
    case Div: return math.division(a, b);
    case Mod: return math.modulo(a, b);
    }
    // Reached only for a value outside the enum, and it returns an empty Variant, the same result
    // the tests expect when Math refuses an operation.
    return Variant();
}

} // namespace

TEST(Math, ArithmeticOfMixedTypes)
{
    struct Case {
        Op op;
        Variant left;
        Variant right;
        // Matched with Variant's ==, so the type counts as well as the number: int8 127 + int8 1
        // must give int8 -128, and an int 128 would fail.
        Variant expected; // type and value
    };
    // Traced examples: uint8 200 + int16 100 takes the wider int16 and gives 300. A bool operand
    // raises the result to int, while two int8 operands stay int8. For -1 + 1u the int becomes
    // unsigned. int16 300 * 300 = 90000 wraps modulo 65536 to 24464. 7u % -1 turns -1 into
    // 4294967295, which leaves 7. Division truncates toward zero, and a remainder takes the
    // dividend's sign. Dividing the lowest int by -1 wraps back to the lowest int. Add joins two
    // strings, and every other pairing involving text, vectors or an empty operand gives empty.
    const Case cases[] = {
        {Add, Variant(2), Variant(3), Variant(5)},
        {Add, Variant(std::int8_t(127)), Variant(std::int8_t(1)), Variant(std::int8_t(-128))},
        {Add, Variant(std::uint8_t(200)), Variant(std::int16_t(100)), Variant(std::int16_t(300))},
        {Sub, Variant(std::uint8_t(0)), Variant(std::uint8_t(1)), Variant(std::uint8_t(255))},
        {Add, Variant(true), Variant(true), Variant(2)},
        {Add, Variant(true), Variant(std::int8_t(1)), Variant(2)},
        {Add, Variant(-1), Variant(1u), Variant(0u)},
        {Sub, Variant(1u), Variant(2), Variant(4294967295u)},
        {Add, Variant(Limits<std::uint64_t>::max()), Variant(1), Variant(std::uint64_t(0))},
        {Mul, Variant(Limits<std::int64_t>::max()), Variant(std::int64_t(2)), Variant(std::int64_t(-2))},
        {Mul, Variant(std::int16_t(300)), Variant(std::int16_t(300)), Variant(std::int16_t(24464))},
        {Mul, Variant(std::int64_t(3)), Variant(0.5f), Variant(1.5f)},
        {Add, Variant(0.1f), Variant(0.2), Variant(static_cast<double>(0.1f) + 0.2)},
        {Add, Variant(16777216), Variant(1.0f), Variant(16777216.0f)},
        {Div, Variant(7), Variant(2), Variant(3)},
        {Div, Variant(-7), Variant(2), Variant(-3)},
        {Mod, Variant(-7), Variant(3), Variant(-1)},
        {Mod, Variant(7u), Variant(-1), Variant(7u)},
        {Div, Variant(7.0), Variant(2), Variant(3.5)},
        {Mod, Variant(7.5f), Variant(2.0f), Variant(1.5f)},
        {Mod, Variant(-7.5), Variant(2), Variant(-1.5)},
        {Div, Variant(Limits<std::int32_t>::min()), Variant(-1), Variant(Limits<std::int32_t>::min())},
        {Div, Variant(Limits<std::int64_t>::min()), Variant(std::int64_t(-1)), Variant(Limits<std::int64_t>::min())},
        {Mod, Variant(Limits<std::int64_t>::min()), Variant(std::int64_t(-1)), Variant(std::int64_t(0))},
        {Div, Variant(std::int8_t(-128)), Variant(std::int8_t(-1)), Variant(std::int8_t(-128))},
        {Add, Variant("ab"), Variant("cd"), Variant("abcd")},
        {Add, Variant("ab"), Variant(1), Variant()},
        {Sub, Variant("ab"), Variant("b"), Variant()},
        {Add, Variant(Vector<int>{1}), Variant(Vector<int>{2}), Variant()},
        {Add, Variant(), Variant(1), Variant()},
    };
    for (const Case& c : cases) {
        // Builds the failure trace from both operands' type names and texts, with the op shown as
        // its number.
        SCOPED_TRACE(c.left.typeName() + " " + c.left.toString() + " op" + std::to_string(c.op) + " "
                     + c.right.typeName() + " " + c.right.toString());
        const Variant result = apply(c.op, c.left, c.right);
        EXPECT_TRUE(result == c.expected) << result.typeName() << " " << result.toString();
        // An empty result has no meaningful id. Any real result must carry an id different from
        // the left operand's, so a computed value never poses as the operand it came from.
        if (!result.isEmpty()) {
            EXPECT_NE(result.getId(), c.left.getId());
        }
    }
}

TEST(Math, DivisionAndModuloByZeroGiveNoValue)
{
    // false, 0.0f and -0.0 count as zero divisors too. Floating division by zero therefore gives
    // an empty Variant here, not infinity or NaN.
    const Variant zeros[] = {Variant(0), Variant(0u), Variant(std::int8_t(0)), Variant(std::uint64_t(0)),
                             Variant(false), Variant(0.0f), Variant(-0.0)};
    const Variant dividends[] = {Variant(5), Variant(Limits<std::int64_t>::min()), Variant(2.5f), Variant(1.0)};
    for (const Variant& zero : zeros) {
        for (const Variant& dividend : dividends) {
            SCOPED_TRACE(dividend.toString() + " by " + zero.typeName());
            EXPECT_TRUE(apply(Div, dividend, zero).isEmpty());
            EXPECT_TRUE(apply(Mod, dividend, zero).isEmpty());
        }
    }
}

TEST(Math, ComparisonsAreExactAcrossTypes)
{
    const double nan = Limits<double>::quiet_NaN();
    struct Case {
        Variant left;
        Variant right;
        // The value 2 marks a NaN pair, for which isNotEqual is true and every ordering test is
        // false.
        int order; // -1 less, 0 equal, 1 greater, 2 unordered (NaN)
    };
    // These cases check that the comparison does not round one side to a common type first. -1 <
    // 0u holds even though -1 cast to unsigned is the largest value. int64 2^53+1 is greater than
    // 2^53, although as a double it would round to equal. uint64 max is less than 2^64, although
    // as a double it rounds to exactly 2^64. float 0.1 is greater than double 0.1 because the
    // float sits slightly above one tenth.
    const Case cases[] = {
        {Variant(1), Variant(2), -1},
        {Variant(-1), Variant(0u), -1},
        {Variant(3), Variant(3u), 0},
        {Variant(3u), Variant(3), 0},
        {Variant(std::int64_t(-3)), Variant(std::uint64_t(3)), -1},
        {Variant(-1), Variant(Limits<std::uint64_t>::max()), -1},
        {Variant(Limits<std::uint64_t>::max()), Variant(Limits<std::int64_t>::max()), 1},
        {Variant(std::int64_t((1LL << 53) + 1)), Variant(9007199254740992.0), 1},
        {Variant(Limits<std::uint64_t>::max()), Variant(18446744073709551616.0), -1},
        {Variant(Limits<std::int64_t>::min()), Variant(-9223372036854775808.0), 0},
        {Variant(2), Variant(2.5f), -1},
        {Variant(-2), Variant(-2.5), 1},
        {Variant(3u), Variant(3.0), 0},
        {Variant(0.1f), Variant(0.1), 1},
        {Variant(0.5f), Variant(0.5), 0},
        {Variant(true), Variant(1), 0},
        {Variant(false), Variant(-0.0), 0},
        {Variant(1), Variant(nan), 2},
        {Variant(nan), Variant(nan), 2},
        // Numbers of one kind.
        {Variant(1.5f), Variant(1.5f), 0},
        {Variant(-0.0f), Variant(0.0f), 0},
        {Variant(static_cast<float>(nan)), Variant(static_cast<float>(nan)), 2},
        {Variant(std::uint8_t(200)), Variant(std::uint8_t(200)), 0},
        {Variant(std::int16_t(-5)), Variant(std::int16_t(7)), -1},
        {Variant(true), Variant(false), 1},
        {Variant("abc"), Variant("abd"), -1},
        {Variant("b"), Variant("abc"), 1},
        {Variant(""), Variant(""), 0},
    };
    const Math& math = Math::singleton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.typeName() + " " + c.left.toString() + " vs " + c.right.typeName() + " "
                     + c.right.toString());
        bool ok = false;
        // ok must come back true for every pair in this table, NaN pairs included, since those
        // values are comparable even when unordered.
        EXPECT_EQ(math.isEqual(c.left, c.right, &ok), c.order == 0);
        EXPECT_TRUE(ok);
        EXPECT_EQ(math.isNotEqual(c.left, c.right, &ok), c.order != 0);
        EXPECT_EQ(math.isLess(c.left, c.right, &ok), c.order == -1);
        EXPECT_TRUE(ok);
        // nullptr is passed where the caller does not want the ok flag.
        EXPECT_EQ(math.isLessEqual(c.left, c.right, nullptr), c.order == -1 || c.order == 0);
        EXPECT_EQ(math.isGreater(c.left, c.right, nullptr), c.order == 1);
        EXPECT_EQ(math.isGreaterEqual(c.left, c.right, nullptr), c.order == 1 || c.order == 0);
        // Swapped operands give the mirrored order.
        EXPECT_EQ(math.isLess(c.right, c.left, nullptr), c.order == 1);
    }
}

TEST(Math, EqualityOfVectorsAndOtherValues)
{
    const Math& math = Math::singleton();
    bool ok = false;
    // Vectors compare element by element across element types, so int {1, 2} equals float {1, 2},
    // and vectors of different lengths are unequal.
    EXPECT_TRUE(math.isEqual(Variant(Vector<int>{1, 2}), Variant(Vector<int>{1, 2}), &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(math.isEqual(Variant(Vector<int>{1, 2}), Variant(Vector<float>{1, 2}), &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(math.isNotEqual(Variant(Vector<int>{1, 2}), Variant(Vector<float>{1, 2.5f}), &ok));
    EXPECT_TRUE(math.isNotEqual(Variant(Vector<float>{1}), Variant(Vector<float>{1, 1}), &ok));
    EXPECT_TRUE(ok);
    // Vectors have equality but no ordering: isLess gives false and sets ok to false.
    EXPECT_FALSE(math.isLess(Variant(Vector<int>{1}), Variant(Vector<int>{2}), &ok));
    EXPECT_FALSE(ok);

    // Two empty Variants are equal, but an empty Variant is unequal to 0 and has no ordering
    // against it.
    EXPECT_TRUE(math.isEqual(Variant(), Variant(), &ok));
    EXPECT_TRUE(math.isNotEqual(Variant(), Variant(0), &ok));
    EXPECT_FALSE(math.isLess(Variant(), Variant(0), &ok));
    EXPECT_FALSE(ok);

    // Text against a number: not comparable, and so not equal.
    EXPECT_FALSE(math.isEqual(Variant("1"), Variant(1), &ok));
    // isEqual refuses text against a number with ok false, and so does isGreater, while isNotEqual
    // reports such a pair as unequal.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(math.isNotEqual(Variant("1"), Variant(1), &ok));
    EXPECT_FALSE(math.isGreater(Variant("1"), Variant(1), &ok));
    EXPECT_FALSE(ok);

    // A new large value (a new frame, a new record) counts as changed; a copy of the same write does not.
    const Variant frame(std::make_shared<int>(1));
    // A copy of the Variant holding the shared_ptr counts as equal. A second shared_ptr to an int
    // of the same value counts as changed, so equality here goes by the object held, not by the
    // int inside it.
    EXPECT_FALSE(math.isNotEqual(frame, Variant(frame), &ok));
    EXPECT_TRUE(math.isNotEqual(frame, Variant(std::make_shared<int>(1)), &ok));
}
