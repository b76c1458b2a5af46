#pragma once

#include <plugin/plugin/Plugin.h>
#include <plugin/simulation/DataCallback.h>
#include <plugin/simulation/UnitCallback.h>
#include <plugin/simulation/UnitInterface.h>
#include <plugin/simulation/detail/DataForwarding.h>

#include <lumutil/XTime.h>

namespace plugin {
namespace simulation {

/// When the engine steps a unit.
enum UnitBehavior_t {
    /// In the first cycle, then only when an input carries a new value or the unit announced a
    /// change with setValueChangedAsync.
    UnitBehavior_OnInputChange = 0,
    /// Every cycle.
    UnitBehavior_EveryCycle = 1
};

/// Base of every run-side function block. A unit reads its inputs with readInput and writes its
/// outputs with writeOutput on itself; every such call goes to the delegate's current callback.
///
/// The order of the bases and of the virtual operations is part of the binary contract between
/// the engine and separately built plug-ins.
class Unit : public ::plugin::plugin::Plugin, public UnitInterface, public DataCallback {
public:
    Unit(UnitDelegate& delegate, UnitBehavior_t behavior);
    Unit(const Unit&) = default;
    ~Unit() override;

    /// Called once when a run starts.
    virtual void start();
    /// Called once when the run ends.
    virtual void stop();
    /// The unit's work for one firing.
    virtual void step() = 0;

    UnitBehavior_t behavior() const { return behavior_; }

protected:
    /// The current callback's getVariantName().
    virtual const char* getVariantName() const;
    /// The current callback's isGuiVisible().
    virtual bool isGuiVisible() const;

    PLUGIN_SIMULATION_DATA_FORWARDING

    /// The current callback's getDeviceCallback().
    DeviceCallback* getDeviceCallback() const;

    /// Microseconds since plug_sim was loaded (a monotonic clock).
    static unsigned long long startStopwatch();
    /// Microseconds since *start; *start stays. Throws PluginException for a null buffer.
    static unsigned long long peekStopwatch(unsigned long long* start);
    /// Microseconds since *start, which then holds the current time, so consecutive calls
    /// measure consecutive intervals. Throws PluginException for a null buffer.
    static unsigned long long resetStopwatch(unsigned long long* start);

    /// The stopwatch's zero, taken when plug_sim is loaded.
    static const util::XTime _stopwatchOffset;

private:
    UnitCallback* getSimCallback() const { return UnitInterface::getSimCallback(); }

    UnitBehavior_t behavior_;
};

} // namespace simulation
} // namespace plugin
