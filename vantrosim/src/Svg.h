#pragma once

#include <vantrosim/World.h>

#include <string>
#include <vector>

namespace vantrosim {

/// Writes an SVG picture of the world (walls, obstacles), the robot's path and its last pose; 1 m is 100 units.
/// Throws std::runtime_error when the file cannot be written.
void writeSvg(const std::string& file, const World& world, const std::vector<Pose>& path, const Pose& last,
              double radius);

} // namespace vantrosim
