#pragma once

namespace lumutil {

/// What a project is made for. A project file may carry any number here, so the type holds every int.
enum ExecutionMode_t : int { ExecutionMode_Simulation = 0, ExecutionMode_Interpretation = 1, ExecutionMode_CodeGeneration = 2 };

} // namespace lumutil
