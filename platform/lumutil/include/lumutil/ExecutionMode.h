#pragma once

namespace lumutil {

/// What a project is made for.
enum ExecutionMode_t { ExecutionMode_Simulation = 0, ExecutionMode_Interpretation = 1, ExecutionMode_CodeGeneration = 2 };

} // namespace lumutil
