#pragma once

// The sub-device of the fleet link: the robot relays the messages between the fleet manager and the program.
//
// Threads: the message events run on the pumping thread (the robot device's owner thread between runs, the
// execution thread in its read pass during a run); `start`, `read` and `write` on the execution thread; the
// connection clock is started and reset by the robot device's connection slots on its owner thread, and the job list
// is handed out to direct commands on the editor's thread. `mutex_` guards the connection clock, the robot-id sets
// and the job-list handle; it is never held while a value of the device is written. The last command belongs to the
// execution thread alone.

#include "SubDevice.h"

#include <orvek/smartsoft/JobContainer.h>
#include <orvek/vantro/api2/Factory4.h>

#include <QSet>
#include <QVariantMap>

#include <chrono>
#include <mutex>
#include <optional>

namespace vantro {

/// The link to the fleet manager.
/// - The fleet's robot states ({"DATA": [{"id": 3, "state": "busy", ...}, ...]}, states compared in lower case)
///   become three sets of robot ids, published by `read` in every cycle as the state variables "smartsoft_idle",
///   "smartsoft_busy" and "smartsoft_error" (QSet<int>); an unreadable report leaves them empty.
/// - The job list becomes the state variable "smartsoft_joblist" (an orvek::smartsoft::JobList) with each message,
///   and at every `start`. Each message is loaded into a copy of the list when someone still holds the previous
///   one, so a reader keeps the list it took.
/// - `write` turns a new command map in the output "smartsoft_pushcommand" (a QVariantMap with "COMMAND", "ROBOTID",
///   "JOBID", "POSITIONID", "ACTION", "TOBELT") into one text command for the manager ("PushJob GotoPosition 17 1 3
///   5", "EndJob 9", ...), once per map that differs from the last one sent, and only after the connection has been
///   up for a second (a command waits in the output until then). `start` forgets the last map.
class MyFactory4 : public SubDevice<orvek::vantro::api2::Factory4> {
public:
    /// An empty job list, no robot ids, the connection clock standing.
    explicit MyFactory4(plugin::simulation::DeviceDelegate& delegate);

    void fleetStateEvent(const char* data, unsigned int size) override;
    void jobListEvent(const char* data, unsigned int size) override;
    void start() override;
    void read() override;
    void write() override;

    /// The connection came up: the clock starts now.
    void startConnectionClock();
    /// The connection went down (or has no address): the clock stops and the id sets are emptied.
    void resetConnection();
    /// The time since the clock started; none while it stands.
    std::optional<std::chrono::steady_clock::duration> connectedFor() const;
    /// A new reference to the current job list.
    orvek::smartsoft::JobList jobList() const;

    /// The text command for a command map; empty for an unknown or missing "COMMAND".
    static QString commandText(const QVariantMap& command);

private:
    mutable std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> connectedSince_;
    QSet<int> idle_, busy_, error_;
    orvek::smartsoft::JobList jobList_;

    QVariantMap lastCommand_;
};

} // namespace vantro
