// The run-side library of the arbitrary-waveform generator unit.

#include <unitframe/CurveUnit.h>
#include <unitframe/UnitPlugin.h>

#include <cmath>

namespace {

/// Plays the waveform of "points" periodically, timed by the run's cycles, not by the clock. In every cycle:
/// - the curve (unitframe::Curve: straight from point to point) of "points", whose x is time in units of the time
///   base; the period is the last point's x;
/// - the time base: "timescale" milliseconds per x unit, a cycle counting as 10 ms (the run's standard cycle), so
///   that a cycle advances x by dx = 10 / "timescale" (in float); a "timescale" at or below "timescale_minimum", or
///   not above 0, stands for one cycle per x unit (dx = 1);
/// - writes "out" = "amplitude" * y, y the curve at the phase p (float), and "crossPoint" = (p, y) for the dialog
///   ("showCross" = true in the first cycle);
/// - then p becomes fmodf(p + dx, period), or stays 0 while the period is not above 0.
/// p is 0 in the first cycle of a run and goes on through changes of the inputs. Without points "out" is 0, which
/// is reported once per run.
class ARBGenerator : public unitframe::CurveUnit {
public:
    explicit ARBGenerator(plugin::simulation::UnitDelegate& delegate) : CurveUnit(delegate, "ARB generator") {}

    void start() override {
        CurveUnit::start();
        phase_ = 0.0f;
    }

    void step() override {
        const unitframe::Curve& waveform = curve();
        const float amplitude = floatInput("amplitude");
        const int timescale = readInput("timescale").toInt();
        const int minimum = readInput("timescale_minimum").toInt();
        const float dx = timescale <= minimum || timescale <= 0 ? 1.0f : 10.0f / static_cast<float>(timescale);

        float out = 0.0f;
        const float y = waveform.at(phase_);
        if (waveform.empty())
            report("the waveform has no points; 0 is written instead.");
        else
            out = finite(amplitude * y, "the amplitude times the waveform");
        writeOutput("out", orvek::core::Variant(out));
        markPoint(phase_, y);

        const float period = waveform.lastX();
        phase_ = period > 0.0f ? fmodf(phase_ + dx, period) : 0.0f;
    }

private:
    float phase_ = 0.0f;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("ARB Generator", {{"Orvek GmbH ARB generator", unitframe::make<ARBGenerator>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
