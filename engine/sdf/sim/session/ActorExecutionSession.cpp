#include <engine/sdf/sim/session/ActorExecutionSession.h>

#include <engine/device/sim/session/DeviceExecutionSession.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sdf/sim/session/PortExecutionSession.h>
#include <engine/sim/session/VariableAccess.h>
#include <engine/sim/session/VariableSession.h>

#include <lumutil/PluginInfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <utility>

namespace lumgen {
namespace sdf {
namespace sim {
namespace session {

using lumgen::sim::session::findSession;
using lumgen::sim::session::SessionArena;
using lumgen::sim::session::ResolvedNames;
using lumgen::sim::session::SessionIndex;
using lumgen::sim::session::VariableOwner;
using lumgen::sim::session::ValueCell;
using lumgen::sim::session::VariableSession;
using orvek::core::variant::Variant;

namespace {

/// What the warnings call each kind of variable.
constexpr const char* inputKind = "input connector ";
constexpr const char* outputKind = "output connector ";
constexpr const char* stateKind = "state variable ";
constexpr const char* configKind = "configuration variable ";
constexpr const char* noConfigVariables = " (actors do not have configuration variables)";

/// The variables of the range by name (in name order; of two with one name, the first).
template <class Iterator>
std::map<std::string, lumgen::model::Variable*> variablesByName(Iterator it, const Iterator& end) {
    std::map<std::string, lumgen::model::Variable*> variables;
    for (; it != end; ++it)
        if (it->second)
            variables.emplace(it->second->getVarName(), it->second.get());
    return variables;
}

/// Adds one session per variable, under its name, each with the next cell from `cells` on (in the block, which the
/// sessions then hold).
void addSessions(ActorExecutionSession::VariableSessions& sessions,
                 const std::map<std::string, lumgen::model::Variable*>& variables, ValueCell*& cells,
                 const std::shared_ptr<void>& block) {
    for (const auto& [name, variable] : variables) {
        std::shared_ptr<ValueCell> cell(block, cells++);
        sessions.emplace(name, VariableSession::create(*variable, std::move(cell)));
    }
}

/// Where the parts of a unit session's block lie, from its start: the cycle's outputs and inputs, the cells, the
/// room of the names. Each part starts a cache line.
struct BlockLayout {
    std::size_t inputs;
    std::size_t cells;
    std::size_t names;
    std::size_t size;

    template <class Output, class Input, class Entry>
    static BlockLayout of(std::size_t outputs, std::size_t inputs, std::size_t cells, std::size_t names) {
        constexpr std::size_t line = SessionArena::lineSize;
        BlockLayout layout;
        layout.inputs = outputs * sizeof(Output);
        layout.cells = roundedUp(layout.inputs + inputs * sizeof(Input), line);
        layout.names = roundedUp(layout.cells + cells * sizeof(ValueCell), line);
        layout.size = layout.names + names * sizeof(Entry);
        return layout;
    }
    static std::size_t roundedUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }
};

/// A block of `size` bytes, aligned to a cache line, in the arena (or on the heap without one), owned by the
/// pointer; its parts are made in place and need no destruction.
std::shared_ptr<void> makeBlock(std::size_t size, SessionArena* arena) {
    constexpr std::size_t line = SessionArena::lineSize;
    if (arena)
        return std::shared_ptr<void>(arena->allocate(size, line), [](void* piece) { SessionArena::release(piece); },
                                     SessionArena::Allocator<char>(arena));
    const std::size_t rounded = BlockLayout::roundedUp(size == 0 ? 1 : size, line);
    return std::shared_ptr<void>(std::aligned_alloc(line, rounded), [](void* piece) { std::free(piece); });
}

/// The unit as the warnings about names without a variable session name it.
VariableOwner ownerOf(const Actor& actor, const char* remark = "") { return {"actor", actor.getName(), remark}; }

/// The run-time value of the variable's cell: a copy of its value, or an empty value after the warning about a
/// name without a variable session. (The plug-in's every read comes here; the unit is taken by the address of its
/// pointer, which the warning alone reads: the pointer lies outside what a firing touches.)
Variant readFound(const ValueCell* cell, const char* kind, const char* name, const std::shared_ptr<Actor>& actor) {
    if (cell)
        return VariableSession::read(*cell);
    lumgen::sim::session::warnMissingRead(kind, name, ownerOf(*actor));
    return Variant();
}

/// Records the value in the variable's cell, or warns about a name without a variable session.
void writeFound(ValueCell* cell, const Variant& value, const char* kind, const char* name,
                const std::shared_ptr<Actor>& actor) {
    if (cell)
        VariableSession::write(*cell, value);
    else
        lumgen::sim::session::warnMissingWrite(kind, name, ownerOf(*actor));
}

/// Adds every cache line of the bytes from `begin` on.
void addLines(std::vector<const void*>& addresses, const void* begin, std::size_t size) {
    constexpr std::size_t line = 64;
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(line - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(begin) + size;
    for (std::uintptr_t address = first; begin && address < end; address += line)
        addresses.push_back(reinterpret_cast<const void*>(address));
}

void requestDepth(VariableSession* session, unsigned int depth) {
    if (session)
        session->registerBufferSize(depth);
}

void withdrawDepth(VariableSession* session, unsigned int depth) {
    if (session)
        session->deregisterBufferSize(depth);
}

} // namespace

ActorExecutionSession::ActorExecutionSession(std::shared_ptr<Actor> actor, ExecutionSession* owner,
                                             DeviceSessionPtr deviceSession)
    : fireFlag_(true),
      delegate_(this),
      owner_(owner),
      deviceSession_(std::move(deviceSession)),
      actor_(std::move(actor)) {
    if (!actor_)
        return;
    // The block of the cells, the names and the cycle's bindings lies right beside this session in the program
    // session's arena, made at its full size first; the indexes follow it. The variable sessions, whose other parts
    // a step does not touch, lie on the heap: a unit's hot parts and the next unit's lie close together.
    SessionArena* arena = owner_ ? &owner_->sessionArena() : nullptr;
    const auto inputVariables = variablesByName(actor_->getInConnectorsBegin(), actor_->getInConnectorsEnd());
    const auto outputVariables = variablesByName(actor_->getOutConnectorsBegin(), actor_->getOutConnectorsEnd());
    const auto stateVariables = variablesByName(actor_->getStateVariablesBegin(), actor_->getStateVariablesEnd());
    const std::size_t cellCount = inputVariables.size() + outputVariables.size() + stateVariables.size();
    // One room for the names of the three kinds, with as many spare entries as ResolvedNames::roomFor gives each.
    const std::size_t roomSize = cellCount + 3 * ResolvedNames::spareEntries;
    const auto layout = BlockLayout::of<CycleOutput, CycleInput, ResolvedNames::Entry>(
        outputVariables.size(), inputVariables.size(), cellCount, roomSize);
    block_ = makeBlock(layout.size, arena);
    char* const block = static_cast<char*>(block_.get());
    cycleOutputs_ = reinterpret_cast<CycleOutput*>(block);
    cycleInputs_ = reinterpret_cast<CycleInput*>(block + layout.inputs);
    ValueCell* cells = reinterpret_cast<ValueCell*>(block + layout.cells);
    for (std::size_t i = 0; i < cellCount; ++i)
        new (cells + i) ValueCell();
    // The room makes its entries' contents itself.
    names_.attach(reinterpret_cast<ResolvedNames::Entry*>(block + layout.names), roomSize);

    addSessions(inputs_, inputVariables, cells, block_);
    addSessions(outputs_, outputVariables, cells, block_);
    addSessions(stateVariables_, stateVariables, cells, block_);
    inputIndex_ = SessionIndex(inputs_, arena);
    outputIndex_ = SessionIndex(outputs_, arena);
    stateVariableIndex_ = SessionIndex(stateVariables_, arena);
    inputNames_.attach(inputIndex_, names_, inputTag, true);
    outputNames_.attach(outputIndex_, names_, outputTag, true);
    stateVariableNames_.attach(stateVariableIndex_, names_, stateTag, true);

    // The cycle walks inputs and outputs in the unit's order.
    inputBindings_ = ArenaVector<InputBinding>(SessionArena::Allocator<InputBinding>(arena));
    inputBindings_.reserve(inputs_.size());
    for (auto it = actor_->getInConnectorsBegin(); it != actor_->getInConnectorsEnd(); ++it)
        if (VariableSession* session = findSession(inputs_, it->first.c_str()))
            inputBindings_.push_back({session, it->second.get(), nullptr});
    outputBindings_ = ArenaVector<OutputBinding>(SessionArena::Allocator<OutputBinding>(arena));
    outputBindings_.reserve(outputs_.size());
    for (auto it = actor_->getOutConnectorsBegin(); it != actor_->getOutConnectorsEnd(); ++it)
        if (VariableSession* session = findSession(outputs_, it->first.c_str())) {
            outputBindings_.push_back(
                {session, it->second.get(), ArenaVector<PortSessionPtr>(SessionArena::Allocator<PortSessionPtr>(arena))});
            // Room for the ports of the edges the output has now.
            outputBindings_.back().ports.reserve(it->second->getNumConnectedEdges());
        }
    bindCycle();
}

ActorExecutionSession::~ActorExecutionSession() = default;

// ---- values ----

void ActorExecutionSession::noteRemembered() const {
    if (owner_)
        owner_->refetchAhead();
}

Variant ActorExecutionSession::readInput(const char* name) const {
    return readFound(resolveCell(inputTag, inputNames_, name), inputKind, name, actor_);
}
void ActorExecutionSession::writeInput(const char* name, const Variant& value) {
    writeFound(resolveCell(inputTag, inputNames_, name), value, inputKind, name, actor_);
}
Variant ActorExecutionSession::getInputProperty(const char* name, const char* property) const {
    return propertyOrWarn(resolve(inputNames_, name), inputKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(resolve(inputNames_, name), value, inputKind, name, property, ownerOf(*actor_));
}

Variant ActorExecutionSession::readOutput(const char* name) const {
    return readFound(resolveCell(outputTag, outputNames_, name), outputKind, name, actor_);
}
void ActorExecutionSession::writeOutput(const char* name, const Variant& value) {
    writeFound(resolveCell(outputTag, outputNames_, name), value, outputKind, name, actor_);
}
Variant ActorExecutionSession::getOutputProperty(const char* name, const char* property) const {
    return propertyOrWarn(resolve(outputNames_, name), outputKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(resolve(outputNames_, name), value, outputKind, name, property, ownerOf(*actor_));
}

Variant ActorExecutionSession::readStateVariable(const char* name) const {
    return readFound(resolveCell(stateTag, stateVariableNames_, name), stateKind, name, actor_);
}
void ActorExecutionSession::writeStateVariable(const char* name, const Variant& value) {
    writeFound(resolveCell(stateTag, stateVariableNames_, name), value, stateKind, name, actor_);
}
Variant ActorExecutionSession::getStateVariableProperty(const char* name, const char* property) const {
    return propertyOrWarn(resolve(stateVariableNames_, name), stateKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(resolve(stateVariableNames_, name), value, stateKind, name, property,
                             ownerOf(*actor_));
}

Variant ActorExecutionSession::readConfigVariable(const char* name) const {
    lumgen::sim::session::warnMissingRead(configKind, name, ownerOf(*actor_, noConfigVariables));
    return Variant();
}
void ActorExecutionSession::writeConfigVariable(const char* name, const Variant&) {
    lumgen::sim::session::warnMissingWrite(configKind, name, ownerOf(*actor_, noConfigVariables));
}
Variant ActorExecutionSession::getConfigVariableProperty(const char* name, const char* property) const {
    lumgen::sim::session::warnMissingGetProperty(configKind, name, property, ownerOf(*actor_, noConfigVariables));
    return Variant();
}
bool ActorExecutionSession::setConfigVariableProperty(const char* name, const char* property, const Variant&) {
    lumgen::sim::session::warnMissingSetProperty(configKind, name, property, ownerOf(*actor_, noConfigVariables));
    return false;
}

void ActorExecutionSession::beginTransaction(const QString&) {}
void ActorExecutionSession::endTransaction() {}
void ActorExecutionSession::setValueChangedAsync() { setFireFlag(); }

// ---- history depths ----

void ActorExecutionSession::registerInputBufferSize(const char* name, unsigned int depth) {
    requestDepth(resolve(inputNames_, name), depth);
}
void ActorExecutionSession::registerOutputBufferSize(const char* name, unsigned int depth) {
    requestDepth(resolve(outputNames_, name), depth);
}
void ActorExecutionSession::registerStateVariableBufferSize(const char* name, unsigned int depth) {
    requestDepth(resolve(stateVariableNames_, name), depth);
}
void ActorExecutionSession::registerConfigVariableBufferSize(const char*, unsigned int) {}
void ActorExecutionSession::deregisterInputBufferSize(const char* name, unsigned int depth) {
    withdrawDepth(resolve(inputNames_, name), depth);
}
void ActorExecutionSession::deregisterOutputBufferSize(const char* name, unsigned int depth) {
    withdrawDepth(resolve(outputNames_, name), depth);
}
void ActorExecutionSession::deregisterStateVariableBufferSize(const char* name, unsigned int depth) {
    withdrawDepth(resolve(stateVariableNames_, name), depth);
}
void ActorExecutionSession::deregisterConfigVariableBufferSize(const char*, unsigned int) {}

// ---- the unit ----

const char* ActorExecutionSession::basePath() const {
    const auto& specialization = actor_->getActorTypeSpecialization();
    const auto& actorType = specialization ? specialization->getActorType() : nullptr;
    const auto& info = actorType ? actorType->getInfo() : nullptr;
    basePath_ = info && info->pluginInfo ? info->pluginInfo->getDirectory() : std::string();
    return basePath_.c_str();
}

::plugin::simulation::DeviceCallback* ActorExecutionSession::getDeviceCallback() const {
    return deviceSession_.get();
}

const char* ActorExecutionSession::getVariantName() const {
    // The unit's answer, kept in a buffer of the session's own: the unit's belongs to the editor.
    const auto variant = actor_->getActorVariant();
    variantName_ = variant ? variant->getName().toStdString() : std::string();
    return variantName_.c_str();
}
bool ActorExecutionSession::isGuiVisible() const { return actor_->isGuiVisible(); }

void ActorExecutionSession::start() {}
void ActorExecutionSession::step() {}
void ActorExecutionSession::stop() {}

bool ActorExecutionSession::canFire() { return takeFireFlag() || hasNewInputData(); }

bool ActorExecutionSession::hasNewInputData() const {
    for (std::uint32_t i = 0; i < boundInputs_; ++i) {
        const CycleInput& input = cycleInputs_[i];
        if (input.port->newestId() != VariableSession::newestId(*input.cell))
            return true;
    }
    return false;
}

void ActorExecutionSession::pollHistory() {
    for (const VariableSessions* sessions : {&inputs_, &outputs_, &stateVariables_})
        for (const auto& entry : *sessions)
            entry.second->pollHistory();
}

void ActorExecutionSession::reset() {
    for (const VariableSessions* sessions : {&inputs_, &outputs_, &stateVariables_})
        for (const auto& entry : *sessions)
            entry.second->reset();
    setFireFlag();
}

// ---- the data-flow cycle ----

void ActorExecutionSession::resolvePorts(const PortResolver& resolver) {
    for (InputBinding& input : inputBindings_) {
        // An input carries at most one edge; should it carry more, the lowest id feeds it.
        input.port = input.connector->getNumConnectedEdges() == 0 || !resolver
                         ? nullptr
                         : resolver(*input.connector->getConnectedEdgesBegin());
    }
    for (OutputBinding& output : outputBindings_) {
        output.ports.clear();
        if (!resolver)
            continue;
        for (auto edge = output.connector->getConnectedEdgesBegin(); edge != output.connector->getConnectedEdgesEnd();
             ++edge)
            if (PortSessionPtr port = resolver(*edge))
                output.ports.push_back(std::move(port));
    }
    bindCycle();
}

void ActorExecutionSession::bindCycle() {
    // The cycle walks the inputs with a port alone.
    boundInputs_ = 0;
    for (const InputBinding& input : inputBindings_)
        if (input.port)
            cycleInputs_[boundInputs_++] = {&input.session->cell(), input.port.get()};
    outputCount_ = 0;
    for (const OutputBinding& output : outputBindings_)
        cycleOutputs_[outputCount_++] = {&output.session->cell(),
                                         output.ports.size() == 1 ? output.ports[0].get() : nullptr,
                                         output.ports.data(), static_cast<std::uint32_t>(output.ports.size())};
}

void ActorExecutionSession::addHotAddresses(std::vector<const void*>& addresses) const {
    // The members a firing and the plug-in's calls use lie in the first two cache lines of this session (the fire
    // flag, the plug-in object, the bindings, the delegate, the room of the names); the rest lies in its block.
    addLines(addresses, this,
             static_cast<std::size_t>(reinterpret_cast<const char*>(&names_ + 1) -
                                      reinterpret_cast<const char*>(this)));
    // The names named so far (their heads, and the characters a find compares), and their cells; until an input is
    // named, every input's cell.
    const std::size_t named = names_.count();
    addLines(addresses, named == 0 ? nullptr : names_.heads(), named * ResolvedNames::Room::headSize);
    for (std::size_t i = 0; i < named; ++i) {
        addresses.push_back(names_.target(i));
        if (const void* text = names_.comparedText(i))
            addresses.push_back(text);
    }
    if (inputNames_.rememberedCount() == 0)
        for (const auto& entry : inputs_)
            addresses.push_back(&entry.second->cell());
    addLines(addresses, cycleInputs_, boundInputs_ * sizeof(CycleInput));
    for (std::uint32_t i = 0; i < boundInputs_; ++i) {
        addresses.push_back(cycleInputs_[i].cell);
        cycleInputs_[i].port->addHotAddresses(addresses);
    }
    addLines(addresses, cycleOutputs_, outputCount_ * sizeof(CycleOutput));
    for (std::uint32_t i = 0; i < outputCount_; ++i) {
        const CycleOutput& output = cycleOutputs_[i];
        addresses.push_back(output.cell);
        if (output.portCount > 1)
            addLines(addresses, output.ports, output.portCount * sizeof(PortSessionPtr));
        for (std::size_t p = 0; p < output.portCount; ++p)
            output.ports[p]->addHotAddresses(addresses);
    }
}

void ActorExecutionSession::copyInputs() {
    for (std::uint32_t i = 0; i < boundInputs_; ++i) {
        const CycleInput& input = cycleInputs_[i];
        if (!input.port->consumeDelay())
            VariableSession::write(*input.cell, input.port->newest());
    }
}

void ActorExecutionSession::pushOutputs(bool all) {
    for (std::uint32_t i = 0; i < outputCount_; ++i) {
        const CycleOutput& output = cycleOutputs_[i];
        if (output.port) {
            // The one port of most outputs, found without the array of ports. Its newest value bearing the
            // output's stamp is that value already: without `all`, the value is taken only when the port may need
            // it.
            if (all || output.port->newestId() != VariableSession::newestId(*output.cell))
                output.port->pushIfChanged(VariableSession::read(*output.cell), all);
            continue;
        }
        if (output.portCount == 0)
            continue;
        const PortSessionPtr* const ports = output.ports;
        const PortSessionPtr* const end = ports + output.portCount;
        // Likewise for every port.
        if (!all) {
            const orvek::core::variant::Id id = VariableSession::newestId(*output.cell);
            if (std::all_of(ports, end, [&id](const PortSessionPtr& port) { return port->newestId() == id; }))
                continue;
        }
        const Variant value = VariableSession::read(*output.cell);
        for (const PortSessionPtr* port = ports; port != end; ++port)
            (*port)->pushIfChanged(value, all);
    }
}

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
