#pragma once

#include <orvek/vantro/api2/ComObject.h>

#include <atomic>

namespace orvek::vantro::api2 {

/// One of the robot's battery chargers, chosen by its number (-1 at construction: none). The robot reports every
/// charger's status regularly, its firmware version when a session begins, and its errors as they happen; all are
/// pumped by `Com::processChargerEvents`.
class Charger : public ComObject {
public:
    Charger();

    /// The number of chargers of the robot, known before connecting: ORVEK_VANTRO_CHARGERS from the environment (0 to
    /// 16), else `defaultNumChargers`.
    static unsigned int numChargers();

    void setChargerNumber(int number);
    int chargerNumber() const;
    /// Clears the charger's error state.
    void clearError();

    /// Status: robot time (s), battery voltage (V), charging current (A), the two battery temperatures (degrees
    /// Celsius), the state's number and its name. `state` is valid during the call only.
    virtual void chargerStatusEvent(unsigned int time, float batteryVoltage, float chargingCurrent, float bat1temp,
                                    float bat2temp, int state_number, const char* state);
    /// An error at robot time `time` (s).
    virtual void chargerErrorEvent(unsigned int time, const char* message);
    /// The charger's firmware version.
    virtual void chargerVersionEvent(unsigned int major, unsigned int minor, unsigned int patch);

private:
    void handleEvent(const detail::Event& event) override;

    std::atomic<int> number_{-1};
};

} // namespace orvek::vantro::api2
