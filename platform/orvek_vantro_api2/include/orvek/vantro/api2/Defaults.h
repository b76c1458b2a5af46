#pragma once

#include <cstdint>

namespace orvek::vantro::api2 {

/// The TCP port of the robot's API server when an address names a host alone ("robot.local" means
/// "robot.local:9720"). The simulated robot listens here unless told otherwise.
constexpr std::uint16_t defaultPort = 9720;

/// The TCP port on which a robot takes program uploads over HTTP ("PUT /data/uploadProgram") unless its welcome
/// names another (`Com::uploadPort`): the port of its web server.
constexpr std::uint16_t defaultUploadPort = 80;

/// The numbers of cameras, laser range finders and chargers a robot has unless the environment variables
/// ORVEK_VANTRO_CAMERAS, ORVEK_VANTRO_LASER_RANGE_FINDERS and ORVEK_VANTRO_CHARGERS say otherwise
/// (see `Camera::numCameras`, `LaserRangeFinder::numLaserRangeFinders`, `Charger::numChargers`).
constexpr unsigned int defaultNumCameras = 1;
constexpr unsigned int defaultNumLaserRangeFinders = 1;
constexpr unsigned int defaultNumChargers = 3;

/// The largest count the environment variables above may give; larger values fall back to the default.
constexpr unsigned int maxComponentCount = 16;

} // namespace orvek::vantro::api2
