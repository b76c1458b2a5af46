/*
 * Keeps the run-time sessions of one project run in three maps, each guarded by its own mutex:
 * global variables, device instances and data-flow programs. It routes reads, writes and history
 * polls to them. The project's notifications, registered by observeProject, add and remove entries
 * while the run goes on. Each filed device or program is also observed for
 * ExecutionSessionRequested, which is answered with ExecutionSessionChanged carrying this session.
 * The run thread's device passes read an immutable list that resolveDevicePasses swaps in
 * atomically. releaseSessions tears down programs, then devices, then globals, while detach only
 * stops observing and leaves the maps filled.
 */
#include <engine/sim/session/ExecutionSession.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/sim/session/DeviceExecutionSession.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sim/session/VariableSession.h>

#include <algorithm>
#include <utility>

namespace lumgen {
namespace sim {
namespace session {

using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

/// The project's notifications that the session follows.
constexpr roles::DataRole projectRoles[] = {roles::GlobalVariableAdded,   roles::GlobalVariableRemoved,
                                            roles::DeviceInstanceAdded,   roles::DeviceInstanceRemoved,
                                            roles::ProgramAdded,          roles::ProgramRemoved,
                                            roles::VariableRenamed};

/// The unit that owns a connector or state variable; empty for other variables.
std::shared_ptr<sdf::Actor> unitOf(const model::Variable* variable) {
    // A connector is checked before a state variable; anything else, such as a global variable,
    // yields null, so route falls through to the global case.
    if (const auto* connector = dynamic_cast<const sdf::Connector*>(variable))
        return connector->getActor();
    if (const auto* stateVariable = dynamic_cast<const sdf::StateVariable*>(variable))
        return stateVariable->getActor();
    return nullptr;
}

} // namespace

ExecutionSession::ExecutionSession(std::shared_ptr<model::Project> project)
    : project_(std::move(project)), devicePasses_(std::make_shared<const DevicePasses>()) {
    // Without a project the session starts with no global sessions, and observing or resolving the
    // project does nothing.
    if (!project_)
        return;
    for (auto it = project_->getGlobalVariablesBegin(); it != project_->getGlobalVariablesEnd(); ++it)
        addGlobalVariableSession(model::Project::globalVariableFromIterator(it));
}

// After a subclass has already released the sessions, this second pass finds the maps empty and
// only deregisters from the project again and bumps the generation.
ExecutionSession::~ExecutionSession() { releaseSessions(); }

void ExecutionSession::observeProject() {
    if (project_)
        for (roles::DataRole role : projectRoles)
            project_->registerObserver(role, this);
}

void ExecutionSession::stopObservingProject() {
    if (project_)
        for (roles::DataRole role : projectRoles)
            project_->deregisterObserver(role, this);
}

void ExecutionSession::detach() {
    stopObservingProject();
    // Keys and pairs are copied under each mutex, and deregistration and detaching run outside the
    // locks. The maps keep their entries, so lookups and reads still work after detach.
    std::vector<DeviceInstancePtr> devices;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        for (const auto& entry : deviceSessions_)
            devices.push_back(entry.first);
    }
    for (const auto& device : devices)
        device->deregisterObserver(roles::ExecutionSessionRequested, this);
    std::vector<std::pair<ModelPtr, SDFSessionPtr>> programs;
    {
        std::lock_guard<std::mutex> lock(sdfSessionsMutex_);
        programs.assign(sdfSessions_.begin(), sdfSessions_.end());
    }
    for (const auto& [program, session] : programs) {
        program->deregisterObserver(roles::ExecutionSessionRequested, this);
        session->detach();
    }
}

void ExecutionSession::releaseSessions() {
    stopObservingProject();
    // The programs go first: their units' plug-ins let go of the device sessions they talk to.
    SDFSessions programs;
    {
        std::lock_guard<std::mutex> lock(sdfSessionsMutex_);
        // The swap empties the member map under the lock. The sessions themselves are dropped by
        // clear() below with no mutex held, so whatever their release triggers runs unlocked.
        programs.swap(sdfSessions_);
    }
    for (const auto& entry : programs)
        entry.first->deregisterObserver(roles::ExecutionSessionRequested, this);
    programs.clear();

    // The device sessions next: their plug-in devices return to their instances.
    DeviceExecutionSessions devices;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        devices.swap(deviceSessions_);
    }
    // The passes are emptied before the device sessions are dropped. Later passes find nothing,
    // while a pass already running keeps its own loaded list, and the sessions in it, alive until
    // it ends.
    std::atomic_store(&devicePasses_, std::make_shared<const DevicePasses>());
    for (const auto& entry : devices)
        entry.first->deregisterObserver(roles::ExecutionSessionRequested, this);
    devices.clear();

    GlobalVariableSessions globals;
    {
        std::lock_guard<std::mutex> lock(globalsMutex_);
        globals.swap(globalSessions_);
        globalsByName_.clear();
    }
    // Bumped so that users holding a session resolved by name resolve it again and find nothing.
    globalsGeneration_.fetch_add(1, std::memory_order_acq_rel);
}

// ---- global variables ----

ExecutionSession::VariableSessionPtr ExecutionSession::addGlobalVariableSession(const GlobalVariablePtr& variable) {
    if (!variable)
        return nullptr;
    VariableSessionPtr session;
    {
        std::lock_guard<std::mutex> lock(globalsMutex_);
        // operator[] inserts an empty slot for a new variable. Adding the same variable twice
        // therefore returns the same session and only refreshes its name entry; with two variables
        // of one name, the last one added owns the name.
        auto& filed = globalSessions_[variable];
        if (!filed)
            filed = VariableSession::create(*variable);
        session = filed;
        // Only this one joins the index: indexing them all again for each made a run of many variables start
        // in time growing with the square of their number.
        globalsByName_[variable->getVarName()] = session;
    }
    // Bumped outside the lock, and also when an existing session was only re-indexed.
    globalsGeneration_.fetch_add(1, std::memory_order_acq_rel);
    return session;
}

ExecutionSession::VariableSessionPtr
ExecutionSession::getGlobalVariableSession(const model::GlobalVariable* variable) const {
    return lookUp(globalSessions_, globalsMutex_, static_cast<const void*>(variable));
}

void ExecutionSession::removeGlobalVariableSession(const GlobalVariablePtr& variable) {
    // Only an actual removal rebuilds the index. Rebuilding rather than erasing one name brings
    // back any other variable of the same name that the removed one had shadowed.
    if (takeOut(globalSessions_, globalsMutex_, variable))
        indexGlobalVariables();
}

ExecutionSession::VariableSessionPtr ExecutionSession::findGlobalVariableSession(const std::string& name) const {
    return lookUp(globalsByName_, globalsMutex_, name);
}

void ExecutionSession::indexGlobalVariables() {
    {
        std::lock_guard<std::mutex> lock(globalsMutex_);
        globalsByName_.clear();
        // With duplicate names, the entry iterated last wins the name.
        for (const auto& entry : globalSessions_)
            globalsByName_[entry.first->getVarName()] = entry.second;
    }
    globalsGeneration_.fetch_add(1, std::memory_order_acq_rel);
}

// ---- devices ----

void ExecutionSession::addDeviceExecutionSession(const DeviceInstancePtr& instance,
                                                 const DeviceExecutionSessionPtr& session) {
    // A null instance or session is ignored; an existing entry for the instance is replaced.
    if (!instance || !session)
        return;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        deviceSessions_[instance] = session;
    }
    // The passes are re-resolved before the instance is observed, so a device is in the cycle by
    // the time its requests are answered.
    resolveDevicePasses();
    instance->registerObserver(roles::ExecutionSessionRequested, this);
}

ExecutionSession::DeviceExecutionSessionPtr
ExecutionSession::getDeviceExecutionSession(const device::model::DeviceInstance* instance) const {
    return lookUp(deviceSessions_, deviceSessionsMutex_, static_cast<const void*>(instance));
}

void ExecutionSession::removeDeviceExecutionSession(const DeviceInstancePtr& instance) {
    const DeviceExecutionSessionPtr removed = takeOut(deviceSessions_, deviceSessionsMutex_, instance);
    // An empty result means the device was unknown: no passes change and no one is notified.
    if (!removed)
        return;
    resolveDevicePasses();
    instance->deregisterObserver(roles::ExecutionSessionRequested, this);
    // For this device the run is over: its delegates let the session go and return to the
    // instance, so the plug-in device does too once the last of them has.
    instance->notify(roles::ExecutionSessionChanged, instance.get(), Variant(std::shared_ptr<ExecutionSession>()));
}

// Builds a fresh list under the device mutex, in project order first. For example, project devices
// A, B and C with sessions for C and A, plus an unlisted D, give the passes A, C, D. The `placed`
// addresses keep a listed device from being added twice.
void ExecutionSession::resolveDevicePasses() {
    auto passes = std::make_shared<DevicePasses>();
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        std::vector<const void*> placed;
        if (project_)
            for (auto it = project_->getDeviceInstancesBegin(); it != project_->getDeviceInstancesEnd(); ++it) {
                const auto found = deviceSessions_.find(model::Project::deviceInstanceFromIterator(it));
                if (found != deviceSessions_.end()) {
                    passes->push_back(found->second);
                    placed.push_back(found->first.get());
                }
            }
        // A device the project does not list (yet) comes last.
        for (const auto& entry : deviceSessions_)
            if (std::find(placed.begin(), placed.end(), entry.first.get()) == placed.end())
                passes->push_back(entry.second);
    }
    // Published as a whole, so a run thread loading the pointer sees either the old list or the
    // new one.
    std::atomic_store(&devicePasses_, std::shared_ptr<const DevicePasses>(std::move(passes)));
}

void ExecutionSession::readDevices() {
    // The loaded list stays valid for the whole pass even if the project's thread publishes a new
    // one meanwhile; a device added mid-pass joins the next pass.
    const auto passes = std::atomic_load(&devicePasses_);
    for (const auto& device : *passes)
        device->simulateRead();
}

void ExecutionSession::writeDevices() {
    const auto passes = std::atomic_load(&devicePasses_);
    for (const auto& device : *passes)
        device->simulateWrite();
}

// ---- data-flow programs ----

void ExecutionSession::addSDFSession(const ModelPtr& program, const SDFSessionPtr& session) {
    if (!program || !session)
        return;
    {
        std::lock_guard<std::mutex> lock(sdfSessionsMutex_);
        // An existing session for the same program is replaced.
        sdfSessions_[program] = session;
    }
    program->registerObserver(roles::ExecutionSessionRequested, this);
}

ExecutionSession::SDFSessionPtr ExecutionSession::getSDFSession(const sdf::Model* program) const {
    return lookUp(sdfSessions_, sdfSessionsMutex_, static_cast<const void*>(program));
}

void ExecutionSession::removeSDFSession(const ModelPtr& program) {
    const SDFSessionPtr removed = takeOut(sdfSessions_, sdfSessionsMutex_, program);
    if (!removed)
        return;
    program->deregisterObserver(roles::ExecutionSessionRequested, this);
}

std::shared_ptr<sdf::sim::session::ActorExecutionSession>
ExecutionSession::getActorExecutionSession(const sdf::Actor& actor) const {
    const SDFSessionPtr program = getSDFSession(actor.getModel());
    // An actor whose program has no session yields an empty result.
    return program ? program->getActorExecutionSession(actor) : nullptr;
}

// ---- values ----

ExecutionSession::Route ExecutionSession::route(const model::Variable* variable,
                                                const device::model::DeviceInstance* instance) const {
    // An explicit instance wins even when its device has no session: deviceGiven stays true, so
    // read and write fail instead of falling back. Otherwise a unit's variable goes to its
    // program, and a global variable goes to its own session.
    Route route;
    if (instance) {
        route.deviceGiven = true;
        route.device = getDeviceExecutionSession(instance);
    } else if (const auto unit = unitOf(variable)) {
        route.program = getSDFSession(unit->getModel());
    } else if (const auto* global = dynamic_cast<const model::GlobalVariable*>(variable)) {
        route.global = getGlobalVariableSession(global);
    }
    return route;
}

bool ExecutionSession::read(const model::Variable* variable, Variant& value,
                            const device::model::DeviceInstance* instance) const {
    const Route target = route(variable, instance);
    // For example, a connector read with an instance given goes to that device's session, not to
    // the connector's program.
    if (target.deviceGiven)
        return target.device && target.device->read(variable, value);
    // A unit variable whose program has no session leaves both program and global empty, so the
    // call returns false.
    if (target.program)
        return target.program->read(variable, value);
    if (!target.global)
        return false;
    // Once a global session exists, reading it always succeeds.
    value = target.global->read();
    return true;
}

bool ExecutionSession::write(const model::Variable* variable, Variant value,
                             const device::model::DeviceInstance* instance) {
    const Route target = route(variable, instance);
    if (target.deviceGiven)
        return target.device && target.device->write(variable, std::move(value));
    // The device path receives the value by move, while the program path receives it as an lvalue.
    if (target.program)
        return target.program->write(variable, value);
    if (!target.global)
        return false;
    target.global->write(value);
    return true;
}

bool ExecutionSession::getProperty(const model::Variable* variable, const std::string& name, Variant& value,
                                   const device::model::DeviceInstance*) const {
    // A null variable yields an empty Variant and still reports true.
    value = variable ? variable->getProperty(name) : Variant();
    return true;
}

bool ExecutionSession::setProperty(model::Variable* variable, const std::string& name, const Variant& value,
                                   const device::model::DeviceInstance*) {
    // A null variable reports false without calling anything.
    return variable && variable->setProperty(name, value);
}

// ---- histories ----

void ExecutionSession::pollHistory() {
    // Each map is snapshotted under its own mutex, one at a time. The polls then run with no lock
    // held, in the order devices, programs, globals, and HistoryPolled is sent only after all of
    // them.
    std::vector<DeviceExecutionSessionPtr> devices;
    {
        std::lock_guard<std::mutex> lock(deviceSessionsMutex_);
        devices = valuesOf(deviceSessions_);
    }
    std::vector<SDFSessionPtr> programs;
    {
        std::lock_guard<std::mutex> lock(sdfSessionsMutex_);
        programs = valuesOf(sdfSessions_);
    }
    std::vector<VariableSessionPtr> globals;
    {
        std::lock_guard<std::mutex> lock(globalsMutex_);
        globals = valuesOf(globalSessions_);
    }
    for (const auto& device : devices)
        device->pollHistory();
    for (const auto& program : programs)
        program->pollHistory();
    for (const auto& global : globals)
        global->pollHistory();
    notify(roles::HistoryPolled, this, Variant());
}

// ---- following the project ----

void ExecutionSession::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    // Program changes take the program from the source, while device and global changes take the
    // shared pointer from the payload. A payload of another type is ignored.
    switch (role) {
    case roles::ProgramAdded:
        if (auto* program = dynamic_cast<sdf::Model*>(source))
            if (const ModelPtr owned = program->getPtr())
                createSDFSession(owned);
        return;
    case roles::ProgramRemoved:
        if (auto* program = dynamic_cast<sdf::Model*>(source))
            if (const ModelPtr owned = program->getPtr())
                removeSDFSession(owned);
        return;
    case roles::DeviceInstanceAdded:
        if (const auto* instance = payload.get<DeviceInstancePtr>())
            createDeviceExecutionSession(*instance);
        return;
    case roles::DeviceInstanceRemoved:
        if (const auto* instance = payload.get<DeviceInstancePtr>())
            removeDeviceExecutionSession(*instance);
        return;
    case roles::GlobalVariableAdded:
        if (const auto* variable = payload.get<GlobalVariablePtr>())
            addGlobalVariableSession(*variable);
        return;
    case roles::GlobalVariableRemoved:
        if (const auto* variable = payload.get<GlobalVariablePtr>())
            removeGlobalVariableSession(*variable);
        return;
    case roles::VariableRenamed:
        // Only renames reported by the project itself rebuild the name index.
        if (source == project_.get())
            indexGlobalVariables();
        return;
    case roles::ExecutionSessionRequested:
        if (source)
            if (const std::shared_ptr<ExecutionSession> self = getPtr())
                source->notify(roles::ExecutionSessionChanged, source, Variant(self));
        return;
    default:
        return;
    }
}

} // namespace session
} // namespace sim
} // namespace lumgen
