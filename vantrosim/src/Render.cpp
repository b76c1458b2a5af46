// The cameras' pictures: a view of the room from the robot, drawn column by column from rays cast into the world.

#include "Server.h"

#include <algorithm>
#include <cmath>

namespace vantrosim {

namespace {

constexpr double cameraHeight = 0.25;  // m above the floor
constexpr double wallHeight = 1.0;     // m, the room's walls
constexpr double viewRange = 50.0;     // m
constexpr double fieldOfView = 60.0 * M_PI / 180.0;
constexpr double tile = 0.5;           // m, the floor's checkerboard

void put(std::uint8_t* pixel, const Colour& colour, double shade)
{
    pixel[0] = static_cast<std::uint8_t>(colour.r * shade);
    pixel[1] = static_cast<std::uint8_t>(colour.g * shade);
    pixel[2] = static_cast<std::uint8_t>(colour.b * shade);
}

} // namespace

std::vector<std::uint8_t> Server::cameraPicture(unsigned int camera, const Pose& pose, const CameraState& state) const
{
    const unsigned int width = state.width;
    const unsigned int height = state.height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> pixels(rowBytes * height);

    // Camera n looks n times a full turn divided by the number of cameras away from ahead.
    const double heading = pose.phi + 2 * M_PI * camera / std::max<std::size_t>(1, cameras_.size());
    const double focal = width / 2.0 / std::tan(fieldOfView / 2);
    const double horizon = height / 2.0;
    const Colour wall{225, 220, 205};
    const Colour sky{150, 180, 215};
    const Colour floorLight{170, 170, 170};
    const Colour floorDark{110, 110, 115};

    for (unsigned int column = 0; column < width; ++column) {
        const double offset = std::atan((width / 2.0 - column - 0.5) / focal);
        const double angle = heading + offset;
        const Hit hit = world_.cast(pose.x, pose.y, angle, viewRange);
        const double depth = std::max(0.01, hit.distance * std::cos(offset)); // distance along the view axis
        double surfaceHeight = wallHeight;
        Colour colour = wall;
        if (hit.obstacle >= 0) {
            const Obstacle& obstacle = world_.obstacles()[static_cast<std::size_t>(hit.obstacle)];
            surfaceHeight = obstacle.height;
            colour = obstacle.colour;
        }
        const int top = static_cast<int>(horizon - focal * (surfaceHeight - cameraHeight) / depth);
        const int bottom = static_cast<int>(horizon + focal * cameraHeight / depth);
        // Stripes every 25 cm along a surface and darkening with distance make movement visible.
        const double shade = (std::fmod(hit.u, 0.5) < 0.25 ? 1.0 : 0.85) / (1.0 + 0.08 * hit.distance);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (unsigned int row = 0; row < height; ++row) {
            std::uint8_t* pixel = pixels.data() + row * rowBytes + column * 3;
            const int y = static_cast<int>(row);
            if (y >= top && y <= bottom && hit.obstacle != -2) {
                put(pixel, colour, shade);
            } else if (y < top || row < horizon) {
                put(pixel, sky, 1.0 - 0.3 * row / horizon);
            } else {
                // The floor point this pixel sees.
                const double distance = focal * cameraHeight / (row + 0.5 - horizon) / std::cos(offset);
                const double fx = pose.x + distance * c;
                const double fy = pose.y + distance * s;
                const bool light = (static_cast<long>(std::floor(fx / tile)) + static_cast<long>(std::floor(fy / tile)))
                                       % 2 == 0;
                put(pixel, light ? floorLight : floorDark, 1.0 / (1.0 + 0.05 * distance));
            }
        }
    }

    protocol::Writer frame(protocol::Type::CameraImage, 24 + pixels.size());
    frame.u32(camera).u32(width).u32(height).u32(3).u32(timestamp());
    frame.bytes(pixels.data(), pixels.size());
    return frame.finish();
}

} // namespace vantrosim
