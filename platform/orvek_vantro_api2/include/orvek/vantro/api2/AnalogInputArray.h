#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's analogue inputs (eight on the Vantro), reported together.
class AnalogInputArray : public ComObject {
public:
    AnalogInputArray();

    /// The input voltages in V, input 0 first; `values` is valid during the call only.
    virtual void valuesChangedEvent(const float* values, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
