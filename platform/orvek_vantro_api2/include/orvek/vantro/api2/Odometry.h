#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's odometry: its position as counted from the wheels since the last `set`, and, where the robot knows
/// its map, its pose in the map.
class Odometry : public ComObject {
public:
    Odometry();

    /// Sets the odometry to x, y (m) and phi (rad). The robot reports `sequence` back with its readings from then on,
    /// so a caller can tell readings before and after the change apart.
    void set(double x, double y, double phi, unsigned int sequence);

    /// Position x, y (m) and heading phi (rad, anticlockwise), with the sequence of the last `set` (0 before any).
    virtual void readingsEvent(double x, double y, double phi, unsigned int sequence);
    /// The pose in the map's frame: x, y (m), phi (rad).
    virtual void mapFrameCoordinatesEvent(double x, double y, double phi);
    /// The position in pixels of the map's picture (1 cm per pixel, origin top left, y down) and the heading (rad).
    virtual void mapImagePixelCoordinatesEvent(int x, int y, double phi);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
