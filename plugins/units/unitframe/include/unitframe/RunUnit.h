#pragma once

// The base of the general units' run sides: the unit's behaviour, the problems it reports once per run, and the
// numbered row of ports it shows.
//
// The rules they share, so that a unit's output is always defined:
// - a number is read as float as the generated C converts it (floatInput): a double beyond float's range becomes
//   an infinity, so that what is computed from it follows the next rule rather than taking 0 in its place;
// - a computed number that is no finite number (a logarithm of 0, a division by zero, an overflow) is written as 0,
//   with one warning per run (finite);
// - a unit over a row of like ports ("s1" to "s10", "ch0" to "ch15") works on the ports it shows when the run
//   starts: the visible ones before the first hidden one (shownPorts), as its port-count dialog counts them.

#include <unitframe/FloatValue.h>
#include <unitframe/PortRow.h>
#include <unitframe/Problems.h>
#include <unitframe/VisiblePorts.h>

#include <plugin/simulation/Unit.h>

#include <memory>
#include <string>
#include <utility>

namespace unitframe {

class RunUnit : public plugin::simulation::Unit {
public:
    /// `kind` names the unit in its warnings ("Scale").
    RunUnit(plugin::simulation::UnitDelegate& delegate, plugin::simulation::UnitBehavior_t behavior, std::string kind)
        : Unit(delegate, behavior), problems_(std::make_unique<Problems>(std::move(kind))) {}

    /// Forgets the problems reported in an earlier run. A unit that overrides start calls this first.
    void start() override { problems_->reset(); }

protected:
    /// The input converted to float as the generated C converts it (asFloat).
    float floatInput(const char* name) const { return asFloat(readInput(name)); }
    /// The value, or 0 when it is no finite number; then "<what> gives no finite number; 0 is written instead." is
    /// reported once per run.
    float finite(float value, const char* what) { return finiteOrZero(value, *problems_, what); }
    /// Reports the problem once per run.
    void report(const std::string& problem) { problems_->report(problem); }

    /// The names of the inputs (or outputs) of the row named by printf-`format`, from number `first` on, at most
    /// `count`, that the unit shows now: the visible ones before the first hidden one.
    PortRow shownPorts(bool inputs, const char* format, int first, int count) const {
        return PortRow(format, first, visiblePorts(*this, inputs, format, first, count));
    }

private:
    // Apart from the unit, as it is seldom needed: the members of a unit lie in its first cache lines, which the run
    // fetches ahead of the step.
    std::unique_ptr<Problems> problems_;
};

} // namespace unitframe
