#pragma once

// What both sides of the module ask of the ids and kinds that the host passes them, which may be null.

#include <cstring>

namespace testui {

inline bool is(const char* text, const char* expected) { return text && std::strcmp(text, expected) == 0; }

} // namespace testui
