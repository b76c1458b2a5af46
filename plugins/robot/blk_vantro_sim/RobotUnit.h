#pragma once

// The base of the robot units: a unit that works on the named values of the robot device it belongs to, through
// the device callback that the engine gives it. The conventions all robot units share live here:
//
// - Device access: the callback is asked for at each access and never kept. A unit that belongs to no device (the
//   engine gives it no callback) reads empty values and its writes to the device go nowhere; it goes on computing
//   its outputs from 0, false, the empty text and empty records, and reports nothing.
// - Keys: numbered device values are named by a prefix, the unit's number in decimal and a suffix, formed once
//   when the unit is built ("ain" with address 3 gives "ain3"). A number that names no value of the device gives
//   a key the device does not have: reads yield empty values and writes are dropped, each with the engine's
//   warning.
// - Change detection: a reader writes an output only when the value differs from the one it wrote last (floats
//   compared with !=, so a NaN always counts as changed); large values (pictures, scans, records) are compared by
//   their version stamps.
// - Usage counters: a unit that drives an actuator raises the device state variable that counts its users, as an
//   unsigned integer, before it writes the set-points.
//
// Threads: every operation runs on the run's execution thread; units hold no locks and share nothing.

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/variant/Variant.h>

#include <string>

namespace vantro::units {

using orvek::core::Variant;
using plugin::simulation::UnitDelegate;

/// π as the robot units convert between degrees and radians.
constexpr float pi = 3.1415927f;

/// `prefix`, the number in decimal (no leading zeros, a sign when negative), then `suffix`.
std::string key(const char* prefix, long long number, const char* suffix = "");

/// A stamp that no value carries: the next value of the global version counter, taken for nothing. A unit that
/// remembers it as the stamp of the last value it handled acts on the first value it sees.
orvek::core::variant::Id freshStamp();

/// The base of every robot unit. See the file comment for the conventions.
class RobotUnit : public plugin::simulation::Unit {
protected:
    RobotUnit(UnitDelegate& delegate, plugin::simulation::UnitBehavior_t behavior) : Unit(delegate, behavior) {}

    /// The robot device's input, state or configuration variable of that name; an empty value without a device.
    Variant deviceInput(const std::string& name) const;
    Variant deviceState(const std::string& name) const;
    Variant deviceConfig(const std::string& name) const;

    /// Writes the robot device's output or state variable of that name; nothing without a device.
    void writeDeviceOutput(const std::string& name, const Variant& value);
    void writeDeviceState(const std::string& name, const Variant& value);

    /// Raises the usage counter in the device state variable of that name: its value as an unsigned integer plus
    /// one, written back as an unsigned integer.
    void raiseCounter(const std::string& counter);

    /// The unit's own state variable "address" as an integer.
    int address() const { return readStateVariable("address").toInt(); }

    /// Writes `value` to the output when it differs from `last` (for floats: compares unequal, so a NaN is always
    /// written), and then makes it the last value.
    template <class T> void writeChanged(const char* output, T value, T& last) {
        if (value != last) {
            writeOutput(output, Variant(value));
            last = value;
        }
    }
};

}  // namespace vantro::units
