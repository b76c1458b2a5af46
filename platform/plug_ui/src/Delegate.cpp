/*
 * Keeps, per variable kind, the history depth each registered variable asks for, together with the
 * list of interfaces attached to the delegate. When a run-side callback is present, every depth
 * change is passed on to it. Register and deregister calls update the table under mutex_. After
 * the lock is released, they tell the callback reached through runSide_ to withdraw the old depth
 * and request the new one. registerAllWith replays the whole table to a callback, and the same
 * table trims delivered history bundles. mutex_ guards both the table and interfaces_, and the
 * run-side callback is only ever called with it released.
 */
#include <plugin/gui/Delegate.h>

#include <plugin/simulation/Delegate.h>
#include <plugin/simulation/PluginCallback.h>

#include <algorithm>

namespace plugin {
namespace gui {

namespace {

/// The run side's callback (plugin::gui has a PluginCallback of its own).
using RunSideCallback = ::plugin::simulation::PluginCallback;

// Maps the kind to the matching register call of the run side; a kind outside the four handled
// cases does nothing.
void requestDepth(RunSideCallback* callback, VariableKind kind, const char* name, unsigned int depth) {
    switch (kind) {
    case VariableKind::Input: callback->registerInputBufferSize(name, depth); break;
    case VariableKind::Output: callback->registerOutputBufferSize(name, depth); break;
    case VariableKind::StateVariable: callback->registerStateVariableBufferSize(name, depth); break;
    case VariableKind::ConfigVariable: callback->registerConfigVariableBufferSize(name, depth); break;
    }
}

// Callers pass the depth that was requested earlier for the name, which they read out of the table
// before changing or erasing the entry.
void withdrawDepth(RunSideCallback* callback, VariableKind kind, const char* name, unsigned int depth) {
    switch (kind) {
    case VariableKind::Input: callback->deregisterInputBufferSize(name, depth); break;
    case VariableKind::Output: callback->deregisterOutputBufferSize(name, depth); break;
    case VariableKind::StateVariable: callback->deregisterStateVariableBufferSize(name, depth); break;
    case VariableKind::ConfigVariable: callback->deregisterConfigVariableBufferSize(name, depth); break;
    }
}

// The order in which registerAllWith and limitToRegisteredDepths walk the kinds. Each kind's
// integer value is also an index into registrations_.
constexpr VariableKind allKinds[] = {VariableKind::Input, VariableKind::Output, VariableKind::StateVariable,
                                     VariableKind::ConfigVariable};

} // namespace

Delegate::Delegate() = default;

// The callbacks are not told on destruction: the current one may be a run session that has
// already ended. A run keeps a withdrawn depth only until it ends.
Delegate::~Delegate() = default;

// The named forms only fix the kind.
void Delegate::registerInput(const char* name, unsigned int depth) { registerVariable(VariableKind::Input, name, depth); }
void Delegate::registerOutput(const char* name, unsigned int depth) {
    registerVariable(VariableKind::Output, name, depth);
}
void Delegate::registerStateVariable(const char* name, unsigned int depth) {
    registerVariable(VariableKind::StateVariable, name, depth);
}
void Delegate::registerConfigVariable(const char* name, unsigned int depth) {
    registerVariable(VariableKind::ConfigVariable, name, depth);
}
void Delegate::deregisterInput(const char* name) { deregisterVariable(VariableKind::Input, name); }
void Delegate::deregisterOutput(const char* name) { deregisterVariable(VariableKind::Output, name); }
void Delegate::deregisterStateVariable(const char* name) { deregisterVariable(VariableKind::StateVariable, name); }
void Delegate::deregisterConfigVariable(const char* name) { deregisterVariable(VariableKind::ConfigVariable, name); }

// Records the depth for the name and tells the run side only if it differs from the recorded one.
// Example: a first registerInput("x", 0) stores 1 (previous 0) and requests 1 without a
// withdrawal. Registering "x" again with 3 withdraws 1 and requests 3. A repeat with 3 sends
// nothing.
void Delegate::registerVariable(VariableKind kind, const char* name, unsigned int depth) {
    // A null or empty name registers nothing.
    if (!name || !*name)
        return;
    // Zero is raised to 1, so a stored depth is never 0, and a previous value of 0 can only mean a
    // first registration.
    depth = std::max(depth, 1u);
    unsigned int previous = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // operator[] creates an entry holding 0 for a new name, which is how previous tells a
        // first registration apart.
        unsigned int& registered = registrations_[static_cast<int>(kind)][name];
        previous = registered;
        registered = depth;
    }
    if (previous == depth)
        return;
    // The table is updated even when there is no run side or callback, so a later registerAllWith
    // still sends this depth.
    if (RunSideCallback* callback = currentRunSideCallback()) {
        if (previous != 0)
            withdrawDepth(callback, kind, name, previous);
        requestDepth(callback, kind, name, depth);
    }
}

// An unknown name returns before the run side is contacted; a known one is erased and its depth
// withdrawn.
void Delegate::deregisterVariable(VariableKind kind, const char* name) {
    if (!name)
        return;
    unsigned int previous = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Registrations& registrations = registrations_[static_cast<int>(kind)];
        const auto it = registrations.find(std::string_view(name));
        if (it == registrations.end())
            return;
        // The removed depth is kept so the run side can be told which request to withdraw.
        previous = it->second;
        registrations.erase(it);
    }
    if (RunSideCallback* callback = currentRunSideCallback())
        withdrawDepth(callback, kind, name, previous);
}

// Null when there is no run side, or when the run side has no callback; depth changes then stay in
// the table only.
RunSideCallback* Delegate::currentRunSideCallback() const { return runSide_ ? runSide_->getSimCallback() : nullptr; }

// Sends a request for every recorded depth of every kind, with no withdrawals, working on copies
// taken under the lock. The setSimCallback overrides call it right after switching callbacks.
void Delegate::registerAllWith(RunSideCallback* callback) const {
    if (!callback)
        return;
    for (VariableKind kind : allKinds)
        for (const auto& [name, depth] : getRegistrations(kind))
            requestDepth(callback, kind, name.c_str(), depth);
}

unsigned int Delegate::numInterfaces() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<unsigned int>(interfaces_.size());
}

// Returns a copy, so callers can iterate and call out without holding mutex_.
Delegate::Registrations Delegate::getRegistrations(VariableKind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registrations_[static_cast<int>(kind)];
}

bool Delegate::isRegistered(VariableKind kind, const char* name) const {
    if (!name)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const Registrations& registrations = registrations_[static_cast<int>(kind)];
    return registrations.find(std::string_view(name)) != registrations.end();
}

// A history longer than its variable's registered depth is resized to that depth, and shorter ones
// are untouched. Kinds with no histories in the bundle are skipped without copying their table.
// Registered names missing from the bundle are ignored by limitHistory.
void Delegate::limitToRegisteredDepths(HistoryBundle& bundle) const {
    for (VariableKind kind : allKinds) {
        if (bundle.histories(kind).empty())
            continue;
        for (const auto& [name, depth] : getRegistrations(kind))
            bundle.limitHistory(kind, name, depth);
    }
}

// Null and already attached interfaces are ignored, so each appears once, in attach order;
// firstInterface gives the earliest still attached.
void Delegate::attachInterface(::plugin::simulation::DataCallback* interface) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (interface && std::find(interfaces_.begin(), interfaces_.end(), interface) == interfaces_.end())
        interfaces_.push_back(interface);
}

// Detaching an interface that is not attached does nothing.
void Delegate::detachInterface(::plugin::simulation::DataCallback* interface) {
    std::lock_guard<std::mutex> lock(mutex_);
    interfaces_.erase(std::remove(interfaces_.begin(), interfaces_.end(), interface), interfaces_.end());
}

// A copy, so the caller can walk it while others attach or detach.
std::vector<::plugin::simulation::DataCallback*> Delegate::attachedInterfaces() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return interfaces_;
}

::plugin::simulation::DataCallback* Delegate::firstInterface() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return interfaces_.empty() ? nullptr : interfaces_.front();
}

} // namespace gui
} // namespace plugin
