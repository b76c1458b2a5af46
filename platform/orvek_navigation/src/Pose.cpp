/*
 * Turns poses into text and back, and registers the pose and path types with the value serializer.
 * The friendly form is two or three numbers separated by white space. The stream form wraps it in
 * parentheses and, when read, is rebuilt into friendly text for the same reader. A static object
 * registers both types at load and removes them at unload; init registers them again if either is
 * missing.
 */
#include <orvek/navigation/Pose.h>

#include <orvek/core/TextForm.h>
#include <orvek/core/Vector.h>
#include <orvek/core/detail/StreamText.h>
#include <orvek/core/variant/Serializer.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <vector>

namespace orvek::navigation {

using core::variant::Serializer;

namespace {

// A plain decimal number: an optional minus sign, digits, and an optional decimal point with further digits.
bool isPlainDecimal(std::string_view token)
{
    // Only the digit parts are checked after the optional sign: "-5." passes with an empty
    // fraction, while "." and "-" fail for an empty whole part.
    if (!token.empty() && token.front() == '-') {
        token.remove_prefix(1);
    }
    const auto point = token.find('.');
    const std::string_view whole = token.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : token.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return !whole.empty() && digits(whole) && digits(fraction);
}

// One number of the friendly form. A plain decimal number too large for a float reads as the largest float of its
// sign, so every text of two or three such numbers gives a pose.
bool readNumber(std::string_view token, float& number)
{
    // A token the parser refuses is kept only if it is a plain decimal, which then becomes the
    // largest float of its sign. isPlainDecimal guarantees a first character to test.
    if (core::text::parse(token, number)) {
        return true;
    }
    if (!isPlainDecimal(token)) {
        return false;
    }
    number = token.front() == '-' ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
    return true;
}

} // namespace

// setX and setY come through here, so both clear the null flag.
void Pose::setPosition(float x, float y)
{
    m_x = x;
    m_y = y;
    m_null = false;
}

void Pose::setX(float x)
{
    setPosition(x, m_y);
}

void Pose::setY(float y)
{
    setPosition(m_x, y);
}

void Pose::setOrientation(float orientation)
{
    m_orientation = orientation;
    m_hasOrientation = true;
}

void Pose::setNull(bool null)
{
    m_null = null;
}

void Pose::setHasOrientation(bool hasOrientation)
{
    m_hasOrientation = hasOrientation;
}

// Floats are compared exactly, so 0 equals -0, and the coordinates count even between null poses.
bool Pose::operator==(const Pose& other) const
{
    return m_x == other.m_x && m_y == other.m_y && m_orientation == other.m_orientation && m_null == other.m_null
        && m_hasOrientation == other.m_hasOrientation;
}

std::string poseToFriendlyString(const Pose& pose)
{
    if (pose.isNull()) {
        return std::string();
    }
    std::string text = core::text::formatFixed(pose.x()) + ' ' + core::text::formatFixed(pose.y());
    if (pose.hasOrientation()) {
        text += ' ' + core::text::formatFixed(pose.orientation());
    }
    return text;
}

Pose poseFromFriendlyString(const std::string& text, bool* ok)
{
    std::string_view rest = core::text::trimmed(text);
    // Parentheses are stripped only when both ends carry one: "(1 2" keeps "(1" as a token, which
    // fails.
    if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
        rest = core::text::trimmed(rest.substr(1, rest.size() - 2));
    }
    std::vector<float> numbers;
    bool valid = true;
    while (valid && !rest.empty()) {
        const auto end = rest.find_first_of(" \t\r\n\f\v");
        const std::string_view token = rest.substr(0, end);
        float number = 0.0f;
        // A fourth token fails before it is read, so "1 2 3 4" is refused.
        valid = numbers.size() < 3 && readNumber(token, number);
        numbers.push_back(number);
        rest = end == std::string_view::npos ? std::string_view() : core::text::trimmed(rest.substr(end));
    }
    Pose pose;
    if (valid && numbers.size() == 2) {
        pose = Pose(numbers[0], numbers[1]);
    } else if (valid && numbers.size() == 3) {
        pose = Pose(numbers[0], numbers[1], numbers[2]);
    } else {
        // No numbers gives the null pose and counts as valid. One number, or any failed token,
        // gives the null pose with ok false, as for "1 2 x".
        valid = valid && numbers.empty();
    }
    if (ok) {
        *ok = valid;
    }
    return pose;
}

std::ostream& operator<<(std::ostream& out, const Pose& pose)
{
    return out << '(' << poseToFriendlyString(pose) << ')';
}

std::istream& operator>>(std::istream& in, Pose& pose)
{
    std::string content;
    // Tokens are gathered until the closing parenthesis, stopping at an empty token or a fourth
    // one, and joined by spaces for the friendly reader.
    bool valid = core::detail::takeChar(in, '(');
    for (int count = 0; valid && !core::detail::takeChar(in, ')'); ++count) {
        const std::string token = core::detail::readToken(in);
        valid = !token.empty() && count < 3;
        content += token + ' ';
    }
    bool ok = false;
    const Pose read = valid ? poseFromFriendlyString(content, &ok) : Pose();
    // On failure the pose is left as it was and failbit is set.
    if (ok) {
        pose = read;
    } else {
        in.setstate(std::ios::failbit);
    }
    return in;
}

namespace {

using Path = core::Vector<Pose>;

void registerTypes()
{
    Serializer& serializer = Serializer::singleton();
    serializer.registerType<Pose>(
        "pose",
        [](const std::string& text, Pose& pose) {
            bool ok = false;
            pose = poseFromFriendlyString(text, &ok);
            return ok;
        },
        [](const Pose& pose) { return poseToFriendlyString(pose); });
    serializer.registerType<Path>(
        "path",
        [](const std::string& text, Path& path) {
            std::istringstream in(text);
            in >> path;
            // The whole text must be consumed, so trailing text fails the read.
            return !in.fail() && core::detail::atEnd(in);
        },
        [](const Path& path) {
            std::ostringstream out;
            out << path;
            return out.str();
        });
}

// Registers the pose types while the library is loaded; a program that links the library can read and print them.
struct Registration {
    Registration() { registerTypes(); }
    ~Registration()
    {
        Serializer& serializer = Serializer::singleton();
        serializer.unregisterType("pose");
        serializer.unregisterType("path");
    }
};

const Registration registration;

} // namespace

void init()
{
    if (!Serializer::singleton().hasType("pose") || !Serializer::singleton().hasType("path")) {
        registerTypes();
    }
}

} // namespace orvek::navigation
