#pragma once

#include <startup/Console.h>
#include <startup/DataDirectories.h>

#include <engine/model/Observer.h>

#include <lumutil/Log.h>
#include <orvek/core/Map.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

namespace lumgen {
namespace model {
class Project;
}
namespace device {
namespace model {
class DeviceInstance;
}
} // namespace device
namespace sim {
class SimulationThread;
namespace session {
class ExecutionSession;
}
} // namespace sim
} // namespace lumgen

namespace lumlab {
namespace interpreter {

/// The state of the interpreter program: what the command line and the settings file gave, the
/// loaded project, the connection state of its devices and the run. Exactly one instance exists at
/// a time (createInstance, instance, destroyInstance); everything but on_notify runs on the main
/// thread.
class Interpreter : public lumgen::observer::Observer {
public:
    /// Connection state of a device whose connection was started.
    enum DevStatus : std::int32_t {
        Waiting = 0,   ///< waiting for the device to answer
        Connected = 1, ///< connected
        Failed = 2,    ///< connection failed, or the device disconnected
    };

    using DeviceInstancePtr = std::shared_ptr<lumgen::device::model::DeviceInstance>;
    using DeviceStates = orvek::core::Map<DeviceInstancePtr, DevStatus>;
    /// Global variable name to value text.
    using GlobalValues = orvek::core::Map<std::string, std::string>;
    /// Device instance name to (configuration variable name to value text).
    using DeviceValues = orvek::core::Map<std::string, orvek::core::Map<std::string, std::string>>;

    /// Makes the instance when there is none; returns it either way.
    static Interpreter* createInstance();
    /// The instance, or null.
    static Interpreter* instance();
    /// Deletes the instance (if any) and forgets it.
    static void destroyInstance();

    ~Interpreter() override;

    /// Reads the command line: prints the banner, then help, errors and the "set" lines as they
    /// come. True when the program is to go on; false after help or version, after any error and
    /// when no project file was given.
    bool parseCommandLine(int argc, char* argv[]);

    /// Reads "vanview2.ini" (section General) from the working directory into the directories;
    /// `userDirectory` receives the user directory. A missing file gives the default directories
    /// silently, a file that cannot be read gives them with a message on standard error. Double
    /// quotes are removed from every directory. Always true.
    bool readIni(std::string& userDirectory);
    /// The default directories, beside the program's directory ("<dir>/../config", ...), for all of
    /// them at once, `userDirectory` included.
    void setDefaultPaths(std::string& userDirectory);
    /// The program's directory becomes a global search path of the plug-in loader.
    void addPluginSearchPath();

    /// Loads the type list ("types.xml" in the configuration directory), every unit directory and
    /// every device directory, printing its progress on standard output. Failures of the type list
    /// and of reading a device directory are passed on as exceptions. Returns true.
    bool loadTypes();

    /// Loads the project file (".tbp2": plain XML; any other suffix: gzip-compressed), writes the
    /// values of "set" into its global variables and device configuration variables and connects
    /// its devices, waiting for each to answer; prints its progress. True when the program may run:
    /// the project loaded and every device connected.
    bool loadProject();

    /// Runs the project's first sequence chart with the global-variable output until the chart
    /// ends or a device disconnects, then terminates it. True when the program ran to its end;
    /// false when it could not start, failed, or lost a device.
    bool run();
    /// Makes and starts the run of the project's first sequence chart (cycle time 0.01 s); false,
    /// with a message, when there is no project or no chart.
    bool startProgram();
    /// Terminates the run and waits for its thread; nothing without a run. After requestEnd it waits
    /// at most terminationGrace from the request (see there).
    void terminateProgram();
    /// How long a run may take to stop once the end was requested.
    static constexpr std::chrono::milliseconds terminationGrace{1000};
    /// Disconnects every device whose connection was started and waits until each has answered.
    void disconnectDevices();

    /// Asks the program to end as a termination does (an interrupt or a termination signal, whose
    /// number is given): the wait for a device and the run's main loop end, no further device is
    /// connected and no run starts; the run is then terminated and the devices are disconnected by
    /// the usual steps. Two things cannot be cut short, so the process ends at once with the signal's
    /// exit code, printing why: a load of the types or of the project file under way (a large or
    /// hostile file would keep it long), and a run that has not stopped terminationGrace after the
    /// request (it may be stuck in a unit or still be starting). Safe to call from any thread.
    void requestEnd(int signal = 0);
    /// Whether requestEnd was called.
    bool endRequested() const { return endRequested_; }

    /// Device instances (DeviceConnected 5, DeviceDisconnected 6) and the run
    /// (ExecutionSessionChanged 49): the device states, the run session, the end of the run.
    void on_notify(const lumgen::observer::DataRole& role, ObservableType* source,
                   const orvek::core::variant::Variant& payload) override;

    const std::filesystem::path& projectFile() const { return projectFile_; }
    std::int32_t outputInterval() const { return outputInterval_; }
    const std::string& schemaDirectory() const { return directories_.schema; }
    const std::string& configDirectory() const { return directories_.config; }
    const std::string& runtimeDirectory() const { return directories_.runtime; }
    /// Unit directories, separated by ";".
    const std::string& unitDirectories() const { return directories_.units; }
    /// Device directories, separated by ";".
    const std::string& deviceDirectories() const { return directories_.devices; }
    const GlobalValues& globalValues() const { return globalValues_; }
    const DeviceValues& deviceValues() const { return deviceValues_; }

    /// The session of the current run (empty outside a run). Safe to call from any thread.
    std::shared_ptr<lumgen::sim::session::ExecutionSession> runSession() const;
    bool isRunning() const { return running_; }
    bool isProjectReady() const { return projectReady_; }
    const std::shared_ptr<lumgen::model::Project>& project() const { return project_; }

private:
    Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    /// Sets the flag while it lives.
    class LoadingScope {
    public:
        explicit LoadingScope(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
        ~LoadingScope() { flag_ = false; }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        std::atomic<bool>& flag_;
    };

    /// Prints why and ends the process at once with the exit code of the signal that asked for the
    /// end (2 without one).
    [[noreturn]] void endAtOnce(const std::string& why);

    std::filesystem::path projectFile_;
    std::shared_ptr<lumgen::model::Project> project_;
    std::int32_t outputInterval_ = 0;
    startup::DataDirectories directories_;
    DeviceStates deviceStates_;
    GlobalValues globalValues_;
    DeviceValues deviceValues_;
    std::mutex statusMutex_;
    /// Sole owner of the running program's thread.
    std::shared_ptr<lumgen::sim::SimulationThread> executionThread_;
    /// Written by the run's thread, read by the output thread: exchanged with std::atomic_load and
    /// std::atomic_store only.
    std::shared_ptr<lumgen::sim::session::ExecutionSession> runSession_;
    std::atomic<bool> running_{true};
    std::atomic<bool> projectReady_{false};
    /// Set when the run withdrew its session (the chart ended or the run failed).
    std::atomic<bool> programEnded_{false};
    /// Set when a device disconnected during the run.
    std::atomic<bool> deviceLost_{false};
    /// Set by requestEnd, on the thread that watches for signals.
    std::atomic<bool> endRequested_{false};
    /// The signal given to requestEnd (0 for none) and when it came.
    std::atomic<int> endSignal_{0};
    std::atomic<std::chrono::steady_clock::rep> endRequestedAt_{0};
    /// Set while the types or the project file are loaded.
    std::atomic<bool> loading_{false};

    static Interpreter* instance_;
};

} // namespace interpreter
} // namespace lumlab
