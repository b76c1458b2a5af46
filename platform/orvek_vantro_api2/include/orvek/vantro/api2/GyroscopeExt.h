#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// An external gyroscope module attached to the robot; reports like `Gyroscope`.
class GyroscopeExt : public ComObject {
public:
    GyroscopeExt();

    /// The integrated heading in rad and the turn rate in rad/s.
    virtual void gyroscopeDataEvent(float angle, float rate);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
