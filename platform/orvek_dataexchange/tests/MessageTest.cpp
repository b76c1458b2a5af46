// The protocol's messages on the wire: every kind and value type survives encoding and decoding, frames that
// arrive in pieces wait for their rest, and every malformed body is refused with its reason and without reading
// beyond the frame.

#include <orvek/dataexchange/protocol/Message.h>

#include <orvek/core/Vector.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace orvek::dataexchange;
using namespace orvek::dataexchange::protocol;
using orvek::core::Variant;
using orvek::core::Vector;

/// A frame from the body bytes, with the body's length in front.
QByteArray frame(const QByteArray& body) {
    QByteArray bytes;
    // Writes the body length as four big-endian bytes, shifts 24, 16, 8 and 0; e.g. a 258-byte
    // body gets 0, 0, 1, 2 in front.
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>(length >> shift));
    return bytes + body;
}

// Each int keeps only its low byte, which lets the tables write bytes as 0xff rather than as
// negative chars.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values)
        out.append(static_cast<char>(value));
    return out;
}

// Decodes from the start of the whole array, as readClient does from its offset.
Decoded decodeAll(const QByteArray& data, Message& message, std::size_t& consumed, std::string& problem) {
    return decode(data.constData(), static_cast<std::size_t>(data.size()), message, consumed, problem);
}

TEST(MessageTest, EveryValueTypeSurvivesTheWire) {
    const struct {
        DataType type;
        Variant value;
    } cases[] = {
        {DataType::U32, Variant(std::uint32_t(4000000000u))},
        {DataType::I32, Variant(std::int32_t(-123456))},
        {DataType::Float32, Variant(-2.5f)},
        {DataType::Float32, Variant(std::numeric_limits<float>::infinity())},
        {DataType::String, Variant(std::string("Grüße, \xe2\x82\xac"))},
        {DataType::String, Variant(std::string())},
        {DataType::FloatArray, Variant(Vector<float>{1.5f, -0.25f, 1e30f})},
        {DataType::FloatArray, Variant(Vector<float>())},
    };
    // For each case the frame decodes back to the same kind, name, type and value, and consumed
    // covers the whole frame, so nothing is left over.
    for (const auto& c : cases) {
        // Labels any failure with the type and value of its case.
        SCOPED_TRACE(dataTypeName(c.type) + " " + c.value.toString());
        const QByteArray encoded = encodeData("speed", c.type, c.value);
        ASSERT_FALSE(encoded.isEmpty());
        Message message;
        std::size_t consumed = 0;
        std::string problem;
        ASSERT_EQ(decodeAll(encoded, message, consumed, problem), Decoded::Complete) << problem;
        EXPECT_EQ(consumed, static_cast<std::size_t>(encoded.size()));
        EXPECT_EQ(message.kind, MessageKind::Data);
        EXPECT_EQ(message.name, "speed");
        EXPECT_EQ(message.type, c.type);
        EXPECT_EQ(message.value, c.value);
    }
}

TEST(MessageTest, TheLayoutIsBigEndianWithLengthsInFront) {
    // After the length come the kind byte, a two-byte name length, the name, a type byte, then the
    // value; 0x01020304 appears as 1, 2, 3, 4.
    EXPECT_EQ(encodeData("ab", DataType::U32, Variant(std::uint32_t(0x01020304))),
              frame(bytes({2, 0, 2, 'a', 'b', 1, 1, 2, 3, 4})));
    // 1.0f goes as its IEEE single bits 0x3f800000, high byte first.
    EXPECT_EQ(encodeData("x", DataType::Float32, Variant(1.0f)), frame(bytes({2, 0, 1, 'x', 3, 0x3f, 0x80, 0, 0})));
    // A text value has a four-byte length before its bytes.
    EXPECT_EQ(encodeData("x", DataType::String, Variant(std::string("hi"))),
              frame(bytes({2, 0, 1, 'x', 4, 0, 0, 0, 2, 'h', 'i'})));
    // An error has no name: its kind byte is followed straight by the text's four-byte length.
    EXPECT_EQ(encodeError("no"), frame(bytes({3, 0, 0, 0, 2, 'n', 'o'})));
    // A configuration holds a four-byte item count, then each item's name length, name and type
    // byte, in the order given rather than sorted.
    EXPECT_EQ(encodeConfiguration({{"b", DataType::FloatArray}, {"a", DataType::I32}}),
              frame(bytes({1, 0, 0, 0, 2, 0, 1, 'b', 9, 0, 1, 'a', 2})));
}

TEST(MessageTest, ConfigurationsAndErrorsSurviveTheWire) {
    const std::vector<configuration::Item> items = {
        {"count", DataType::U32}, {"odd", static_cast<DataType>(7)}, {"path", DataType::FloatArray}};
    Message message;
    std::size_t consumed = 0;
    std::string problem;
    ASSERT_EQ(decodeAll(encodeConfiguration(items), message, consumed, problem), Decoded::Complete) << problem;
    EXPECT_EQ(message.kind, MessageKind::Configuration);
    EXPECT_EQ(message.items, items);

    // An empty list still encodes and decodes as a configuration with no items.
    ASSERT_EQ(decodeAll(encodeConfiguration({}), message, consumed, problem), Decoded::Complete);
    EXPECT_TRUE(message.items.empty());

    ASSERT_EQ(decodeAll(encodeError("Unknown channel \"x\""), message, consumed, problem), Decoded::Complete);
    EXPECT_EQ(message.kind, MessageKind::Error);
    EXPECT_EQ(message.text, "Unknown channel \"x\"");
}

TEST(MessageTest, WhatCannotBeCarriedIsNotEncoded) {
    EXPECT_TRUE(encodeData("", DataType::U32, Variant(std::uint32_t(1))).isEmpty()) << "empty name";
    // Names may be 1 to 1024 bytes; 1025 bytes gives an empty frame.
    EXPECT_TRUE(encodeData(std::string(1025, 'n'), DataType::U32, Variant(std::uint32_t(1))).isEmpty());
    EXPECT_FALSE(encodeData(std::string(1024, 'n'), DataType::U32, Variant(std::uint32_t(1))).isEmpty());
    // encodeData does not convert: the value must already have the channel's type, unlike
    // toChannelValue below.
    EXPECT_TRUE(encodeData("a", DataType::U32, Variant(1)).isEmpty()) << "an int32 is no U32 value";
    EXPECT_TRUE(encodeData("a", DataType::Float32, Variant(1.0)).isEmpty()) << "a double is no Float32 value";
    EXPECT_TRUE(encodeData("a", static_cast<DataType>(7), Variant(1)).isEmpty());
    // A text of maxMessageSize bytes plus the kind, name and lengths exceeds the body limit.
    EXPECT_TRUE(encodeData("a", DataType::String, Variant(std::string(maxMessageSize, 'x'))).isEmpty()) << "too big";
    // A type of 300 does not fit the one-byte type field.
    EXPECT_TRUE(encodeConfiguration({{"a", static_cast<DataType>(300)}}).isEmpty());
}

TEST(MessageTest, AFrameInPiecesWaitsForItsRestAndTwoFramesComeOneByOne) {
    const QByteArray first = encodeData("speed", DataType::Float32, Variant(3.0f));
    const QByteArray second = encodeError("e");
    const QByteArray both = first + second;
    // Every prefix shorter than the first frame, the empty one included, is Incomplete; consumed
    // starts at 99 to show it is set to 0.
    for (int cut = 0; cut < first.size(); ++cut) {
        Message message;
        std::size_t consumed = 99;
        std::string problem;
        EXPECT_EQ(decodeAll(both.left(cut), message, consumed, problem), Decoded::Incomplete) << cut;
        EXPECT_EQ(consumed, 0u);
    }
    Message message;
    std::size_t consumed = 0;
    std::string problem;
    ASSERT_EQ(decodeAll(both, message, consumed, problem), Decoded::Complete);
    // Only the first frame is consumed; the second is decoded from the rest.
    EXPECT_EQ(consumed, static_cast<std::size_t>(first.size()));
    ASSERT_EQ(decodeAll(both.mid(static_cast<int>(consumed)), message, consumed, problem), Decoded::Complete);
    EXPECT_EQ(message.kind, MessageKind::Error);
}

// Oversized is decided from the four length bytes alone, so no body has to arrive: 0x00100001 is
// 1048577, one above the limit of 1048576 in the expected text.
TEST(MessageTest, MalformedBodiesAreRefusedWithTheirReason) {
    // A value cut short inside a whole frame is Malformed, not Incomplete, since the frame's
    // length bounds the body; the name length 0x0401, 1025, is refused before its name bytes are
    // looked for.
    const struct {
        const char* name;
        QByteArray frame;
        Decoded result;
        const char* problem;
    } cases[] = {
        {"empty body", frame(QByteArray()), Decoded::Malformed, "bad length: empty message"},
        {"length above the limit", bytes({0x00, 0x10, 0x00, 0x01}), Decoded::Oversized,
         "message of 1048577 bytes, more than 1048576"},
        {"largest length", bytes({0x7f, 0xff, 0xff, 0xff}), Decoded::Oversized, "message of 2147483647 bytes, more "
                                                                                 "than 1048576"},
        {"unknown kind", frame(bytes({9})), Decoded::Malformed, "unknown message kind 9"},
        {"name beyond the body", frame(bytes({2, 0, 9, 'a', 'b'})), Decoded::Malformed,
         "bad length: name beyond the message"},
        {"empty name", frame(bytes({2, 0, 0, 1, 0, 0, 0, 1})), Decoded::Malformed, "bad name length 0"},
        {"name too long", frame(bytes({2, 0x04, 0x01})), Decoded::Malformed, "bad name length 1025"},
        {"name not UTF-8", frame(bytes({2, 0, 2, 0xc3, 0x28, 1, 0, 0, 0, 1})), Decoded::Malformed,
         "name is not UTF-8"},
        {"no type", frame(bytes({2, 0, 1, 'a'})), Decoded::Malformed, "bad length: type beyond the message"},
        {"unknown value type", frame(bytes({2, 0, 1, 'a', 7, 0, 0, 0, 1})), Decoded::Malformed,
         "unknown data type 7"},
        {"value cut short", frame(bytes({2, 0, 1, 'a', 1, 0, 0})), Decoded::Malformed,
         "bad length: value beyond the message"},
        {"bytes after the value", frame(bytes({2, 0, 1, 'a', 1, 0, 0, 0, 1, 0})), Decoded::Malformed,
         "bad length: 1 bytes after the message"},
        {"text beyond the body", frame(bytes({2, 0, 1, 'a', 4, 0x7f, 0xff, 0xff, 0xff, 'x'})), Decoded::Malformed,
         "bad length: text beyond the message"},
        {"text with a surrogate", frame(bytes({2, 0, 1, 'a', 4, 0, 0, 0, 3, 0xed, 0xa0, 0x80})), Decoded::Malformed,
         "text is not UTF-8"},
        {"array beyond the body", frame(bytes({2, 0, 1, 'a', 9, 0x40, 0, 0, 0, 0, 0, 0, 0})), Decoded::Malformed,
         "bad length: array beyond the message"},
        {"channels beyond the body", frame(bytes({1, 0xff, 0xff, 0xff, 0xff})), Decoded::Malformed,
         "bad length: channels beyond the message"},
        {"error text beyond the body", frame(bytes({3, 0, 0, 1, 0, 'x'})), Decoded::Malformed,
         "bad length: text beyond the message"},
    };
    // Each refusal leaves consumed at 0 and the preset name in place, so nothing of a refused
    // frame is written out.
    for (const auto& c : cases) {
        Message message;
        message.name = "untouched";
        std::size_t consumed = 99;
        std::string problem;
        EXPECT_EQ(decodeAll(c.frame, message, consumed, problem), c.result) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
        EXPECT_EQ(consumed, 0u) << c.name;
        EXPECT_EQ(message.name, "untouched") << c.name;
    }
}

TEST(MessageTest, RandomBytesNeverReadBeyondTheirBuffer) {
    // Lengths kept small so that many frames are whole; every answer must be one of the four.
    std::mt19937 random(20240611);
    // Bytes over their full range and bodies of 0 to 40 bytes; the fixed seed makes every run see
    // the same bodies.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> size(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::vector<char> body(static_cast<std::size_t>(size(random)));
        for (char& b : body)
            b = static_cast<char>(byte(random));
        // The first byte is set to kind 1, 2 or 3 in turn so that bodies get past the kind check
        // into each kind's fields.
        if (!body.empty())
            body[0] = static_cast<char>(1 + round % 3);
        // Framing with the body's exact length means the decoder never waits for more or sees a
        // length over the limit, which leaves Complete or Malformed.
        QByteArray data = frame(QByteArray(body.data(), static_cast<int>(body.size())));
        Message message;
        std::size_t consumed = 0;
        std::string problem;
        const Decoded result = decodeAll(data, message, consumed, problem);
        ASSERT_TRUE(result == Decoded::Complete || result == Decoded::Malformed) << round;
        if (result == Decoded::Complete) {
            // A Complete frame must use all of its bytes.
            EXPECT_EQ(consumed, static_cast<std::size_t>(data.size()));
        }
    }
}

TEST(DataTypeTest, NamesAndConversionsOfTheChannelTypes) {
    EXPECT_EQ(dataTypeName(DataType::FloatArray), "Float Array");
    EXPECT_EQ(dataTypeName(DataType::Float32), "Float32");
    // An unknown type is named with its number rather than refused.
    EXPECT_EQ(dataTypeName(static_cast<DataType>(7)), "Unknown (7)");
    EXPECT_TRUE(isValueType(DataType::String));
    EXPECT_FALSE(isValueType(DataType::Undefined));

    // Converting to U32 drops the fraction, 3.7f giving 3, and refuses a negative value with an
    // empty result.
    EXPECT_EQ(toChannelValue(Variant(3.7f), DataType::U32), Variant(std::uint32_t(3)));
    EXPECT_TRUE(toChannelValue(Variant(-1), DataType::U32).isEmpty());
    EXPECT_EQ(toChannelValue(Variant(std::uint8_t(7)), DataType::I32), Variant(std::int32_t(7)));
    EXPECT_EQ(toChannelValue(Variant(2.5), DataType::Float32), Variant(2.5f));
    // Numbers become their text, and an int array becomes a float array element by element; text
    // cannot become an array.
    EXPECT_EQ(toChannelValue(Variant(12), DataType::String), Variant(std::string("12")));
    EXPECT_EQ(toChannelValue(Variant(Vector<int>{1, 2}), DataType::FloatArray), Variant(Vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE(toChannelValue(Variant(std::string("x")), DataType::FloatArray).isEmpty());
    EXPECT_TRUE(toChannelValue(Variant(), DataType::Float32).isEmpty());

    EXPECT_EQ(dataTypeOf(Variant(1.0f)), DataType::Float32);
    EXPECT_EQ(dataTypeOf(Variant(std::uint32_t(1))), DataType::U32);
    // A double has no channel type of its own, though toChannelValue turns one into Float32 above.
    EXPECT_EQ(dataTypeOf(Variant(1.0)), DataType::Undefined);
}

} // namespace
