/*
 * Writes and reads the text lines of value files. formatValue and formatLine render floats with
 * std::to_chars in general form at six digits, so the output ignores the locale. parseLine skips
 * white space and calls readNumber for each token. readNumber scans sign, inf or nan, digits and
 * exponent by hand, then converts the scanned span with std::from_chars through double. Reading
 * stops at the first token that is not a number or that runs straight into other text.
 */
#include <fileunits/ValueFile.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace fileunits {

namespace {

// The char is cast to unsigned char first, because the ctype functions are undefined for negative
// values other than EOF.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

/// Whether the text at `at` begins with the word, in any case.
bool startsWithWord(const std::string& text, std::size_t at, const char* word) {
    // Only the text is lowered, so the word must be given in lower case.
    for (std::size_t i = 0; word[i]; ++i)
        if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    return true;
}

/// Reads the number at `at`; on success `at` is past it.
bool readNumber(const std::string& text, std::size_t& at, float& value) {
    std::size_t i = at;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (startsWithWord(text, i, "inf")) {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        at = i + 3;
        return true;
    }
    // i == at holds only when no sign was read. So "+nan" and "-nan" are not numbers, while inf
    // accepts a sign.
    if (i == at && startsWithWord(text, i, "nan")) {
        value = std::numeric_limits<float>::quiet_NaN();
        at = i + 3;
        return true;
    }
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    // At least one digit is needed on either side of '.', so "." and "-" fail while ".5" and "1."
    // succeed.
    if (digits == 0)
        return false;
    // An exponent is taken only when digits follow. In "1e 2", i stays at 'e', the number 1 is
    // read, and parseLine then stops because 'e' is not white space.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    // A plain decimal number now, read with '.' whatever the process's locale says, through double as a stream
    // reads a float. Beyond the range it is infinite, below it zero.
    const char* first = text.data() + at + (text[at] == '+' ? 1 : 0);
    const char* last = text.data() + i;
    double wide = 0.0;
    const auto [end, error] = std::from_chars(first, last, wide);
    // from_chars leaves wide unset here, so the size is judged by the exponent's sign: "1e400"
    // gives inf, "1e-400" gives 0, and "-1e400" gives -inf.
    if (error == std::errc::result_out_of_range) {
        const std::string number(first, last);
        const bool tiny = number.find("e-") != std::string::npos || number.find("E-") != std::string::npos;
        wide = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative)
            wide = -wide;
    } else if (error != std::errc() || end != last) {
        return false;
    }
    // Converting a double beyond float's range to float is undefined, so such values become a
    // signed infinity here; for example, 1e39 gives inf.
    if (std::fabs(wide) > std::numeric_limits<float>::max())
        value = wide < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
        value = static_cast<float>(wide);
    at = i;
    return true;
}

} // namespace

std::string formatValue(float value) {
    // NaN is handled first so that a negative NaN is also written as plain "nan".
    if (std::isnan(value))
        return "nan";
    // printf's "%g", with '.' whatever the process's locale says.
    char text[32];
    // General format at precision 6 switches to exponent form from 1e6 up and below 1e-4, and it
    // keeps the sign of -0 as "-0".
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::string formatLine(const orvek::core::Vector<float>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += formatValue(values[i]);
    }
    // An empty vector still gets its CR LF, giving the line "\r\n".
    return line + "\r\n";
}

orvek::core::Vector<float> parseLine(const std::string& line) {
    std::vector<float> values;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && isSpace(line[at]))
            ++at;
        if (at == line.size())
            break;
        float value = 0.0f;
        // A token that is not a number ends the line. For example, "x 1" gives no values.
        if (!readNumber(line, at, value))
            break;
        values.push_back(value);
        // A number followed directly by other text keeps that number and stops the line: "1.5abc
        // 2" gives 1.5, and "3,5 1" gives 3.
        if (at < line.size() && !isSpace(line[at]))
            break;
    }
    return orvek::core::Vector<float>(std::move(values));
}

} // namespace fileunits
