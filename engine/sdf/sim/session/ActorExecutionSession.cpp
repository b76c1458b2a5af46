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
using lumgen::sim::session::VariableSession;
using orvek::core::variant::Variant;

namespace {

/// What the warnings call each kind of variable.
constexpr const char* inputKind = "input connector ";
constexpr const char* outputKind = "output connector ";
constexpr const char* stateKind = "state variable ";
constexpr const char* configKind = "configuration variable ";
constexpr const char* noConfigVariables = " (actors do not have configuration variables)";

/// Adds one session per variable of the range, under the variable's name (the map keeps name order),
/// placed in the arena when there is one.
template <class Iterator>
void addSessions(ActorExecutionSession::VariableSessions& sessions, Iterator it, const Iterator& end,
                 SessionArena* arena) {
    for (; it != end; ++it)
        if (it->second)
            sessions.emplace(it->second->getVarName(), arena ? VariableSession::create(*it->second, *arena)
                                                             : VariableSession::create(*it->second));
}

/// The unit as the warnings about names without a variable session name it.
VariableOwner ownerOf(const Actor& actor, const char* remark = "") { return {"actor", actor.getName(), remark}; }

/// The run-time value of the variable's session: a copy of its value, or an empty value after the
/// warning about a name without a session. (The plug-in's every read comes here; the unit is taken by
/// the address of its pointer, which the warning alone reads: the pointer lies outside what a firing
/// touches.)
Variant readFound(const VariableSession* session, const char* kind, const char* name,
                  const std::shared_ptr<Actor>& actor) {
    if (session)
        return session->read();
    lumgen::sim::session::warnMissingRead(kind, name, ownerOf(*actor));
    return Variant();
}

/// Records the value in the variable's session, or warns about a name without a session.
void writeFound(VariableSession* session, const Variant& value, const char* kind, const char* name,
                const std::shared_ptr<Actor>& actor) {
    if (session)
        session->write(value);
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
    : owner_(owner),
      deviceSession_(std::move(deviceSession)),
      actor_(std::move(actor)),
      fireFlag_(true),
      delegate_(this) {
    if (!actor_)
        return;
    // The variable sessions and the arrays the cycle walks lie beside this one in the program
    // session's arena, made here at their full size.
    SessionArena* arena = owner_ ? &owner_->sessionArena() : nullptr;
    addSessions(inputs_, actor_->getInConnectorsBegin(), actor_->getInConnectorsEnd(), arena);
    addSessions(outputs_, actor_->getOutConnectorsBegin(), actor_->getOutConnectorsEnd(), arena);
    addSessions(stateVariables_, actor_->getStateVariablesBegin(), actor_->getStateVariablesEnd(), arena);
    inputIndex_ = SessionIndex(inputs_, arena);
    outputIndex_ = SessionIndex(outputs_, arena);
    stateVariableIndex_ = SessionIndex(stateVariables_, arena);
    const std::size_t inputRoom = ResolvedNames::roomFor(inputIndex_);
    const std::size_t outputRoom = ResolvedNames::roomFor(outputIndex_);
    const std::size_t stateRoom = ResolvedNames::roomFor(stateVariableIndex_);
    rememberedNames_ = ArenaVector<ResolvedNames::Entry>(inputRoom + outputRoom + stateRoom, ResolvedNames::Entry(),
                                                          SessionArena::Allocator<ResolvedNames::Entry>(arena));
    inputNames_.attach(inputIndex_, rememberedNames_.data(), inputRoom);
    outputNames_.attach(outputIndex_, rememberedNames_.data() + inputRoom, outputRoom);
    stateVariableNames_.attach(stateVariableIndex_, rememberedNames_.data() + inputRoom + outputRoom, stateRoom);

    // The cycle walks inputs and outputs in the unit's order.
    inputBindings_ = ArenaVector<InputBinding>(SessionArena::Allocator<InputBinding>(arena));
    inputBindings_.reserve(inputs_.size());
    for (auto it = actor_->getInConnectorsBegin(); it != actor_->getInConnectorsEnd(); ++it)
        if (VariableSession* session = findSession(inputs_, it->first.c_str()))
            inputBindings_.push_back(
                {session, it->second.get(), nullptr, static_cast<std::uint32_t>(inputBindings_.size())});
    outputBindings_ = ArenaVector<OutputBinding>(SessionArena::Allocator<OutputBinding>(arena));
    outputBindings_.reserve(outputs_.size());
    for (auto it = actor_->getOutConnectorsBegin(); it != actor_->getOutConnectorsEnd(); ++it)
        if (VariableSession* session = findSession(outputs_, it->first.c_str())) {
            outputBindings_.push_back(
                {session, it->second.get(), ArenaVector<PortSessionPtr>(SessionArena::Allocator<PortSessionPtr>(arena))});
            // Room for the ports of the edges the output has now.
            outputBindings_.back().ports.reserve(it->second->getNumConnectedEdges());
        }
}

ActorExecutionSession::~ActorExecutionSession() = default;

// ---- values ----

void ActorExecutionSession::noteRemembered() const {
    if (owner_)
        owner_->refetchAhead();
}

Variant ActorExecutionSession::readInput(const char* name) const {
    return readFound(resolve(inputNames_, name), inputKind, name, actor_);
}
void ActorExecutionSession::writeInput(const char* name, const Variant& value) {
    writeFound(resolve(inputNames_, name), value, inputKind, name, actor_);
}
Variant ActorExecutionSession::getInputProperty(const char* name, const char* property) const {
    return propertyOrWarn(resolve(inputNames_, name), inputKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(resolve(inputNames_, name), value, inputKind, name, property, ownerOf(*actor_));
}

Variant ActorExecutionSession::readOutput(const char* name) const {
    return readFound(resolve(outputNames_, name), outputKind, name, actor_);
}
void ActorExecutionSession::writeOutput(const char* name, const Variant& value) {
    writeFound(resolve(outputNames_, name), value, outputKind, name, actor_);
}
Variant ActorExecutionSession::getOutputProperty(const char* name, const char* property) const {
    return propertyOrWarn(resolve(outputNames_, name), outputKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(resolve(outputNames_, name), value, outputKind, name, property, ownerOf(*actor_));
}

Variant ActorExecutionSession::readStateVariable(const char* name) const {
    return readFound(resolve(stateVariableNames_, name), stateKind, name, actor_);
}
void ActorExecutionSession::writeStateVariable(const char* name, const Variant& value) {
    writeFound(resolve(stateVariableNames_, name), value, stateKind, name, actor_);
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
    for (std::size_t i = 0; i < boundInputs_; ++i) {
        const InputBinding& input = inputBindings_[i];
        if (input.port->newestId() != input.session->newestId())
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
    // The cycle walks the inputs with a port alone: they go first, in the unit's order.
    std::sort(inputBindings_.begin(), inputBindings_.end(), [](const InputBinding& a, const InputBinding& b) {
        return std::make_pair(!a.port, a.order) < std::make_pair(!b.port, b.order);
    });
    boundInputs_ = static_cast<std::size_t>(std::count_if(
        inputBindings_.begin(), inputBindings_.end(), [](const InputBinding& input) { return input.port != nullptr; }));
    for (OutputBinding& output : outputBindings_) {
        output.ports.clear();
        if (!resolver)
            continue;
        for (auto edge = output.connector->getConnectedEdgesBegin(); edge != output.connector->getConnectedEdgesEnd();
             ++edge)
            if (PortSessionPtr port = resolver(*edge))
                output.ports.push_back(std::move(port));
    }
}

void ActorExecutionSession::addHotAddresses(std::vector<const void*>& addresses) const {
    // The members a firing and the plug-in's calls use lie in a few cache lines of this session (the
    // fire flag, the delegate, the names, the bindings); the arrays they refer to may span more.
    addresses.push_back(this);
    addLines(addresses, &fireFlag_,
             static_cast<std::size_t>(reinterpret_cast<const char*>(&boundInputs_ + 1) -
                                      reinterpret_cast<const char*>(&fireFlag_)));
    // What the plug-in has named so far, and its sessions; until it has named an input, the indexes it
    // will search and every input's session.
    const bool named = inputNames_.rememberedCount() != 0;
    for (const ResolvedNames* names : {&inputNames_, &outputNames_, &stateVariableNames_}) {
        const std::size_t count = names->rememberedCount();
        addLines(addresses, count == 0 ? nullptr : names->rememberedEntries(), count * sizeof(ResolvedNames::Entry));
        for (std::size_t i = 0; i < count; ++i)
            names->rememberedSession(i)->addHotAddresses(addresses);
    }
    if (!named)
        for (const SessionIndex* index : {&inputIndex_, &outputIndex_})
            addLines(addresses, index->data(), index->byteSize());
    addLines(addresses, inputBindings_.data(), (named ? boundInputs_ : inputBindings_.size()) * sizeof(InputBinding));
    for (std::size_t i = 0; i < inputBindings_.size(); ++i) {
        const InputBinding& input = inputBindings_[i];
        if (i < boundInputs_) {
            input.session->addHotAddresses(addresses);
            input.port->addHotAddresses(addresses);
        } else if (!named) {
            input.session->addHotAddresses(addresses);
        }
    }
    addLines(addresses, outputBindings_.data(), outputBindings_.size() * sizeof(OutputBinding));
    for (const OutputBinding& output : outputBindings_) {
        output.session->addHotAddresses(addresses);
        if (!output.ports.empty())
            addresses.push_back(output.ports.data());
        for (const PortSessionPtr& port : output.ports)
            port->addHotAddresses(addresses);
    }
}

void ActorExecutionSession::copyInputs() {
    for (std::size_t i = 0; i < boundInputs_; ++i) {
        const InputBinding& input = inputBindings_[i];
        if (!input.port->consumeDelay())
            input.session->write(input.port->newest());
    }
}

void ActorExecutionSession::pushOutputs(bool all) {
    for (const OutputBinding& output : outputBindings_) {
        if (output.ports.empty())
            continue;
        // A port whose newest value bears the output's stamp holds that value already: without
        // `all`, the value is taken only when a port may need it.
        if (!all) {
            const orvek::core::variant::Id id = output.session->newestId();
            if (std::all_of(output.ports.begin(), output.ports.end(),
                            [&id](const PortSessionPtr& port) { return port->newestId() == id; }))
                continue;
        }
        const Variant value = output.session->read();
        for (const PortSessionPtr& port : output.ports)
            port->pushIfChanged(value, all);
    }
}

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
