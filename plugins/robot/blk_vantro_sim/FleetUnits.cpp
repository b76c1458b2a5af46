#include "FleetUnits.h"

#include <orvek/smartsoft/JobContainer.h>

#include <QDateTime>
#include <QSet>
#include <QVariantMap>

namespace vantro::units {

using orvek::smartsoft::JobContainer;
using orvek::smartsoft::JobList;

const JobKind gotoPosition{"GotoPosition", nullptr, JobKind::ShortTime, "PositionID", "POSITIONID", true, true};
const JobKind dockTo{"CellbayDocking", "DOCK", JobKind::AfterLargest, "BeltID", "TOBELT", false, true};
const JobKind undock{"CellbayDocking", "UNDOCK", JobKind::AfterLargest, nullptr, nullptr, false, true};
const JobKind gripperClose{"RobotGripper", "GRASP", JobKind::Time, nullptr, nullptr, false, true};
const JobKind gripperOpen{"RobotGripper", "RELEASE", JobKind::Time, nullptr, nullptr, false, false};
const JobKind chargerDocking{"BatteryChargerDocking", "DOCK", JobKind::Time, nullptr, nullptr, false, true};
const JobKind chargerUndocking{"BatteryChargerDocking", "UNDOCK", JobKind::Time, nullptr, nullptr, false, true};

namespace {

const char* const pushCommand = "smartsoft_pushcommand";

/// The jobs a shared job list holds; none when it has no data.
const JobContainer& jobsOf(const JobList& list) {
    static const JobContainer none;
    return list.constData() ? list.constData()->container : none;
}

/// The robot ids of a value; none when it holds no set.
QSet<int> robotsOf(const Variant& value) { return value.value<QSet<int>>(); }

/// A new job id of that kind.
int newJobId(JobKind::Ids ids, const JobContainer& jobs) {
    const auto now = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    switch (ids) {
    case JobKind::ShortTime:
        return static_cast<int>(now & 0xffffu);
    case JobKind::AfterLargest:
        return static_cast<int>(jobs.maxJobId() + 1u);
    case JobKind::Time:
        break;
    }
    return static_cast<int>(static_cast<quint32>(now));
}

} // namespace

FleetJob::FleetJob(UnitDelegate& delegate, const JobKind& kind)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), kind_(kind) {}

void FleetJob::start() {
    robot_ = -1;
    active_ = false;
    ready_ = true;
    if (kind_.endsTask)
        jobId_ = -1;
}

void FleetJob::stop() {
    if (active_ && !ready_)
        abort();
}

void FleetJob::abort() {
    QVariantMap command;
    command.insert(QStringLiteral("COMMAND"),
                   kind_.endsTask ? QStringLiteral("EndTask") : QStringLiteral("AbortJobAndClearError"));
    command.insert(QStringLiteral("ROBOTID"), robot_);
    writeDeviceOutput(pushCommand, Variant(command));
    if (kind_.endsTask) {
        start();
    } else {
        active_ = false;
        ready_ = true;
        // The aborted job stays in the job list until the fleet manager has taken the abort up; followed on, it
        // would make the unit not ready again and abort once more in place of pushing the new job.
        jobId_ = -1;
    }
}

void FleetJob::step() {
    // The unit's own reference: the device may load the next list meanwhile, into a copy.
    const JobList list = deviceState("smartsoft_joblist").value<JobList>();
    const JobContainer& jobs = jobsOf(list);
    const int robot = readInput("VantroID").toInt();
    const int target = kind_.targetInput ? readInput(kind_.targetInput).toInt() : 0;

    if (robot != robot_ || (kind_.endsTask && target != target_)) {
        if (ready_) {
            robot_ = robot;
            if (kind_.endsTask)
                target_ = target;
            jobId_ = newJobId(kind_.ids, jobs);
            QVariantMap command;
            command.insert(QStringLiteral("COMMAND"), QString::fromLatin1(kind_.command));
            command.insert(QStringLiteral("JOBID"), static_cast<uint>(jobId_));
            command.insert(QStringLiteral("ROBOTID"), robot);
            if (kind_.action)
                command.insert(QStringLiteral("ACTION"), QString::fromLatin1(kind_.action));
            if (kind_.targetKey)
                command.insert(QString::fromLatin1(kind_.targetKey), target);
            active_ = true;
            ready_ = false;
            writeDeviceOutput(pushCommand, Variant(command));
        } else {
            abort();
        }
    }

    if (const auto job = jobs.findJob(jobId_)) {
        ready_ = false;
        const QString& state = job->jobState();
        int progress = 0;
        if (state.contains(QStringLiteral("started"))) {
            progress = 1;
        } else if (state.contains(QStringLiteral("driving"))) {
            progress = 2;
        } else if (state.contains(QStringLiteral("finished")) || (kind_.endsTask && state == QStringLiteral("nil"))) {
            progress = 3;
            ready_ = true;
        }
        // The gripper opener has nothing that would tell an object in its gripper: it says false.
        const char* const errorOutput = kind_.reportsErrors ? "error" : "objectingripper";
        if (progress != 0) {
            writeOutput("progress", Variant(progress));
            writeOutput(errorOutput, Variant(false));
        } else {
            writeOutput(errorOutput, Variant(kind_.reportsErrors && state.contains(QStringLiteral("error"))));
        }
        writeOutput("finished", Variant(ready_));
    }
    if (kind_.endsTask)
        writeOutput("jobid", Variant(static_cast<unsigned int>(jobId_)));
}

void FleetCommand::start() {
    robot_ = -1;
    triggered_ = false;
}

void FleetCommand::step() {
    robot_ = readInput("VantroID").toInt();
    const bool triggered = readInput(trigger_).toBool();
    if (robot_ > 0 && triggered && !triggered_) {
        QVariantMap command;
        command.insert(QStringLiteral("COMMAND"), QString::fromLatin1(command_));
        command.insert(QStringLiteral("ROBOTID"), robot_);
        writeDeviceOutput(pushCommand, Variant(command));
    }
    // Remembered also when nothing was sent: an edge seen without a valid robot is not sent later.
    triggered_ = triggered;
}

void FactoryState::step() {
    const int robot = readInput("VantroID").toInt();
    writeOutput("idle", Variant(robotsOf(deviceState("smartsoft_idle")).contains(robot)));
    writeOutput("busy", Variant(robotsOf(deviceState("smartsoft_busy")).contains(robot)));
    writeOutput("error", Variant(robotsOf(deviceState("smartsoft_error")).contains(robot)));
}

} // namespace vantro::units
