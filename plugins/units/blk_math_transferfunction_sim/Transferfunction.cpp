// The run-side library of the transfer-function unit.

#include <unitframe/CurveUnit.h>
#include <unitframe/UnitPlugin.h>

#include <cmath>

namespace {

/// In every cycle (so that points edited in the dialog while the program runs apply at once), writes "out" = the
/// characteristic "points" at "in" (unitframe::Curve: straight from point to point, flat before the first and after
/// the last point, in float). Without points, or for an "in" that is not a number, it writes 0 and reports it once
/// per run. For the dialog it writes "crossPoint" = ("in", "out") in every cycle with a finite "in", and "showCross"
/// = true the first time.
class Transferfunction : public unitframe::CurveUnit {
public:
    explicit Transferfunction(plugin::simulation::UnitDelegate& delegate) : CurveUnit(delegate, "Transfer function") {}

    void step() override {
        const unitframe::Curve& characteristic = curve();
        const float in = floatInput("in");
        float out = 0.0f;
        if (characteristic.empty())
            report("the characteristic has no points; 0 is written instead.");
        else
            out = finite(characteristic.at(in), "the characteristic at the input");
        writeOutput("out", orvek::core::Variant(out));
        if (std::isfinite(in))
            markPoint(in, out);
    }
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Transfer function", {{"Orvek GmbH Transferfunction", unitframe::make<Transferfunction>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
