#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The omnidirectional drive: the robot turns a velocity into set-points of its three motors. The robot reports its
/// kinematic parameters when a session begins.
class OmniDrive : public ComObject {
public:
    OmniDrive();

    /// Velocity in the robot's frame: vx ahead and vy to the left in m/s, omega anticlockwise in rad/s.
    void setVelocity(float vx, float vy, float omega);

    /// Distance from the robot's centre to a wheel (m), wheel radius (m) and gear ratio between motor and wheel.
    virtual void driveParametersEvent(double rb, double rw, double gear);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
