#pragma once

#include <iosfwd>
#include <string>

namespace orvek::navigation {

// A robot pose: position in millimetres, orientation in radians. The null flag says there is no position; the
// orientation flag says the orientation is given.
class Pose {
public:
    // The null pose: (0, 0), orientation 0, null flag set, orientation flag clear.
    Pose() = default;
    // A position without orientation.
    Pose(float x, float y) : m_x(x), m_y(y), m_null(false) {}
    // A position with orientation.
    Pose(float x, float y, float orientation)
        : m_x(x), m_y(y), m_orientation(orientation), m_null(false), m_hasOrientation(true)
    {
    }

    float x() const { return m_x; }
    float y() const { return m_y; }
    float orientation() const { return m_orientation; }
    bool isNull() const { return m_null; }
    bool hasOrientation() const { return m_hasOrientation; }

    // Setting the position clears the null flag; setting the orientation sets the orientation flag.
    void setPosition(float x, float y);
    void setX(float x);
    void setY(float y);
    void setOrientation(float orientation);
    void setNull(bool null);
    void setHasOrientation(bool hasOrientation);

    // Every field equal.
    bool operator==(const Pose& other) const;
    bool operator!=(const Pose& other) const { return !(*this == other); }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_orientation = 0.0f;
    bool m_null = true;
    bool m_hasOrientation = false;
};

// Text form: "x y" without orientation, "x y phi" with it (decimal numbers without exponent, the shortest text that
// reads back to the same number); the empty text for a null pose.
std::string poseToFriendlyString(const Pose& pose);
// Reads "x y" or "x y phi" (numbers separated by white space, optionally enclosed in parentheses) or an empty text
// (the null pose). A number is any text the value serializer reads as a float (decimal or exponent form); a plain
// decimal number beyond a float's range ("-" digits "." digits, the point and the sign optional) reads as the
// largest float of its sign. Other text gives the null pose and ok=false.
Pose poseFromFriendlyString(const std::string& text, bool* ok = nullptr);

// Text form within a path: the friendly form in parentheses, "(x y phi)", "(x y)" or "()".
std::ostream& operator<<(std::ostream& out, const Pose& pose);
std::istream& operator>>(std::istream& in, Pose& pose);

// Start-up of the library. The pose types are registered with the value serializer when the library is loaded;
// this only makes sure of it.
void init();

} // namespace orvek::navigation
