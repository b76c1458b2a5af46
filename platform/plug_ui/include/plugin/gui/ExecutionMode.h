#pragma once

namespace plugin {
namespace gui {

/// What the project that a unit belongs to is made for.
enum ExecutionMode_t { ExecutionMode_Simulation = 0, ExecutionMode_Interpretation = 1, ExecutionMode_CodeGeneration = 2 };

} // namespace gui
} // namespace plugin
