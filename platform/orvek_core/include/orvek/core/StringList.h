#pragma once

#include <orvek/core/List.h>

#include <string>

namespace orvek::core {

using StringList = List<std::string>;

// The parts of `text` between the separators, in order; empty parts are kept ("a,,b" gives "a", "", "b"; the empty
// text gives one empty part).
StringList split(const std::string& text, char separator);

} // namespace orvek::core
