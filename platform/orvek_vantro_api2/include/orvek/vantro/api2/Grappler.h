#pragma once

#include <orvek/vantro/api2/ComObject.h>
#include <orvek/vantro/api2/GrapplerReadings.h>

namespace orvek::vantro::api2 {

/// The robot's servo arm. The robot sends the axes' limits when a session begins and whenever they change, the
/// readings regularly, and a store-position request when the arm's own button asks to store its pose.
class Grappler : public ComObject {
public:
    Grappler();

    /// Drives the axes: position (degrees) and speed (degrees per second) per axis, axis 0 first; axes beyond the
    /// arm's are ignored by the robot. True when the command went out (bound and connected).
    bool setAxes(const float* positions, unsigned int numPositions, const float* speeds, unsigned int numSpeeds);
    /// Switches the power of one axis.
    void setPowerEnabled(unsigned int axis, bool enabled);
    /// Switches the torque of all axes on when it is off and off when it is on.
    void toggleTorque();
    /// The newest limits record the robot sent (whether pumped or not); a default record before any or when unbound.
    GrapplerReadings info() const;

    /// The axes' limits (`cwAxesLimits`, `ccwAxesLimits`) and the number of servos found.
    virtual void servoLimitsEvent(const GrapplerReadings& readings);
    /// Positions, speeds and error codes of the axes.
    virtual void readingsEvent(const GrapplerReadings& readings);
    /// The arm asks to store its current pose (the record's positions).
    virtual void storePositionEvent(const GrapplerReadings& readings);
    /// The torque of the axes was switched.
    virtual void torqueChangedEvent(bool enabled);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
