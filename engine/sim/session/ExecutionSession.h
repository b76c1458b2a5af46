#pragma once

#include <engine/model/Observer.h>

#include <lumutil/SharedForThisEnabled.h>
#include <orvek/core/variant/Variant.h>

#include <map>
#include <memory>
#include <mutex>

namespace lumgen {
namespace model {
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
namespace sim {
namespace session {
class ActorExecutionSession;
} // namespace session
} // namespace sim
} // namespace sdf

namespace sim {
namespace session {

/// The run-time state of a project for the length of one run. It is announced to the project with
/// ExecutionSessionChanged (49) when the run starts and withdrawn when it ends.
///
/// It holds the device sessions of the project's devices (DeviceInstance to DeviceExecutionSession)
/// and follows the project's device instances being added (DeviceInstanceAdded, 3) and removed
/// (DeviceInstanceRemoved, 4) during the run. A device instance or one of its delegates that asks
/// for the current session (ExecutionSessionRequested, 52) is answered with 49 on that instance.
///
/// Always held by a shared pointer. The run thread looks device sessions up while the project's
/// thread may add or remove them: the map has a mutex of its own, which is never held while a
/// device session, a plug-in or an observer is called.
class ExecutionSession : public lumgen::observer::Observable,
                         public lumgen::observer::Observer,
                         public util::SharedForThisEnabled<ExecutionSession> {
public:
    using DeviceInstancePtr = std::shared_ptr<device::model::DeviceInstance>;
    using DeviceExecutionSessionPtr = std::shared_ptr<device::sim::session::DeviceExecutionSession>;

    ~ExecutionSession() override;
    ExecutionSession(const ExecutionSession&) = delete;
    ExecutionSession& operator=(const ExecutionSession&) = delete;

    /// The device's session in this run: the existing one, or a new one when the device is eligible;
    /// empty for other devices.
    virtual DeviceExecutionSessionPtr createDeviceExecutionSession(const DeviceInstancePtr& instance) = 0;

    /// Stores a run-time value of a variable. With a device instance given, that device's session
    /// decides; false when the device has no session or the session no such variable.
    virtual bool write(const model::Variable* variable, orvek::core::variant::Variant value,
                       const device::model::DeviceInstance* instance = nullptr);
    /// The run-time value of a variable, routed as write; false, with `value` unchanged, when no
    /// session took the call.
    bool read(const model::Variable* variable, orvek::core::variant::Variant& value,
              const device::model::DeviceInstance* instance = nullptr) const;

    /// The unit's execution session in this run, which the unit's editor-side delegate hands to its
    /// plug-in: the session of the unit kept by the run's session of the unit's data-flow program.
    /// Empty when the run holds none; here always empty (the run's data-flow program sessions
    /// answer it).
    virtual std::shared_ptr<sdf::sim::session::ActorExecutionSession> getActorExecutionSession(
        const sdf::Actor& actor) const;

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

    /// Hands the value histories gathered since the last poll to the model variables' observers
    /// (VariableHistory, 51): every device session in map order; then notifies HistoryPolled (50),
    /// source this session, empty payload. Called by the thread that displays the run.
    void pollHistory();

    /// Follows the project (3, 4) and answers requests for the session (52).
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    const std::shared_ptr<model::Project>& getProject() const { return project_; }

protected:
    /// Observes the project for the changes that the session follows.
    explicit ExecutionSession(std::shared_ptr<model::Project> project);

    /// Files the device's session and answers the instance's requests for the run's session.
    void addDeviceExecutionSession(const DeviceInstancePtr& instance, const DeviceExecutionSessionPtr& session);

private:
    /// Orders device instances by address; looks them up by plain pointer too.
    struct ByAddress {
        using is_transparent = void;
        static const device::model::DeviceInstance* address(const DeviceInstancePtr& p) { return p.get(); }
        static const device::model::DeviceInstance* address(const device::model::DeviceInstance* p) { return p; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return address(a) < address(b);
        }
    };
    using DeviceExecutionSessions = std::map<DeviceInstancePtr, DeviceExecutionSessionPtr, ByAddress>;

    std::shared_ptr<model::Project> project_;
    DeviceExecutionSessions deviceSessions_;
    mutable std::mutex deviceSessionsMutex_;
};

} // namespace session
} // namespace sim
} // namespace lumgen
