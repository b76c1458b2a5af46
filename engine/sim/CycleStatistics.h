#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace lumgen {
namespace sim {

/// A histogram of durations with a fixed number of buckets: exact below 16 ns, then 16 buckets per
/// power of two, so any reported value lies within 1/16 (6.25 %) above the true one. Adding a value
/// allocates nothing; a histogram covers every duration a 64-bit nanosecond count can hold.
class DurationHistogram {
public:
    using Duration = std::chrono::nanoseconds;

    void add(Duration value);
    std::uint64_t count() const { return count_; }
    /// The smallest recorded bucket bound below which the fraction `quantile` (0..1) of the values
    /// lie, capped at the largest value recorded; zero when nothing was recorded.
    Duration percentile(double quantile) const;
    Duration max() const { return max_; }
    void clear();

private:
    static constexpr std::size_t subBuckets = 16;
    static constexpr std::size_t bucketCount = 61 * subBuckets;
    static std::size_t bucketOf(std::uint64_t nanoseconds);
    static std::uint64_t upperBoundOf(std::size_t bucket);

    std::array<std::uint64_t, bucketCount> buckets_{};
    std::uint64_t count_ = 0;
    Duration max_{0};
};

/// What the cycles of a data-flow program's run took, kept by the program's run session.
///
/// The lateness of a cycle is how far its start lies behind its scheduled start, the deadline of the
/// cycle before it (a cycle ends by sleeping until its deadline, or at once when it overran it). The
/// first cycle after the program was started, and after its session was reset, has no scheduled
/// start and counts no lateness. The busy time of a cycle runs from its start to the end of its
/// device write pass, the sleep excluded.
struct CycleStatistics {
    using Duration = std::chrono::nanoseconds;

    /// Cycles run.
    std::uint64_t cycles = 0;
    /// Cycles whose work ran past their deadline; the next cycle started at once.
    std::uint64_t overruns = 0;
    Duration lastBusyTime{0};
    Duration maxBusyTime{0};
    Duration totalBusyTime{0};
    Duration lastLateness{0};
    Duration totalLateness{0};
    /// The lateness of every cycle that had a scheduled start.
    DurationHistogram lateness;
};

} // namespace sim
} // namespace lumgen
