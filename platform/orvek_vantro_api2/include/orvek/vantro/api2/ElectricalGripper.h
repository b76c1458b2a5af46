#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The electrically driven gripper. Opening and closing take a moment; the robot reports the state regularly and at
/// every change.
class ElectricalGripper : public ComObject {
public:
    /// The states of `gripperStateEvent`.
    enum GripperState { IsUnknown = 0, IsOpened = 1, IsClosed = 2, IsMoving = 3 };

    ElectricalGripper();

    void open();
    void close();

    /// One of `GripperState`.
    virtual void gripperStateEvent(int state);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
