#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The switched power output for an external load.
class PowerOutput : public ComObject {
public:
    PowerOutput();

    /// The output level in percent, -100 to 100 (the sign gives the polarity).
    void setValue(float value);

    /// The current through the load in A.
    virtual void outputCurrentEvent(float current);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
