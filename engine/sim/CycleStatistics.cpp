/*
 * Maps nanosecond counts to log-linear histogram buckets and back, and answers percentile queries
 * by summing bucket counts from the lowest bucket up. A bucket's upper bound is the largest count
 * that falls into it, so a reported percentile is never below the true one, and the recorded
 * maximum caps it.
 */
#include <engine/sim/CycleStatistics.h>

#include <algorithm>
#include <cmath>

namespace lumgen {
namespace sim {

std::size_t DurationHistogram::bucketOf(std::uint64_t nanoseconds) {
    if (nanoseconds < subBuckets)
        return static_cast<std::size_t>(nanoseconds);
    unsigned exponent = 63;
    while ((nanoseconds >> exponent) == 0)
        --exponent;
    // exponent >= 4: the four bits below the leading one choose the sub-bucket.
    const std::size_t sub = static_cast<std::size_t>((nanoseconds >> (exponent - 4)) & (subBuckets - 1));
    // For example 100 ns: leading bit 6, sub-bucket (100 >> 2) & 15 = 9, bucket 3 * 16 + 9 = 57,
    // whose bound is 103.
    return (exponent - 3) * subBuckets + sub;
}

std::uint64_t DurationHistogram::upperBoundOf(std::size_t bucket) {
    if (bucket < subBuckets)
        return bucket;
    const unsigned exponent = static_cast<unsigned>(bucket / subBuckets) + 3;
    const std::uint64_t sub = bucket % subBuckets;
    const std::uint64_t width = std::uint64_t(1) << (exponent - 4);
    return ((subBuckets + sub) << (exponent - 4)) + width - 1;
}

void DurationHistogram::add(Duration value) {
    // Negative durations count as zero.
    const std::uint64_t nanoseconds = value.count() < 0 ? 0 : static_cast<std::uint64_t>(value.count());
    ++buckets_[std::min(bucketOf(nanoseconds), bucketCount - 1)];
    ++count_;
    max_ = std::max(max_, Duration(static_cast<Duration::rep>(nanoseconds)));
}

DurationHistogram::Duration DurationHistogram::percentile(double quantile) const {
    if (count_ == 0)
        return Duration(0);
    quantile = std::clamp(quantile, 0.0, 1.0);
    // The rank of the wanted value, at least 1: 0.95 of 10 values gives the 10th.
    const std::uint64_t wanted =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(quantile * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
        seen += buckets_[bucket];
        if (seen >= wanted)
            return std::min(max_, Duration(static_cast<Duration::rep>(upperBoundOf(bucket))));
    }
    return max_;
}

void DurationHistogram::clear() {
    buckets_.fill(0);
    count_ = 0;
    max_ = Duration(0);
}

} // namespace sim
} // namespace lumgen
