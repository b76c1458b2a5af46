#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// All digital outputs of the robot at once; the robot reports the outputs' states regularly and after every
/// change.
class DigitalOutputArray : public ComObject {
public:
    DigitalOutputArray();

    /// Sets outputs 0 to size - 1: a value other than 0 switches the output on.
    void setValues(const int* values, unsigned int size);

    /// The output states (1 on, 0 off), output 0 first; `values` is valid during the call only.
    virtual void valuesChangedEvent(const int* values, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
