#pragma once

// The pose composer unit's run side: "pose" from "x" and "y" (mm) and the orientation "phi", in radians or, when
// "orientation_radians" is false, in degrees. "pose_valid" false gives the null pose (no position);
// "orientation_valid" false a position without orientation. Stepped on its first cycle and then in cycles with a
// new input value; it holds nothing between steps. Numbers are read with Variant::toFloat, the flags with
// Variant::toBool, so an input without a value reads as 0 or false.

#include <plugin/simulation/Unit.h>

namespace posecomposer {

/// π as the unit converts degrees with it.
constexpr float pi = 3.1415927f;

/// The unit of type "Orvek GmbH Pose Composer".
class PoseComposer : public plugin::simulation::Unit {
public:
    explicit PoseComposer(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

    /// Nothing to prepare: the unit holds nothing between steps.
    void start() override {}
    /// Nothing to release.
    void stop() override {}
    /// Writes "pose" from this cycle's inputs.
    void step() override;
};

} // namespace posecomposer
