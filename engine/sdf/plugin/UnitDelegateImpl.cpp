#include <engine/sdf/plugin/UnitDelegateImpl.h>

#include <engine/model/Project.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Model.h>
#include <engine/sim/session/ExecutionSession.h>
#include <engine/sim/session/VariableSession.h>

#include <plugin/gui/PropertyBuffer.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <utility>
#include <vector>

namespace lumgen {
namespace sdf {
namespace plugin {

using lumgen::model::Variable;
using lumgen::sim::session::ExecutionSession;
using orvek::core::variant::Variant;
using ::plugin::gui::VariableHistoryBuffer;
using ::plugin::gui::VariableKind;
namespace roles = lumgen::observer;

namespace {

/// The roles the delegate follows on every connector and state variable of its unit, in the order
/// of registration.
constexpr roles::DataRole variableRoles[] = {roles::ValueChanged, roles::VariableHistory, roles::PropertyChanged,
                                             roles::TypeChanged};

/// Calls f for every input connector, then every output connector, then every state variable of
/// the unit, each in the unit's order.
template <class F>
void forEachVariable(const Actor& actor, F&& f) {
    for (auto it = actor.getInConnectorsBegin(); it != actor.getInConnectorsEnd(); ++it)
        f(*it->second);
    for (auto it = actor.getOutConnectorsBegin(); it != actor.getOutConnectorsEnd(); ++it)
        f(*it->second);
    for (auto it = actor.getStateVariablesBegin(); it != actor.getStateVariablesEnd(); ++it)
        f(*it->second);
}

std::shared_ptr<VariableHistoryBuffer> oneValue(const Variant& value) {
    auto history = VariableHistoryBuffer::create(1);
    history->insert(value);
    return history;
}

/// Whether the payload of a graph notification is the unit.
bool isAbout(const Variant& payload, const Actor& actor) {
    const auto* unit = payload.get<std::shared_ptr<Actor>>();
    return unit && unit->get() == &actor;
}

} // namespace

UnitDelegateImpl::UnitDelegateImpl(std::shared_ptr<Actor> actor)
    : ::plugin::gui::UnitDelegate(actor.get(), nullptr), actor_(std::move(actor)) {
    if (!actor_)
        return;
    followRuns(true);
    actor_->registerObserver(roles::GraphElementAdded, this);
    actor_->registerObserver(roles::GraphElementRemoved, this);
    forEachVariable(*actor_, [this](Variable& variable) {
        for (roles::DataRole role : variableRoles)
            variable.registerObserver(role, this);
    });
    // A run that is going on answers with ExecutionSessionChanged.
    actor_->notify(roles::ExecutionSessionRequested, actor_.get(), Variant(this));
}

UnitDelegateImpl::~UnitDelegateImpl() {
    // Nothing reaches the delegate once its parts start to go.
    exchangeRun(nullptr);
    if (!actor_)
        return;
    followRuns(false);
    actor_->deregisterObserver(roles::GraphElementAdded, this);
    actor_->deregisterObserver(roles::GraphElementRemoved, this);
    forEachVariable(*actor_, [this](Variable& variable) {
        for (roles::DataRole role : variableRoles)
            variable.deregisterObserver(role, this);
    });
}

::plugin::gui::ExecutionMode_t UnitDelegateImpl::executionMode() const {
    const Model* program = actor_ ? actor_->getModel() : nullptr;
    const lumgen::model::Project* project = program ? program->getProject() : nullptr;
    return project ? static_cast<::plugin::gui::ExecutionMode_t>(project->executionMode())
                   : ::plugin::gui::ExecutionMode_Simulation;
}

std::shared_ptr<ExecutionSession> UnitDelegateImpl::getExecutionSession() const {
    std::lock_guard<std::mutex> lock(runMutex_);
    return run_;
}

void UnitDelegateImpl::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    if (!actor_)
        return;
    VariableKind kind;
    Variable* variable = nullptr;
    switch (role) {
    case roles::GraphElementAdded:
        if (isAbout(payload, *actor_))
            attached();
        return;
    case roles::GraphElementRemoved:
        if (isAbout(payload, *actor_))
            detached();
        return;
    case roles::ValueChanged:
    case roles::PropertyChanged:
        if (kindOf(source, kind, variable))
            collectChange(*variable, kind);
        return;
    case roles::VariableHistory:
        if (kindOf(source, kind, variable))
            collectPolled(*variable, kind, payload);
        return;
    case roles::TypeChanged:
    case roles::HistoryPolled:
        flushLocked();
        return;
    case roles::ExecutionSessionChanged: {
        // The run speaks to the unit's program, or to the unit itself when it joined the run later.
        // A unit out of its graph follows no run.
        if (source == actor_->getModel() ? !inGraph_.load() : source != actor_.get())
            return;
        const auto* run = payload.get<std::shared_ptr<ExecutionSession>>();
        if (run && *run)
            runChanged(*run);
        else
            runEnded();
        return;
    }
    default:
        return;
    }
}

bool UnitDelegateImpl::kindOf(roles::Observable* source, VariableKind& kind, Variable*& variable) const {
    if (auto* connector = dynamic_cast<Connector*>(source)) {
        if (connector->getActor() != actor_)
            return false;
        kind = connector->getDirection() == ConnectorType::Output ? VariableKind::Output : VariableKind::Input;
        variable = connector;
        return true;
    }
    if (auto* stateVariable = dynamic_cast<StateVariable*>(source)) {
        if (stateVariable->getActor() != actor_)
            return false;
        kind = VariableKind::StateVariable;
        variable = stateVariable;
        return true;
    }
    return false;
}

void UnitDelegateImpl::collectChange(Variable& variable, VariableKind kind) {
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        // Nobody to show it to.
        if (!getInterface())
            return;
        const char* name = variable.getVarName().c_str();
        if (isRegistered(kind, name)) {
            getHistoryBundle().addHistory(kind, name, oneValue(variable.read()));
            getHistoryBundle().addPropertyHistory(kind, name, variable.getProperties());
        }
    }
    flushLocked();
}

void UnitDelegateImpl::collectPolled(Variable& variable, VariableKind kind, const Variant& payload) {
    const auto* polled = payload.get<lumgen::sim::session::HistoryPayload>();
    if (!polled)
        return;
    // The last poll of a run that has ended: the plug-in has the values it ended with (runEnded).
    if (!getExecutionSession())
        return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const char* name = variable.getVarName().c_str();
    if (!isRegistered(kind, name))
        return;
    if (polled->first && !polled->first->empty())
        getHistoryBundle().addHistory(kind, name, polled->first);
    if (polled->second && !polled->second->empty())
        getHistoryBundle().addPropertyHistory(kind, name, polled->second);
}

void UnitDelegateImpl::flushLocked() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    ::plugin::gui::UnitDelegate::flush();
}

std::shared_ptr<ExecutionSession> UnitDelegateImpl::exchangeRun(const std::shared_ptr<ExecutionSession>& run) {
    std::shared_ptr<ExecutionSession> previous;
    std::shared_ptr<ExecutionSession> ended;
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        previous = std::exchange(run_, run);
        ended = endedRun_.lock();
        endedRun_.reset();
    }
    for (const auto& left : {previous, ended})
        if (left && left != run)
            left->deregisterObserver(roles::HistoryPolled, this);
    return previous;
}

void UnitDelegateImpl::runChanged(const std::shared_ptr<ExecutionSession>& run) {
    exchangeRun(run);
    // A run that holds no session of the unit leaves the plug-in where it is.
    if (auto session = run->getActorExecutionSession(*actor_)) {
        std::shared_ptr<sim::session::ActorExecutionSession> previous;
        {
            std::lock_guard<std::mutex> lock(runMutex_);
            previous = std::exchange(actorSession_, session);
        }
        setSimCallback(session.get());
    }
    run->registerObserver(roles::HistoryPolled, this);
}

Variant UnitDelegateImpl::lastOutput(const std::string& name,
                                     const std::shared_ptr<sim::session::ActorExecutionSession>& session) const {
    const auto connector = actor_->getOutConnector(name);
    if (!session || !connector)
        return Variant();
    const Variant last = session->readOutput(name.c_str());
    // The model's own value, with which the session began: the run gave the output nothing.
    return last.getId() == connector->read().getId() ? Variant() : last;
}

void UnitDelegateImpl::runEnded() {
    std::shared_ptr<ExecutionSession> ended;
    std::shared_ptr<sim::session::ActorExecutionSession> session;
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        ended = std::exchange(run_, nullptr);
        if (ended)
            endedRun_ = ended;
        session = actorSession_;
    }
    // The end is announced on the program and again on the unit: once is enough.
    if (!ended)
        return;
    // The registration for the ended run's polls stays: its last poll, on the polling thread, hands
    // the plug-in what is gathered below.
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        auto& bundle = getHistoryBundle();
        bundle.clear();
        setSimCallback(actor_.get());
        if (getInterface()) {
            // Inputs and state variables show their model values again (they are edited there);
            // outputs the values the run ended with (the model has no output values), nothing when the
            // run gave them none.
            ::plugin::simulation::UnitCallback* unit = getSimCallback();
            for (const auto& entry : getRegisteredInputs())
                bundle.addInputHistory(entry.first.c_str(), oneValue(unit->readInput(entry.first.c_str())));
            for (const auto& entry : getRegisteredOutputs())
                bundle.addOutputHistory(entry.first.c_str(), oneValue(lastOutput(entry.first, session)));
            for (const auto& entry : getRegisteredStateVariables())
                bundle.addStateVariableHistory(entry.first.c_str(),
                                               oneValue(unit->readStateVariable(entry.first.c_str())));
        }
    }
    // The plug-in no longer reaches the execution session: it may go.
    std::shared_ptr<sim::session::ActorExecutionSession> previous;
    std::lock_guard<std::mutex> lock(runMutex_);
    previous = std::exchange(actorSession_, nullptr);
}

void UnitDelegateImpl::showLastRunOutputs(const std::function<Variant(const std::string&)>& lastValue) {
    std::vector<std::pair<std::string, Variant>> outputs;
    for (const auto& entry : getRegisteredOutputs()) {
        Variant value = lastValue(entry.first);
        if (!value.isEmpty())
            outputs.emplace_back(entry.first, std::move(value));
    }
    if (outputs.empty())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (!getInterface())
            return;
        for (const auto& [name, value] : outputs)
            getHistoryBundle().addOutputHistory(name.c_str(), oneValue(value));
    }
    flushLocked();
}

void UnitDelegateImpl::attached() {
    // Under the unit's notification only the unit is registered at again: the program's observers
    // are locked before a unit's when a run announces itself, never after (see detached()).
    actor_->registerObserver(roles::ExecutionSessionChanged, this);
    inGraph_ = true;
    // The unit's model answers until a run that is going on answers the request below (at once,
    // or when the run has made the unit's session).
    setSimCallback(actor_.get());
    actor_->notify(roles::ExecutionSessionRequested, actor_.get(), Variant(this));
}

void UnitDelegateImpl::detached() {
    // The registration at the program stays and its announcements are ignored until the unit
    // returns: withdrawing it here would lock the program's observers while the unit's are locked,
    // the reverse of a run that announces itself on the program and from there on its units.
    inGraph_ = false;
    actor_->deregisterObserver(roles::ExecutionSessionChanged, this);
    // Out of its graph the unit is in no run: the run is forgotten and asked for again on return.
    exchangeRun(nullptr);
    setSimCallback(nullptr);
    std::shared_ptr<sim::session::ActorExecutionSession> previous;
    std::lock_guard<std::mutex> lock(runMutex_);
    previous = std::exchange(actorSession_, nullptr);
}

void UnitDelegateImpl::followRuns(bool follow) {
    Model* program = actor_->getModel();
    if (follow) {
        if (program)
            program->registerObserver(roles::ExecutionSessionChanged, this);
        actor_->registerObserver(roles::ExecutionSessionChanged, this);
    } else {
        if (program)
            program->deregisterObserver(roles::ExecutionSessionChanged, this);
        actor_->deregisterObserver(roles::ExecutionSessionChanged, this);
    }
}

} // namespace plugin
} // namespace sdf
} // namespace lumgen
