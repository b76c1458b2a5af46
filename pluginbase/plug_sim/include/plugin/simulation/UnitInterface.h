#pragma once

#include <plugin/simulation/Delegate.h>

namespace plugin {
namespace simulation {

/// Mixin of a run-side unit: refers to the unit's delegate (owned by the engine).
class UnitInterface {
public:
    explicit UnitInterface(UnitDelegate& delegate) : delegate_(delegate) {}
    UnitInterface(const UnitInterface&) = default;
    virtual ~UnitInterface();

protected:
    /// The delegate's current callback.
    UnitCallback* getSimCallback() const { return delegate_.getSimCallback(); }

private:
    UnitDelegate& delegate_;
};

} // namespace simulation
} // namespace plugin
