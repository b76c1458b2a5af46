/*
 * Binds a unit's run session to its run-side plug-in. create builds the session inside a plug-in
 * call guard, in the owner's arena when there is an owner, and the constructor decides whether a
 * plug-in is required and loads it through the interface. start and stop forward to the plug-in
 * object; step, canFire and addHotAddresses use the copy kept in pluginUnit_. canFire adds the
 * plug-in's behaviour and the rule for plug-in-less units on top of the base rule.
 */
#include <engine/sdf/sim/session/ActorSimulationSession.h>

#include <engine/model/Quoted.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SpecialActorTypes.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sim/PluginCall.h>

#include <lumutil/Exception.h>
#include <lumutil/PluginInfo.h>

#include <string>
#include <utility>

namespace lumgen {
namespace sdf {
namespace sim {
namespace session {

namespace {

const util::XmlString simulationKind("simulation");
const util::XmlString entrySymbol(::plugin::simulation::interfaceEntrySymbol);

// Looks the type up by the unit's type id; the result is null when the registry has no such type,
// which both callers check.
std::shared_ptr<ActorType> registeredType(const Actor& actor) {
    return ActorTypeRegistry::singleton().getType(actor.getTypeId());
}

/// The plug-in description of the registered unit type; none for a type outside the registry.
std::shared_ptr<util::PluginInfo> descriptionOf(const Actor& actor) {
    const auto actorType = registeredType(actor);
    return actorType && actorType->getInfo() ? actorType->getInfo()->pluginInfo : nullptr;
}

/// Names the unit and its program after a message that names the unit's type, so that the user finds the
/// block: ' (unit "Constant (1)" in program "Subprogram")'.
std::string unitNaming(const Actor& actor) {
    std::string naming = " (unit " + quoted(actor.getName());
    // A unit without a program leaves out the "in program" part, giving ' (unit "Constant (1)")'.
    if (const auto* program = actor.getModel())
        naming += " in program " + quoted(program->getName());
    return naming + ')';
}

/// Calls into the unit's plug-in; failures leave as PluginExceptions (see lumgen::sim::callPlugin).
/// The unit is looked at only to name it in such a failure.
template <class Call>
void callPlugin(const std::shared_ptr<Actor>& actor, Call&& call) {
    // A null unit is named as actor "" in a failure message.
    lumgen::sim::callPlugin(
        [&actor] { return "actor \"" + (actor ? actor->getName().toStdString() : std::string()) + '"'; },
        std::forward<Call>(call));
}

} // namespace

// Prefers the registered type's XML id, then the id of the specialization's type; it is empty when
// neither exists.
util::XmlString typeXmlIdOf(const Actor& actor) {
    if (const auto actorType = registeredType(actor))
        return actorType->getXmlId();
    const auto& specialization = actor.getActorTypeSpecialization();
    return specialization && specialization->getActorType() ? specialization->getActorType()->getXmlId()
                                                            : util::XmlString();
}

std::shared_ptr<ActorSimulationSession> ActorSimulationSession::create(const std::shared_ptr<Actor>& actor,
                                                                       ExecutionSession* owner,
                                                                       const DeviceSessionPtr& deviceSession) {
    // Rejected here because the constructor dereferences the unit to find its type id and
    // description.
    if (!actor)
        throw util::Exception("An execution session needs a unit!");
    std::shared_ptr<ActorSimulationSession> session;
    // The library's init and loadUnit run the plug-in's code.
    callPlugin(actor, [&] {
        // With an owner, the session is placement-built in the owner's session arena; without one,
        // it goes on the heap.
        if (owner)
            session = owner->sessionArena().makeWith<ActorSimulationSession>(
                [&](void* piece) { return new (piece) ActorSimulationSession(actor, owner, deviceSession); });
        else
            session.reset(new ActorSimulationSession(actor, owner, deviceSession));
    });
    return session;
}

ActorSimulationSession::ActorSimulationSession(const std::shared_ptr<Actor>& actor, ExecutionSession* owner,
                                               const DeviceSessionPtr& deviceSession)
    : ActorExecutionSession(actor, owner, deviceSession),
      UnitPlugin(typeXmlIdOf(*actor), descriptionOf(*actor), entrySymbol, simulationKind) {
    // Global-variable units and interface types may run without a plug-in, so a missing interface
    // is not an error for them.
    requiresPlugin_ = !actor->isGlobalVariable() && !isInterfaceType(getPluginId());
    loadPlugin();
}

ActorSimulationSession::~ActorSimulationSession() = default;

void ActorSimulationSession::loadPlugin() {
    // With no interface, loading fails only when a plug-in is required; otherwise the session runs
    // without one.
    if (::plugin::simulation::Interface* interface = getInterface()) {
        const std::string typeId = getPluginId().toStdString();
        ::plugin::simulation::Unit* unit = interface->loadUnit(typeId.c_str(), getUnitDelegate());
        // A library that cannot make the unit is an error naming both the type and the unit.
        if (!unit)
            throw util::Exception("Failed to create plugin for " + quoted(getPluginId()) + "!" + unitNaming(*getActor()));
        setPluginObject(unit);
        // Kept beside the plug-in object so that step, canFire and addHotAddresses can read it
        // without going through getPluginObject.
        pluginUnit_ = unit;
    } else if (requiresPlugin_) {
        throw util::Exception("No plugins have been defined for " + quoted(getPluginId()) + "!" +
                              unitNaming(*getActor()));
    }
}

void ActorSimulationSession::start() {
    if (::plugin::simulation::Unit* unit = getPluginObject())
        callPlugin(getActor(), [unit] { unit->start(); });
}

void ActorSimulationSession::step() {
    // The plug-in object as the session's first cache lines keep it.
    if (::plugin::simulation::Unit* unit = pluginUnit_)
        callPlugin(getActor(), [unit] { unit->step(); });
}

void ActorSimulationSession::stop() {
    if (::plugin::simulation::Unit* unit = getPluginObject())
        callPlugin(getActor(), [unit] { unit->stop(); });
}

void ActorSimulationSession::addHotAddresses(std::vector<const void*>& addresses) const {
    ActorExecutionSession::addHotAddresses(addresses);
    if (const ::plugin::simulation::Unit* unit = pluginUnit_) {
        // The plug-in's object: its bases and its first members.
        addresses.push_back(unit);
        // The object's start and the address 64 bytes further on, so the prefetch reaches the
        // members past its first 64 bytes.
        addresses.push_back(reinterpret_cast<const char*>(unit) + 64);
    }
}

bool ActorSimulationSession::canFire() {
    // Such units fire in every cycle, and the fire flag is not consumed here.
    if (!requiresPlugin_)
        return true;
    const ::plugin::simulation::Unit* unit = pluginUnit_;
    // A unit that needs a plug-in but has none loaded never fires.
    if (!unit)
        return false;
    // The flag is taken before the behaviour check, so an every-cycle unit also clears a pending
    // flag.
    if (takeFireFlag())
        return true;
    if (unit->behavior() == ::plugin::simulation::UnitBehavior_EveryCycle)
        return true;
    // Otherwise the unit fires only when an input's port holds a value with a different stamp.
    return hasNewInputData();
}

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
