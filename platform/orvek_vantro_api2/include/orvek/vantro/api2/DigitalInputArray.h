#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's digital inputs (eight on the Vantro), reported together.
class DigitalInputArray : public ComObject {
public:
    DigitalInputArray();

    /// The input levels (0 low, 1 high), input 0 first; `values` is valid during the call only.
    virtual void valuesChangedEvent(const int* values, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
