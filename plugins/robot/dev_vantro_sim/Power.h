#pragma once

// The sub-devices of the robot's power supply: the battery's readings, the chargers and the charger of battery packs.
//
// Threads: during a run every event runs on the execution thread inside the robot device's read pass. Between runs
// the robot device's owner thread pumps the charger events (chargers and battery-pack charger) every 100 ms; the
// battery's readings wait for the next run. The battery-pack charger's publishing flag is set and cleared by the
// robot device's `start` and `stop` on the execution thread and read by the pumping thread: it is atomic.

#include "SubDevice.h"

#include <orvek/vantro/api2/Charger.h>
#include <orvek/vantro/api2/KordanCharger.h>
#include <orvek/vantro/api2/PowerManagement.h>

#include <array>
#include <atomic>
#include <string>

namespace vantro {

/// The battery: "power_voltage", "power_current" (float), "ext_power" (bool), "num_chargers" (int), "batteryType"
/// (text), "batteryLow" (bool) and "batteryLowShutdownCounter" (int) from every reading, in this order.
class MyBattery : public SubDevice<orvek::vantro::api2::PowerManagement> {
public:
    using SubDevice::SubDevice;
    void readingsEvent(float batteryVoltage, float current, bool extPowerConnected, int numChargers,
                       const char* batteryType, bool batteryLow, int batteryLowShutdownCounter) override;
};

/// One charger of the robot, numbered once by the robot device. Its reports become state variables, kept also
/// between runs: "charger" + n + "_time" (unsigned), "_batteryVoltage", "_chargingCurrent", "_bat1temp", "_bat2temp"
/// (float), "_state_number" (int) and "_state" (text) from a status report, "_time" and "_error" (text) from an
/// error, "_version" ("major.minor.patch") from the firmware version. The robot's device type names chargers 0 to 2;
/// the reports of a charger with a higher number are not published.
class MyCharger : public SubDevice<orvek::vantro::api2::Charger> {
public:
    using SubDevice::SubDevice;

    void chargerStatusEvent(unsigned int time, float batteryVoltage, float chargingCurrent, float bat1temp,
                            float bat2temp, int state_number, const char* state) override;
    void chargerErrorEvent(unsigned int time, const char* message) override;
    void chargerVersionEvent(unsigned int major, unsigned int minor, unsigned int patch) override;

private:
    enum Suffix { Time, BatteryVoltage, ChargingCurrent, Bat1Temp, Bat2Temp, StateNumber, State, Error, Version };
    /// The keys of the charger's number; false when it has none.
    bool useKeys();

    int keysOf_ = -1;
    std::array<std::string, 9> keys_;
};

/// The charger of battery packs: each of its JSON messages ({"TYPE": ..., "payload": {...}}) becomes the inputs
/// "kordan_accu_loading", "kordan_accu_connected", "kordan_external_power_connected", "kordan_charger_connected"
/// (lists of bool: an element counts when it is an integer above 0), "kordan_voltages", "kordan_capacities" (lists of
/// float) and "kordan_charger_message" (text), from the payload's members "accuLoading", "accuConnected",
/// "externalPower", "chargerConnected", "voltages", "capacities" and "message"; a missing member gives an empty list
/// or text. A message that is no JSON is ignored.
///
/// Device inputs exist only during a run, so the messages that the owner thread pumps between runs are not
/// published (a run's first message comes within a second of its start).
class MyKordanCharger : public SubDevice<orvek::vantro::api2::KordanCharger> {
public:
    using SubDevice::SubDevice;

    void chargerJsonEvent(const char* data, unsigned int size) override;
    /// Messages are published from now on.
    void start() override { publishing_ = true; }
    /// Messages are no longer published.
    void stop() override { publishing_ = false; }

private:
    std::atomic<bool> publishing_{false};
};

} // namespace vantro
