#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The pneumatic trunk arm that can be mounted on the robot: eight bellows, compressors, a water drain valve and two
/// gripper valves, with pressure, string-potentiometer and foil-potentiometer readings.
class CompactProboa : public ComObject {
public:
    /// The number of bellows.
    static constexpr unsigned int numBellows = 8;

    CompactProboa();

    /// The pressure set-points of the eight bellows in bar; `pressures` holds eight values.
    void setPressures(const float* pressures);
    void setCompressorsEnabled(bool enabled);
    void setWaterDrainValve(bool open);
    void setGripperValve1(bool open);
    void setGripperValve2(bool open);

    /// The bellows' pressures in bar. Arrays of these callbacks are valid during the call only.
    virtual void readingsEvent(const float* values, unsigned int size);
    /// True while the pressure tank holds working pressure.
    virtual void pressureSensorEvent(bool pressure);
    /// The string potentiometers' lengths in m.
    virtual void stringPotsEvent(const float* values, unsigned int size);
    /// The foil potentiometer (0 to 1: where the gripper is touched).
    virtual void foilPotEvent(float value);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
