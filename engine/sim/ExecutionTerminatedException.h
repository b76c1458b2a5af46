#pragma once

#include <lumutil/Exception.h>

namespace lumgen {
namespace sim {

/// Thrown at the wait point of a terminated run, and by a sequence chart that reaches its end: the
/// normal end of a run, "Simulation terminated".
class ExecutionTerminatedException : public util::Exception {
public:
    ExecutionTerminatedException();
    ExecutionTerminatedException(const ExecutionTerminatedException&) = default;
    ExecutionTerminatedException& operator=(const ExecutionTerminatedException&) = default;
    ~ExecutionTerminatedException() override;
};

} // namespace sim
} // namespace lumgen
