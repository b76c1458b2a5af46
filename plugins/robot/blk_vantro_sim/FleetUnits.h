#pragma once

// The units that give the robots of a fleet their jobs through the robot device's fleet link. A unit writes a
// command as a map of texts to values (QVariantMap) into the device output "smartsoft_pushcommand", which the device
// turns into a text command for the fleet manager; it follows its jobs in the fleet's job list, the device state
// variable "smartsoft_joblist" (an orvek::smartsoft::JobList; a value that holds none counts as the empty list), and
// the robots' states in the sets of robot ids (QSet<int>) "smartsoft_idle", "smartsoft_busy" and "smartsoft_error".
// A robot is named by its fleet id, the input "VantroID". All units are stepped every cycle.

#include "RobotUnit.h"

namespace vantro::units {

/// What tells the job units apart.
struct JobKind {
    /// How a unit numbers a new job.
    enum Ids {
        Time,         ///< the low 32 bits of the time in ms since the epoch
        ShortTime,    ///< the low 16 bits of that time
        AfterLargest  ///< the largest id in the job list plus one
    };
    const char* command;      ///< "COMMAND" of a new job
    const char* action;       ///< "ACTION" of a new job; none when null
    Ids ids;
    const char* targetInput;  ///< the input naming the job's target ("PositionID", "BeltID"); none when null
    const char* targetKey;    ///< the target's key in the map ("POSITIONID", "TOBELT")
    bool endsTask;            ///< the drive job: a changed target is a new job, "nil" means finished, aborting
                              ///< ends the task and starts over, and "jobid" is reported
    bool reportsErrors;       ///< writes "error"; the gripper opener writes "objectingripper" false in its place
};

/// A unit that pushes one job for a robot and follows it in the job list until it has finished.
///
/// - A job is pushed at the first step after start and whenever "VantroID" (for the drive job also its target)
///   differs from the job pushed last while no job of the unit runs; a change while one runs aborts it, and the next
///   step pushes the new one.
/// - An aborted job is no longer followed: its outputs stay as they were until the next job is in the list.
/// - Once the job list holds the job, every step writes "progress" (1 started, 2 driving, 3 finished, by the first
///   of these texts that the job's state contains) and "error" false, or, for a state that names none of them,
///   "error" (whether it contains "error"); then "finished". The gripper opener writes "objectingripper" false in
///   the place of "error". The drive job then writes "jobid" in every step.
/// - The end of the program aborts a job that has not finished.
class FleetJob : public RobotUnit {
public:
    FleetJob(UnitDelegate& delegate, const JobKind& kind);
    void start() override;
    void stop() override;
    void step() override;

private:
    /// Sends the abort command of the unit's kind and makes the unit ready for a new job.
    void abort();

    const JobKind& kind_;
    int robot_ = -1;      ///< the robot of the last pushed job
    int target_ = 0;      ///< the target of the last pushed job (where the target names the job)
    int jobId_ = -1;      ///< the id of the last pushed job
    bool active_ = false; ///< a job was pushed and not aborted
    bool ready_ = true;   ///< no pushed job runs
};

extern const JobKind gotoPosition, dockTo, undock, gripperClose, gripperOpen, chargerDocking, chargerUndocking;

/// "GotoPosition": a robot drives to the position "PositionID".
struct GotoPosition : FleetJob {
    explicit GotoPosition(UnitDelegate& delegate) : FleetJob(delegate, gotoPosition) {}
};
/// "CellbayDocking" "DOCK": a robot docks at the belt "BeltID".
struct DockTo : FleetJob {
    explicit DockTo(UnitDelegate& delegate) : FleetJob(delegate, dockTo) {}
};
/// "CellbayDocking" "UNDOCK".
struct Undock : FleetJob {
    explicit Undock(UnitDelegate& delegate) : FleetJob(delegate, undock) {}
};
/// "RobotGripper" "GRASP".
struct GripperClose : FleetJob {
    explicit GripperClose(UnitDelegate& delegate) : FleetJob(delegate, gripperClose) {}
};
/// "RobotGripper" "RELEASE".
struct GripperOpen : FleetJob {
    explicit GripperOpen(UnitDelegate& delegate) : FleetJob(delegate, gripperOpen) {}
};
/// "BatteryChargerDocking" "DOCK".
struct BatteryChargerDocking : FleetJob {
    explicit BatteryChargerDocking(UnitDelegate& delegate) : FleetJob(delegate, chargerDocking) {}
};
/// "BatteryChargerDocking" "UNDOCK".
struct BatteryChargerUndocking : FleetJob {
    explicit BatteryChargerUndocking(UnitDelegate& delegate) : FleetJob(delegate, chargerUndocking) {}
};

/// Sends a command for the robot "VantroID" (when it is above 0) on each rising edge of its trigger input.
class FleetCommand : public RobotUnit {
public:
    FleetCommand(UnitDelegate& delegate, const char* trigger, const char* command)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), trigger_(trigger), command_(command) {}
    void start() override;
    void step() override;

private:
    const char* const trigger_;
    const char* const command_;
    int robot_ = -1;
    bool triggered_ = false;
};

/// "AbortJobAndClearError" when "AbortJob" turns true.
struct AbortJob : FleetCommand {
    explicit AbortJob(UnitDelegate& delegate) : FleetCommand(delegate, "AbortJob", "AbortJobAndClearError") {}
};
/// "ClearError" when "ClearError" turns true.
struct ClearError : FleetCommand {
    explicit ClearError(UnitDelegate& delegate) : FleetCommand(delegate, "ClearError", "ClearError") {}
};

/// "idle", "busy" and "error": whether the robot "VantroID" is in each of the fleet's sets, every step.
class FactoryState : public RobotUnit {
public:
    explicit FactoryState(UnitDelegate& delegate) : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void step() override;
};

} // namespace vantro::units
