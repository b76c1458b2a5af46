#pragma once

#include <plugin/simulation/Unit.h>

namespace plugin {
namespace simulation {

/// A unit that does nothing, stepped every cycle.
class DummyUnit : public Unit {
public:
    explicit DummyUnit(UnitDelegate& delegate);
    DummyUnit(const DummyUnit&) = default;
    DummyUnit(DummyUnit&&) = default;
    ~DummyUnit() override;

    void step() override;
};

} // namespace simulation
} // namespace plugin
