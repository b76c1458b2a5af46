/*
 * Keeps a project's device instances, global variables, data-flow programs, sequence charts and
 * per-program step sets, and tells observers of the project about each change by notifying from
 * the project itself. The project observes each global variable it files and passes the variable's
 * renames, type, value and history changes on as its own notifications. Execution-session changes
 * are passed on to connected, typed device instances and, under each program's shared lock, to
 * every data-flow program. A usable project comes from create(), which sets the execution mode in
 * the settings and adds the variable device.
 */
#include <engine/model/Project.h>

#include <engine/device/connection/Connection.h>
#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/VariableDevice.h>
#include <engine/gen/ProjectVisitor.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <set>

namespace lumgen {
namespace model {

using device::model::DeviceInstance;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

// The key under the settings' generic child, and the three texts that setExecutionMode writes
// there.
const std::string Project::EXECUTIONMODE = "executionMode";
const std::string Project::EXECUTIONMODE_SIMULATION = "simulation";
const std::string Project::EXECUTIONMODE_INTERPRETATION = "interpretation";
const std::string Project::EXECUTIONMODE_CODEGENERATION = "codeGeneration";

namespace {

// Kept at the top level of the settings, not under the generic child as the execution mode is.
const std::string passwordKey = "password";
using device::model::genericTypeId;

/// The roles a project observes on each of its global variables, in the order it registers them.
constexpr roles::DataRole globalVariableRoles[] = {roles::VariableRenamed, roles::TypeChanged, roles::ValueChanged,
                                                   roles::VariableHistory};

} // namespace

Project::Project()
    : ProgramRef(nullptr, nullptr), settings_(ProjectSettings::create()),
      actorVariantRegistry_(sdf::ActorVariantRegistry::create()), executionMode_(lumutil::ExecutionMode_Simulation) {}

std::shared_ptr<Project> Project::create() {
    std::shared_ptr<Project> project(new Project());
    // The constructor sets only the member; this call also writes the mode's text into the
    // settings.
    project->setExecutionMode(lumutil::ExecutionMode_Simulation);
    // The device through which programs reach the global variables; it has no device type.
    project->variableDevice_ = device::model::VariableDevice::create(project.get());
    // The variable device has no device type, so addDeviceInstance neither initialises nor
    // connects it, but still registers it and announces it.
    project->addDeviceInstance(project->variableDevice_);
    return project;
}

Project::~Project() = default;

void Project::setExecutionMode(lumutil::ExecutionMode_t mode) {
    executionMode_ = mode;
    // Any mode other than interpretation or code generation is written as simulation.
    const std::string& text = mode == lumutil::ExecutionMode_Interpretation    ? EXECUTIONMODE_INTERPRETATION
                              : mode == lumutil::ExecutionMode_CodeGeneration ? EXECUTIONMODE_CODEGENERATION
                                                                              : EXECUTIONMODE_SIMULATION;
    settings_->getChildren(ProjectSettings::GENERIC).setValue(EXECUTIONMODE, text);
}

std::string Project::password() const { return settings_->getValue(passwordKey); }

void Project::setPassword(const std::string& password) { settings_->setValue(passwordKey, password); }

// ---- device instances ----

void Project::addDeviceInstance(const DeviceInstancePtr& instance) {
    // Appends: the place is the current count.
    reinsertDeviceInstance(instance, deviceInstances_.size());
}

void Project::reinsertDeviceInstance(const DeviceInstancePtr& instance, std::size_t place) {
    // When insertAt reports that nothing was inserted (second false), the instance is neither
    // initialised, connected, registered nor announced.
    if (!instance || !deviceInstances_.insertAt(instance, place).second)
        return;
    if (const auto& type = instance->deviceType()) {
        // Only typed instances are initialised, and only those whose type asks for it are
        // connected at once.
        instance->init();
        if (type->isAutoConnect())
            instance->connect();
    }
    // A ProgramInitialized notification from the project then reaches the instance's on_notify.
    registerObserver(roles::ProgramInitialized, instance.get());
    notify(roles::DeviceInstanceAdded, this, Variant(instance));
}

bool Project::removeDeviceInstance(const DeviceInstancePtr& instance) {
    // An instance that any data-flow program uses is kept, and false is returned.
    if (!instance || isDeviceInstanceReferenced(instance))
        return false;
    instance->disconnect();
    deviceInstances_.erase(instance);
    notify(roles::DeviceInstanceRemoved, this, Variant(instance));
    return true;
}

long Project::indexOfDeviceInstance(const DeviceInstancePtr& instance) const {
    return deviceInstances_.indexOf(instance);
}

// Only data-flow programs are searched; an instance the project does not hold counts as
// unreferenced.
bool Project::isDeviceInstanceReferenced(const DeviceInstancePtr& instance) const {
    if (!instance || !deviceInstances_.contains(instance))
        return false;
    for (const auto& program : sdfModels_)
        if (program->usesDeviceInstance(instance.get()))
            return true;
    return false;
}

util::XmlString Project::generateUniqueDeviceInstanceName(const util::XmlString& name) const {
    std::set<util::XmlString> taken;
    for (const auto& instance : deviceInstances_)
        taken.insert(instance->instanceName());
    if (taken.count(name) == 0)
        return name;
    // Numbering starts at 2: with "Lamp" taken the result is "Lamp (2)", and with that taken as
    // well, "Lamp (3)".
    for (unsigned long i = 2;; ++i) {
        util::XmlString candidate = name + util::XmlString(" (" + std::to_string(i) + ")");
        if (taken.count(candidate) == 0)
            return candidate;
    }
}

// ---- global variables ----

void Project::observeGlobalVariable(GlobalVariable& variable) {
    // One registration per role, all four of them in the table's order.
    for (roles::DataRole role : globalVariableRoles)
        variable.registerObserver(role, this);
}

void Project::stopObservingGlobalVariable(GlobalVariable& variable) {
    for (roles::DataRole role : globalVariableRoles)
        variable.deregisterObserver(role, this);
}

void Project::addGlobalVariable(const std::string& name, const TypePtr& type) {
    // An empty name, or one already filed, adds nothing.
    if (name.empty() || globalVariables_.count(name) != 0)
        return;
    addGlobalVariable(GlobalVariable::create(type, VariableType::ReadWrite, name, this));
}

void Project::addGlobalVariable(const std::shared_ptr<GlobalVariable>& variable) {
    if (!variable)
        return;
    // Indexing files an empty entry for a new name; a different variable already filed there is
    // replaced and no longer observed.
    auto& filed = globalVariables_[variable->getVarName()];
    if (filed && filed != variable)
        stopObservingGlobalVariable(*filed);
    filed = variable;
    observeGlobalVariable(*variable);
    // Announced even when the same variable was filed already.
    notify(roles::GlobalVariableAdded, this, Variant(variable));
}

bool Project::removeGlobalVariable(const std::string& name) {
    return !name.empty() && eraseGlobalVariable(globalVariables_.find(name));
}

bool Project::removeGlobalVariable(const std::shared_ptr<GlobalVariable>& variable) {
    // Removes whatever variable is filed under this one's name, which may be a different object.
    return variable && eraseGlobalVariable(globalVariables_.find(variable->getVarName()));
}

bool Project::eraseGlobalVariable(GlobalVariables::iterator entry) {
    if (entry == globalVariables_.end())
        return false;
    // Copied before the erase so that the variable lives on for the deregistration and the
    // payload.
    const std::shared_ptr<GlobalVariable> variable = entry->second;
    globalVariables_.erase(entry);
    stopObservingGlobalVariable(*variable);
    notify(roles::GlobalVariableRemoved, this, Variant(variable));
    return true;
}

std::shared_ptr<GlobalVariable> Project::globalVariableByName(const std::string& name) const {
    const auto found = globalVariables_.find(name);
    return found == globalVariables_.end() ? nullptr : found->second;
}

bool Project::isGlobalVariableReferenced(const std::shared_ptr<GlobalVariable>& variable) const {
    if (!variable)
        return false;
    const util::XmlString name(variable->getVarName());
    // Referenced means some data-flow program has an actor with the variable's name.
    for (const auto& program : sdfModels_)
        if (program->hasActorNamed(name))
            return true;
    return false;
}

// ---- programs ----

void Project::addSDFModel(const DataFlowProgramPtr& program) { reinsertSDFModel(program, sdfModels_.size()); }

void Project::reinsertSDFModel(const DataFlowProgramPtr& program, std::size_t place) {
    // The program itself is the notification's source and the payload is empty; nothing is
    // announced when nothing was inserted.
    if (program && sdfModels_.insertAt(program, place).second)
        notify(roles::ProgramAdded, program.get(), Variant());
}

long Project::indexOfSDFModel(const DataFlowProgramPtr& program) const { return sdfModels_.indexOf(program); }

void Project::removeSDFModel(const DataFlowProgramPtr& program) {
    if (!program || sdfModels_.erase(program) == 0)
        return;
    // The program's step set goes with it.
    stepSets_.erase(program);
    notify(roles::ProgramRemoved, program.get(), Variant());
}

Project::const_sdf_iterator Project::findSDFModel(const util::XmlString& name) const {
    // Linear search; the first program with the name wins, and end() means none has it.
    for (auto it = sdfModels_.begin(); it != sdfModels_.end(); ++it)
        if ((*it)->getName() == name)
            return it;
    return sdfModels_.end();
}

util::XmlString Project::generateUniqueSDFName(const util::XmlString& name) const {
    // The id session's naming rule, over the names of the project's programs. The session uses the
    // program pointers only as keys and never dereferences them.
    const auto session = gen::session::SerializationIdSession::create();
    for (const auto& program : sdfModels_)
        session->addSDFModel(reinterpret_cast<sdf::Model*>(program.get()), program->getName(), false, false);
    // The null key stands for the new name, and the session returns a name that is not among those
    // registered above.
    return util::XmlString(session->addSDFModel(nullptr, name, false, false));
}

void Project::addSFCModel(const SequenceChartPtr& chart) {
    if (!chart)
        return;
    // Every chart added becomes the project's referenced program, even one already in the set.
    setProgramRef(chart);
    if (sfcModels_.insert(chart).second)
        notify(roles::ProgramAdded, chart.get(), Variant());
}

void Project::addSFCSimple(const std::shared_ptr<Program>& program, const StepPtr& step) {
    if (step)
        stepSets_[program].insert(step);
}

void Project::removeSFCSimple(const std::shared_ptr<Program>& program, const StepPtr& step) {
    const auto found = stepSets_.find(program);
    if (!step || found == stepSets_.end())
        return;
    found->second.erase(step);
    // Empty sets are dropped, so the map lists only programs that have steps.
    if (found->second.empty())
        stepSets_.erase(found);
}

const Project::SFCSimples& Project::getSFCSimples(const std::shared_ptr<Program>& program) {
    // An unknown program gets an empty set filed, and that set is returned.
    return stepSets_[program];
}

// ---- generators and observers ----

void Project::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::ProjectVisitor*>(&generator);
    // Only a generator that is also a project visitor can visit; any other kind throws.
    if (!visitor)
        throw gen::NoProjectVisitor();
    visitor->visitProject(shared_from_this());
}

void Project::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    switch (role) {
    case roles::VariableRenamed: {
        // Finds the entry whose variable sent the rename, then files that variable anew under the
        // name in the payload.
        for (auto it = globalVariables_.begin(); it != globalVariables_.end(); ++it) {
            if (static_cast<roles::Observable*>(it->second.get()) != source)
                continue;
            const std::shared_ptr<GlobalVariable> variable = it->second;
            globalVariables_.erase(it);
            const std::string* newName = payload.get<std::string>();
            // Without a string payload the variable's current name is used. For example, "Speed"
            // renamed with payload "Velocity" moves to "Velocity", and a variable already filed
            // there is dropped.
            auto& filed = globalVariables_[newName ? *newName : variable->getVarName()];
            // A variable filed under the new name is no longer the project's.
            if (filed && filed != variable)
                stopObservingGlobalVariable(*filed);
            filed = variable;
            // The variable is re-announced with the project as the source.
            notify(roles::VariableRenamed, this, Variant(variable));
            return;
        }
        // A variable that is no longer filed (replaced under its name) is ignored.
        return;
    }
    case roles::ValueChanged:
    case roles::TypeChanged:
    case roles::VariableHistory: {
        // Only global variables are passed on, and the project notifies as the source with the
        // variable's owning pointer.
        auto* variable = dynamic_cast<GlobalVariable*>(source);
        if (!variable)
            return;
        // When getPtr yields no owner, nothing is sent.
        if (const auto owned = std::dynamic_pointer_cast<GlobalVariable>(variable->getPtr()))
            notify(role, this, Variant(owned));
        return;
    }
    case roles::ExecutionSessionChanged:
        forwardExecutionSession(payload);
        return;
    default:
        return;
    }
}

void Project::forwardExecutionSession(const Variant& payload) {
    for (const auto& instance : deviceInstances_) {
        const auto& type = instance->deviceType();
        // Generic-typed or unconnected instances are skipped; each of the others is notified as
        // its own source.
        if (type && type->getXmlId() != genericTypeId && instance->connection())
            instance->notify(roles::ExecutionSessionChanged, instance.get(), payload);
    }
    for (const auto& program : sdfModels_) {
        // The program passes the session on to the units of its graph, which an editor may be
        // changing meanwhile: the run reads the graph under the program's shared lock, as it does
        // everywhere, taken before any observer's lock as the editors take theirs.
        Program::ScopedLock lock;
        program->getSharedLock(lock, 1);
        // The lock is released at the end of each pass, so only one program is held at a time.
        program->announceExecutionSession(payload);
    }
}

} // namespace model
} // namespace lumgen
