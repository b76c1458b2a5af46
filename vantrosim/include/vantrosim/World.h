#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrosim {

/// A position and heading in the world: x, y in m, phi in rad anticlockwise from the x axis.
struct Pose {
    double x = 0;
    double y = 0;
    double phi = 0;
};

/// An RGB colour.
struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

/// An obstacle: an axis-parallel box (x0, y0)-(x1, y1) or a circle (x0, y0) with radius r.
struct Obstacle {
    enum class Shape { Box, Circle };
    Shape shape = Shape::Box;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    double r = 0;
    double height = 0.4; ///< for the camera's view, m
    Colour colour;
};

/// What a ray met.
struct Hit {
    double distance = 0; ///< from the ray's origin, m; the ray's maximum range when it met nothing
    int obstacle = -2;   ///< index into `obstacles`, -1 for a wall of the room, -2 for nothing
    double u = 0;        ///< where on the surface, in m along it (for textures)
};

/// Thrown when a world file cannot be read; the message names the file and, for a bad line, the line.
class WorldError : public std::runtime_error {
public:
    explicit WorldError(const std::string& message) : std::runtime_error(message) {}
};

/// The robot's world: a rectangular room from (0, 0) to (width, height) with obstacles, read from a small text file.
///
/// The file has one statement per line; '#' starts a comment; lengths in m, angles in degrees:
///   room <width> <height>               the room (required, first)
///   start <x> <y> <heading>             the robot's start pose (default: the room's centre, heading 0)
///   box <x0> <y0> <x1> <y1> [height]    an axis-parallel box
///   circle <x> <y> <radius> [height]    a round obstacle
///   room-id <n>                         the room's NorthStar id (default 1)
///   ceiling <height>                    the room's ceiling height for the NorthStar sensor (default 2.5)
///   arm-axes <n>                        number of axes of the robot's arm (0 to 9, default 3)
class World {
public:
    /// The default room: 4 m by 3 m with two boxes and a pillar, the robot in the middle looking along x.
    World();

    /// Reads a world file. Throws `WorldError` naming the file (and line) when it cannot be read or is invalid.
    static World load(const std::string& path);
    /// Reads a world from text; `name` stands for the file in messages.
    static World parse(const std::string& text, const std::string& name);

    double width() const noexcept { return width_; }
    double height() const noexcept { return height_; }
    const std::vector<Obstacle>& obstacles() const noexcept { return obstacles_; }
    const Pose& start() const noexcept { return start_; }
    unsigned int roomId() const noexcept { return roomId_; }
    double ceiling() const noexcept { return ceiling_; }
    unsigned int armAxes() const noexcept { return armAxes_; }

    /// The first surface a ray from (x, y) in direction `angle` meets within `range`.
    Hit cast(double x, double y, double angle, double range) const noexcept;
    /// The distance from (x, y) to the nearest surface (walls and obstacles); negative inside an obstacle or outside
    /// the room.
    double clearance(double x, double y) const noexcept;

private:
    struct Blank {};
    /// A room without obstacles, for `parse` to fill in.
    explicit World(Blank) {}

    double width_ = 4.0;
    double height_ = 3.0;
    std::vector<Obstacle> obstacles_;
    Pose start_;
    unsigned int roomId_ = 1;
    double ceiling_ = 2.5;
    unsigned int armAxes_ = 3;
};

} // namespace vantrosim
