#pragma once

#include <engine/sdf/sim/session/ActorExecutionSession.h>

#include <lumutil/Plugin.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <memory>

namespace lumgen {
namespace sdf {
namespace sim {
namespace session {

/// The run-side plug-in holder of a unit: the plug-in library's interface and the unit object it
/// made, released with the object's remove().
using UnitPlugin = util::Plugin<::plugin::simulation::Interface, ::plugin::simulation::Unit, util::Destroy>;

/// The xml id of the unit's type: the registry's entry, or the unit's own view of a type that has
/// left the registry, so that a failure can still say which type it was.
util::XmlString typeXmlIdOf(const Actor& actor);

/// A unit session bound to the unit's run-side plug-in: the library that the unit type names for
/// the kind "simulation", found through the plug-in search path, gives its interface object
/// (init is called on it), which makes the unit object over this session's delegate. The session
/// forwards start, step and stop to that object and decides from its behaviour when the unit
/// fires. Global-variable readers and writers and the two interface unit types run without a
/// plug-in and fire every cycle.
///
/// Failures of the plug-in's start, step and stop leave as plugin::simulation::PluginException:
/// one the plug-in threw passes unchanged (as does any util::Exception), any other exception is
/// turned into one with the same message, so the run ends cleanly on it.
///
/// Teardown: deinit on the interface, then remove on the unit object, then the session part. The
/// library stays loaded.
class ActorSimulationSession : public ActorExecutionSession, public UnitPlugin {
public:
    /// The session of the unit with its plug-in loaded. Throws util::Exception "No plugins have
    /// been defined for "<type id>"!" when a unit that needs a plug-in gets no interface (no
    /// library named, library not found or not loadable, no entry symbol; the loader logs why, and
    /// so does a unit type missing from the registry), and "Failed to create plugin for "<type id>"!"
    /// when the library does not serve the unit type. Failures inside the plug-in's own code leave
    /// as for step.
    static std::shared_ptr<ActorSimulationSession> create(const std::shared_ptr<Actor>& actor,
                                                          ExecutionSession* owner,
                                                          const DeviceSessionPtr& deviceSession);
    ~ActorSimulationSession() override;

    /// False for global-variable readers and writers and the interface unit types; true otherwise.
    /// Settled when the session is made.
    bool requiresPlugin() const { return requiresPlugin_; }

    /// The plug-in object's start, step and stop; nothing without one.
    void start() override;
    void step() override;
    void stop() override;
    /// Units without need of a plug-in fire every cycle (the fire flag stays as it is). Without a
    /// plug-in object: never. Otherwise a set fire flag is consumed and answers true; a unit of
    /// behaviour 1 fires every cycle, any other on new input only.
    bool canFire() override;

    /// Makes the unit object through the interface; see create for the failures.
    void loadPlugin() override;

    /// The session's own, and the plug-in object.
    void addHotAddresses(std::vector<const void*>& addresses) const override;

private:
    ActorSimulationSession(const std::shared_ptr<Actor>& actor, ExecutionSession* owner,
                           const DeviceSessionPtr& deviceSession);
};

} // namespace session
} // namespace sim
} // namespace sdf
} // namespace lumgen
