// The robot API's records in the value serializer.

#include <orvek/vantro/api2/GrapplerReadings.h>

#include <orvek/core/Vector.h>
#include <orvek/core/variant/Serializer.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace orvek::vantro::api2 {

using core::variant::Serializer;

namespace {

// The key used for registering, checking and unregistering the record type, so all three calls
// must use this same name.
const char* const name = "grapplerreadings";

template <class T>
void writeAxes(std::ostream& out, const T (&values)[GrapplerReadings::numAxes])
{
    // Writes a separating space and then the whole array as one core::Vector. The Vector is built
    // from a std::vector copy of the fixed-size array.
    out << ' ' << core::Vector<T>(std::vector<T>(std::begin(values), std::end(values)));
}

template <class T>
bool readAxes(std::istream& in, T (&values)[GrapplerReadings::numAxes])
{
    // The result is collected here first, so values is overwritten only after the whole list has
    // been read and its length checked.
    core::Vector<T> read;
    // The arrays are parenthesised: a bare list would run to the end of the text.
    if (!core::detail::takeChar(in, '(')) {
        return false;
    }
    // takeChar has already consumed the '(' it found. unget puts back that one character so the
    // Vector extractor reads the complete parenthesised list itself.
    in.unget();
    in >> read;
    // A list of any length other than numAxes is refused. In that case the caller's array keeps
    // its old contents.
    if (in.fail() || read.size() != GrapplerReadings::numAxes) {
        return false;
    }
    std::copy(read.begin(), read.end(), std::begin(values));
    return true;
}

std::string writeRecord(const QtGrapplerReadings& holder)
{
    const GrapplerReadings& record = holder.readings();
    std::ostringstream out;
    // The fields go out in a fixed order inside one pair of parentheses: three scalars, then the
    // seven axis arrays. readRecord reads exactly this order, so the two functions must change
    // together.
    out << '(' << core::text::format(record.numServosFound) << ' ' << core::text::format(record.sequenceNumber) << ' '
        << core::text::format(record.isValid);
    writeAxes(out, record.positions);
    writeAxes(out, record.speeds);
    writeAxes(out, record.errors);
    writeAxes(out, record.channels);
    writeAxes(out, record.ids);
    writeAxes(out, record.cwAxesLimits);
    writeAxes(out, record.ccwAxesLimits);
    out << ')';
    return out.str();
}

bool readRecord(const std::string& text, QtGrapplerReadings& holder)
{
    std::istringstream in(text);
    GrapplerReadings record;
    // Text with nothing to read gives a default-constructed record and counts as a successful
    // read.
    if (core::detail::atEnd(in)) {
        holder = QtGrapplerReadings(record);
        return true;
    }
    // The && chain stops at the first part that fails, which can leave record partly filled. The
    // final atEnd refuses any text left after the closing ')'.
    const bool valid = core::detail::takeChar(in, '(') && core::detail::readElement(in, record.numServosFound)
        && core::detail::readElement(in, record.sequenceNumber) && core::detail::readElement(in, record.isValid)
        && readAxes(in, record.positions) && readAxes(in, record.speeds) && readAxes(in, record.errors)
        && readAxes(in, record.channels) && readAxes(in, record.ids) && readAxes(in, record.cwAxesLimits)
        && readAxes(in, record.ccwAxesLimits) && core::detail::takeChar(in, ')') && core::detail::atEnd(in);
    // The holder is assigned only when the whole text parsed, so a failed read leaves it
    // unchanged.
    if (valid) {
        holder = QtGrapplerReadings(record);
    }
    return valid;
}

void registerRecord()
{
    // Passes the serializer the name together with readRecord and writeRecord as the
    // QtGrapplerReadings reader and writer.
    Serializer::singleton().registerType<QtGrapplerReadings>(name, readRecord, writeRecord);
}

// Registers the type while the library is loaded, so that a program that links it can read and print it.
struct Registration {
    Registration() { registerRecord(); }
    // Removes the name when this static object is destroyed, so the serializer stops using
    // readRecord and writeRecord from then on.
    ~Registration() { Serializer::singleton().unregisterType(name); }
};

// Constructing this object during static initialization is what performs the registration.
const Registration registration;

} // namespace

void registerValueTypes()
{
    // Checking hasType first means that calling this after the static registration, or calling it
    // twice, never registers the name a second time.
    if (!Serializer::singleton().hasType(name)) {
        registerRecord();
    }
}

} // namespace orvek::vantro::api2
