#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The infrared distance sensors around the robot (nine on the Vantro, 40 degrees apart, sensor 0 looking ahead,
/// counted anticlockwise). Each reading comes twice: as the sensors' output voltages and converted to distances.
class DistanceSensorArray : public ComObject {
public:
    DistanceSensorArray();

    /// The sensors' output voltages in V (higher is nearer: about 2.4 V at 4 cm, 0.4 V at 40 cm and beyond).
    virtual void voltagesChangedEvent(const float* voltages, unsigned int size);
    /// The same readings as distances in m.
    virtual void distancesChangedEvent(const float* distances, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
