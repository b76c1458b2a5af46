#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// Recording of one motor's speed controller: `startDebug` asks the robot to record the motor for one second; the
/// trace follows as one event. A request while a recording runs is ignored by the robot.
class MotorDebug : public ComObject {
public:
    MotorDebug();

    void startDebug(int motor);

    /// A recorded trace: `size` samples of the sample time (ms since the recording began), the speed set-point and the
    /// measured speed (rpm), the current (A) and the controller output (percent). Arrays valid during the call only.
    virtual void motorDebugEvent(int motor, const unsigned int* times, const float* speedSetPoints,
                                 const float* speeds, const float* currents, const float* controlPoints, int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
