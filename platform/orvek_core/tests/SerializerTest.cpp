/*
 * Tests of the text Serializer, the Converter and Image's copy and move rules. The Serializer
 * writes each registered type to a text form and loads it back by type name. The round-trip table
 * uses limits, denormals, infinities and strings that need escapes to check that loading the saved
 * text gives an equal value with a fresh id. Other tables fix exact written forms, the lenient
 * input that is accepted, and refused text or out-of-range numbers, where a refusal gives an empty
 * Variant and ok false. Other code can register a type with a parse and a format function and
 * remove it again. The Converter turns a value into a named type and keeps the value's id when it
 * succeeds.
 */
#include <orvek/core/ByteArray.h>
#include <orvek/core/Geometry.h>
#include <orvek/core/LaserScanMessage.h>
#include <orvek/core/StringList.h>
#include <orvek/core/TextForm.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>
#include <orvek/core/variant/Converter.h>
#include <orvek/core/variant/Serializer.h>
#include <orvek/math/Vector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using orvek::core::ByteArray;
using orvek::core::LaserScanMessage;
using orvek::core::Point;
using orvek::core::PointF;
using orvek::core::StringList;
using orvek::core::Vector;
using orvek::core::variant::Converter;
using orvek::core::variant::Serializer;
using orvek::core::variant::Variant;

namespace {

template <class T>
using Limits = std::numeric_limits<T>;

/// A scan of three ranges with a frame that needs escapes, and no intensities.
LaserScanMessage threeRanges()
{
    // The frame holds quotes, a backslash and parentheses, so its text form needs escapes. The
    // stamp is the uint32 maximum, and time_increment is a tiny float. intensities is left empty.
    LaserScanMessage scan;
    scan.seq = 17;
    scan.stamp = Limits<std::uint32_t>::max();
    scan.frame_id = "laser \"0\" \\ (front)";
    scan.angle_min = -2.3561945f;
    scan.angle_max = 2.3561945f;
    scan.angle_increment = 0.0087266f;
    scan.time_increment = 1e-30f;
    scan.scan_time = 0.1f;
    scan.range_min = 0.02f;
    scan.range_max = 5.6f;
    // The infinite last range has to survive the text round trip as infinity.
    scan.ranges = Vector<float>{1.0f, 5.6f, Limits<float>::infinity()};
    return scan;
}

// type is the name that the loaded text is read as, and value is what the result must equal.
struct RoundTrip {
    const char* type;
    Variant value;
};

} // namespace

TEST(Serializer, TextFormReadsBackToAnEqualValueForEveryBuiltInType)
{
    const RoundTrip cases[] = {
        {"int8", Variant(Limits<std::int8_t>::min())},
        {"int8", Variant(Limits<std::int8_t>::max())},
        {"uint8", Variant(Limits<std::uint8_t>::max())},
        {"int16", Variant(Limits<std::int16_t>::min())},
        {"uint16", Variant(Limits<std::uint16_t>::max())},
        {"int32", Variant(Limits<std::int32_t>::min())},
        {"int", Variant(Limits<std::int32_t>::max())},
        {"uint32", Variant(Limits<std::uint32_t>::max())},
        {"uint", Variant(0u)},
        {"int64", Variant(Limits<std::int64_t>::min())},
        {"int64", Variant(Limits<std::int64_t>::max())},
        {"uint64", Variant(Limits<std::uint64_t>::max())},
        {"float", Variant(Limits<float>::max())},
        {"float", Variant(Limits<float>::lowest())},
        {"float", Variant(Limits<float>::min())},
        {"float", Variant(Limits<float>::denorm_min())},
        {"float32", Variant(0.1f)},
        {"float", Variant(-Limits<float>::infinity())},
        {"double", Variant(Limits<double>::max())},
        {"double", Variant(Limits<double>::denorm_min())},
        {"float64", Variant(1.0 / 3.0)},
        {"double", Variant(Limits<double>::infinity())},
        {"bool", Variant(true)},
        {"bool", Variant(false)},
        {"string", Variant("")},
        {"string", Variant("  spaced  text \t")},
        {"floatvector", Variant(Vector<float>())},
        {"floatvector", Variant(Vector<float>{Limits<float>::max(), -0.1f, Limits<float>::denorm_min(), 1e-30f})},
        {"intvector", Variant(Vector<int>{Limits<int>::min(), 0, Limits<int>::max()})},
        {"uintvector", Variant(Vector<unsigned int>{0u, Limits<unsigned int>::max()})},
        {"boolvector", Variant(Vector<bool>{true, false, true})},
        {"bytearray", Variant(ByteArray{0, 255, 7})},
        {"stringlist", Variant(StringList())},
        {"stringlist", Variant(StringList{"", "127.0.0.1:9720", " a (b) ", "say \"hi\" \\ back"})},
        {"pointf", Variant(PointF{-1.5, 1e300})},
        {"point", Variant(Point{Limits<int>::min(), 7})},
        {"pointfvector", Variant(Vector<PointF>())},
        {"pointfvector", Variant(Vector<PointF>{{0, 0}, {180, -0.25}})},
        {"vector2f", Variant(orvek::math::Vector<float, 2>(1.5f, -Limits<float>::max()))},
        {"stringlist", Variant(orvek::core::StringList())},
        {"stringlist", Variant(orvek::core::StringList{"cam_0001.png", "a \"b\" \\c", "", " ( ) "})},
        {"laserscan", Variant(LaserScanMessage())},
        {"laserscan", Variant(threeRanges())},
    };
    Serializer& serializer = Serializer::singleton();
    for (const RoundTrip& c : cases) {
        bool ok = false;
        const std::string text = c.value.toString(&ok);
        SCOPED_TRACE(std::string(c.type) + " \"" + text + "\"");
        EXPECT_TRUE(ok);
        // save must write the same text that toString gives.
        EXPECT_EQ(serializer.save(c.value), text);
        const Variant back = serializer.load(text, c.type, &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(back == c.value) << back.typeName() << " " << back.toString();
        // Loading builds a new value, so its id must differ from the original's even when the two
        // compare equal.
        EXPECT_NE(back.getId(), c.value.getId()) << "a loaded value is a new value";
    }

    bool ok = false;
    // NaN is checked on its own because NaN never equals itself, so the == check in the loop would
    // fail it.
    const Variant nan = serializer.load(Variant(Limits<float>::quiet_NaN()).toString(), "float", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(nan.is<float>() && std::isnan(*nan.get<float>()));
}

TEST(Serializer, TextForms)
{
    // Vectors are written in parentheses with spaces between items, and whole floats drop their
    // decimals, so 1.0f prints as "1".
    EXPECT_EQ(Variant(Vector<float>{1.0f, 2.5f, -3.0f}).toString(), "(1 2.5 -3)");
    EXPECT_EQ(Variant(Vector<bool>{true, false}).toString(), "(true false)");
    EXPECT_EQ(Variant(Vector<int>()).toString(), "()");
    EXPECT_EQ(Variant(PointF{1.5, -2}).toString(), "(1.5 -2)");
    EXPECT_EQ(Variant(ByteArray{1, 200}).toString(), "(1 200)");
    // Each string in a list is written in double quotes, with inner quotes escaped by a backslash.
    EXPECT_EQ(Variant(StringList{"robot:9720", "a \"b\""}).toString(), "(\"robot:9720\" \"a \\\"b\\\"\")");
    // A float prints as short text that reads back to the same float: 0.1f gives "0.1", and 1e30f
    // uses exponent form.
    EXPECT_EQ(Variant(0.1f).toString(), "0.1");
    EXPECT_EQ(Variant(1e30f).toString(), "1e+30");
    // The fields are seq, stamp, the quoted frame, seven floats and then the two vectors; the 5.6
    // in the next case shows that the seventh float is range_max.
    EXPECT_EQ(Variant(LaserScanMessage()).toString(), "(0 0 \"\" 0 0 0 0 0 0 0 () ())");
    LaserScanMessage scan;
    scan.seq = 3;
    scan.frame_id = "laser0";
    scan.range_max = 5.6f;
    scan.ranges = Vector<float>{1.5f, 2};
    scan.intensities = Vector<float>{10};
    EXPECT_EQ(Variant(scan).toString(), "(3 0 \"laser0\" 0 0 0 0 0 0 5.6 (1.5 2) (10))");
}

TEST(Serializer, AcceptedForms)
{
    struct Case {
        const char* text;
        const char* type;
        Variant expected;
    };
    // Accepted forms: a leading + and surrounding whitespace, "-0" for an unsigned type, exponents
    // and "inf". 1e-400 underflows to 0 and is accepted, while 1e400 is refused below. bool takes
    // true/false in any case as well as 0 and 1. Vector parentheses are optional, empty text is an
    // empty vector or list, and a quoted string may hold ")".
    const Case cases[] = {
        {" +12 ", "int", Variant(12)},
        {"\t-0\n", "uint8", Variant(std::uint8_t(0))},
        {"-128", "int8", Variant(std::int8_t(-128))},
        {"1e3", "float", Variant(1000.0f)},
        {" -2.5E-1 ", "double", Variant(-0.25)},
        {"inf", "double", Variant(Limits<double>::infinity())},
        {"1e-400", "double", Variant(0.0)},
        {"TRUE", "bool", Variant(true)},
        {"0", "bool", Variant(false)},
        {" False", "bool", Variant(false)},
        {"(1 2 3)", "floatvector", Variant(Vector<float>{1, 2, 3})},
        {"1 2 3", "floatvector", Variant(Vector<float>{1, 2, 3})},
        {" ( 1\t2 ) ", "intvector", Variant(Vector<int>{1, 2})},
        {"()", "intvector", Variant(Vector<int>())},
        {"", "uintvector", Variant(Vector<unsigned int>())},
        {"(1 0 true FALSE)", "boolvector", Variant(Vector<bool>{true, false, true, false})},
        {"3 4", "point", Variant(Point{3, 4})},
        {"(0.5 1)", "pointf", Variant(PointF{0.5, 1})},
        {" text ", "string", Variant(" text ")},
        {"", "stringlist", Variant(StringList())},
        {" ( \"a\"\t\"b c\" ) ", "stringlist", Variant(StringList{"a", "b c"})},
        {"(\"x)\")", "stringlist", Variant(StringList{"x)"})},
        {" ", "laserscan", Variant(LaserScanMessage())},
        {" ( 0 0 \"\" 0 0 0 0 0 0 0 ( ) () ) ", "laserscan", Variant(LaserScanMessage())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " \"" + c.text + "\"");
        bool ok = false;
        const Variant value = Serializer::singleton().load(c.text, c.type, &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(value == c.expected) << value.typeName() << " " << value.toString();
    }
}

TEST(Serializer, BadTextAndOutOfRangeValuesAreRefused)
{
    // Refused forms: numbers outside each type's range, fractions, hex or trailing text for
    // integers, and two values where one is expected. Float overflow such as 1e39 is refused, as
    // are unbalanced parentheses and text after a closing one. So are a negative item in a
    // uintvector, the wrong number of coordinates, 256 in a bytearray, unquoted or unterminated
    // strings, and laser scans with a field missing, an unquoted frame, bare numbers in place of
    // vectors or a negative seq. A type name that is not registered is refused too.
    const std::pair<const char*, const char*> cases[] = {
        {"128", "int8"},        {"-129", "int8"},         {"256", "uint8"},
        {"-1", "uint8"},        {"65536", "uint16"},      {"2147483648", "int"},
        {"4294967296", "uint"}, {"9223372036854775808", "int64"}, {"18446744073709551616", "uint64"},
        {"-1", "uint64"},       {"1.5", "int32"},         {"12a", "int"},
        {"", "int"},            {"   ", "int16"},         {"+-1", "int"},
        {"0x10", "int"},        {"1 2", "int"},           {"1e39", "float"},
        {"1e400", "double"},    {"1.0.0", "double"},      {"", "double"},
        {"maybe", "bool"},      {"2", "bool"},            {"(1 2", "floatvector"},
        {"1 2)", "floatvector"}, {"(1 x)", "intvector"},  {"(1 -2)", "uintvector"},
        {"(1 2) 3", "intvector"}, {"(1)", "point"},       {"(1 2 3)", "pointf"},
        {"(256)", "bytearray"}, {"(a)", "stringlist"},    {"(\"a)", "stringlist"},
        {"\"a\"", "stringlist"}, {"(\"a\\\")", "stringlist"},
        {"(0 0 \"\" 0 0 0 0 0 0 0 () ()", "laserscan"}, {"(0 0 laser 0 0 0 0 0 0 0 () ())", "laserscan"},
        {"(0 0 \"\" 0 0 0 0 0 0 () ())", "laserscan"}, {"(0 0 \"\" 0 0 0 0 0 0 0 1 2 ())", "laserscan"},
        {"(-1 0 \"\" 0 0 0 0 0 0 0 () ())", "laserscan"}, {"(0 0 \"\" 0 0 0 0 0 0 0 () ()) x", "laserscan"},
        {"1", "no such type"},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(std::string(type) + " \"" + text + "\"");
        // ok starts true, so the test sees load set it to false.
        bool ok = true;
        const Variant value = Serializer::singleton().load(text, type, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(value.isEmpty());
    }
}

namespace {

struct Meters {
    double value = 0;
    bool operator==(const Meters& other) const { return value == other.value; }
};

} // namespace

TEST(Serializer, OtherLibrariesRegisterTheirTypes)
{
    Serializer& serializer = Serializer::singleton();
    // registerType takes a name, a parse function that fills the value and returns whether it
    // succeeded, and a format function that returns the text.
    serializer.registerType<Meters>(
        "meters",
        [](const std::string& text, Meters& m) {
            // A lone "m" is refused by the size check, and the text before the 'm' must parse as a
            // number, so "2.5m" yields 2.5.
            return text.size() > 1 && text.back() == 'm' && orvek::core::text::parse(text.substr(0, text.size() - 1), m.value);
        },
        [](const Meters& m) { return orvek::core::text::format(m.value) + "m"; });

    const Variant value(Meters{2.5});
    EXPECT_EQ(value.typeName(), "meters");
    EXPECT_EQ(value.toString(), "2.5m");
    bool ok = false;
    EXPECT_TRUE(serializer.load("2.5m", "meters", &ok) == value);
    EXPECT_TRUE(ok);
    // holdsType is true only for a Variant that actually holds Meters, not for a double of the
    // same number.
    EXPECT_TRUE(serializer.holdsType(value, "meters"));
    EXPECT_FALSE(serializer.holdsType(Variant(2.5), "meters"));
    // The Converter reads a string into a registered type through that type's parse function.
    EXPECT_TRUE(Converter::singleton().convert(Variant("1m"), "meters", &ok) == Variant(Meters{1}));
    EXPECT_TRUE(ok);

    // After unregisterType, loading by that name fails, and an existing Meters value no longer
    // reports "meters" as its type name.
    serializer.unregisterType("meters");
    EXPECT_FALSE(serializer.hasType("meters"));
    serializer.load("2.5m", "meters", &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(value.typeName(), "meters");

    // Aliases do not take over a type's own name.
    EXPECT_EQ(serializer.typeNameOf(typeid(int)), "int32");
    // double also loads as "float64", yet double keeps its own name here.
    EXPECT_EQ(serializer.typeNameOf(typeid(double)), "double");
}

TEST(Serializer, ImagesReadAndWriteOnlyTheEmptyImage)
{
    using orvek::core::image::Image;
    Serializer& serializer = Serializer::singleton();
    bool ok = false;
    // Text of only whitespace loads as the empty image, which saves as empty text.
    const Variant empty = serializer.load(" ", "image", &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(empty.is<Image>());
    EXPECT_TRUE(empty.get<Image>()->isEmpty());
    EXPECT_EQ(serializer.save(empty, &ok), "");
    EXPECT_TRUE(ok);

    EXPECT_TRUE(serializer.load("(1 2)", "image", &ok).isEmpty());
    EXPECT_FALSE(ok);
    // Any image with pixels is refused on save, and pixel text is refused on load.
    serializer.save(Variant(Image(2, 1, 3)), &ok);
    EXPECT_FALSE(ok);
}

TEST(Image, CopiesSharePixelsUntilOneChanges)
{
    using orvek::core::image::Image;
    // 2 wide by 2 high by 3 channels gives 12 bytes.
    Image picture(2, 2, 3);
    EXPECT_EQ(picture.data().size(), 12u);
    Image copy = picture;
    // After a copy, both images return the very same pixel buffer.
    EXPECT_EQ(&copy.data(), &picture.data());
    // mutableData gives the copy its own pixels before the write, so the original still reads 0.
    copy.mutableData()[0] = 7;
    EXPECT_NE(copy, picture);
    EXPECT_EQ(picture.data()[0], 0);
    // Any zero size makes an image empty, and a default image equals one of size 0 by 0 with 0
    // channels.
    EXPECT_TRUE(Image(0, 5, 3).isEmpty());
    EXPECT_EQ(Image(), Image(0, 0, 0));
}

TEST(Image, MovedFromIsTheEmptyImage)
{
    using orvek::core::image::Image;
    Image picture(4, 3, 1);
    // Moving out leaves the source equal to a default Image, both for construction here and for
    // assignment below.
    const Image taken = std::move(picture);
    EXPECT_EQ(taken.data().size(), 12u);
    EXPECT_TRUE(picture.isEmpty());
    EXPECT_EQ(picture, Image());

    Image other(2, 2, 3);
    picture = std::move(other);
    EXPECT_EQ(picture.width(), 2);
    EXPECT_EQ(other, Image());
}

TEST(Converter, ConvertsToTheNamedType)
{
    struct Case {
        Variant value;
        const char* type;
        bool ok;
        Variant expected;
    };
    // Conversion rules traced: 300 fits int16 but not int8, and -1 does not fit uint. float to int
    // truncates, so 2.9 gives 2, while 1e20 and NaN fail for integers. Numbers become strings
    // through their text form, and strings are parsed by the target type's text form. Vector items
    // convert one by one, and one negative item fails a uintvector. A scalar becomes a one-item
    // vector, and only a one-item vector becomes a scalar. PointF does not become a floatvector,
    // and an empty Variant or an unknown type fails.
    const Case cases[] = {
        {Variant(300), "int16", true, Variant(std::int16_t(300))},
        {Variant(300), "int8", false, Variant()},
        {Variant(-1), "uint", false, Variant()},
        {Variant(2.9f), "int", true, Variant(2)},
        {Variant(1e20), "int64", false, Variant()},
        {Variant(std::numeric_limits<float>::quiet_NaN()), "int", false, Variant()},
        {Variant(true), "float", true, Variant(1.0f)},
        {Variant(0.0), "bool", true, Variant(false)},
        {Variant(5u), "int", true, Variant(5)},
        {Variant("42"), "int", true, Variant(42)},
        {Variant(" 4.5 "), "double", true, Variant(4.5)},
        {Variant("x"), "double", false, Variant()},
        {Variant(0.1), "string", true, Variant("0.1")},
        {Variant(Vector<int>{1, 2}), "string", true, Variant("(1 2)")},
        {Variant(Vector<int>{1, -2}), "floatvector", true, Variant(Vector<float>{1, -2})},
        {Variant(Vector<float>{1.5f, 2}), "intvector", true, Variant(Vector<int>{1, 2})},
        {Variant(Vector<int>{1, -2}), "uintvector", false, Variant()},
        {Variant(Vector<float>{0, 3}), "boolvector", true, Variant(Vector<bool>{false, true})},
        {Variant(3.5f), "floatvector", true, Variant(Vector<float>{3.5f})},
        {Variant(Vector<float>{4}), "float", true, Variant(4.0f)},
        {Variant(Vector<float>{4, 5}), "float", false, Variant()},
        {Variant("(1 2)"), "floatvector", true, Variant(Vector<float>{1, 2})},
        {Variant("(1 2)"), "pointf", true, Variant(PointF{1, 2})},
        {Variant(PointF{1, 2}), "floatvector", false, Variant()},
        {Variant(), "int", false, Variant()},
        {Variant(1), "no such type", false, Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.typeName() + " \"" + c.value.toString() + "\" to " + c.type);
        // ok starts opposite to the expected outcome, so the test sees convert set it.
        bool ok = !c.ok;
        const Variant converted = Converter::singleton().convert(c.value, c.type, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(converted == c.expected) << converted.typeName() << " " << converted.toString();
        if (ok) {
            // A successful conversion keeps the source value's id, so a changed type is not
            // treated as a new write.
            EXPECT_EQ(converted.getId(), c.value.getId()) << "the same write keeps its stamp";
        }
    }

    const Variant vector(Vector<float>{1, 2});
    const Variant same = Converter::singleton().convert(vector, "floatvector");
    // get returns pointers here, and equal pointers mean the result shares the original's storage.
    EXPECT_EQ(same.get<Vector<float>>(), vector.get<Vector<float>>()) << "no copy when the type is already right";
    EXPECT_TRUE(Converter::singleton().convert(Variant(7), "int").is<int>());
}
