/*
 * Equality and the text form of LaserScanMessage. One record is written in parentheses: seq,
 * stamp, the quoted frame id, seven floats, then the ranges and intensities lists through their
 * own stream operators. Reading follows the same order into a temporary and assigns it only when
 * every part parsed. On any failure it sets failbit and leaves the target unchanged.
 */
#include <orvek/core/LaserScanMessage.h>

#include <orvek/core/detail/StreamText.h>

#include <istream>
#include <ostream>

namespace orvek::core {

bool LaserScanMessage::operator==(const LaserScanMessage& other) const
{
    // Floats compare with ==, so a NaN field makes a message unequal to itself.
    return seq == other.seq && stamp == other.stamp && frame_id == other.frame_id && angle_min == other.angle_min
        && angle_max == other.angle_max && angle_increment == other.angle_increment
        && time_increment == other.time_increment && scan_time == other.scan_time && range_min == other.range_min
        && range_max == other.range_max && ranges == other.ranges && intensities == other.intensities;
}

namespace {

// Only the quote and the backslash are escaped, so a"b is written as "a\"b".
void writeQuoted(std::ostream& out, const std::string& text)
{
    out << '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out << '\\';
        }
        out << c;
    }
    out << '"';
}

// Reads a text in double quotes with its escapes; false when it does not begin with '"' or has no closing quote.
bool readQuoted(std::istream& in, std::string& text)
{
    if (!detail::takeChar(in, '"')) {
        return false;
    }
    std::string read;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            return false;
        }
        if (c == '"') {
            break;
        }
        // A backslash takes the next character literally, whatever it is.
        if (c == '\\') {
            const int escaped = in.get();
            if (escaped == std::char_traits<char>::eof()) {
                return false;
            }
            read += static_cast<char>(escaped);
        } else {
            read += static_cast<char>(c);
        }
    }
    text = std::move(read);
    return true;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const LaserScanMessage& scan)
{
    out << '(' << text::format(scan.seq) << ' ' << text::format(scan.stamp) << ' ';
    writeQuoted(out, scan.frame_id);
    // This order must match the read list in operator>>.
    for (const float value : {scan.angle_min, scan.angle_max, scan.angle_increment, scan.time_increment,
                              scan.scan_time, scan.range_min, scan.range_max}) {
        out << ' ' << text::format(value);
    }
    return out << ' ' << scan.ranges << ' ' << scan.intensities << ')';
}

std::istream& operator>>(std::istream& in, LaserScanMessage& scan)
{
    if (detail::atEnd(in)) {
        // Only white space: the empty scan. The end-of-file bit stays, the fail bit is not set.
        scan = LaserScanMessage();
        return in;
    }
    LaserScanMessage read;
    // The && chain stops reading at the first failure.
    bool valid = detail::takeChar(in, '(') && detail::readElement(in, read.seq)
        && detail::readElement(in, read.stamp) && readQuoted(in, read.frame_id);
    for (float* value : {&read.angle_min, &read.angle_max, &read.angle_increment, &read.time_increment,
                         &read.scan_time, &read.range_min, &read.range_max}) {
        valid = valid && detail::readElement(in, *value);
    }
    // The lists must be parenthesised: a bare list would run to the end of the text.
    valid = valid && detail::takeChar(in, '(');
    if (valid) {
        // Puts the '(' back so the list's own operator reads its opening parenthesis.
        in.unget();
        in >> read.ranges;
        // The intensities list must also begin with '('.
        valid = !in.fail() && detail::takeChar(in, '(');
    }
    if (valid) {
        in.unget();
        in >> read.intensities;
        // The record's closing parenthesis.
        valid = !in.fail() && detail::takeChar(in, ')');
    }
    if (valid) {
        scan = std::move(read);
    } else {
        in.setstate(std::ios::failbit);
    }
    return in;
}

} // namespace orvek::core
