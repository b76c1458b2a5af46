/*
 * Maps data-exchange data types to the unit types and port type that a channel's variants use, and
 * converts between channel names and variant ids. The dialog builds channels from channelKind and
 * writerId. It removes them through channelOfEntry, so adding and removing agree on the ids of
 * both variants.
 */
#include "Channels.h"

namespace dataexchangeclient {

using orvek::dataexchange::DataType;

// The type ids are the prefix, the role and the channel type, the same form the channel unit
// module serves; any type not listed here gives none.
std::optional<ChannelKind> channelKind(DataType type) {
    switch (type) {
    case DataType::U32:
        return ChannelKind{"Orvek GmbH Data Exchange Writer U32", "Orvek GmbH Data Exchange Reader U32", "uint32"};
    case DataType::I32:
        return ChannelKind{"Orvek GmbH Data Exchange Writer I32", "Orvek GmbH Data Exchange Reader I32", "int32"};
    case DataType::Float32:
        return ChannelKind{"Orvek GmbH Data Exchange Writer Float32", "Orvek GmbH Data Exchange Reader Float32",
                           "float"};
    case DataType::String:
        return ChannelKind{"Orvek GmbH Data Exchange Writer String", "Orvek GmbH Data Exchange Reader String",
                           "string"};
    case DataType::FloatArray:
        return ChannelKind{"Orvek GmbH Data Exchange Writer Float Array",
                           "Orvek GmbH Data Exchange Reader Float Array", "floatvector"};
    default:
        return std::nullopt;
    }
}

std::string writerId(const std::string& channel) { return channel + "w"; }

bool isReaderType(const std::string& unitType) { return unitType.find("Reader") != std::string::npos; }

std::string channelOfEntry(const std::string& entryId, const Variants& variants) {
    // The trailing "w" is only a first guess, used for ids that are no variant of the device. A
    // matching variant decides by its unit type, so a reader variant "raw" stays "raw", while an
    // unknown "speedw" gives "speed".
    bool writer = !entryId.empty() && entryId.back() == 'w';
    for (const auto& [id, unitType] : variants)
        if (id == entryId) {
            writer = !isReaderType(unitType);
            break;
        }
    // The empty check keeps substr from being given a negative length.
    return writer && !entryId.empty() ? entryId.substr(0, entryId.size() - 1) : entryId;
}

} // namespace dataexchangeclient
