/*
 * Encodes and decodes data-exchange frames. Writer builds a body behind four reserved bytes, and
 * frame() fills those bytes with the big-endian body length at the end. Each encode function
 * writes its fields in order and returns an empty array at the first field that cannot be written.
 * decode reads the length header, bounds it, and passes exactly the body to Reader; each read
 * checks the bytes that are left and records only the first problem. readBody and readValue
 * dispatch on the kind and type bytes, and the body must be used up to its last byte. The caller's
 * message is replaced only on success.
 */
#include <orvek/dataexchange/protocol/Message.h>

#include <orvek/dataexchange/configuration/Configuration.h>

#include <orvek/core/Vector.h>

#include <cstring>
#include <limits>
#include <optional>

namespace orvek::dataexchange::protocol {

namespace {

using configuration::Configuration;
using configuration::Item;
using core::Variant;

// ---- encoding ----

class Writer {
public:
    // The four header bytes are reserved here and overwritten by frame() once the body length is
    // known.
    Writer() { bytes_.resize(headerSize); }

    void u8(std::uint8_t value) { bytes_.append(static_cast<char>(value)); }
    // Big-endian: the high byte goes first, and u32 is two u16 writes, so 0x01020304 becomes 01 02
    // 03 04.
    void u16(std::uint16_t value) {
        u8(static_cast<std::uint8_t>(value >> 8));
        u8(static_cast<std::uint8_t>(value));
    }
    void u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value >> 16));
        u16(static_cast<std::uint16_t>(value));
    }
    void f32(float value) {
        // The float's bit pattern is copied into an integer and sent like any other 32-bit value;
        // Reader::f32 reverses this.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    /// A name: 16-bit length and its bytes; false for an empty or too long one.
    bool name(const std::string& text) {
        if (text.empty() || text.size() > Configuration::maxNameLength)
            return false;
        // The check above keeps the size at or below 1024, which fits the 16-bit length field.
        u16(static_cast<std::uint16_t>(text.size()));
        bytes_.append(text.data(), static_cast<int>(text.size()));
        return true;
    }
    /// A text: 32-bit length and its bytes; false when it cannot fit a message.
    bool text(const std::string& text) {
        // Bounding the text by maxMessageSize keeps its size within the 32-bit length field;
        // frame() still checks the whole body.
        if (text.size() > maxMessageSize)
            return false;
        u32(static_cast<std::uint32_t>(text.size()));
        bytes_.append(text.data(), static_cast<int>(text.size()));
        return true;
    }
    /// A type number; false outside a byte.
    bool type(DataType type) {
        const int number = static_cast<int>(type);
        // The type goes on the wire as one byte, so an enum value such as 256 cannot be encoded.
        if (number < 0 || number > 255)
            return false;
        u8(static_cast<std::uint8_t>(number));
        return true;
    }

    /// The frame with its length in front; empty when the body is too large.
    QByteArray frame() {
        // The header counts only the body; for a 10-byte body, the loop writes 00 00 00 0A,
        // shifting by 24, 16, 8 and then 0.
        const std::size_t body = static_cast<std::size_t>(bytes_.size()) - headerSize;
        if (body > maxMessageSize)
            return QByteArray();
        for (std::size_t i = 0; i < headerSize; ++i)
            bytes_[static_cast<int>(i)] = static_cast<char>(body >> (8 * (headerSize - 1 - i)));
        return bytes_;
    }

private:
    QByteArray bytes_;
};

/// Writes the value as its type holds it; false when it is held otherwise.
bool writeValue(Writer& out, DataType type, const Variant& value) {
    switch (type) {
    case DataType::U32:
        if (!value.is<std::uint32_t>())
            return false;
        out.u32(*value.get<std::uint32_t>());
        return true;
    case DataType::I32:
        if (!value.is<std::int32_t>())
            return false;
        // The conversion to unsigned keeps the two's-complement bits, so -1 goes out as FF FF FF
        // FF.
        out.u32(static_cast<std::uint32_t>(*value.get<std::int32_t>()));
        return true;
    case DataType::Float32:
        if (!value.is<float>())
            return false;
        out.f32(*value.get<float>());
        return true;
    case DataType::String:
        return value.is<std::string>() && out.text(*value.get<std::string>());
    case DataType::FloatArray: {
        const auto* numbers = value.get<core::Vector<float>>();
        // Each float takes four bytes, so more than maxMessageSize / 4 of them could never fit a
        // frame; the count also stays within the 32-bit field.
        if (!numbers || numbers->size() > maxMessageSize / 4)
            return false;
        out.u32(static_cast<std::uint32_t>(numbers->size()));
        for (float number : *numbers)
            out.f32(number);
        return true;
    }
    default:
        return false;
    }
}

// ---- decoding ----

/// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF).
bool isUtf8(const char* text, std::size_t size) {
    // The bytes are read as unsigned so that comparisons with 0x80 and above work for bytes over
    // 127.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A multi-byte sequence cut off by the end of the text is refused.
        if (i + length > size)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3f);
        }
        // The decoded value must need its length; for example, E0 80 80 decodes to 0, which is
        // below 0x800, and is refused. Surrogates D800 to DFFF are refused at any length.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
            (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

/// Reads a frame's body; every read checks the bytes that are left, and the first failure names the problem.
class Reader {
public:
    Reader(const char* data, std::size_t size) : data_(reinterpret_cast<const unsigned char*>(data)), left_(size) {}

    // Reads `bytes` bytes big-endian; the callers pass 1, 2 or 4, so the value fits 32 bits.
    std::optional<std::uint32_t> u(std::size_t bytes, const char* what) {
        if (!need(bytes, what))
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            value = (value << 8) | data_[i];
        advance(bytes);
        return value;
    }
    std::optional<float> f32(const char* what) {
        const auto bits = u(4, what);
        if (!bits)
            return std::nullopt;
        float value = 0;
        std::memcpy(&value, &*bits, sizeof value);
        return value;
    }
    /// A UTF-8 text of `length` bytes.
    std::optional<std::string> utf8(std::size_t length, const char* what) {
        if (!need(length, what))
            return std::nullopt;
        const char* start = reinterpret_cast<const char*>(data_);
        // The bytes are checked in place before anything is copied into a string.
        if (!isUtf8(start, length)) {
            fail(std::string(what) + " is not UTF-8");
            return std::nullopt;
        }
        std::string text(start, length);
        advance(length);
        return text;
    }
    std::optional<std::string> name() {
        const auto length = u(2, "name length");
        if (!length)
            return std::nullopt;
        // These are the same limits Writer::name applies (1 to 1024 bytes), so every name the
        // encoder writes reads back.
        if (*length == 0 || *length > Configuration::maxNameLength) {
            fail("bad name length " + std::to_string(*length));
            return std::nullopt;
        }
        return utf8(*length, "name");
    }
    std::optional<std::string> text(const char* what) {
        const auto length = u(4, what);
        // A 32-bit length can exceed what is left; utf8's need() refuses it before any string is
        // built.
        return length ? utf8(*length, what) : std::nullopt;
    }

    bool atEnd() const { return left_ == 0; }
    std::size_t left() const { return left_; }
    const std::string& problem() const { return problem_; }
    // Only the first failure is kept, so later reads that fail because of it do not replace the
    // real reason.
    void fail(const std::string& problem) {
        if (problem_.empty())
            problem_ = problem;
    }

private:
    bool need(std::size_t bytes, const char* what) {
        if (bytes <= left_)
            return true;
        fail(std::string("bad length: ") + what + " beyond the message");
        return false;
    }
    void advance(std::size_t bytes) {
        data_ += bytes;
        left_ -= bytes;
    }

    const unsigned char* data_;
    std::size_t left_;
    std::string problem_;
};

std::optional<Variant> readValue(Reader& in, DataType type) {
    switch (type) {
    case DataType::U32:
        if (const auto value = in.u(4, "value"))
            return Variant(static_cast<std::uint32_t>(*value));
        return std::nullopt;
    case DataType::I32:
        if (const auto value = in.u(4, "value"))
            return Variant(static_cast<std::int32_t>(*value));
        return std::nullopt;
    case DataType::Float32:
        if (const auto value = in.f32("value"))
            return Variant(*value);
        return std::nullopt;
    case DataType::String:
        if (auto text = in.text("text"))
            return Variant(std::move(*text));
        return std::nullopt;
    case DataType::FloatArray: {
        const auto count = in.u(4, "array length");
        if (!count)
            return std::nullopt;
        // The count must fit the bytes that are left before anything is allocated.
        if (*count > in.left() / 4) {
            in.fail("bad length: array beyond the message");
            return std::nullopt;
        }
        core::Vector<float> numbers;
        // The reservation is bounded by the check above, at most the bytes left divided by four.
        numbers.reserve(*count);
        for (std::uint32_t i = 0; i < *count; ++i)
            numbers.append(*in.f32("array"));
        return Variant(numbers);
    }
    default:
        in.fail("unknown data type " + std::to_string(static_cast<int>(type)));
        return std::nullopt;
    }
}

bool readBody(Reader& in, Message& out) {
    const auto kind = in.u(1, "kind");
    if (!kind)
        return false;
    // Kind bytes that match no MessageKind fall to the default case and make the body malformed.
    switch (static_cast<MessageKind>(*kind)) {
    case MessageKind::Configuration: {
        const auto count = in.u(4, "channel count");
        if (!count)
            return false;
        // A channel takes at least four bytes.
        if (*count > in.left() / 4) {
            in.fail("bad length: channels beyond the message");
            return false;
        }
        // Channels' type bytes are not checked here, so a configuration may carry any type number
        // from 0 to 255.
        out.items.clear();
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto name = in.name();
            const auto type = in.u(1, "type");
            if (!name || !type)
                return false;
            out.items.emplace_back(std::move(*name), static_cast<DataType>(*type));
        }
        break;
    }
    case MessageKind::Data: {
        auto name = in.name();
        const auto type = in.u(1, "type");
        if (!name || !type)
            return false;
        // An unknown type is refused in readValue's default case, which names the number in the
        // problem.
        out.type = static_cast<DataType>(*type);
        auto value = readValue(in, out.type);
        if (!value)
            return false;
        out.name = std::move(*name);
        out.value = std::move(*value);
        break;
    }
    case MessageKind::Error: {
        auto text = in.text("text");
        if (!text)
            return false;
        out.text = std::move(*text);
        break;
    }
    default:
        in.fail("unknown message kind " + std::to_string(*kind));
        return false;
    }
    // The kind is set only after the body has been read without error.
    out.kind = static_cast<MessageKind>(*kind);
    // Bytes left after the last field make the whole body malformed, even though each field read
    // correctly.
    if (!in.atEnd()) {
        in.fail("bad length: " + std::to_string(in.left()) + " bytes after the message");
        return false;
    }
    return true;
}

} // namespace

QByteArray encodeConfiguration(const std::vector<Item>& items) {
    Writer out;
    out.u8(static_cast<std::uint8_t>(MessageKind::Configuration));
    // The count is written before the items; if any item cannot be written, the whole frame is
    // dropped.
    out.u32(static_cast<std::uint32_t>(items.size()));
    for (const Item& item : items)
        if (!out.name(item.name()) || !out.type(item.type()))
            return QByteArray();
    return out.frame();
}

QByteArray encodeData(const std::string& name, DataType type, const Variant& value) {
    Writer out;
    out.u8(static_cast<std::uint8_t>(MessageKind::Data));
    if (!out.name(name) || !out.type(type) || !writeValue(out, type, value))
        return QByteArray();
    return out.frame();
}

QByteArray encodeError(const std::string& text) {
    Writer out;
    out.u8(static_cast<std::uint8_t>(MessageKind::Error));
    if (!out.text(text))
        return QByteArray();
    return out.frame();
}

Decoded decode(const char* buffer, std::size_t size, Message& message, std::size_t& consumed, std::string& problem) {
    consumed = 0;
    // With fewer than four bytes, decode waits for more; `consumed` stays 0, as it does for every
    // result except Complete.
    if (size < headerSize)
        return Decoded::Incomplete;
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < headerSize; ++i)
        length = (length << 8) | static_cast<unsigned char>(buffer[i]);
    // The announced length is checked before waiting for the body, so an oversized frame is
    // refused at once instead of being buffered.
    if (length > maxMessageSize) {
        problem = "message of " + std::to_string(length) + " bytes, more than " + std::to_string(maxMessageSize);
        return Decoded::Oversized;
    }
    // size is at least headerSize here, so the subtraction cannot wrap.
    if (size - headerSize < length)
        return Decoded::Incomplete;
    // An empty body has no kind byte, so it is refused as malformed rather than read.
    if (length == 0) {
        problem = "bad length: empty message";
        return Decoded::Malformed;
    }
    Reader in(buffer + headerSize, length);
    // The body is decoded into a local message, so the caller's message is untouched when the body
    // is refused.
    Message decoded;
    if (!readBody(in, decoded)) {
        problem = in.problem();
        return Decoded::Malformed;
    }
    message = std::move(decoded);
    // For example, a 10-byte body consumes 14 bytes, header included.
    consumed = headerSize + length;
    return Decoded::Complete;
}

} // namespace orvek::dataexchange::protocol
