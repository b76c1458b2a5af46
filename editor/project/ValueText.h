#pragma once

#include <orvek/core/variant/Variant.h>

#include <QString>

#include <string>

namespace wirebench {
namespace project {

/// The display text of a value as a value of the named type (a type of the type list): the value is
/// converted to the type first; the null text when it cannot be. A "pose" shows in the navigation
/// library's friendly form ("x y phi"), a "floatvector" as its numbers separated by blanks, without the
/// parentheses of its text form; every other type in its text form. The type names compare
/// case-sensitively.
QString valueText(const orvek::core::variant::Variant& value, const std::string& typeName);

/// The value of the named type that a text stands for, as the editor's value cells read what the user
/// typed: for a "pose" or a "floatvector" every "," becomes "." and parentheses are dropped, then the
/// text is read as a pose ("x y" or "x y phi") or as the numbers of a float vector; every other type
/// reads its text form. What valueText shows reads back to the same value.
///
/// A text that is no value of the type gives an empty value, and `error` (when given) says so in the
/// current language, naming the text and the type; otherwise `error` is emptied.
orvek::core::variant::Variant valueFromText(const QString& text, const std::string& typeName,
                                            QString* error = nullptr);

} // namespace project
} // namespace wirebench
