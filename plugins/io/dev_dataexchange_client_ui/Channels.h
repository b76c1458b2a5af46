#pragma once

// The unit variants and device ports of data-exchange channels, as the client dialog makes them and the server
// device reads them: channel X is the reader variant X (a reader unit type) with the device input X, and the writer
// variant Xw (a writer unit type) with the device output Xw, both ports of the channel type's port type.

#include <orvek/dataexchange/DataType.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dataexchangeclient {

/// What a channel of one type creates: the unit types of its writer and reader variants and its ports' type.
struct ChannelKind {
    const char* writerType;
    const char* readerType;
    const char* portType;
};

/// The kind of a channel of that type; none for a type that carries no values (Undefined, unknown numbers).
std::optional<ChannelKind> channelKind(orvek::dataexchange::DataType type);

/// The id of the writer variant of channel X: X followed by "w".
std::string writerId(const std::string& channel);

/// Whether the unit type is a reader's (its id contains "Reader").
bool isReaderType(const std::string& unitType);

/// A device's unit variants: (id, unit type id), in the device's order.
using Variants = std::vector<std::pair<std::string, std::string>>;

/// The channel a library entry of the device names: the entry of a writer variant (a variant whose unit type is no
/// reader's) names the channel without the last letter; the entry of a reader variant names the channel itself. An
/// id that is no variant of the device counts as a writer's when it ends in "w".
std::string channelOfEntry(const std::string& entryId, const Variants& variants);

} // namespace dataexchangeclient
