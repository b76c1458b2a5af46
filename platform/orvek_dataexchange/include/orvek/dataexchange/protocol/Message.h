#pragma once

// The messages of the data-exchange protocol and their encoding on the wire (PROTOCOL.md beside this library):
// each is a frame of a 32-bit big-endian body length and the body, whose first byte gives the kind. A decoder
// checks every length against what the frame holds, so a peer's bytes can never make it read beyond them.

#include <orvek/dataexchange/DataType.h>
#include <orvek/dataexchange/configuration/Item.h>

#include <orvek/core/variant/Variant.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvek::dataexchange::protocol {

/// The largest body a frame may announce; a larger one is refused without reading it.
constexpr std::uint32_t maxMessageSize = 1u << 20;
/// The bytes of the length in front of every body.
constexpr std::size_t headerSize = 4;

enum class MessageKind : std::uint8_t {
    /// Server to client: the channels, each with its name and type.
    Configuration = 1,
    /// Either way: one value of one channel.
    Data = 2,
    /// Server to client: why a message was refused.
    Error = 3
};

struct Message {
    MessageKind kind = MessageKind::Data;
    /// Configuration: the channels, without values.
    std::vector<configuration::Item> items;
    /// Data: the channel, its type and the value (held as DataType.h says).
    std::string name;
    DataType type = DataType::Undefined;
    core::Variant value;
    /// Error: the text.
    std::string text;
};

/// The frames of the three kinds. Empty when the message would not fit maxMessageSize, a name is empty or
/// longer than configuration::Configuration::maxNameLength, a type number lies outside 0 to 255, or (Data) the
/// value is not held as its type holds values.
QByteArray encodeConfiguration(const std::vector<configuration::Item>& items);
QByteArray encodeData(const std::string& name, DataType type, const core::Variant& value);
QByteArray encodeError(const std::string& text);

enum class Decoded {
    /// The buffer holds no whole frame yet.
    Incomplete,
    /// A message was decoded.
    Complete,
    /// The frame is whole but its body is not a message; `problem` says why.
    Malformed,
    /// The frame announces a body larger than maxMessageSize.
    Oversized
};

/// Decodes the frame at the start of the buffer. Complete: `message` holds it and `consumed` the frame's size.
/// Malformed and Oversized leave `message` alone and say why in `problem`; no byte is consumed then.
Decoded decode(const char* buffer, std::size_t size, Message& message, std::size_t& consumed, std::string& problem);

} // namespace orvek::dataexchange::protocol
