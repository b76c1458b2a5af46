/*
 * Reads and writes MotorDebugData as one parenthesised text record: the motor, then five lists,
 * each in its own parentheses. Reading parses into a temporary and assigns it only when the whole
 * record has been read, so a failed read leaves the target unchanged.
 */
#include <orvek/core/MotorDebugData.h>

#include <orvek/core/detail/StreamText.h>

#include <istream>
#include <ostream>

namespace orvek::core {

namespace {

// Reads one parenthesised list: a bare list would run to the end of the text.
template <class T>
bool readList(std::istream& in, Vector<T>& list)
{
    if (!detail::takeChar(in, '(')) {
        return false;
    }
    // takeChar consumed the opening parenthesis, and the list reader needs to see it again.
    in.unget();
    in >> list;
    return !in.fail();
}

} // namespace

bool MotorDebugData::operator==(const MotorDebugData& other) const
{
    return motor == other.motor && times == other.times && speedSetPoints == other.speedSetPoints
        && speeds == other.speeds && currents == other.currents && controlPoints == other.controlPoints;
}

std::ostream& operator<<(std::ostream& out, const MotorDebugData& data)
{
    return out << '(' << text::format(data.motor) << ' ' << data.times << ' ' << data.speedSetPoints << ' '
               << data.speeds << ' ' << data.currents << ' ' << data.controlPoints << ')';
}

std::istream& operator>>(std::istream& in, MotorDebugData& data)
{
    MotorDebugData read;
    if (detail::atEnd(in)) {
        // The end-of-file bit stays set; the caller sees no failure.
        data = read;
        return in;
    }
    // A missing bracket or an unreadable element stops the chain early, leaving the stream partway
    // into the record.
    const bool valid = detail::takeChar(in, '(') && detail::readElement(in, read.motor) && readList(in, read.times)
        && readList(in, read.speedSetPoints) && readList(in, read.speeds) && readList(in, read.currents)
        && readList(in, read.controlPoints) && detail::takeChar(in, ')');
    if (valid) {
        data = std::move(read);
    } else {
        in.setstate(std::ios::failbit);
    }
    return in;
}

} // namespace orvek::core
