#pragma once

// How the engine's messages show a name or a text: between double quotes.

#include <lumutil/XmlString.h>

#include <string>

namespace lumgen {

inline std::string quoted(const std::string& text) { return '"' + text + '"'; }
inline std::string quoted(const util::XmlString& text) { return quoted(text.toStdString()); }
/// A null text is shown as an empty one.
inline std::string quoted(const char* text) { return quoted(std::string(text ? text : "")); }

} // namespace lumgen
