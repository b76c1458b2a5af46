#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

/// Prints the median, the 90th and 99th percentiles and the maximum of `samples` (in ms) under `label`.
inline void printStats(const char* label, std::vector<double> samples)
{
    if (samples.empty()) {
        std::printf("%-44s no samples\n", label);
        return;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    std::printf("%-44s median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms (%zu samples)\n", label, at(0.5),
                at(0.9), at(0.99), samples.back(), samples.size());
}

} // namespace bench
