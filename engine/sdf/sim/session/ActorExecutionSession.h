#pragma once

#include <engine/model/UniqueId.h>
#include <engine/sim/session/ResolvedNames.h>
#include <engine/sim/session/VariableAccess.h>

#include <orvek/core/variant/Variant.h>
#include <plugin/simulation/Delegate.h>
#include <plugin/simulation/UnitCallback.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {

class SDFedge;

namespace device {
namespace sim {
namespace session {
class DeviceExecutionSession;
} // namespace session
} // namespace sim
} // namespace device
namespace sim {
namespace session {
class VariableSession;
} // namespace session
} // namespace sim

namespace sdf {

class Actor;
class Connector;

namespace sim {
namespace session {

/// The run session of one data-flow program, which makes, keeps and drives the unit sessions.
class ExecutionSession;
class PortExecutionSession;

/// The run-time side of one unit while its data-flow program runs: the UnitCallback through which
/// the unit's run-side plug-in reads and writes its inputs, outputs and state variables, holding
/// their run-time values in one variable session each (the model keeps its edit-time values).
/// ActorSimulationSession binds it to the unit's plug-in.
///
/// Two sides use it:
/// - the plug-in, by name, through the callback operations (an unknown name is a warning on the
///   engine log and an empty value, false or nothing); each name is searched once per run and then
///   found by the address the plug-in passes it at (ResolvedNames), and once the plug-in has named
///   a variable its session counts among the places the unit's firing touches (addHotAddresses),
///   which the owner fetches ahead from its next cycle on;
/// - the data-flow cycle of the owning program session, without any name lookup: the owner
///   resolves, once when it has made the ports and again after every edge change, which port
///   session feeds each input and which ones each output feeds (resolvePorts); a firing then asks
///   canFire, copies the ports into the inputs (copyInputs), steps the unit and pushes the outputs
///   (pushOutputs), all over those resolved references.
///
/// The fire flag makes the unit fire once whatever its inputs do: it is set at construction, by
/// reset, by setValueChangedAsync and by the owner when a value is written into the unit from
/// outside (setFireFlag); canFire consumes it. The cycle reads it before canFire and then pushes
/// every output, changed or not.
///
/// Threads: the callback operations, canFire, the port operations and reset run on the run thread;
/// pollHistory on the thread that shows the run (the variable sessions lock themselves); the fire
/// flag may be set from any thread. The owner and the GUI read and write values by name from their
/// threads too: the names they pass are remembered as the plug-in's are (ResolvedNames is made for
/// finders on any thread). resolvePorts runs while the program's cycle is not running (the owner
/// holds the program's lock).
class ActorExecutionSession : public ::plugin::simulation::UnitCallback {
public:
    using Variant = orvek::core::variant::Variant;
    using VariableSessionPtr = std::shared_ptr<lumgen::sim::session::VariableSession>;
    /// Variable sessions by variable name, in name order.
    using VariableSessions = std::map<std::string, VariableSessionPtr, std::less<>>;
    using DeviceSessionPtr = std::shared_ptr<device::sim::session::DeviceExecutionSession>;
    using PortSessionPtr = std::shared_ptr<PortExecutionSession>;
    /// The port session behind an edge of the running program; empty when the edge has none.
    using PortResolver = std::function<PortSessionPtr(const util::UniqueId<SDFedge>& edge)>;

    ~ActorExecutionSession() override;
    ActorExecutionSession(const ActorExecutionSession&) = delete;
    ActorExecutionSession& operator=(const ActorExecutionSession&) = delete;

    // ---- plugin::simulation::UnitCallback: the run-time values ----
    Variant readInput(const char* name) const override;
    /// Appends a copy of the value (keeping its stamp) to the input's session.
    void writeInput(const char* name, const Variant& value) override;
    Variant getInputProperty(const char* name, const char* property) const override;
    bool setInputProperty(const char* name, const char* property, const Variant& value) override;
    Variant readOutput(const char* name) const override;
    void writeOutput(const char* name, const Variant& value) override;
    Variant getOutputProperty(const char* name, const char* property) const override;
    bool setOutputProperty(const char* name, const char* property, const Variant& value) override;
    Variant readStateVariable(const char* name) const override;
    void writeStateVariable(const char* name, const Variant& value) override;
    Variant getStateVariableProperty(const char* name, const char* property) const override;
    bool setStateVariableProperty(const char* name, const char* property, const Variant& value) override;
    /// Units have no configuration variables: a warning, and an empty value or false.
    Variant readConfigVariable(const char* name) const override;
    void writeConfigVariable(const char* name, const Variant& value) override;
    Variant getConfigVariableProperty(const char* name, const char* property) const override;
    bool setConfigVariableProperty(const char* name, const char* property, const Variant& value) override;
    /// Do nothing.
    void beginTransaction(const QString& name) override;
    void endTransaction() override;
    /// Sets the fire flag.
    void setValueChangedAsync() override;
    /// History depth requests of the named variable session; unknown names are ignored silently.
    void registerInputBufferSize(const char* name, unsigned int depth) override;
    void registerOutputBufferSize(const char* name, unsigned int depth) override;
    void registerStateVariableBufferSize(const char* name, unsigned int depth) override;
    void registerConfigVariableBufferSize(const char* name, unsigned int depth) override;
    void deregisterInputBufferSize(const char* name, unsigned int depth) override;
    void deregisterOutputBufferSize(const char* name, unsigned int depth) override;
    void deregisterStateVariableBufferSize(const char* name, unsigned int depth) override;
    void deregisterConfigVariableBufferSize(const char* name, unsigned int depth) override;
    /// The folder of the unit type's unit.xml (empty when the type has no plug-in description);
    /// valid until the next call.
    const char* basePath() const override;
    /// The session of the unit's device; null when it has none.
    ::plugin::simulation::DeviceCallback* getDeviceCallback() const override;
    /// The unit's own answers (the name valid until the next call).
    const char* getVariantName() const override;
    bool isGuiVisible() const override;

    // ---- the unit's work; nothing here, ActorSimulationSession calls the plug-in ----
    virtual void start();
    virtual void step();
    virtual void stop();
    /// Whether the unit fires in this cycle: a set fire flag is consumed and answers true;
    /// otherwise hasNewInputData.
    virtual bool canFire();

    /// Whether an input with an edge holds a value other (by stamp) than its port's newest value.
    /// On the run thread (it reads the ports as their writer does).
    bool hasNewInputData() const;
    /// Hands the histories of the inputs, then the outputs, then the state variables (each in name
    /// order) to the observers of their model variables.
    void pollHistory();
    /// Every variable session takes its model variable's current value again; the fire flag is set.
    void reset();

    // ---- the data-flow cycle ----
    /// Binds each input connector with edges to the port session of its first (lowest) edge, and
    /// each output connector to the port sessions of all its edges in ascending edge id; inputs
    /// and outputs without edges are bound to nothing.
    void resolvePorts(const PortResolver& resolver);
    /// For every bound input in the unit's order: while its port's delay counter is above zero,
    /// counts it down and leaves the input as it is; otherwise the input takes the port's newest
    /// value (keeping its stamp). Inputs without a port cost nothing here.
    void copyInputs();
    /// For every bound output in the unit's order and each of its edges in ascending id: pushes
    /// the output's value into the edge's port when `all` is set or the value changed (see
    /// PortExecutionSession::pushIfChanged).
    void pushOutputs(bool all);
    /// Adds the places a firing of the unit touches first (this session, its bindings, the variable
    /// and port sessions they bind, and the sessions the plug-in has named so far with the names it
    /// named them by; before it named any, every input's session and the indexes of names), for the
    /// cycle to fetch them into the cache ahead of the unit's step. Valid until the ports are
    /// resolved again or the plug-in names another variable, which the session tells its owner
    /// (ExecutionSession::refetchAhead).
    virtual void addHotAddresses(std::vector<const void*>& addresses) const;
    bool isFireFlagSet() const { return fireFlag_.load(std::memory_order_acquire); }
    /// Makes the unit fire in its next cycle and push all its outputs then.
    void setFireFlag() { fireFlag_.store(true, std::memory_order_release); }

    const std::shared_ptr<Actor>& getActor() const { return actor_; }
    /// The program session that owns this session; null when none was given.
    ExecutionSession* getExecutionSession() const { return owner_; }
    const DeviceSessionPtr& getDeviceExecutionSession() const { return deviceSession_; }
    /// The delegate over this session that the unit's plug-in is made with.
    ::plugin::simulation::UnitDelegate& getUnitDelegate() { return delegate_; }
    const VariableSessions& getInputSessions() const { return inputs_; }
    const VariableSessions& getOutputSessions() const { return outputs_; }
    const VariableSessions& getStateVariableSessions() const { return stateVariables_; }

protected:
    /// One variable session per input, output and state variable of the unit, each starting from
    /// its model value; the fire flag is set.
    ActorExecutionSession(std::shared_ptr<Actor> actor, ExecutionSession* owner, DeviceSessionPtr deviceSession);

    /// Clears the fire flag; whether it was set. (A flag seen clear costs no write.)
    bool takeFireFlag() {
        return fireFlag_.load(std::memory_order_relaxed) && fireFlag_.exchange(false, std::memory_order_acq_rel);
    }

private:
    template <class T>
    using ArenaVector = lumgen::sim::session::SessionArena::Vector<T>;
    struct InputBinding {
        lumgen::sim::session::VariableSession* session;
        const Connector* connector;
        PortSessionPtr port;
        /// The input's place in the unit's order.
        std::uint32_t order;
    };
    struct OutputBinding {
        lumgen::sim::session::VariableSession* session;
        const Connector* connector;
        ArenaVector<PortSessionPtr> ports;
    };

    VariableSessions inputs_;
    VariableSessions outputs_;
    VariableSessions stateVariables_;
    ExecutionSession* owner_;
    DeviceSessionPtr deviceSession_;
    mutable std::string basePath_;
    mutable std::string variantName_;
    std::shared_ptr<Actor> actor_;
    /// The variable sessions by name, searched for a name the plug-in has not named before, and the
    /// room for the names it named (inputs', outputs' and state variables' in turn).
    lumgen::sim::session::SessionIndex inputIndex_;
    lumgen::sim::session::SessionIndex outputIndex_;
    lumgen::sim::session::SessionIndex stateVariableIndex_;
    ArenaVector<lumgen::sim::session::ResolvedNames::Entry> rememberedNames_;
    // What a firing and the plug-in's calls use lies from here on in a few cache lines, which the
    // members of a derived session follow; the arrays they refer to lie beside this session in the
    // owner's arena.
    std::atomic<bool> fireFlag_;
    ::plugin::simulation::UnitDelegate delegate_;
    /// The variable sessions, found by the plug-in's names.
    lumgen::sim::session::ResolvedNames inputNames_;
    lumgen::sim::session::ResolvedNames outputNames_;
    lumgen::sim::session::ResolvedNames stateVariableNames_;
    /// The inputs and outputs in the unit's order, with the ports resolved for the cycle; the inputs
    /// with a port come first (boundInputs_ of them), each part in the unit's order.
    ArenaVector<InputBinding> inputBindings_;
    ArenaVector<OutputBinding> outputBindings_;
    std::size_t boundInputs_ = 0;

    /// The session of the name among the names; tells the owner when the name was newly remembered,
    /// as its session is then a place the unit's firing touches.
    lumgen::sim::session::VariableSession* resolve(const lumgen::sim::session::ResolvedNames& names,
                                                   const char* name) const {
        bool remembered = false;
        lumgen::sim::session::VariableSession* session = names.find(name, &remembered);
        if (remembered)
            noteRemembered();
        return session;
    }
    /// Tells the owner that the unit's firing touches another place (ExecutionSession::refetchAhead).
    void noteRemembered() const;
};

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
