#pragma once

#include <string_view>

namespace orvek::core::text {

/// Whether the text ends with the given ending (an empty ending ends every text).
inline bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

} // namespace orvek::core::text
