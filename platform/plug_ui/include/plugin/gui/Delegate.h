#pragma once

#include <plugin/gui/HistoryBundle.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plugin {
namespace simulation {
class DataCallback;
class Delegate;
class PluginCallback;
} // namespace simulation

namespace gui {

/// What an editor-side widget of a unit or device talks to: the variables whose value histories
/// it wants to see (with their depths), the editor interfaces (widgets) it serves, and the
/// delivery of the gathered histories (flush). UnitDelegate and DeviceDelegate add the run-side
/// and editor-side callbacks and the history bundle.
///
/// A registration also asks the current run-side callback to keep a history of that depth
/// (register...BufferSize), and is repeated on every callback the delegate is pointed at later;
/// so a run started after the widget registered keeps the depths it asked for. A name registered
/// again takes the new depth. Depth 0 counts as 1 (a history always keeps the current value).
///
/// The registrations and the list of interfaces are guarded by the delegate's own mutex, which is
/// never held while a callback or an interface is called.
///
/// Slot order is part of the binary contract: flush, the destructor, the four registrations, the
/// four withdrawals.
class Delegate {
public:
    /// Registered variable names with their history depths, in name order.
    using Registrations = std::map<std::string, unsigned int, std::less<>>;

    Delegate(const Delegate&) = delete;
    Delegate& operator=(const Delegate&) = delete;

    /// Hands the histories gathered since the last flush to every interface served, then
    /// starts gathering anew. Each history holds at most its registered depth of values.
    virtual void flush() = 0;
    virtual ~Delegate();

    virtual void registerInput(const char* name, unsigned int depth);
    virtual void registerOutput(const char* name, unsigned int depth);
    virtual void registerStateVariable(const char* name, unsigned int depth);
    virtual void registerConfigVariable(const char* name, unsigned int depth);
    /// Withdraws the registration of the name; nothing when it is not registered.
    virtual void deregisterInput(const char* name);
    virtual void deregisterOutput(const char* name);
    virtual void deregisterStateVariable(const char* name);
    virtual void deregisterConfigVariable(const char* name);

    /// How many editor interfaces (widgets) the delegate serves; zero means nobody listens.
    unsigned int numInterfaces() const;

protected:
    Delegate();

    /// The registered names of one kind, or of the four kinds by their names.
    Registrations getRegistrations(VariableKind kind) const;
    Registrations getRegisteredInputs() const { return getRegistrations(VariableKind::Input); }
    Registrations getRegisteredOutputs() const { return getRegistrations(VariableKind::Output); }
    Registrations getRegisteredStateVariables() const { return getRegistrations(VariableKind::StateVariable); }
    Registrations getRegisteredConfigVariables() const { return getRegistrations(VariableKind::ConfigVariable); }
    bool isRegistered(VariableKind kind, const char* name) const;
    bool isInputRegistered(const char* name) const { return isRegistered(VariableKind::Input, name); }
    bool isOutputRegistered(const char* name) const { return isRegistered(VariableKind::Output, name); }
    bool isStateVariableRegistered(const char* name) const { return isRegistered(VariableKind::StateVariable, name); }
    bool isConfigVariableRegistered(const char* name) const {
        return isRegistered(VariableKind::ConfigVariable, name);
    }

    /// Cuts every history of the bundle down to the depth registered for its name.
    void limitToRegisteredDepths(HistoryBundle& bundle) const;

    /// The work of flush: takes the news out of `bundle` (which starts anew), cuts them to the
    /// registered depths and hands them to the update of every interface served, each of which
    /// is a Receiver.
    template <class Receiver, class Bundle>
    void deliver(Bundle& bundle) {
        Bundle delivered(std::move(bundle));
        const auto receivers = attachedInterfaces();
        if (receivers.empty())
            return;
        limitToRegisteredDepths(delivered);
        for (auto* receiver : receivers)
            static_cast<Receiver*>(receiver)->update(delivered);
    }

    /// The run-side delegate part whose current callback receives the depth requests; set once
    /// by the constructor of UnitDelegate and DeviceDelegate.
    void setRunSide(const ::plugin::simulation::Delegate* runSide) { runSide_ = runSide; }
    /// Sends every registration to the callback (called when the run-side callback changes).
    void registerAllWith(::plugin::simulation::PluginCallback* callback) const;

    void attachInterface(::plugin::simulation::DataCallback* interface);
    void detachInterface(::plugin::simulation::DataCallback* interface);
    /// The interfaces served, in the order they attached.
    std::vector<::plugin::simulation::DataCallback*> attachedInterfaces() const;
    /// The first interface served; null when none.
    ::plugin::simulation::DataCallback* firstInterface() const;

private:
    void registerVariable(VariableKind kind, const char* name, unsigned int depth);
    void deregisterVariable(VariableKind kind, const char* name);
    ::plugin::simulation::PluginCallback* currentRunSideCallback() const;

    mutable std::mutex mutex_;
    Registrations registrations_[4];
    std::vector<::plugin::simulation::DataCallback*> interfaces_;
    const ::plugin::simulation::Delegate* runSide_ = nullptr;
};

} // namespace gui
} // namespace plugin
