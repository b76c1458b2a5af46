#pragma once

#include <engine/model/Observer.h>
#include <engine/sim/session/SessionMaps.h>

#include <lumutil/SharedForThisEnabled.h>
#include <orvek/core/variant/Variant.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumgen {
namespace model {
class GlobalVariable;
class Project;
class Variable;
} // namespace model
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
namespace sim {
namespace session {
class DeviceExecutionSession;
} // namespace session
} // namespace sim
} // namespace device

namespace sdf {
class Actor;
class Model;
namespace sim {
namespace session {
class ActorExecutionSession;
class ExecutionSession;
} // namespace session
} // namespace sim
} // namespace sdf

namespace sim {
namespace session {

class VariableSession;

/// The run-time state of a project for the length of one run: a variable session per global
/// variable, a device session per eligible device instance and a program session per data-flow
/// program. It is announced to the project with ExecutionSessionChanged (49) when the run starts and
/// withdrawn when it ends.
///
/// It follows the project during the run: programs added (ProgramAdded, 0) and removed
/// (ProgramRemoved, 1), device instances added (3) and removed (4), global variables added (15),
/// removed (16) and renamed (17) get or lose their sessions at once. A device instance, a program or
/// one of their delegates that asks for the current session (ExecutionSessionRequested, 52) is
/// answered with 49 on that same observable.
///
/// Values: read and write route a variable to the session that holds its run-time value (a given
/// device's session, the session of the unit's program, the global variable's session);
/// getProperty and setProperty act on the model variable itself.
///
/// Always held by a shared pointer. The run thread looks sessions up while the project's thread may
/// add or remove them: each map has a mutex of its own, which is never held while a session, a
/// plug-in or an observer is called. The run thread's device passes walk a list resolved when the
/// devices change, in the project's order.
class ExecutionSession : public lumgen::observer::Observable,
                         public lumgen::observer::Observer,
                         public util::SharedForThisEnabled<ExecutionSession> {
public:
    using Variant = orvek::core::variant::Variant;
    using DeviceInstancePtr = std::shared_ptr<device::model::DeviceInstance>;
    using DeviceExecutionSessionPtr = std::shared_ptr<device::sim::session::DeviceExecutionSession>;
    using GlobalVariablePtr = std::shared_ptr<model::GlobalVariable>;
    using VariableSessionPtr = std::shared_ptr<VariableSession>;
    using ModelPtr = std::shared_ptr<sdf::Model>;
    using SDFSessionPtr = std::shared_ptr<sdf::sim::session::ExecutionSession>;

    ~ExecutionSession() override;
    ExecutionSession(const ExecutionSession&) = delete;
    ExecutionSession& operator=(const ExecutionSession&) = delete;

    /// The device's session in this run: the existing one, or a new one when the device is eligible;
    /// empty for other devices.
    virtual DeviceExecutionSessionPtr createDeviceExecutionSession(const DeviceInstancePtr& instance) = 0;
    /// The program's session in this run: the existing one, or a new one (its units' plug-ins
    /// loaded). Throws what building it throws; the program then has no session.
    virtual SDFSessionPtr createSDFSession(const ModelPtr& program) = 0;

    /// Stores a run-time value of a variable: with a device instance given, that device's session
    /// decides (false when the device has none); a connector or state variable of a unit goes to the
    /// session of the unit's program; a global variable to its variable session. False, with
    /// nothing changed, when no session took the call.
    virtual bool write(const model::Variable* variable, Variant value,
                       const device::model::DeviceInstance* instance = nullptr);
    /// The run-time value of a variable, routed as write; false, with `value` unchanged, when no
    /// session took the call.
    bool read(const model::Variable* variable, Variant& value,
              const device::model::DeviceInstance* instance = nullptr) const;
    /// The model variable's own property (the device instance plays no part); always true.
    bool getProperty(const model::Variable* variable, const std::string& name, Variant& value,
                     const device::model::DeviceInstance* instance = nullptr) const;
    /// Sets the model variable's own property; the variable's answer.
    bool setProperty(model::Variable* variable, const std::string& name, const Variant& value,
                     const device::model::DeviceInstance* instance = nullptr);

    // ---- global variables ----
    /// The variable's session: the existing one or a new one starting from the variable's value;
    /// empty for no variable.
    VariableSessionPtr addGlobalVariableSession(const GlobalVariablePtr& variable);
    VariableSessionPtr getGlobalVariableSession(const model::GlobalVariable* variable) const;
    VariableSessionPtr getGlobalVariableSession(const GlobalVariablePtr& variable) const {
        return getGlobalVariableSession(variable.get());
    }
    void removeGlobalVariableSession(const GlobalVariablePtr& variable);
    /// The session of the project's global variable of that name; empty when there is none.
    VariableSessionPtr findGlobalVariableSession(const std::string& name) const;
    /// Changes whenever the global variables' sessions or names change: users that resolved a
    /// session by name resolve it again.
    std::uint64_t globalVariablesGeneration() const { return globalsGeneration_.load(std::memory_order_acquire); }

    // ---- devices ----
    /// The device's session; empty when it has none in this run.
    DeviceExecutionSessionPtr getDeviceExecutionSession(const device::model::DeviceInstance* instance) const;
    DeviceExecutionSessionPtr getDeviceExecutionSession(const DeviceInstancePtr& instance) const {
        return getDeviceExecutionSession(instance.get());
    }
    /// Drops the device's session and stops answering the instance's requests; the instance's
    /// observers hear that the run is over for it (ExecutionSessionChanged with an empty session),
    /// and the plug-in device's delegate returns to the instance when the last holder of the
    /// session lets it go. An unknown device is ignored.
    void removeDeviceExecutionSession(const DeviceInstancePtr& instance);
    /// The read and write passes of a cycle: every device session's plug-in device, in the order of
    /// the project's device instances. Plug-in failures pass through.
    void readDevices();
    void writeDevices();

    // ---- data-flow programs ----
    SDFSessionPtr getSDFSession(const sdf::Model* program) const;
    SDFSessionPtr getSDFSession(const ModelPtr& program) const { return getSDFSession(program.get()); }
    /// Drops the program's session and stops answering the program's requests; unknown ones are
    /// ignored.
    void removeSDFSession(const ModelPtr& program);
    /// The unit's execution session in this run, which the unit's editor-side delegate hands to its
    /// plug-in: the one kept by the session of the unit's program. Empty when the run holds none.
    virtual std::shared_ptr<sdf::sim::session::ActorExecutionSession> getActorExecutionSession(
        const sdf::Actor& actor) const;

    /// Hands the value histories gathered since the last poll to the model variables' observers
    /// (VariableHistory, 51): every device session, then every program session, then every global
    /// variable; then notifies HistoryPolled (50), source this session, empty payload. Called by the
    /// thread that displays the run.
    void pollHistory();

    /// Stops following the project and its programs when the run is over: the sessions keep their
    /// values for whoever still holds the session, but no longer take up changes, load plug-ins or
    /// answer requests for the run's session.
    void detach();

    /// Follows the project and answers requests for the session (see the class).
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const Variant& payload) override;

    const std::shared_ptr<model::Project>& getProject() const { return project_; }

protected:
    /// Makes a session for every global variable of the project.
    explicit ExecutionSession(std::shared_ptr<model::Project> project);

    /// Starts following the project. Called by the subclass's factory once the session is whole,
    /// before it makes the device and program sessions.
    void observeProject();

    /// Files the device's session and answers the instance's requests for the run's session.
    void addDeviceExecutionSession(const DeviceInstancePtr& instance, const DeviceExecutionSessionPtr& session);
    /// Files the program's session and answers the program's requests for the run's session.
    void addSDFSession(const ModelPtr& program, const SDFSessionPtr& session);
    /// Drops every session: program sessions (and their plug-ins) first, then devices, then global
    /// variables. Subclasses call it first in their destructors.
    void releaseSessions();

private:
    using DeviceExecutionSessions = std::map<DeviceInstancePtr, DeviceExecutionSessionPtr, ByAddress>;
    using GlobalVariableSessions = std::map<GlobalVariablePtr, VariableSessionPtr, ByAddress>;
    using SDFSessions = std::map<ModelPtr, SDFSessionPtr, ByAddress>;
    using DevicePasses = std::vector<DeviceExecutionSessionPtr>;

    /// The session that holds a variable's run-time value, as read and write route it.
    struct Route {
        bool deviceGiven = false;
        DeviceExecutionSessionPtr device;
        SDFSessionPtr program;
        VariableSessionPtr global;
    };
    Route route(const model::Variable* variable, const device::model::DeviceInstance* instance) const;

    /// Re-reads the names of the global variables with sessions (on the project's thread).
    void indexGlobalVariables();
    /// Re-resolves the device passes from the project's device instances, in their order.
    void resolveDevicePasses();
    void stopObservingProject();

    std::shared_ptr<model::Project> project_;
    GlobalVariableSessions globalSessions_;
    std::map<std::string, VariableSessionPtr> globalsByName_;
    std::atomic<std::uint64_t> globalsGeneration_{0};
    mutable std::mutex globalsMutex_;
    DeviceExecutionSessions deviceSessions_;
    mutable std::mutex deviceSessionsMutex_;
    /// The device sessions in the order of the passes; replaced as a whole.
    std::shared_ptr<const DevicePasses> devicePasses_;
    SDFSessions sdfSessions_;
    mutable std::mutex sdfSessionsMutex_;
};

} // namespace session
} // namespace sim
} // namespace lumgen
