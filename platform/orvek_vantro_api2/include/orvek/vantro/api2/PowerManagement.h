#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's power supply: battery and external power.
class PowerManagement : public ComObject {
public:
    PowerManagement();

    /// Battery voltage (V), current drawn (A), external power connected, number of chargers, battery type name,
    /// battery low, and the counter that shuts the robot down when it reaches 0 while the battery stays low (-1 while
    /// the battery is not low). `batteryType` is valid during the call only.
    virtual void readingsEvent(float batteryVoltage, float current, bool extPowerConnected, int numChargers,
                               const char* batteryType, bool batteryLow, int batteryLowShutdownCounter);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
