/*
 * Runs one data-flow program during a run. It sizes the ports, makes their rings and the unit
 * sessions from the program, and resolves the schedule into a plan of units. Each cycle walks that
 * plan under the program's shared lock, sleeps to an absolute deadline, and records busy time,
 * overruns and lateness. Units, rings and the port mapping sit in maps guarded by mutex_; they are
 * copied out before any session, plug-in or observer is called, because port binding calls back
 * into methods that take that mutex. Graph and schedule notifications edit the maps at once and
 * mark the plan stale, and runCycle rebuilds the plan before its next walk.
 */
#include <engine/sdf/sim/session/ExecutionSession.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Program.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/Port.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/SpecialActorTypes.h>
#include <engine/sdf/gen/PortAllocationGenerator.h>
#include <engine/sdf/gen/session/PortMappingSession.h>
#include <engine/sdf/sim/session/ActorSimulationSession.h>
#include <engine/sdf/sim/session/PortExecutionSession.h>
#include <engine/sim/session/ExecutionSession.h>
#include <engine/sim/session/VariableSession.h>

#include <lumutil/XTime.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>

namespace lumgen {
namespace sdf {
namespace sim {
namespace session {

using lumgen::model::Program;
using lumgen::sim::session::valuesOf;
using lumgen::sim::session::VariableSession;
using orvek::core::variant::Variant;
using Clock = std::chrono::steady_clock;
namespace roles = lumgen::observer;

namespace {

/// The longest stretch of unit steps without a yield of the processor.
constexpr std::chrono::microseconds yieldInterval{50};
/// How many units ahead of the one stepping the cycle fetches what a unit's step touches.
constexpr std::size_t fetchAhead = 2;
/// The size of the cache lines the cycle fetches.
constexpr std::uintptr_t cacheLine = 64;
/// The clock is read after about this much work of units, and at least every so many unit steps.
constexpr std::chrono::nanoseconds lookInterval{5000};
// With lookInterval at 5000 ns, this cap is reached once steps take under about 78 ns each (5000 /
// 64).
constexpr std::uint32_t maxStepsBetweenLooks = 64;

/// Sleeps until the point on the monotonic clock (an absolute wake-up time: a late start of the
/// sleep does not move it).
void sleepUntil(Clock::time_point deadline) {
    // The steady_clock count is used as a CLOCK_MONOTONIC time, split into seconds and
    // nanoseconds: 2 500 000 000 ns gives tv_sec 2 and tv_nsec 500 000 000.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    // clock_nanosleep returns the error number itself rather than setting errno, so the loop
    // compares its result; success or any error other than EINTR ends the wait, and a retry after
    // EINTR waits only for what is left of the absolute time.
    timespec wakeUp{};
    wakeUp.tv_sec = static_cast<std::time_t>(sinceEpoch.count() / 1000000000);
    wakeUp.tv_nsec = static_cast<long>(sinceEpoch.count() % 1000000000);
    // steady_clock is CLOCK_MONOTONIC; a signal only interrupts the sleep, it does not end it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeUp, nullptr) == EINTR) {
    }
}

/// The n-th variable session of a name-ordered map; null when there are fewer.
VariableSession* nthSession(const ActorExecutionSession::VariableSessions& sessions, std::size_t n) {
    // n counts from the first entry in name order: asking for entry 0 of an empty map gives null,
    // so a reader without outputs gets no value session.
    if (sessions.size() <= n)
        return nullptr;
    return std::next(sessions.begin(), static_cast<std::ptrdiff_t>(n))->second.get();
}

} // namespace

ExecutionSession::ExecutionSession(ModelPtr model, RunSession* runSession)
    : model_(std::move(model)), runSession_(runSession),
      arena_(std::make_unique<lumgen::sim::session::SessionArena>()),
      portMapping_(gen::session::PortMappingSession::create()) {}

ExecutionSession::~ExecutionSession() {
    // Nothing of the program reaches a session that is going.
    detach();
}

void ExecutionSession::detach() {
    // A session without program registered nothing on a graph or schedule, so only the units are
    // deregistered.
    if (model_) {
        model_->getSDFGraph()->deregisterObserver(roles::GraphElementAdded, this);
        model_->getSDFGraph()->deregisterObserver(roles::GraphElementRemoved, this);
        model_->deregisterObserver(roles::ScheduleChanged, this);
    }
    // The units are copied out under mutex_ and deregistered after it is released, so the map's
    // mutex is never held while an observable is called.
    std::vector<ActorPtr> actors;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : units_)
            actors.push_back(entry.first);
    }
    for (const auto& actor : actors)
        actor->deregisterObserver(roles::ExecutionSessionRequested, this);
}

void ExecutionSession::build() {
    if (!model_)
        return;
    // Nobody edits the program while its ports are sized and its units' sessions made.
    Program::ScopedLock lock;
    model_->getSharedLock(lock, 1);
    const auto& graph = model_->getSDFGraph();

    // The generator fills portMapping_ with a port for each edge. Each port then gets a ring with
    // an empty value and a delay counter set to its edge's delay. Edges sharing a port reach
    // createPortExecutionSession again and get the ring already made, which keeps the first edge's
    // delay.
    gen::PortAllocationGenerator allocation(portMapping_, 0);
    model_->acceptGenerator(allocation);
    for (const auto& [edge, entry] : *portMapping_)
        createPortExecutionSession(entry.port, static_cast<std::int32_t>(graph->getDelay(graph->getEdge(edge))),
                                   Variant());

    graph->registerObserver(roles::GraphElementAdded, this);
    graph->registerObserver(roles::GraphElementRemoved, this);
    model_->registerObserver(roles::ScheduleChanged, this);

    // Every vertex gets a session here. A plug-in that fails to load throws out of build, and the
    // later vertices get none.
    for (SDFGraph::Vertex vertex : graph->getGraph().vertices())
        createActorSession(graph->getActor(vertex));
    // Ports are bound only after every unit has a session, and outside mutex_, because
    // resolvePorts calls portSessionOfEdge, which takes that non-recursive mutex.
    std::vector<UnitPtr> units;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        units = valuesOf(units_);
    }
    for (const UnitPtr& unit : units)
        resolvePorts(*unit->session);
    // The first runCycle builds the plan from the schedule as it stands then.
    planStale_ = true;
}

// ---- units and ports ----

ExecutionSession::UnitPtr ExecutionSession::makeUnit(const ActorPtr& actor, const ActorSessionPtr& session) const {
    auto unit = arena_->make<Unit>();
    unit->session = session;
    unit->actor = actor;
    const util::XmlString typeId = typeXmlIdOf(*actor);
    // The type id decides the kind once. A reader is bound to its first output's value session,
    // which it writes; a writer to its first input's, which it reads. When that session is
    // missing, value stays null and the step does nothing.
    if (isGlobalVariableReaderType(typeId)) {
        unit->kind = UnitKind::GlobalReader;
        unit->value = nthSession(session->getOutputSessions(), 0);
    } else if (isGlobalVariableWriterType(typeId)) {
        unit->kind = UnitKind::GlobalWriter;
        unit->value = nthSession(session->getInputSessions(), 0);
        // The enable is the second input connector in sorted order; a writer with a single input
        // has none and always writes.
        if (actor->getNumInConnectors() > 1)
            unit->enable = std::next(actor->getInConnectorsSortedBegin())->second.get();
    }
    // ownLock is true when this program is not among the unit's parents; such a unit takes its own
    // shared lock in every step, while the program's own units rely on the cycle's lock.
    const Program* program = model_.get();
    unit->ownLock = std::find(actor->getParentProgramsBegin(), actor->getParentProgramsEnd(), program) ==
                    actor->getParentProgramsEnd();
    return unit;
}

void ExecutionSession::addActorSession(const ActorPtr& actor, const ActorSessionPtr& session) {
    if (!actor || !session)
        return;
    const UnitPtr unit = makeUnit(actor, session);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second session filed for the same unit replaces the first in the map.
        units_[actor] = unit;
    }
    // Registered only after the mutex is released.
    actor->registerObserver(roles::ExecutionSessionRequested, this);
    planStale_ = true;
}

ExecutionSession::UnitPtr ExecutionSession::findUnit(const Actor& actor) const {
    // The lookup is by the unit's address under mutex_, and the Unit comes back as a shared
    // pointer, which the caller keeps even if the unit is removed meanwhile.
    return lumgen::sim::session::lookUp(units_, mutex_, static_cast<const void*>(&actor));
}

ExecutionSession::ActorSessionPtr ExecutionSession::getActorExecutionSession(const Actor& actor) const {
    const UnitPtr unit = findUnit(actor);
    return unit ? unit->session : nullptr;
}

void ExecutionSession::removeActorSession(const ActorPtr& actor) {
    // takeOut answers false for a unit not in the map, so an unknown unit is neither deregistered
    // nor marks the plan stale.
    if (!actor || !lumgen::sim::session::takeOut(units_, mutex_, actor))
        return;
    actor->deregisterObserver(roles::ExecutionSessionRequested, this);
    // Until the plan is rebuilt at the next cycle, the plan's pointer keeps the removed Unit
    // alive.
    planStale_ = true;
}

ExecutionSession::PortSessionPtr ExecutionSession::getPortExecutionSession(const PortPtr& port) const {
    return lumgen::sim::session::lookUp(portSessions_, mutex_, port);
}

ExecutionSession::PortSessionPtr ExecutionSession::createPortExecutionSession(const PortPtr& port, std::int32_t delay,
                                                                             const Variant& initial) {
    if (!port)
        return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // operator[] files an empty pointer for a new port, which is then filled. For a port already
    // present, delay and initial are ignored and the existing ring comes back.
    auto& filed = portSessions_[port];
    if (!filed)
        filed = PortExecutionSession::create(port, delay, initial, *arena_);
    return filed;
}

ExecutionSession::PortPtr ExecutionSession::getPort(const util::UniqueId<SDFedge>& edge) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return portMapping_->getPort(edge);
}

std::size_t ExecutionSession::getMappedEdgeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return portMapping_->size();
}

ExecutionSession::PortSessionPtr ExecutionSession::portSessionOfEdge(const util::UniqueId<SDFedge>& edge) const {
    // Both the mapping and the ring map are read under one hold of mutex_, so the answer comes
    // from a single state of both; a mapped port without ring gives null.
    std::lock_guard<std::mutex> lock(mutex_);
    const PortPtr port = portMapping_->getPort(edge);
    if (!port)
        return nullptr;
    const auto found = portSessions_.find(port);
    return found == portSessions_.end() ? nullptr : found->second;
}

void ExecutionSession::resolvePorts(ActorExecutionSession& session) const {
    // The session calls the lambda for each edge of its connectors, so the caller must not hold
    // mutex_.
    session.resolvePorts([this](const util::UniqueId<SDFedge>& edge) { return portSessionOfEdge(edge); });
}

void ExecutionSession::resolvePortsOf(const ActorPtr& actor) {
    if (!actor)
        return;
    if (const UnitPtr unit = findUnit(*actor))
        resolvePorts(*unit->session);
}

// ---- values ----

ExecutionSession::VariableTarget ExecutionSession::locate(const lumgen::model::Variable* variable) const {
    VariableTarget target;
    ActorPtr actor;
    // A connector's direction picks the target: Output reads the unit's outputs, and every other
    // direction reads its inputs.
    if (const auto* connector = dynamic_cast<const Connector*>(variable)) {
        actor = connector->getActor();
        target.kind = connector->getDirection() == ConnectorType::Output ? VariableTarget::Output : VariableTarget::Input;
    } else if (const auto* stateVariable = dynamic_cast<const StateVariable*>(variable)) {
        actor = stateVariable->getActor();
        target.kind = VariableTarget::State;
    } else {
        // Global variables live in the run session, not in a unit. A null variable fails every
        // cast and ends as None, so read and write return false for it.
        target.kind = dynamic_cast<const lumgen::model::GlobalVariable*>(variable) ? VariableTarget::Global
                                                                                   : VariableTarget::None;
        return target;
    }
    target.session = actor ? getActorExecutionSession(*actor) : nullptr;
    // A connector or state variable of a unit without session here becomes None as well.
    if (!target.session)
        target.kind = VariableTarget::None;
    return target;
}

bool ExecutionSession::read(const lumgen::model::Variable* variable, Variant& value) const {
    const VariableTarget target = locate(variable);
    const char* name = variable ? variable->getVarName().c_str() : "";
    switch (target.kind) {
    case VariableTarget::Input:
        value = target.session->readInput(name);
        return true;
    case VariableTarget::Output:
        value = target.session->readOutput(name);
        return true;
    case VariableTarget::State:
        value = target.session->readStateVariable(name);
        return true;
    case VariableTarget::Global:
        // A global is false when there is no run session, or when the run session's read fails.
        return runSession_ && runSession_->read(variable, value);
    case VariableTarget::None:
        break;
    }
    return false;
}

bool ExecutionSession::write(const lumgen::model::Variable* variable, const Variant& value) {
    const VariableTarget target = locate(variable);
    const char* name = variable ? variable->getVarName().c_str() : "";
    switch (target.kind) {
    case VariableTarget::Input:
        target.session->writeInput(name, value);
        break;
    case VariableTarget::Output:
        target.session->writeOutput(name, value);
        break;
    case VariableTarget::State:
        target.session->writeStateVariable(name, value);
        break;
    case VariableTarget::Global:
        // A global's write goes to the run session and sets no unit's fire flag.
        return runSession_ && runSession_->write(variable, value);
    case VariableTarget::None:
        return false;
    }
    // Written from outside the unit: it fires in its next cycle and pushes all its outputs.
    target.session->setFireFlag();
    return true;
}

void ExecutionSession::pollHistory() {
    // Copied out under mutex_ and polled outside it, because polling hands values to observers.
    std::vector<UnitPtr> units;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        units = valuesOf(units_);
    }
    for (const UnitPtr& unit : units)
        unit->session->pollHistory();
}

void ExecutionSession::reset() {
    std::vector<UnitPtr> units;
    std::vector<PortSessionPtr> ports;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        units = valuesOf(units_);
        ports = valuesOf(portSessions_);
    }
    for (const UnitPtr& unit : units)
        unit->session->reset();
    for (const PortSessionPtr& port : ports)
        port->fill(Variant());
    // Otherwise the first cycle after a reset would count lateness against a deadline from before
    // it.
    forgetLastDeadline();
}

// ---- running ----

void ExecutionSession::startUnit(const Actor& actor) {
    if (const ActorSessionPtr session = getActorExecutionSession(actor))
        session->start();
}

void ExecutionSession::stopUnit(const Actor& actor) {
    if (const ActorSessionPtr session = getActorExecutionSession(actor))
        session->stop();
}

void ExecutionSession::forgetLastDeadline() {
    std::lock_guard<std::mutex> lock(statisticsMutex_);
    hasLastDeadline_ = false;
}

void ExecutionSession::runCycle(bool readDevices, bool writeDevices, const util::XTime& cycleTime) {
    Program::ScopedLock lock;
    if (model_)
        model_->getSharedLock(lock, 1);
    // The deadline is fixed before any work, from the cycle's start: a 10 ms cycle started at t
    // ends at t + 10 ms however long the device reads take.
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + cycleTime.toDuration();

    if (readDevices && runSession_)
        runSession_->readDevices();
    // exchange clears the mark before the rebuild, so a change marked during this cycle's walk is
    // taken up by the next cycle and is not lost.
    if (planStale_.exchange(false, std::memory_order_acq_rel))
        rebuildPlan();
    if (hasPlan_)
        walk(plan_);
    if (writeDevices && runSession_)
        runSession_->writeDevices();

    const Clock::time_point end = Clock::now();
    // A 10 ms cycle whose work ends at 12 ms is an overrun: there is no sleep, and the next cycle
    // starts about 2 ms after this deadline, which recordCycle counts as that cycle's lateness.
    const bool overrun = end > deadline;
    if (!overrun)
        sleepUntil(deadline);
    // Recorded after the sleep, still under the program's lock.
    recordCycle(start, end, deadline, overrun);
}

void ExecutionSession::recordCycle(Clock::time_point start, Clock::time_point end, Clock::time_point deadline,
                                   bool overrun) {
    std::lock_guard<std::mutex> lock(statisticsMutex_);
    auto& stats = statistics_;
    ++stats.cycles;
    if (overrun)
        ++stats.overruns;
    const auto busy = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start);
    stats.lastBusyTime = busy;
    stats.maxBusyTime = std::max(stats.maxBusyTime, busy);
    stats.totalBusyTime += busy;
    // Lateness is how far this cycle's start trails the previous deadline, with zero as the floor:
    // a start 0.2 µs after the deadline adds 0.2 µs, and an early start adds nothing.
    if (hasLastDeadline_) {
        const auto lateness =
            std::max(std::chrono::nanoseconds(0), std::chrono::duration_cast<std::chrono::nanoseconds>(start - lastDeadline_));
        stats.lastLateness = lateness;
        stats.totalLateness += lateness;
        stats.lateness.add(lateness);
    }
    lastDeadline_ = deadline;
    hasLastDeadline_ = true;
}

lumgen::sim::CycleStatistics ExecutionSession::getCycleStatistics() const {
    std::lock_guard<std::mutex> lock(statisticsMutex_);
    return statistics_;
}

void ExecutionSession::stepUnit(const Actor& actor) {
    if (const UnitPtr unit = findUnit(actor))
        step(*unit);
}

void ExecutionSession::rebuildPlan() {
    const auto& schedule = model_ ? model_->getSchedule() : nullptr;
    // hotAddresses_ is emptied first because resolve appends each unit's range to it. Without a
    // schedule the plan is an empty node and runCycle skips the walk.
    hasPlan_ = schedule != nullptr;
    hotAddresses_.clear();
    plan_ = hasPlan_ ? resolve(*schedule) : PlanNode();
}

ExecutionSession::PlanNode ExecutionSession::resolve(const SDFScheduleNode& node) {
    PlanNode resolved;
    resolved.count = node.getCount();
    if (node.isActorNode()) {
        // A unit without session here (a schedule kept from before the unit left) fires nothing.
        resolved.unit = findUnit(*node.getActor());
        if (!resolved.unit) {
            resolved.count = 0;
            return resolved;
        }
        // The range [hotBegin, hotEnd) holds the Unit's own address and the addresses its session
        // adds.
        resolved.hotBegin = hotAddresses_.size();
        hotAddresses_.push_back(resolved.unit.get());
        resolved.unit->session->addHotAddresses(hotAddresses_);
        // A unit's parts lie side by side in the arena: one fetch per cache line, in address order.
        const auto first = hotAddresses_.begin() + static_cast<std::ptrdiff_t>(resolved.hotBegin);
        // Each address is rounded down to its 64-byte line (0x1234 becomes 0x1200). The addresses
        // are then sorted and made unique within this unit's range only, so two parts on one line
        // give one fetch.
        for (auto it = first; it != hotAddresses_.end(); ++it)
            *it = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(*it) & ~std::uintptr_t(cacheLine - 1));
        std::sort(first, hotAddresses_.end(), std::less<const void*>());
        hotAddresses_.erase(std::unique(first, hotAddresses_.end()), hotAddresses_.end());
        resolved.hotEnd = hotAddresses_.size();
        return resolved;
    }
    // A group node resolves its children in schedule order. Its own hot range stays empty, so
    // fetching a group does nothing.
    resolved.children.reserve(node.getChildren().size());
    for (const auto& child : node.getChildren())
        resolved.children.push_back(resolve(*child));
    return resolved;
}

void ExecutionSession::walk(const PlanNode& node) {
    if (node.unit) {
        // A unit node steps its unit count times in a row, with no fetch between the steps.
        for (std::uint32_t remaining = node.count; remaining != 0; --remaining)
            step(*node.unit);
        return;
    }
    // The units of a program lie scattered in memory: what a unit's step touches is fetched into
    // the cache while the units before it step.
    const std::size_t size = node.children.size();
    // With five children, child 2 is fetched before child 0 steps, 3 before 1 and 4 before 2; the
    // first two children are not fetched ahead within this node.
    for (std::uint32_t remaining = node.count; remaining != 0; --remaining)
        for (std::size_t i = 0; i < size; ++i) {
            if (i + fetchAhead < size)
                fetch(node.children[i + fetchAhead]);
            walk(node.children[i]);
        }
}

void ExecutionSession::fetch(const PlanNode& node) const {
    // __builtin_prefetch only hints the cache and changes no state; an empty range issues no
    // fetch.
    for (std::size_t i = node.hotBegin; i < node.hotEnd; ++i)
        __builtin_prefetch(hotAddresses_[i]);
}

void ExecutionSession::step(Unit& unit) {
    // Editors change a unit under its exclusive lock, which takes its parents' first: while the cycle
    // holds the program's lock, a unit of the program is safe without its own.
    if (unit.ownLock) {
        // The unit's shared lock is held for the whole fire, including the push of its outputs.
        Program::ScopedLock lock;
        unit.actor->getSharedLock(lock, 1);
        fire(unit);
    } else {
        fire(unit);
    }
}

void ExecutionSession::fire(Unit& unit) {
    ActorExecutionSession& session = *unit.session;
    // Read before canFire, which consumes a set flag for plug-in units; the value read here
    // decides whether pushOutputs pushes every output.
    const bool flagged = session.isFireFlagSet();
    if (!session.canFire())
        return;
    // Inputs are copied from the rings only when the unit fires.
    session.copyInputs();
    switch (unit.kind) {
    case UnitKind::Plugin:
        session.step();
        break;
    case UnitKind::GlobalReader:
        readGlobal(unit);
        break;
    case UnitKind::GlobalWriter:
        writeGlobal(unit);
        break;
    }
    yieldProcessor();
    session.pushOutputs(flagged);
}

void ExecutionSession::yieldProcessor() {
    // A yield is a system call that costs more than a short unit's step: the processor is offered
    // to others after every unit whose work took long, and after the units of every short stretch.
    // Reading the clock costs about as much as a short step as well, so it is read after as many
    // steps as the last ones took lookInterval for: after every step of units that work long, after
    // some dozens of short ones.
    if (++stepsSinceLook_ >= stepsBetweenLooks_)
        lookAtClock();
}

void ExecutionSession::lookAtClock() {
    const Clock::time_point now = Clock::now();
    // stepsSinceLook_ is at least one here, because yieldProcessor counts the step before it
    // calls. On the first look lastLook_ is the clock's origin, so the time per step is large and
    // the next look comes after one step.
    const auto perStep = (now - lastLook_) / stepsSinceLook_;
    // 64 steps in 3200 ns take 50 ns each: 5000 / 50 = 100, capped at 64. 2000 ns each gives 2,
    // and 5000 ns or more gives 1. The one-tick floor keeps steps shorter than a tick from
    // dividing by zero.
    stepsBetweenLooks_ = perStep >= lookInterval
                             ? 1
                             : static_cast<std::uint32_t>(std::min<std::int64_t>(
                                   lookInterval / std::max(perStep, Clock::duration(1)), maxStepsBetweenLooks));
    stepsSinceLook_ = 0;
    lastLook_ = now;
    // The clock may be read often, but the yield comes only once 50 µs have passed since the last
    // one.
    if (now - lastYield_ < yieldInterval)
        return;
    std::this_thread::yield();
    // Both marks are set after the yield, so time spent away counts neither as step time nor
    // toward the next yield.
    lastYield_ = lastLook_ = Clock::now();
}

VariableSession* ExecutionSession::globalOf(Unit& unit) {
    if (!runSession_)
        return nullptr;
    // The lookup is repeated only when the run's generation of global variables or the unit's name
    // has changed; a failed lookup (null) is kept like a found one until then.
    const std::uint64_t generation = runSession_->globalVariablesGeneration();
    if (unit.generation != generation || unit.actor->getName() != unit.boundName) {
        unit.boundName = unit.actor->getName();
        unit.global = runSession_->findGlobalVariableSession(unit.boundName.toStdString());
        unit.generation = generation;
    }
    return unit.global.get();
}

void ExecutionSession::readGlobal(Unit& unit) {
    VariableSession* global = globalOf(unit);
    if (!global || !unit.value)
        return;
    unit.value->write(global->read());
    // The flag is read as flagged in the next cycle's fire, so that cycle pushes all outputs;
    // units without plug-in keep the flag through canFire.
    unit.session->setFireFlag();
}

void ExecutionSession::writeGlobal(Unit& unit) {
    // The enable setting is the unit's own (model) value; a writer without one always writes.
    if (unit.enable && !unit.enable->read().toBool())
        return;
    VariableSession* global = globalOf(unit);
    if (!global || !unit.value)
        return;
    global->write(unit.value->read());
}

// ---- following the program ----

void ExecutionSession::actorAdded(const ActorPtr& actor) {
    // An existing session comes back as is. A new unit is bound to its rings, told of the run
    // session, and only then started.
    const ActorSessionPtr session = createActorSession(actor);
    if (!session)
        return;
    resolvePorts(*session);
    if (runSession_)
        if (const auto run = runSession_->getPtr())
            actor->notify(roles::ExecutionSessionChanged, actor.get(), Variant(run));
    session->start();
}

void ExecutionSession::actorRemoved(const ActorPtr& actor) {
    const ActorSessionPtr session = getActorExecutionSession(actor);
    if (!session)
        return;
    // The unit leaves also when its plug-in fails to stop; the failure then reaches the editor.
    struct Remove {
        // Both members are references: the session and the actor parameter outlive this guard,
        // whose destructor runs on normal return and during unwinding.
        ExecutionSession& owner;
        const ActorPtr& actor;
        ~Remove() { owner.removeActorSession(actor); }
    } remove{*this, actor};
    // If stop throws, Remove's destructor still drops the session while the exception leaves.
    session->stop();
}

void ExecutionSession::edgeAdded(const std::shared_ptr<Connector>& outConnector,
                                 const std::shared_ptr<Connector>& inConnector, const util::UniqueId<SDFedge>& edge) {
    // An edge without source connector, or a session without program, is ignored.
    if (!outConnector || !model_)
        return;
    const auto& graph = model_->getSDFGraph();
    const auto delay = static_cast<std::int32_t>(graph->getDelay(graph->getEdge(edge)));
    PortPtr port;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A connector that already feeds another edge lends its port, so every edge from one
        // output shares a ring. Otherwise a new port of size 1 with the connector's type is made.
        port = portMapping_->findPort(outConnector);
    }
    if (!port)
        port = Port::create(outConnector->getType(), 1);
    const ActorPtr source = outConnector->getActor();
    const ActorSessionPtr sourceSession = source ? getActorExecutionSession(*source) : nullptr;
    // The ring is filled with the source's current output value, so the receiving unit reads that
    // value until the source pushes again; without a source session it holds an empty value.
    const Variant current =
        sourceSession ? sourceSession->readOutput(outConnector->getVarName().c_str()) : Variant();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        portMapping_->add(edge, outConnector, port);
    }
    createPortExecutionSession(port, delay, current);
    // Both ends are bound once the ring exists: the source writes into it and the target reads
    // from it.
    resolvePortsOf(source);
    if (inConnector)
        resolvePortsOf(inConnector->getActor());
}

void ExecutionSession::edgeRemoved(const std::shared_ptr<Connector>& outConnector,
                                   const std::shared_ptr<Connector>& inConnector, const util::UniqueId<SDFedge>& edge) {
    const ActorPtr target = inConnector ? inConnector->getActor() : nullptr;
    if (const ActorSessionPtr targetSession = target ? getActorExecutionSession(*target) : nullptr) {
        // The input falls back on the value the unit holds for it in the model.
        const std::string& name = inConnector->getVarName();
        targetSession->writeInput(name.c_str(), target->readInput(name.c_str()));
        // The flag makes the unit fire in the next cycle and push all its outputs with the
        // restored input.
        targetSession->setFireFlag();
    }
    // The ring taken out of the map is held here to the end of the function, so it is released
    // after mutex_ is let go and after both ends have been bound again.
    PortSessionPtr released;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const PortPtr port = portMapping_->getPort(edge);
        portMapping_->remove(edge);
        // The ring goes with the last edge that uses it.
        if (port && portMapping_->countEdges(port) == 0) {
            const auto found = portSessions_.find(port);
            if (found != portSessions_.end()) {
                released = std::move(found->second);
                portSessions_.erase(found);
            }
        }
    }
    if (outConnector)
        resolvePortsOf(outConnector->getActor());
    resolvePortsOf(target);
}

void ExecutionSession::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    switch (role) {
    case roles::GraphElementAdded:
    case roles::GraphElementRemoved: {
        const bool added = role == roles::GraphElementAdded;
        // The payload names either a unit or an edge. Any other payload changes nothing, but still
        // marks the plan stale.
        if (const auto* actor = payload.get<ActorPtr>())
            added ? actorAdded(*actor) : actorRemoved(*actor);
        else if (const auto* edge = payload.get<SDFGraph::EdgeInfo>())
            added ? edgeAdded(edge->outConnector, edge->inConnector, edge->id)
                  : edgeRemoved(edge->outConnector, edge->inConnector, edge->id);
        planStale_ = true;
        return;
    }
    case roles::ScheduleChanged:
        // Only a schedule change of this session's own program counts.
        if (source == model_.get())
            planStale_ = true;
        return;
    case roles::ExecutionSessionRequested:
        // Answered on the unit itself: answering on the program would lock the program's observers
        // while the unit's are locked, the reverse of the order in which the run announces itself.
        if (source && runSession_)
            if (const auto run = runSession_->getPtr())
                source->notify(roles::ExecutionSessionChanged, source, Variant(run));
        return;
    default:
        return;
    }
}

// ---- the simulated program ----

SimulationSession::SimulationSession(const ModelPtr& model, RunSession* runSession)
    : ExecutionSession(model, runSession) {}

SimulationSession::~SimulationSession() = default;

std::shared_ptr<SimulationSession> SimulationSession::create(const ModelPtr& model, RunSession* runSession) {
    // Made with new because the constructor is private; build runs only once the shared pointer
    // owns the object, as build requires.
    std::shared_ptr<SimulationSession> session(new SimulationSession(model, runSession));
    session->build();
    return session;
}

ExecutionSession::ActorSessionPtr SimulationSession::createActorSession(const ActorPtr& actor) {
    if (!actor)
        return nullptr;
    // A unit reported twice keeps its one session and one plug-in object.
    if (auto existing = getActorExecutionSession(*actor))
        return existing;
    ActorExecutionSession::DeviceSessionPtr device;
    // Without a run session the unit gets no device session.
    if (RunSession* run = getRunSession()) {
        device::model::DeviceInstance* instance = actor->getDeviceInstance();
        device = run->getDeviceExecutionSession(instance);
        // A subdevice's units talk to the session of the device tree's top-level instance.
        if (!device && instance && instance->topLevelDeviceInstance() != instance)
            device = run->getDeviceExecutionSession(instance->topLevelDeviceInstance());
    }
    // create throws when the plug-in cannot be loaded, before anything is filed or registered.
    ActorSessionPtr session = ActorSimulationSession::create(actor, this, device);
    addActorSession(actor, session);
    return session;
}

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
