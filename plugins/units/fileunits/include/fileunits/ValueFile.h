#pragma once

// The value files of the value writer and reader: one line per float vector, its elements as decimal text
// separated by one TAB, each line ending with CR LF.

#include <orvek/core/Vector.h>

#include <string>

namespace fileunits {

/// A number as the line holds it: six significant digits in the shorter of fixed and exponential form ("%g":
/// 0.5, 1.23457e+06, 1e-07), "inf", "-inf" and "nan".
std::string formatValue(float value);

/// The line of a vector: the elements separated by TAB, then CR LF.
std::string formatLine(const orvek::core::Vector<float>& values);

/// The vector of a line. Any white space separates numbers; a number is an optional sign, digits with an optional
/// '.' part (at least one digit), an optional exponent, or the word inf or nan (any case, inf with a sign). The
/// line ends at its first text that is not a number: a token that begins with a number gives that number and ends
/// the line there; a token that does not begins nothing.
orvek::core::Vector<float> parseLine(const std::string& line);

} // namespace fileunits
