#pragma once

#include <engine/model/Observer.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
} // namespace lumgen

namespace wirebench {
namespace project {
class Project;
} // namespace project
} // namespace wirebench

namespace vanview {

/// The application's name: "Vantro View 4".
QString applicationName();

/// What the command line asks for: a project file (the last argument ending in ".tbp2" or ".tbpx",
/// case-sensitive) and the switch "/autostart"; every other argument is ignored.
struct CommandLine {
    QString projectPath;
    bool autostart = false;
};

/// Reads the arguments (the program's path included). A project argument that names no existing file
/// shows the critical box "<application name> startup error" and gives 1; "/autostart" without a
/// project shows the usage box and gives 1; otherwise 0 and `commandLine` filled.
int readCommandLine(const QStringList& arguments, CommandLine* commandLine);

/// The usage box (information, "<application name> command line arguments").
void showUsage();

/// Copies "packages_dir", "pkgtools" and "userdir" from the settings file (section General) into the
/// application settings store (an invalid value for a key the file lacks); without the file stores the
/// defaults beside the program directory ("/../packages/", "/../packages/pkgtools.tar", "/../user").
void initSettings(const QString& settingsFile);

/// Creates "Brandel/VantroView4" below the home directory and copies what it lacks from the "userdir"
/// setting's folder, never overwriting a file. An empty "userdir" copies nothing.
void setupUserDirectory();

/// Watches one device instance during the autostart: DeviceConnected (5) makes the state Connected,
/// DeviceDisconnected (6) Failed. Deregisters itself when destroyed.
///
/// Threads: the reports may arrive on any thread (a device's connection thread); the state is read and
/// written under the mutex only.
class AutoStart : public lumgen::observer::Observer {
public:
    enum State { Waiting = 0, Connected = 1, Failed = 2 };

    explicit AutoStart(const std::shared_ptr<lumgen::device::model::DeviceInstance>& device);
    ~AutoStart() override;

    State state() const;
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

private:
    std::shared_ptr<lumgen::device::model::DeviceInstance> device_;
    State state_ = Waiting;
    mutable std::mutex mutex_;
};

/// How long the autostart waits for one device to report its connection before it counts as failed.
constexpr int autostartConnectTimeoutMs = 10000;

/// Connects every device of the project in its device order, waiting for each (processing events, 50 ms
/// steps, at most timeoutMs) until it reports connected or failed. A device without type or connection
/// counts as connected; one whose connect call is refused, or that does not answer in time, counts as
/// failed and is reported ("Error connecting"). When all connected, every program starts
/// (Project::on_startAll) and true is returned.
bool autostart(wirebench::project::Project& project, int timeoutMs = autostartConnectTimeoutMs);

} // namespace vanview
