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

/// The run-time value of the named variable: a copy of its session's value, or an empty value after
/// the warning about a name without a session. (The plug-in's every read comes here.)
Variant readNamed(const SessionIndex& sessions, const char* kind, const char* name, const Actor& actor) {
    if (const VariableSession* session = sessions.find(name))
        return session->read();
    lumgen::sim::session::warnMissingRead(kind, name, ownerOf(actor));
    return Variant();
}

/// Records the value in the named variable's session, or warns about a name without a session.
void writeNamed(const SessionIndex& sessions, const Variant& value, const char* kind, const char* name,
                const Actor& actor) {
    if (VariableSession* session = sessions.find(name))
        session->write(value);
    else
        lumgen::sim::session::warnMissingWrite(kind, name, ownerOf(actor));
}

/// Adds every cache line of the bytes from `begin` on.
void addLines(std::vector<const void*>& addresses, const void* begin, std::size_t size) {
    constexpr std::size_t line = 64;
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(line - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(begin) + size;
    for (std::uintptr_t address = first; begin && address < end; address += line)
        addresses.push_back(reinterpret_cast<const void*>(address));
}

void requestDepth(const SessionIndex& sessions, const char* name, unsigned int depth) {
    if (VariableSession* session = sessions.find(name))
        session->registerBufferSize(depth);
}

void withdrawDepth(const SessionIndex& sessions, const char* name, unsigned int depth) {
    if (VariableSession* session = sessions.find(name))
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
}

ActorExecutionSession::~ActorExecutionSession() = default;

// ---- values ----

Variant ActorExecutionSession::readInput(const char* name) const {
    return readNamed(inputIndex_, inputKind, name, *actor_);
}
void ActorExecutionSession::writeInput(const char* name, const Variant& value) {
    writeNamed(inputIndex_, value, inputKind, name, *actor_);
}
Variant ActorExecutionSession::getInputProperty(const char* name, const char* property) const {
    return propertyOrWarn(inputIndex_.find(name), inputKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(inputIndex_.find(name), value, inputKind, name, property, ownerOf(*actor_));
}

Variant ActorExecutionSession::readOutput(const char* name) const {
    return readNamed(outputIndex_, outputKind, name, *actor_);
}
void ActorExecutionSession::writeOutput(const char* name, const Variant& value) {
    writeNamed(outputIndex_, value, outputKind, name, *actor_);
}
Variant ActorExecutionSession::getOutputProperty(const char* name, const char* property) const {
    return propertyOrWarn(outputIndex_.find(name), outputKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(outputIndex_.find(name), value, outputKind, name, property, ownerOf(*actor_));
}

Variant ActorExecutionSession::readStateVariable(const char* name) const {
    return readNamed(stateVariableIndex_, stateKind, name, *actor_);
}
void ActorExecutionSession::writeStateVariable(const char* name, const Variant& value) {
    writeNamed(stateVariableIndex_, value, stateKind, name, *actor_);
}
Variant ActorExecutionSession::getStateVariableProperty(const char* name, const char* property) const {
    return propertyOrWarn(stateVariableIndex_.find(name), stateKind, name, property, ownerOf(*actor_));
}
bool ActorExecutionSession::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOrWarn(stateVariableIndex_.find(name), value, stateKind, name, property, ownerOf(*actor_));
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
    requestDepth(inputIndex_, name, depth);
}
void ActorExecutionSession::registerOutputBufferSize(const char* name, unsigned int depth) {
    requestDepth(outputIndex_, name, depth);
}
void ActorExecutionSession::registerStateVariableBufferSize(const char* name, unsigned int depth) {
    requestDepth(stateVariableIndex_, name, depth);
}
void ActorExecutionSession::registerConfigVariableBufferSize(const char*, unsigned int) {}
void ActorExecutionSession::deregisterInputBufferSize(const char* name, unsigned int depth) {
    withdrawDepth(inputIndex_, name, depth);
}
void ActorExecutionSession::deregisterOutputBufferSize(const char* name, unsigned int depth) {
    withdrawDepth(outputIndex_, name, depth);
}
void ActorExecutionSession::deregisterStateVariableBufferSize(const char* name, unsigned int depth) {
    withdrawDepth(stateVariableIndex_, name, depth);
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
    for (const InputBinding& input : inputBindings_)
        if (input.port && input.port->newestId() != input.session->newestId())
            return true;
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
}

void ActorExecutionSession::addHotAddresses(std::vector<const void*>& addresses) const {
    // The members a firing and the plug-in's calls use lie in a few cache lines of this session (the
    // fire flag, the delegate, the indexes, the bindings); the arrays they refer to may span more.
    addresses.push_back(this);
    addLines(addresses, &fireFlag_,
             static_cast<std::size_t>(reinterpret_cast<const char*>(&outputBindings_ + 1) -
                                      reinterpret_cast<const char*>(&fireFlag_)));
    for (const auto* index : {&inputIndex_, &outputIndex_})
        addLines(addresses, index->data(), index->byteSize());
    addLines(addresses, inputBindings_.data(), inputBindings_.size() * sizeof(InputBinding));
    for (const InputBinding& input : inputBindings_) {
        input.session->addHotAddresses(addresses);
        if (input.port)
            input.port->addHotAddresses(addresses);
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
    for (const InputBinding& input : inputBindings_)
        if (input.port && !input.port->consumeDelay())
            input.session->write(input.port->newest());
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
