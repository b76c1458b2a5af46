// The run-side library of the mean-filter unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

#include <algorithm>
#include <array>

namespace {

/// A moving average over cycles. In every cycle it takes "in" (as float) as the newest value and writes "out" = the
/// mean of the newest m values, m = the depth "n" or the number of values taken since the run began when that is
/// smaller: their sum in float, oldest first and starting from 0, divided by m. "n" is held to 1 to 1000 (a value
/// outside is reported once per run), and it may change while the program runs. A mean that is no finite number is
/// written as 0 and reported once per run.
class MeanFilter : public unitframe::RunUnit {
public:
    explicit MeanFilter(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, "Mean filter") {}

    void start() override {
        RunUnit::start();
        taken_ = 0;
        newest_ = 0;
    }

    void step() override {
        const int stored = readInput("n").toInt();
        const int depth = std::clamp(stored, 1, capacity);
        if (depth != stored)
            report("the depth is outside 1 to 1000; the nearest of the two is used.");

        newest_ = taken_ == 0 ? 0 : (newest_ + 1) % capacity;
        const float in = floatInput("in");
        values_[newest_] = in;
        recent_[newest_ % window] = in;
        taken_ = std::min(taken_ + 1, capacity);

        // Oldest first, from the copies beside the counts when they reach back far enough.
        const int count = std::min(depth, taken_);
        const bool shallow = count <= window;
        float sum = 0.0f;
        int slot = newest_ - (count - 1);
        if (slot < 0)
            slot += capacity;
        for (int i = 0; i < count; ++i) {
            sum += shallow ? recent_[slot % window] : values_[slot];
            if (++slot == capacity)
                slot = 0;
        }
        writeOutput("out", orvek::core::Variant(finite(sum / static_cast<float>(count), "the mean")));
    }

private:
    static constexpr int capacity = 1000;
    /// How many of the newest values are kept beside the counts too (a divisor of capacity, so that slot s of the
    /// ring has its copy at s % window).
    static constexpr int window = 8;
    static_assert(capacity % window == 0, "the copies follow the ring round its end");

    // The counts and the copies of the newest values first: they lie in the unit's first cache lines, which the run
    // fetches ahead of the step, so that a filter of a depth up to `window` reads nothing of the ring, wherever its
    // newest entry stands.
    int newest_ = 0;
    /// How many values the ring holds (at most capacity).
    int taken_ = 0;
    std::array<float, window> recent_{};
    /// The newest values, a ring whose newest entry is at newest_.
    std::array<float, capacity> values_{};
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Mean Filter", {{"Orvek GmbH Mean Filter", unitframe::make<MeanFilter>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
