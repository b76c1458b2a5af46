#pragma once

// The base of the curve units' run sides (transfer function, waveform generator): the curve of the input "points",
// and the point on it that the unit's dialog marks.

#include <unitframe/Curve.h>
#include <unitframe/RunUnit.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/core/variant/Id.h>
#include <orvek/core/variant/Variant.h>

#include <string>
#include <utility>

namespace unitframe {

/// A unit stepped in every cycle over the curve of its input "points" (taken anew whenever the input holds a new
/// value), which publishes for its dialog the state variables "showCross" (true, written in the run's first cycle)
/// and "crossPoint" (the point on the curve).
class CurveUnit : public RunUnit {
public:
    CurveUnit(plugin::simulation::UnitDelegate& delegate, std::string kind)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, std::move(kind)) {}

    /// Forgets the curve and the marker of an earlier run. A unit that overrides start calls this first.
    void start() override {
        RunUnit::start();
        curve_ = Curve();
        pointsStamp_ = orvek::core::variant::Id::null;
        crossShown_ = false;
    }

protected:
    /// The curve of the input "points" as it is now.
    const Curve& curve() {
        const orvek::core::Variant points = readInput("points");
        if (points.getId() != pointsStamp_) {
            pointsStamp_ = points.getId();
            curve_.set(points.value<orvek::core::Vector<orvek::core::PointF>>());
        }
        return curve_;
    }

    /// Marks (x, y) as the current point: "showCross" in the run's first call, "crossPoint" in every call.
    void markPoint(float x, float y) {
        if (!crossShown_) {
            crossShown_ = true;
            writeStateVariable("showCross", orvek::core::Variant(true));
        }
        writeStateVariable("crossPoint", orvek::core::Variant(orvek::core::PointF{x, y}));
    }

private:
    Curve curve_;
    orvek::core::variant::Id pointsStamp_ = orvek::core::variant::Id::null;
    bool crossShown_ = false;
};

} // namespace unitframe
