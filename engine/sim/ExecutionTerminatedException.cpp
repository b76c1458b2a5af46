/*
 * Defines the exception that ends a terminated run, with the fixed message "Simulation
 * terminated".
 */
#include <engine/sim/ExecutionTerminatedException.h>

namespace lumgen {
namespace sim {

ExecutionTerminatedException::ExecutionTerminatedException() : util::Exception("Simulation terminated") {}

ExecutionTerminatedException::~ExecutionTerminatedException() = default;

} // namespace sim
} // namespace lumgen
