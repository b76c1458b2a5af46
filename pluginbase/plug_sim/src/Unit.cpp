/*
 * Implements the run-side unit base: start() and stop() do nothing by default, the variant name,
 * GUI visibility and device callback are passed through from the sim callback, and there is a
 * microsecond stopwatch on the monotonic clock. Each stopwatch reading is an offset from a time
 * taken once at static initialisation. A caller keeps the value startStopwatch() returns and
 * passes its address to peekStopwatch() or resetStopwatch().
 */
#include <plugin/simulation/DummyUnit.h>
#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include "DataForwarding.h"

namespace plugin {
namespace simulation {

namespace {

// Truncates to whole microseconds; for example 2 s and 1,500,999 ns give 2,001,500.
unsigned long long microseconds(const util::XTime& time) {
    return time.getSeconds() * 1000000ull + time.getNanoseconds() / 1000u;
}

} // namespace

// The stopwatch runs on the monotonic clock: a change of the system time must not make the
// measured intervals jump or wrap around.
const util::XTime Unit::_stopwatchOffset = util::XTime::steadyNow();

Unit::Unit(UnitDelegate& delegate, UnitBehavior_t behavior) : UnitInterface(delegate), behavior_(behavior) {}

Unit::~Unit() = default;

void Unit::start() {}
void Unit::stop() {}

const char* Unit::getVariantName() const { return getSimCallback()->getVariantName(); }
bool Unit::isGuiVisible() const { return getSimCallback()->isGuiVisible(); }
DeviceCallback* Unit::getDeviceCallback() const { return getSimCallback()->getDeviceCallback(); }

PLUGIN_SIMULATION_DEFINE_DATA_FORWARDING(Unit)

unsigned long long Unit::startStopwatch() { return microseconds(util::XTime::steadyNow() - _stopwatchOffset); }

unsigned long long Unit::peekStopwatch(unsigned long long* start) {
    if (!start)
        throw PluginException("Invalid stopwatch buffer passed to peekStopwatch()!");
    return startStopwatch() - *start;
}

// Returns the time since *start and moves *start to now, so consecutive calls measure back-to-back
// intervals.
unsigned long long Unit::resetStopwatch(unsigned long long* start) {
    if (!start)
        throw PluginException("Invalid stopwatch buffer passed to resetStopwatch()!");
    const unsigned long long now = startStopwatch();
    const unsigned long long elapsed = now - *start;
    *start = now;
    return elapsed;
}

DummyUnit::DummyUnit(UnitDelegate& delegate) : Unit(delegate, UnitBehavior_EveryCycle) {}
DummyUnit::~DummyUnit() = default;
void DummyUnit::step() {}

} // namespace simulation
} // namespace plugin
