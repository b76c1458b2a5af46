/*
 * Converts numbers and booleans to and from text with std::to_chars and std::from_chars, which do
 * not depend on the locale, and adds trimming, sign handling and range checks around them. The
 * stream helpers work on the stream buffer one character at a time. They skip white space, test
 * for the end, take one expected character, or read a token bounded by white space or parentheses.
 */
#include <orvek/core/TextForm.h>
#include <orvek/core/detail/StreamText.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvek::core::text {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Accepts surrounding white space and one sign followed by decimal digits only. The sign is
// handled here because from_chars reads the magnitude as unsigned. The digit check rejects a
// second sign or a space after the sign, as in "+-5" or "- 5".
template <class T>
bool parseInteger(std::string_view text, T& out)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    if (negative) {
        // -0 is zero for every T, unsigned ones included.
        if (magnitude == 0) {
            out = 0;
            return true;
        }
        if constexpr (std::is_signed_v<T>) {
            // The magnitude of the most negative value is one more than the largest value.
            const auto limit = static_cast<unsigned long long>(std::numeric_limits<T>::max()) + 1ULL;
            if (magnitude > limit) {
                return false;
            }
            // Negating magnitude - 1 and then subtracting 1 stays in range: for int64 and
            // 9223372036854775808 it gives -9223372036854775807 - 1.
            out = static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
            return true;
        } else {
            // Any other negative value is out of range for an unsigned T.
            return false;
        }
    }
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(magnitude);
    return true;
}

template <class T>
bool parseFloating(std::string_view text, T& out)
{
    text = trimmed(text);
    // from_chars takes no leading '+', so it is removed here; "+-1" then fails instead of reading
    // as -1.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) {
        return false;
    }
    // For float, "1e-50" is out of float's range but reads as the double 1e-50, below 1 in size,
    // so it becomes float zero. "1e40" reads as the double 1e40 and fails.
    if (error == std::errc::result_out_of_range) {
        // Too small to be told from zero is not an error; too large is.
        double wide = 0.0;
        const auto [wideEnd, wideError] = std::from_chars(text.data(), text.data() + text.size(), wide);
        if (wideEnd != text.data() + text.size()) {
            return false;
        }
        if (wideError == std::errc() && std::fabs(wide) < 1.0) {
            out = static_cast<T>(wide);
            return true;
        }
        if (wideError == std::errc::result_out_of_range) {
            // Underflow of double: the digits before the exponent tell nothing; a negative exponent tells underflow.
            const auto e = text.find_first_of("eE");
            // "1e-400" takes this path and gives a zero carrying the text's sign. "1e400" has no
            // '-' after the exponent mark and fails.
            if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-') {
                out = text.front() == '-' ? -T(0) : T(0);
                return true;
            }
        }
        return false;
    }
    if (error != std::errc()) {
        return false;
    }
    out = value;
    return true;
}

template <class T>
std::string formatNumber(T value)
{
    char buffer[64];
    // to_chars writes the shortest text that reads back to the same value, which fits in 64
    // characters for every type formatted here.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// After trimming, accepts true or false in any letter case, or 1 or 0; "yes" and "01" fail.
bool parse(std::string_view text, bool& out)
{
    text = trimmed(text);
    auto equalsNoCase = [text](std::string_view word) {
        if (text.size() != word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (equalsNoCase("true") || text == "1") {
        out = true;
        return true;
    }
    if (equalsNoCase("false") || text == "0") {
        out = false;
        return true;
    }
    return false;
}

bool parse(std::string_view text, char& out) { return parseInteger(text, out); }
bool parse(std::string_view text, signed char& out) { return parseInteger(text, out); }
bool parse(std::string_view text, unsigned char& out) { return parseInteger(text, out); }
bool parse(std::string_view text, short& out) { return parseInteger(text, out); }
bool parse(std::string_view text, unsigned short& out) { return parseInteger(text, out); }
bool parse(std::string_view text, int& out) { return parseInteger(text, out); }
bool parse(std::string_view text, unsigned int& out) { return parseInteger(text, out); }
bool parse(std::string_view text, long& out) { return parseInteger(text, out); }
bool parse(std::string_view text, unsigned long& out) { return parseInteger(text, out); }
bool parse(std::string_view text, long long& out) { return parseInteger(text, out); }
bool parse(std::string_view text, unsigned long long& out) { return parseInteger(text, out); }
bool parse(std::string_view text, float& out) { return parseFloating(text, out); }
bool parse(std::string_view text, double& out) { return parseFloating(text, out); }

std::string format(bool value) { return value ? "true" : "false"; }
std::string format(char value) { return formatNumber(static_cast<int>(value)); }
std::string format(signed char value) { return formatNumber(static_cast<int>(value)); }
std::string format(unsigned char value) { return formatNumber(static_cast<unsigned int>(value)); }
std::string format(short value) { return formatNumber(value); }
std::string format(unsigned short value) { return formatNumber(value); }
std::string format(int value) { return formatNumber(value); }
std::string format(unsigned int value) { return formatNumber(value); }
std::string format(long value) { return formatNumber(value); }
std::string format(unsigned long value) { return formatNumber(value); }
std::string format(long long value) { return formatNumber(value); }
std::string format(unsigned long long value) { return formatNumber(value); }
std::string format(float value) { return formatNumber(value); }
std::string format(double value) { return formatNumber(value); }

std::string formatFixed(float value)
{
    char buffer[128];
    // Fixed notation never uses an exponent: 1e10f prints as 10000000000.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

} // namespace orvek::core::text

namespace orvek::core::detail {

namespace {

using Traits = std::istream::traits_type;

// Skips white space; the next character, or eof (and the end-of-file bit set).
Traits::int_type skipSpace(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    // A stream that has already failed or reached its end counts as at end, and its state is left
    // as it is.
    if (!in.good() || !buffer) {
        return Traits::eof();
    }
    for (;;) {
        const Traits::int_type c = buffer->sgetc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            in.setstate(std::ios::eofbit);
            return c;
        }
        if (!text::isSpace(Traits::to_char_type(c)) ) {
            return c;
        }
        // Only white space is consumed; the first other character stays in the buffer.
        buffer->sbumpc();
    }
}

} // namespace

bool atEnd(std::istream& in)
{
    // Consumes the white space it skips, so the next read starts at the following character.
    return Traits::eq_int_type(skipSpace(in), Traits::eof());
}

bool takeChar(std::istream& in, char c)
{
    const Traits::int_type next = skipSpace(in);
    // On a mismatch the character stays unread; only the white space before it is consumed.
    if (Traits::eq_int_type(next, Traits::eof()) || Traits::to_char_type(next) != c) {
        return false;
    }
    in.rdbuf()->sbumpc();
    return true;
}

// Stops before white space or a parenthesis without consuming it, so "abc)" gives abc and leaves
// the bracket. The token is empty when the next character is a bracket or the input has ended.
std::string readToken(std::istream& in)
{
    std::string token;
    Traits::int_type next = skipSpace(in);
    while (!Traits::eq_int_type(next, Traits::eof())) {
        const char c = Traits::to_char_type(next);
        if (text::isSpace(c) || c == '(' || c == ')') {
            break;
        }
        token += c;
        in.rdbuf()->sbumpc();
        next = in.rdbuf()->sgetc();
    }
    if (Traits::eq_int_type(next, Traits::eof())) {
        in.setstate(std::ios::eofbit);
    }
    return token;
}

} // namespace orvek::core::detail
