#pragma once

// The direct commands of the robot device: what its editor pages send through simulationDirectExec, as the value of
// the first argument (a Variant holding this enumeration; a plain integer of the same value is no command). Every
// other first argument (a text such as "GET_HTTP_ADDRESS", an empty value) asks for the address of the robot's
// program upload: its host, with the upload port when the robot named one other than its web server's. 1004, 1011
// and 1013 are no commands and are answered the same way.

namespace vantro {

/// The type is fixed to int, so that every integer a page may hand over (a command of a newer page, a wrong number)
/// is a value of the enumeration, which the device answers as no command; without it only 0 to 1023 would be.
enum SimulationDirectExecRole : int {
    /// The laser scanner page's request; the integer 0.
    SimulationDirectExecRole_LaserRangeFinder = 1003,
    /// The connection state, an integer: 3 connected, -1 not.
    SimulationDirectExecRole_ConnectionState = 1005,
    /// Switches the arm's torque over; an empty value.
    SimulationDirectExecRole_ToggleTorque = 1006,
    /// Stores the arm's current pose as a new position of the configuration; an empty value.
    SimulationDirectExecRole_StorePosition = 1007,
    /// Switches the power of arm line 0, 1 or 2 (argument: bool); an empty value.
    SimulationDirectExecRole_PowerLine0 = 1008,
    SimulationDirectExecRole_PowerLine1 = 1009,
    SimulationDirectExecRole_PowerLine2 = 1010,
    /// The trunk-arm page's request; the integer 0.
    SimulationDirectExecRole_Proboa = 1012,
    /// Clears the error of a charger (argument: its index, int); an empty value.
    SimulationDirectExecRole_ClearChargerError = 1014,
    /// The fleet's job list, an orvek::smartsoft::JobList referring to the device's current list.
    SimulationDirectExecRole_JobList = 1015
};

} // namespace vantro
