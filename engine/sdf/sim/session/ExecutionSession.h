#pragma once

#include <engine/model/Observer.h>
#include <engine/model/UniqueId.h>
#include <engine/sim/CycleStatistics.h>
#include <engine/sim/session/SessionArena.h>
#include <engine/sim/session/SessionMaps.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <orvek/core/variant/Variant.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace util {
class XTime;
} // namespace util

namespace lumgen {

class SDFedge;

namespace model {
class Variable;
} // namespace model
namespace sim {
namespace session {
class ExecutionSession;
class VariableSession;
} // namespace session
} // namespace sim

namespace sdf {

class Actor;
class Connector;
class Model;
class Port;
class SDFScheduleNode;

namespace gen {
namespace session {
class PortMappingSession;
} // namespace session
} // namespace gen

namespace sim {
namespace session {

class ActorExecutionSession;
class PortExecutionSession;

/// The run-time state of one data-flow program during a run: one unit session per unit, one port
/// session (ring buffer) per port, and the port mapping that tells which port serves which edge.
/// The run session makes one per data-flow program of the project; a sequence-chart step without
/// subprogram gets one without program.
///
/// It runs the program: start and stop every unit, and one cycle at a time (runCycle): read the
/// devices, walk the schedule stepping the units, write the devices, sleep until the deadline.
/// The schedule, the units' kinds, their sessions and ports and the global variables of the
/// global-variable units are resolved in advance, when the session is made and whenever the
/// program's graph or schedule changes; the walk itself looks no name up and allocates nothing.
///
/// The session follows the program while it runs: units and edges added (GraphElementAdded, 19) and
/// removed (GraphElementRemoved, 20) join and leave at once, and a new schedule (ScheduleChanged,
/// 23) is taken up at the start of the next cycle. A unit's delegate that asks for the run's session
/// (ExecutionSessionRequested, 52) is answered with ExecutionSessionChanged (49) on the unit.
///
/// Threads and locks: cycles, starts and stops run on the run thread and hold the program's shared
/// lock; the program changes (and its notifications) happen under its exclusive lock, so they fall
/// between cycles. The GUI and the owner read, write and poll values at any time: those go through
/// variable sessions and port sessions with their own mutexes. The session's maps have a mutex of
/// their own, never held while a plug-in or an observer is called.
class ExecutionSession : public lumgen::observer::Observable,
                         public lumgen::observer::Observer,
                         public util::SharedForThisEnabled<ExecutionSession> {
public:
    using Variant = orvek::core::variant::Variant;
    using ModelPtr = std::shared_ptr<Model>;
    using ActorPtr = std::shared_ptr<Actor>;
    using ActorSessionPtr = std::shared_ptr<ActorExecutionSession>;
    using PortPtr = std::shared_ptr<Port>;
    using PortSessionPtr = std::shared_ptr<PortExecutionSession>;
    using RunSession = lumgen::sim::session::ExecutionSession;

    ~ExecutionSession() override;
    ExecutionSession(const ExecutionSession&) = delete;
    ExecutionSession& operator=(const ExecutionSession&) = delete;

    /// The program; empty for the session of a step without subprogram.
    const ModelPtr& getModel() const { return model_; }
    /// The run session that owns this session.
    RunSession* getRunSession() const { return runSession_; }

    // ---- units and ports ----
    /// The unit's session; empty when the unit has none here.
    ActorSessionPtr getActorExecutionSession(const Actor& actor) const;
    ActorSessionPtr getActorExecutionSession(const ActorPtr& actor) const {
        return actor ? getActorExecutionSession(*actor) : nullptr;
    }
    /// The port's ring; empty when it has none here.
    PortSessionPtr getPortExecutionSession(const PortPtr& port) const;
    /// The port's ring: the existing one, or a new ring of the port's size filled with `initial`
    /// whose delay counter starts at `delay`.
    PortSessionPtr createPortExecutionSession(const PortPtr& port, std::int32_t delay, const Variant& initial);
    /// The unit's session: the existing one or a new one (the plug-in loaded). Throws what loading
    /// throws.
    virtual ActorSessionPtr createActorSession(const ActorPtr& actor) = 0;
    /// Drops the unit's session and stops answering its requests; an unknown unit is ignored.
    void removeActorSession(const ActorPtr& actor);
    /// The port of an edge of the running program; empty when the edge is not mapped.
    PortPtr getPort(const util::UniqueId<SDFedge>& edge) const;
    /// How many edges the mapping holds.
    std::size_t getMappedEdgeCount() const;
    /// Where the unit, variable and port sessions of the program are placed, side by side in the
    /// order they are made.
    lumgen::sim::session::SessionArena& sessionArena() { return *arena_; }

    // ---- values ----
    /// The run-time value of a global variable, or of a connector or state variable of one of the
    /// program's units; false, with `value` unchanged, for other variables.
    bool read(const lumgen::model::Variable* variable, Variant& value) const;
    /// Stores a run-time value as read finds it. A write to a unit's variable makes the unit fire in
    /// its next cycle and push all its outputs then. False for other variables.
    bool write(const lumgen::model::Variable* variable, const Variant& value);
    /// Hands the histories of every unit to their model variables' observers.
    void pollHistory();
    /// Every unit takes its model values again and fires in its next cycle; every ring is filled
    /// with an empty value (the delay counters stay as they are).
    void reset();

    // ---- running ----
    /// Starts or stops the unit's session (nothing for a unit without session here). The start and
    /// stop generators call them under the program's and the unit's shared locks.
    void startUnit(const Actor& actor);
    void stopUnit(const Actor& actor);
    /// The next cycle has no scheduled start, so it counts no lateness (the program starts anew).
    void forgetLastDeadline();
    /// One cycle: under the program's shared lock (held to the end, the sleep included), the
    /// deadline is now plus the cycle time on the monotonic clock; the devices are read when
    /// `readDevices`, the schedule is walked, the devices are written when `writeDevices`, and the
    /// thread sleeps until the deadline unless it has passed (an overrun is counted and not caught
    /// up). Plug-in failures leave as they came.
    void runCycle(bool readDevices, bool writeDevices, const util::XTime& cycleTime);
    /// The unit step of one unit of the program (nothing for a unit without session here).
    void stepUnit(const Actor& actor);
    /// A unit's firing touches other places than before (its plug-in named another variable): the
    /// places fetched ahead of each unit are gathered again before the next cycle. Any thread.
    void refetchAhead() { planStale_.store(true, std::memory_order_release); }
    /// A copy of the cycle statistics, taken under their own lock.
    lumgen::sim::CycleStatistics getCycleStatistics() const;

    /// Stops following the program (the run is over); the sessions keep their values.
    void detach();

    /// Follows the graph (19, 20), the schedule (23) and the units' requests for the session (52).
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const Variant& payload) override;

protected:
    ExecutionSession(ModelPtr model, RunSession* runSession);

    /// Allocates the ports, makes their rings and the unit sessions, and follows the graph. Called
    /// once the object is owned by a shared pointer; throws what the port allocation and the plug-ins
    /// throw.
    void build();

    /// Files a unit session made by createActorSession and answers the unit's requests.
    void addActorSession(const ActorPtr& actor, const ActorSessionPtr& session);

private:
    enum class UnitKind { Plugin, GlobalReader, GlobalWriter };

    /// A unit as the cycle steps it: its session and what the step needs, resolved in advance.
    struct Unit {
        ActorSessionPtr session;
        ActorPtr actor;
        UnitKind kind = UnitKind::Plugin;
        /// Whether the step takes the unit's own lock: not when the program is its parent, whose
        /// shared lock the cycle holds (an editor's exclusive lock of the unit takes the program's).
        bool ownLock = true;
        /// Reader: its first output's session; writer: its first input's session (in name order).
        lumgen::sim::session::VariableSession* value = nullptr;
        /// Writer: the model variable of its second input (the enable setting).
        lumgen::model::Variable* enable = nullptr;
        /// The global variable's session, found by the unit's name in the run's generation of global
        /// variables `generation`.
        std::shared_ptr<lumgen::sim::session::VariableSession> global;
        std::uint64_t generation = ~std::uint64_t(0);
        util::XmlString boundName;
    };
    using UnitPtr = std::shared_ptr<Unit>;

    /// The schedule with its units resolved. A unit's node also names the range of hotAddresses_
    /// that its step touches first.
    struct PlanNode {
        UnitPtr unit;
        std::uint32_t count = 0;
        std::vector<PlanNode> children;
        std::size_t hotBegin = 0;
        std::size_t hotEnd = 0;
    };

    /// Where a variable's run-time value lives: a unit session's input, output or state variable, or
    /// the run's global variables.
    struct VariableTarget {
        enum Kind { None, Input, Output, State, Global } kind = None;
        ActorSessionPtr session;
    };
    VariableTarget locate(const lumgen::model::Variable* variable) const;

    UnitPtr makeUnit(const ActorPtr& actor, const ActorSessionPtr& session) const;
    UnitPtr findUnit(const Actor& actor) const;
    /// Binds the unit's inputs and outputs to the rings of their edges.
    void resolvePorts(ActorExecutionSession& session) const;
    PortSessionPtr portSessionOfEdge(const util::UniqueId<SDFedge>& edge) const;
    void resolvePortsOf(const ActorPtr& actor);

    void edgeAdded(const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                   const util::UniqueId<SDFedge>& edge);
    void edgeRemoved(const std::shared_ptr<Connector>& outConnector, const std::shared_ptr<Connector>& inConnector,
                     const util::UniqueId<SDFedge>& edge);
    void actorAdded(const ActorPtr& actor);
    void actorRemoved(const ActorPtr& actor);

    /// Rebuilds the plan from the program's current schedule. Called under the program's lock.
    void rebuildPlan();
    PlanNode resolve(const SDFScheduleNode& node);
    void walk(const PlanNode& node);
    /// Fetches what the step of a unit's node touches first into the cache.
    void fetch(const PlanNode& node) const;
    void step(Unit& unit);
    /// The step proper, with the unit's lock taken where it needs one.
    void fire(Unit& unit);
    void readGlobal(Unit& unit);
    void writeGlobal(Unit& unit);
    /// The unit's global variable's session, looked up again when the run's global variables or the
    /// unit's name changed.
    lumgen::sim::session::VariableSession* globalOf(Unit& unit);
    /// Offers the processor to other threads after a unit's work (see yieldInterval).
    void yieldProcessor();
    /// Its look at the clock, once in a while.
    void lookAtClock();
    void recordCycle(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end,
                     std::chrono::steady_clock::time_point deadline, bool overrun);

    ModelPtr model_;
    RunSession* runSession_;
    /// See sessionArena; it allocates only, so a unit's plan entry is placed beside the unit's session
    /// by the const makeUnit too.
    const std::unique_ptr<lumgen::sim::session::SessionArena> arena_;
    std::map<PortPtr, PortSessionPtr, lumgen::sim::session::ByAddress> portSessions_;
    std::shared_ptr<gen::session::PortMappingSession> portMapping_;
    std::map<ActorPtr, UnitPtr, lumgen::sim::session::ByAddress> units_;
    mutable std::mutex mutex_;

    /// The plan walked by the cycles; rebuilt at the start of a cycle once marked stale.
    PlanNode plan_;
    bool hasPlan_ = false;
    std::vector<const void*> hotAddresses_;
    std::atomic<bool> planStale_{true};

    /// When the run thread last yielded the processor between two units.
    std::chrono::steady_clock::time_point lastYield_;
    /// When it last read the clock for that, the unit steps since then, and the steps after which it
    /// reads it next.
    std::chrono::steady_clock::time_point lastLook_;
    std::uint32_t stepsSinceLook_ = 0;
    std::uint32_t stepsBetweenLooks_ = 1;

    /// When the previous cycle should have ended (its deadline); empty at first and after a start
    /// or reset.
    bool hasLastDeadline_ = false;
    std::chrono::steady_clock::time_point lastDeadline_;
    lumgen::sim::CycleStatistics statistics_;
    mutable std::mutex statisticsMutex_;
};

/// The program session of a simulated run: its unit sessions load the units' run-side plug-ins.
class SimulationSession : public ExecutionSession {
public:
    /// The session of the program (may be empty) in the run session: ports, rings and unit sessions
    /// made. Throws the port allocation's exceptions and those of loading a plug-in.
    static std::shared_ptr<SimulationSession> create(const ModelPtr& model, RunSession* runSession);
    ~SimulationSession() override;

    /// The existing session, or an ActorSimulationSession over the unit with the run session's
    /// session of the unit's device.
    ActorSessionPtr createActorSession(const ActorPtr& actor) override;

private:
    SimulationSession(const ModelPtr& model, RunSession* runSession);
};

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
