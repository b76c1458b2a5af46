/*
 * Links an editor-side device widget to its device instance and, during a run, to the run's
 * session. The constructor registers for ExecutionSessionChanged on the instance and for three
 * roles on every variable, then asks for a run already going on. on_notify turns value and
 * property changes into one-value histories and gathers polled run histories. It also flushes on
 * HistoryPolled and switches between runStarted and runEnded. The destructor undoes the
 * registrations of the constructor and of runStarted.
 */
#include <engine/device/plugin/DeviceDelegateImpl.h>

#include <engine/model/Variable.h>
#include <engine/sim/session/ExecutionSession.h>
#include <engine/sim/session/VariableSession.h>

#include <plugin/gui/PropertyBuffer.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <utility>

namespace lumgen {
namespace device {
namespace plugin {

using lumgen::model::Variable;
using lumgen::sim::session::ExecutionSession;
using orvek::core::variant::Variant;
using ::plugin::gui::VariableHistoryBuffer;
using ::plugin::gui::VariableKind;
namespace roles = lumgen::observer;

namespace {

/// The roles a delegate follows on every variable of its device, in the order of registration.
constexpr roles::DataRole variableRoles[] = {roles::ValueChanged, roles::VariableHistory, roles::PropertyChanged};

// Null map values are skipped.
template <class Iterator, class F>
void forEachVariable(Iterator it, const Iterator& end, F&& f) {
    for (; it != end; ++it)
        if (it->second)
            f(*it->second);
}

/// Calls f for every variable of the instance: inputs, outputs, state variables, configuration
/// variables.
template <class F>
void forEachVariable(const model::DeviceInstance& instance, F&& f) {
    // The order follows kindOf: inputs, outputs, state variables, configuration variables.
    forEachVariable(instance.getInputsBegin(), instance.getInputsEnd(), f);
    forEachVariable(instance.getOutputsBegin(), instance.getOutputsEnd(), f);
    forEachVariable(instance.getStateVarsBegin(), instance.getStateVarsEnd(), f);
    forEachVariable(instance.getConfigVarsBegin(), instance.getConfigVarsEnd(), f);
}

/// The first kind of variable that the instance holds under the variable's name, in the order
/// input, output, state variable, configuration variable; false for none.
bool kindOf(const model::DeviceInstance& instance, const std::shared_ptr<Variable>& variable, VariableKind& kind) {
    // kind is left unset when false is returned, so callers must check the result before reading
    // it.
    if (instance.hasInput(variable))
        kind = VariableKind::Input;
    else if (instance.hasOutput(variable))
        kind = VariableKind::Output;
    else if (instance.hasStateVar(variable))
        kind = VariableKind::StateVariable;
    else if (instance.hasConfigVar(variable))
        kind = VariableKind::ConfigVariable;
    else
        return false;
    return true;
}

// Wraps one value in a history of capacity 1, the form used for edit-time values and for the
// placeholders at the end of a run.
std::shared_ptr<VariableHistoryBuffer> oneValue(const Variant& value) {
    auto history = VariableHistoryBuffer::create(1);
    history->insert(value);
    return history;
}

} // namespace

// With a null instance the delegate observes nothing, and on_notify drops every role except
// HistoryPolled.
DeviceDelegateImpl::DeviceDelegateImpl(std::shared_ptr<model::DeviceInstance> instance)
    : ::plugin::gui::DeviceDelegate(instance.get(), nullptr), instance_(std::move(instance)) {
    if (!instance_)
        return;
    // Registered before the request below, so the answer of a run that is going on reaches the
    // delegate.
    instance_->registerObserver(roles::ExecutionSessionChanged, this);
    forEachVariable(*instance_, [this](Variable& variable) {
        for (roles::DataRole role : variableRoles)
            variable.registerObserver(role, this);
    });
    // A run that is going on answers with ExecutionSessionChanged: the delegate joins it at once.
    instance_->notify(roles::ExecutionSessionRequested, instance_.get(), Variant(this));
}

DeviceDelegateImpl::~DeviceDelegateImpl() {
    // Nothing reaches the delegate once its parts start to go.
    std::shared_ptr<ExecutionSession> session;
    {
        // The pointer is copied under sessionMutex_ and deregistered after the lock is released.
        std::lock_guard<std::mutex> lock(sessionMutex_);
        session = session_;
    }
    if (session)
        session->deregisterObserver(roles::HistoryPolled, this);
    // Undoes the constructor's registrations over the variables the instance holds now.
    if (instance_) {
        instance_->deregisterObserver(roles::ExecutionSessionChanged, this);
        forEachVariable(*instance_, [this](Variable& variable) {
            for (roles::DataRole role : variableRoles)
                variable.deregisterObserver(role, this);
        });
    }
}

::plugin::simulation::DeviceCallback* DeviceDelegateImpl::instanceCallback() const { return instance_.get(); }

// Returns a copy, so the caller keeps the session alive even if runEnded clears the member in the
// meantime.
std::shared_ptr<ExecutionSession> DeviceDelegateImpl::getExecutionSession() const {
    std::lock_guard<std::mutex> lock(sessionMutex_);
    return session_;
}

// Held across the base flush, so no history enters the bundle while it is being handed to the
// widgets.
void DeviceDelegateImpl::flush() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ::plugin::gui::DeviceDelegate::flush();
}

// These four only forward to the base and take no lock.
void DeviceDelegateImpl::connected() { ::plugin::gui::DeviceDelegate::connected(); }
void DeviceDelegateImpl::disconnected() { ::plugin::gui::DeviceDelegate::disconnected(); }
void DeviceDelegateImpl::messageReceived(::plugin::plugin::DataRole role, const Variant& value) {
    ::plugin::gui::DeviceDelegate::messageReceived(role, value);
}
void DeviceDelegateImpl::translate() { ::plugin::gui::DeviceDelegate::translate(); }

void DeviceDelegateImpl::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    switch (role) {
    case roles::ValueChanged:
    case roles::PropertyChanged: {
        auto* variable = dynamic_cast<Variable*>(source);
        VariableKind kind;
        // A variable the instance no longer holds is ignored. kind selects which history the entry
        // is filed under.
        if (!variable || !instance_ || !kindOf(*instance_, variable->getPtr(), kind))
            return;
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Without widget interfaces nothing is recorded, so edit-time changes do not pile up.
        if (numInterfaces() == 0)
            return;
        const char* name = variable->getVarName().c_str();
        // Each change records the current value and the full property set, each as a single entry.
        getHistoryBundle().addHistory(kind, name, oneValue(variable->read()));
        getHistoryBundle().addPropertyHistory(kind, name, variable->getProperties());
        return;
    }
    case roles::VariableHistory: {
        auto* variable = dynamic_cast<Variable*>(source);
        // The first member is filed as the value history and the second as the property history.
        // Either may be null or empty and is then skipped.
        const auto* histories = payload.get<lumgen::sim::session::HistoryPayload>();
        VariableKind kind;
        // Configuration variables have no run values.
        if (!variable || !histories || !instance_ || !kindOf(*instance_, variable->getPtr(), kind) ||
            kind == VariableKind::ConfigVariable)
            return;
        const char* name = variable->getVarName().c_str();
        // Unlike edit-time changes, run histories are kept even with no interfaces. They wait for
        // the next flush.
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (histories->first && !histories->first->empty())
            getHistoryBundle().addHistory(kind, name, histories->first);
        if (histories->second && !histories->second->empty())
            getHistoryBundle().addPropertyHistory(kind, name, histories->second);
        return;
    }
    // A poll hands everything gathered so far to the widgets.
    case roles::HistoryPolled:
        flush();
        return;
    case roles::ExecutionSessionChanged: {
        // Units of the device's unit variants are its descendants and hear their programs' 49 too.
        if (!instance_ || source != instance_.get())
            return;
        // A non-null session starts or switches the run. A null session, or any other payload,
        // ends it.
        const auto* session = payload.get<std::shared_ptr<ExecutionSession>>();
        if (session && *session)
            runStarted(*session);
        else
            runEnded();
        return;
    }
    default:
        return;
    }
}

void DeviceDelegateImpl::runStarted(const std::shared_ptr<ExecutionSession>& session) {
    // May be empty for a device that has no session in the run.
    auto deviceSession = session->getDeviceExecutionSession(instance_);
    std::shared_ptr<ExecutionSession> previous;
    std::shared_ptr<sim::session::DeviceExecutionSession> previousDevice;
    {
        std::lock_guard<std::mutex> lock(sessionMutex_);
        // The old device session lives on in previousDevice until this function returns, after the
        // widgets' new callback is set.
        previous = std::exchange(session_, session);
        previousDevice = std::exchange(deviceSession_, deviceSession);
    }
    // The same session announced again is not deregistered before it registers again below.
    if (previous && previous != session)
        previous->deregisterObserver(roles::HistoryPolled, this);
    // Without a device session the widgets keep the device instance for the run.
    setSimCallback(deviceSession ? deviceSession.get() : instanceCallback());
    // Registered last, once the callback is in place, so a poll flushes only to widgets that
    // already talk to this run.
    session->registerObserver(roles::HistoryPolled, this);
}

void DeviceDelegateImpl::runEnded() {
    std::shared_ptr<ExecutionSession> previous;
    std::shared_ptr<sim::session::DeviceExecutionSession> previousDevice;
    {
        std::lock_guard<std::mutex> lock(sessionMutex_);
        // deviceSession_ stays set here and is cleared only at the end, once the callback no
        // longer points at it.
        previous = std::exchange(session_, nullptr);
    }
    if (previous)
        previous->deregisterObserver(roles::HistoryPolled, this);
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        auto& bundle = getHistoryBundle();
        // Histories gathered during the run are dropped, not flushed.
        bundle.clear();
        setSimCallback(instanceCallback());
        // Without interfaces, no placeholder histories are added.
        if (numInterfaces() != 0) {
            // Run values are gone: inputs and outputs show nothing, state variables their model values.
            for (const auto& entry : getRegisteredInputs())
                bundle.addInputHistory(entry.first.c_str(), oneValue(Variant()));
            for (const auto& entry : getRegisteredOutputs())
                bundle.addOutputHistory(entry.first.c_str(), oneValue(Variant()));
            for (const auto& entry : getRegisteredStateVariables())
                bundle.addStateVariableHistory(entry.first.c_str(),
                                               oneValue(instance_->readStateVariable(entry.first.c_str())));
        }
    }
    // The widgets no longer reach the device session: it may go.
    std::lock_guard<std::mutex> lock(sessionMutex_);
    // previousDevice is declared before the lock, so the device session is released only after
    // sessionMutex_ is unlocked.
    previousDevice = std::exchange(deviceSession_, nullptr);
}

} // namespace plugin
} // namespace device
} // namespace lumgen
