#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's drive motors together (three on the Vantro): speed set-points and the motors' readings. The robot
/// keeps the last set-points it received.
class MotorArray : public ComObject {
public:
    MotorArray();

    /// Speed set-points in rpm of the motor shaft, motor 0 first.
    void setSpeedSetPoints(const float* speeds, unsigned int size);

    /// Actual velocities in rpm, motor 0 first; the arrays of these callbacks are valid during the call only.
    virtual void velocitiesChangedEvent(const float* velocities, unsigned int size);
    /// Positions in encoder ticks.
    virtual void positionsChangedEvent(const int* positions, unsigned int size);
    /// Currents in A.
    virtual void currentsChangedEvent(const float* currents, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
