#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The states of all relays of the robot (two on the Vantro), reported regularly and after every change.
class RelayArray : public ComObject {
public:
    RelayArray();

    /// The relay states (1 closed, 0 open), relay 0 first; valid during the call only.
    virtual void relayValuesEvent(const int* values, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
