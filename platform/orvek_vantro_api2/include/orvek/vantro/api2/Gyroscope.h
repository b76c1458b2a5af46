#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's built-in gyroscope.
class Gyroscope : public ComObject {
public:
    Gyroscope();

    /// The integrated heading in rad (0 at power-on, anticlockwise positive) and the turn rate in rad/s.
    virtual void gyroscopeDataEvent(float angle, float rate);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
