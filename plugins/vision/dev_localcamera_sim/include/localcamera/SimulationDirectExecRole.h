#pragma once

// The commands that the local camera's dialog sends to the run-side device through simulationDirectExec, as the
// value of its first argument (a Variant holding this enumeration, or an integer of the same value).

namespace localcamera {

enum SimulationDirectExecRole {
    /// The camera names, an orvek::core::StringList.
    SimulationDirectExecRole_ListCameras = 0,
    /// The format texts of the selected camera, an orvek::core::StringList (read anew).
    SimulationDirectExecRole_ListFormats = 1,
    /// Whether capture runs, a bool.
    SimulationDirectExecRole_IsStarted = 2,
    /// Applies the configuration variable "selectedResolution"; an empty Variant. Throws
    /// orvek::core::Exception "Available formats are not supported." when the current format is not listed.
    SimulationDirectExecRole_ApplyResolution = 3
};

} // namespace localcamera
