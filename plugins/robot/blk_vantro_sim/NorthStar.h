#pragma once

// The unit of the robot's NorthStar localisation sensor.

#include "RobotUnit.h"

namespace vantro::units {

/// The NorthStar pose in the program's own coordinate system, stepped every cycle. The origin lives in the robot
/// device's state variables ("northstar_originX_stored", "..._originY_stored" and "..._originPhi_stored": the raw
/// pose taken as origin, the heading less the wanted one; "northstar_originX_offset" and "..._originY_offset": the
/// coordinates given to it), so all NorthStar units of a run share it and it outlives the run. While "set" is true
/// the current raw pose becomes the origin, with the coordinates "originX", "originY" and the heading "originPhi"
/// (degrees).
///
/// Outputs "x", "y" (the sensor's length unit), "phi" (degrees in (-180, 180]) and "spots"; the unit's state
/// variables "sequenceNo", "currentRoom", "magSpot0" and "magSpot1" show the sensor's bookkeeping. Each of the eight
/// is written when it changed. "roomId" (negative: 0) and "ceilingCal" (negative: 0) go to the device every step.
class NorthStar : public RobotUnit {
public:
    explicit NorthStar(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override;
    void step() override;

private:
    unsigned int sequence_ = 0;
    int room_ = 0;
    int spots_ = 0;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float phi_ = 0.0f;
    int magnitude0_ = 0;
    int magnitude1_ = 0;
};

}  // namespace vantro::units
