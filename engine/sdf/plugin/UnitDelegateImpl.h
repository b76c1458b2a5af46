#pragma once

// The headers that name the plug-in contract as plugin::... from inside lumgen::sdf come first:
// below, lumgen::sdf::plugin hides the global ::plugin there.
#include <engine/model/Observer.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/sim/session/ActorExecutionSession.h>

#include <orvek/core/variant/Variant.h>
#include <plugin/gui/ExecutionMode.h>
#include <plugin/gui/UnitDelegate.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lumgen {
namespace sim {
namespace session {
class ExecutionSession;
} // namespace session
} // namespace sim

namespace sdf {
namespace plugin {

/// The delegate through which an editor-side plug-in (a unit's dialog or block face) sees its unit.
///
/// Outside a run the plug-in's run-side callback is the unit itself, and value and property changes
/// of the unit's connectors and state variables (ValueChanged 30, PropertyChanged 32) become
/// one-value histories that are handed to the plug-in at once. During a run the callback is the
/// unit's execution session, and the run's polled histories (VariableHistory 51) are gathered and
/// handed over when the run announces a poll (HistoryPolled 50). When the run ends, the plug-in is
/// given the model's values of its inputs and state variables and the values the run ended with in
/// its outputs, at the ended run's next poll (the editor's last one); histories that poll delivers
/// are not gathered. A type change (TypeChanged 33) also hands over what was gathered. Only
/// variables whose names the plug-in registered are gathered.
///
/// The delegate announces itself on the unit when it is made (ExecutionSessionRequested 52, the
/// delegate's address); a run that is going on answers with ExecutionSessionChanged (49) on the
/// unit's program, or on the unit itself for a unit that joined the run later. When the unit
/// leaves its graph (GraphElementRemoved 20) the plug-in is left without callback until the unit
/// comes back (GraphElementAdded 19).
///
/// Threads: made and destroyed on the GUI thread; 30, 32 and 33 arrive on the thread that changed
/// the model, 49 on the thread that starts or ends the run (or on the GUI thread answering 52), 50
/// and 51 on the polling thread. The recursive lock serialises the history bundle, flush and the
/// return to modelling mode at the end of a run.
class UnitDelegateImpl : public ::plugin::gui::UnitDelegate, public lumgen::observer::Observer {
public:
    explicit UnitDelegateImpl(std::shared_ptr<Actor> actor);
    ~UnitDelegateImpl() override;
    UnitDelegateImpl(const UnitDelegateImpl&) = delete;
    UnitDelegateImpl& operator=(const UnitDelegateImpl&) = delete;

    /// The execution mode of the project of the unit's program (simulation when it has none).
    ::plugin::gui::ExecutionMode_t executionMode() const override;

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    /// For a plug-in made after a run has ended, while the editor still shows that run's last values: hands it
    /// at once what the end of a run it had followed would have handed it (see the class). Its inputs and state
    /// variables show their model values already; each registered output gets the value `lastValue` gives for
    /// its name, an output for which it gives an empty value (the run gave it none) nothing. Nothing without a
    /// plug-in. GUI thread; `lastValue` is called without the delegate's locks.
    void showLastRunOutputs(const std::function<orvek::core::variant::Variant(const std::string&)>& lastValue);

    const std::shared_ptr<Actor>& getActor() const { return actor_; }
    /// The run the delegate follows; empty outside runs.
    std::shared_ptr<lumgen::sim::session::ExecutionSession> getExecutionSession() const;

private:
    /// Which of the unit's variables a notification came from; false for any other source.
    bool kindOf(lumgen::observer::Observable* source, ::plugin::gui::VariableKind& kind,
                lumgen::model::Variable*& variable) const;
    void collectChange(lumgen::model::Variable& variable, ::plugin::gui::VariableKind kind);
    void collectPolled(lumgen::model::Variable& variable, ::plugin::gui::VariableKind kind,
                       const orvek::core::variant::Variant& payload);
    void flushLocked();
    void runChanged(const std::shared_ptr<lumgen::sim::session::ExecutionSession>& run);
    /// Back to the unit's model: the histories are gathered anew (see the class) and handed over at
    /// the ended run's next poll.
    void runEnded();
    /// The value a run ended with in the unit's output (read from its execution session); empty
    /// when the run gave it none.
    orvek::core::variant::Variant lastOutput(const std::string& name,
                                             const std::shared_ptr<sim::session::ActorExecutionSession>& session) const;
    void attached();
    void detached();
    /// Registers for (or withdraws from) the announcements of runs: on the unit's program and on
    /// the unit.
    void followRuns(bool follow);
    /// Replaces the run; the polls of the previous one and of an ended one are no longer followed.
    /// Returns the previous one.
    std::shared_ptr<lumgen::sim::session::ExecutionSession> exchangeRun(
        const std::shared_ptr<lumgen::sim::session::ExecutionSession>& run);

    std::shared_ptr<Actor> actor_;
    std::recursive_mutex lock_;
    std::shared_ptr<lumgen::sim::session::ExecutionSession> run_;
    /// The run that ended last, whose polls are still followed (its last poll hands the plug-in the
    /// values gathered at its end); not kept alive by the delegate.
    std::weak_ptr<lumgen::sim::session::ExecutionSession> endedRun_;
    /// The execution session the plug-in talks to during a run, kept alive while it may.
    std::shared_ptr<sim::session::ActorExecutionSession> actorSession_;
    /// Guards run_, endedRun_ and actorSession_ only; nothing is called under it.
    mutable std::mutex runMutex_;
    /// False while the unit is out of its graph: the program's announcements of runs are ignored
    /// then (the registration at the program stays, see detached()).
    std::atomic<bool> inGraph_{true};
};

} // namespace plugin
} // namespace sdf
} // namespace lumgen
