#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The bumper ring around the robot's base. The robot reports its state regularly and at every change.
class Bumper : public ComObject {
public:
    Bumper();

    /// True while the bumper touches something.
    virtual void bumperEvent(bool hasContact);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
