/*
 * Builds the room a simulated robot moves in from a line-based text format and answers geometric
 * queries on it. parse reads statements, requiring room before any other, and both the default
 * constructor and load go through it. cast follows a ray from a point to the first wall or
 * obstacle within a range and reports the distance, which obstacle was hit (-1 for the walls) and
 * a position along that outline; clearance gives the signed distance from a point to the nearest
 * wall or obstacle surface. Lengths are metres with y pointing up; start angles are read in
 * degrees and stored in radians.
 */
#include <vantrosim/World.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace vantrosim {

namespace {

// Multiplies an angle in degrees to give radians.
constexpr double degrees = M_PI / 180.0;

// Obstacles take their colours in turn from this palette.
const Colour palette[] = {{200, 60, 50}, {50, 120, 200}, {230, 180, 40}, {60, 170, 90}, {150, 80, 180},
                          {230, 120, 40}};

// Parsed by the default constructor; its error messages then name "the default world".
const char* const defaultWorld = R"(# The default room
room 4 3
start 1.5 1.5 0
box 2.8 0.4 3.4 1.0
box 0.5 2.2 1.3 3.0
circle 3.2 2.2 0.2 0.6
)";

// Ray (ox, oy) + t (dx, dy) against the segment (ax, ay)-(bx, by): t, or infinity; `along` gets the position on the
// segment in m.
double raySegment(double ox, double oy, double dx, double dy, double ax, double ay, double bx, double by,
                  double& along)
{
    // Solves o + t·d = a + s·e with 2D cross products; a near-zero denominator means the ray is
    // parallel to the segment. From (1, 1) heading +x against (4, 0)-(4, 3): the denominator is 3,
    // t = 3 and s = 1/3, so along is 1 m.
    const double ex = bx - ax;
    const double ey = by - ay;
    const double denominator = dx * ey - dy * ex;
    if (std::fabs(denominator) < 1e-12) {
        return std::numeric_limits<double>::infinity();
    }
    const double wx = ax - ox;
    const double wy = ay - oy;
    const double t = (wx * ey - wy * ex) / denominator;
    const double s = (wx * dy - wy * dx) / denominator;
    // Contacts behind the origin or beyond either end of the segment count as misses.
    if (t < 0 || s < 0 || s > 1) {
        return std::numeric_limits<double>::infinity();
    }
    along = s * std::hypot(ex, ey);
    return t;
}

// Ray against a circle from outside: t of the first contact, or infinity.
double rayCircle(double ox, double oy, double dx, double dy, double cx, double cy, double r, double& along)
{
    const double fx = ox - cx;
    const double fy = oy - cy;
    // cast passes a unit direction, so t² + 2bt + c = 0 and the root -b - sqrt is the nearer one;
    // a ray starting inside the circle (c < 0) makes that root negative and reports no hit.
    const double b = fx * dx + fy * dy;
    const double c = fx * fx + fy * fy - r * r;
    const double discriminant = b * b - c;
    if (discriminant < 0) {
        return std::numeric_limits<double>::infinity();
    }
    const double t = -b - std::sqrt(discriminant);
    if (t < 0) {
        return std::numeric_limits<double>::infinity();
    }
    // atan2 gives (-π, π], so adding π turns it into arc length from 0 to 2πr; the point straight
    // below the centre gives r·π/2.
    along = r * (std::atan2(oy + t * dy - cy, ox + t * dx - cx) + M_PI);
    return t;
}

double boxClearance(const Obstacle& box, double x, double y)
{
    // The distance outside the box along each axis, 0 within its span.
    const double dx = std::max({box.x0 - x, 0.0, x - box.x1});
    const double dy = std::max({box.y0 - y, 0.0, y - box.y1});
    if (dx == 0 && dy == 0) {
        // Inside the box the result is minus the distance to the nearest side: box 0..2 × 0..1 and
        // point (0.5, 0.5) give -0.5.
        return -std::min({x - box.x0, box.x1 - x, y - box.y0, box.y1 - y});
    }
    return std::hypot(dx, dy);
}

} // namespace

World::World()
{
    *this = parse(defaultWorld, "the default world");
}

World World::load(const std::string& path)
{
    // The whole file is read and then parsed, with its path naming it in error messages.
    std::ifstream in(path);
    if (!in) {
        throw WorldError("Cannot read the world file \"" + path + "\"");
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

World World::parse(const std::string& text, const std::string& name)
{
    World world{Blank{}};
    bool haveRoom = false;
    bool haveStart = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // '#' starts a comment anywhere in a line.
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::istringstream words(line);
        std::string keyword;
        // Blank and comment-only lines are skipped but still counted, so error line numbers match
        // the file.
        if (!(words >> keyword)) {
            continue;
        }
        std::vector<double> values;
        std::string word;
        while (words >> word) {
            char* end = nullptr;
            // Each word must be a whole finite number: "1.5m" leaves end short of the NUL, and
            // "inf" fails isfinite.
            const double value = std::strtod(word.c_str(), &end);
            if (*end != '\0' || !std::isfinite(value)) {
                throw WorldError(name + ":" + std::to_string(number) + ": \"" + word + "\" is not a number");
            }
            values.push_back(value);
        }
        // A box with 3 numbers fails with "\"box\" takes 4 or 5 numbers".
        auto expect = [&](std::size_t least, std::size_t most) {
            if (values.size() < least || values.size() > most) {
                throw WorldError(name + ":" + std::to_string(number) + ": \"" + keyword + "\" takes "
                                 + (least == most ? std::to_string(least)
                                                  : std::to_string(least) + " or " + std::to_string(most))
                                 + " numbers");
            }
        };
        auto fail = [&](const std::string& why) {
            throw WorldError(name + ":" + std::to_string(number) + ": " + why);
        };
        // Any statement before room fails, so room is always the first statement.
        if (keyword != "room" && !haveRoom) {
            fail("the first statement must be \"room <width> <height>\"");
        }
        if (keyword == "room") {
            expect(2, 2);
            if (haveRoom) {
                fail("the room is given twice");
            }
            // Both sides must lie from 1 to 1000 m.
            if (values[0] < 1 || values[1] < 1 || values[0] > 1000 || values[1] > 1000) {
                fail("the room must measure from 1 to 1000 m each way");
            }
            world.width_ = values[0];
            world.height_ = values[1];
            haveRoom = true;
        } else if (keyword == "start") {
            expect(3, 3);
            world.start_ = Pose{values[0], values[1], values[2] * degrees};
            haveStart = true;
        } else if (keyword == "box") {
            expect(4, 5);
            Obstacle box;
            // Corners may come in either order: "box 3 1 2 0" gives x 2..3 and y 0..1.
            box.x0 = std::min(values[0], values[2]);
            box.x1 = std::max(values[0], values[2]);
            box.y0 = std::min(values[1], values[3]);
            box.y1 = std::max(values[1], values[3]);
            if (box.x1 - box.x0 <= 0 || box.y1 - box.y0 <= 0) {
                fail("a box needs a width and a depth");
            }
            // Without a fifth number the box is 0.4 m high.
            box.height = values.size() > 4 ? values[4] : 0.4;
            // Colours cycle through the six palette entries by index, so the seventh obstacle
            // takes the first colour again.
            box.colour = palette[world.obstacles_.size() % std::size(palette)];
            world.obstacles_.push_back(box);
        } else if (keyword == "circle") {
            expect(3, 4);
            Obstacle circle;
            circle.shape = Obstacle::Shape::Circle;
            circle.x0 = values[0];
            circle.y0 = values[1];
            circle.r = values[2];
            if (circle.r <= 0) {
                fail("a circle needs a radius greater than 0");
            }
            circle.height = values.size() > 3 ? values[3] : 0.4;
            circle.colour = palette[world.obstacles_.size() % std::size(palette)];
            world.obstacles_.push_back(circle);
        } else if (keyword == "room-id") {
            expect(1, 1);
            // A room id must be a whole number of at least 0; 2.5 is refused.
            if (values[0] < 0 || values[0] != std::floor(values[0])) {
                fail("the room id is a whole number from 0");
            }
            world.roomId_ = static_cast<unsigned int>(values[0]);
        } else if (keyword == "ceiling") {
            expect(1, 1);
            if (values[0] <= 0.5) {
                fail("the ceiling must be higher than 0.5 m");
            }
            world.ceiling_ = values[0];
        } else if (keyword == "arm-axes") {
            expect(1, 1);
            // The axis count must be a whole number from 0 to 9.
            if (values[0] < 0 || values[0] > 9 || values[0] != std::floor(values[0])) {
                fail("the arm has 0 to 9 axes");
            }
            world.armAxes_ = static_cast<unsigned int>(values[0]);
        } else {
            fail("unknown statement \"" + keyword + "\"");
        }
    }
    if (!haveRoom) {
        throw WorldError(name + ": no \"room <width> <height>\" statement");
    }
    if (!haveStart) {
        // Without a start statement the robot starts at the room's centre facing angle 0.
        world.start_ = Pose{world.width_ / 2, world.height_ / 2, 0};
    }
    return world;
}

Hit World::cast(double x, double y, double angle, double range) const noexcept
{
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    Hit hit;
    // The search starts at range, so only contacts nearer than it count; with none, distance stays
    // range.
    hit.distance = range;
    auto consider = [&](double t, int obstacle, double along) {
        // The comparison is strict, so on a tie the wall or lower-index obstacle considered first
        // keeps the hit.
        if (t < hit.distance) {
            hit.distance = t;
            hit.obstacle = obstacle;
            hit.u = along;
        }
    };
    double along = 0;
    // Corners go counterclockwise from (0, 0), and offset makes u run on around the walls: in a 4
    // × 3 room, the right wall 1 m up has u = 5.
    const double corners[4][2] = {{0, 0}, {width_, 0}, {width_, height_}, {0, height_}};
    double offset = 0;
    for (int i = 0; i < 4; ++i) {
        const double* a = corners[i];
        const double* b = corners[(i + 1) % 4];
        const double t = raySegment(x, y, dx, dy, a[0], a[1], b[0], b[1], along);
        consider(t, -1, offset + along);
        offset += std::hypot(b[0] - a[0], b[1] - a[1]);
    }
    for (std::size_t index = 0; index < obstacles_.size(); ++index) {
        const Obstacle& o = obstacles_[index];
        if (o.shape == Obstacle::Shape::Circle) {
            consider(rayCircle(x, y, dx, dy, o.x0, o.y0, o.r, along), static_cast<int>(index), along);
            continue;
        }
        // Each box edge is measured the same way, with u starting at (x0, y0).
        const double box[4][2] = {{o.x0, o.y0}, {o.x1, o.y0}, {o.x1, o.y1}, {o.x0, o.y1}};
        double edgeOffset = 0;
        for (int i = 0; i < 4; ++i) {
            const double* a = box[i];
            const double* b = box[(i + 1) % 4];
            const double t = raySegment(x, y, dx, dy, a[0], a[1], b[0], b[1], along);
            consider(t, static_cast<int>(index), edgeOffset + along);
            edgeOffset += std::hypot(b[0] - a[0], b[1] - a[1]);
        }
    }
    return hit;
}

double World::clearance(double x, double y) const noexcept
{
    // Negative values mean the point is outside the room or inside an obstacle.
    double nearest = std::min({x, width_ - x, y, height_ - y});
    for (const Obstacle& o : obstacles_) {
        // A circle's clearance is the distance to its centre minus its radius.
        const double d = o.shape == Obstacle::Shape::Circle ? std::hypot(x - o.x0, y - o.y0) - o.r
                                                             : boxClearance(o, x, y);
        nearest = std::min(nearest, d);
    }
    return nearest;
}

} // namespace vantrosim
