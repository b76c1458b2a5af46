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
        values_[newest_] = floatInput("in");
        taken_ = std::min(taken_ + 1, capacity);

        const int count = std::min(depth, taken_);
        float sum = 0.0f;
        for (int age = count - 1; age >= 0; --age)
            sum += values_[(newest_ + capacity - age) % capacity];
        writeOutput("out", orvek::core::Variant(finite(sum / static_cast<float>(count), "the mean")));
    }

private:
    static constexpr int capacity = 1000;

    /// The newest values, a ring whose newest entry is at newest_.
    std::array<float, capacity> values_{};
    int newest_ = 0;
    /// How many values the ring holds (at most capacity).
    int taken_ = 0;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Mean Filter", {{"Orvek GmbH Mean Filter", unitframe::make<MeanFilter>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
