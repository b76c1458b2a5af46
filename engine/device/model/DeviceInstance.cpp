#include <engine/device/model/DeviceInstance.h>

#include <engine/device/connection/Connection.h>
#include <engine/device/gen/DeviceInstanceVisitor.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/Variable.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <cstring>
#include <utility>

namespace lumgen {
namespace device {
namespace model {

using lumgen::model::Variable;
using lumgen::model::VariableType;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

const util::XmlString genericTypeId("Generic");

lumutil::Log& warning() { return lumutil::Log::singleton() << lumutil::Log::Warning; }

std::string quoted(const char* text) { return '"' + std::string(text ? text : "") + '"'; }

std::shared_ptr<Variable> find(const DeviceInstance::VariableContainer& container, const std::string& name) {
    const auto found = container.find(name);
    return found == container.sorted_end() ? nullptr : found->second;
}

bool holdsNameOf(const DeviceInstance::VariableContainer& container, const std::shared_ptr<Variable>& variable) {
    return variable && container.contains(variable->getVarName());
}

/// A variable per variable type of the type's container, in the type's declaration order; every
/// device variable is read-write whatever its variable type declares.
void makeVariables(const DeviceType::VariableTypeContainer& types, DeviceInstance::VariableContainer& variables) {
    for (const auto& [name, variableType] : types)
        variables.insert(name, Variable::create(variableType, variableType->getType(), VariableType::ReadWrite));
}

/// The kind texts of the property warnings.
const char* const ofInput = " of nonexistent input ";
const char* const ofOutput = " of nonexistent output ";
const char* const ofStateVariable = " of nonexistent state variable ";
const char* const ofConfigVariable = " of nonexistent configuration variable ";

} // namespace

// ---- construction ----

DeviceInstance::DeviceInstance(const std::shared_ptr<DeviceType>& type, lumgen::model::Project* project,
                               const util::XmlString& name, DeviceInstance* parent)
    : project_(project), deviceType_(type), instanceName_(project ? project->generateUniqueDeviceInstanceName(name)
                                                                  : name),
      topLevel_(parent ? parent->topLevelDeviceInstance() : this), useCount_(0), parent_(parent),
      variantNames_(nullptr), variantTypes_(nullptr), variantCount_(0), dynamicInputNames_(nullptr),
      dynamicOutputNames_(nullptr), dynamicInputCount_(0), dynamicOutputCount_(0), connected_(true),
      hidden_(type ? type->isHidden() : false) {}

std::shared_ptr<DeviceInstance> DeviceInstance::create(const std::shared_ptr<DeviceType>& type,
                                                       lumgen::model::Project* project, const util::XmlString& name,
                                                       DeviceInstance* parent) {
    std::shared_ptr<DeviceInstance> instance(new DeviceInstance(type, project, name, parent));
    instance->build();
    return instance;
}

void DeviceInstance::build() {
    if (!deviceType_)
        return;
    makeVariables(deviceType_->inputs(), inputs_);
    makeVariables(deviceType_->outputs(), outputs_);
    makeVariables(deviceType_->stateVariables(), stateVars_);
    makeVariables(deviceType_->configVariables(), configVars_);

    for (const auto& [declaredName, declaration] : deviceType_->subdevices()) {
        const std::shared_ptr<DeviceType>& subdeviceType = declaration.first;
        if (!subdeviceType) {
            warning() << "A subdevice below the device \"" << deviceType_->getXmlId()
                      << "\" could not be found and is hence not included in the component library!"
                      << " See also previous error messages." << '\n';
            continue;
        }
        auto subdevice = create(subdeviceType, project_, declaredName, this);
        if (!subdevices_.contains(subdevice->instanceName()))
            subdevices_.insert(subdevice->instanceName(), subdevice);
    }

    if (!deviceType_->isTopLevel())
        return;
    if (project_)
        for (auto it = project_->getSDFModelsBegin(); it != project_->getSDFModelsEnd(); ++it)
            sdfModelAdded(lumgen::model::Project::sdfModelFromIterator(it).get());
    connection_ = std::make_shared<connection::Connection>(this);
    if (!connection_->pluginDevice())
        connection_.reset();
}

DeviceInstance::~DeviceInstance() {
    // The plug-in device goes first, while everything it may still ask for exists.
    connection_.reset();
    resourceUsages_.clear();
    freeNames(variantNames_, variantCount_);
    freeNames(variantTypes_, variantCount_);
    variantCount_ = 0;
    freeNames(dynamicInputNames_, dynamicInputCount_);
    dynamicInputCount_ = 0;
    freeNames(dynamicOutputNames_, dynamicOutputCount_);
    dynamicOutputCount_ = 0;
}

void DeviceInstance::freeNames(char**& names, int count) {
    if (!names)
        return;
    for (int i = 0; i < count; ++i)
        delete[] names[i];
    delete[] names;
    names = nullptr;
}

util::XmlString DeviceInstance::getPluginId(const DeviceInstance* instance) {
    if (!instance || !instance->deviceType_ || instance->deviceType_->getXmlId() == genericTypeId)
        return util::XmlString();
    return instance->deviceType_->getXmlId();
}

std::shared_ptr<util::PluginInfo> DeviceInstance::getPluginInfo(const DeviceInstance* instance) {
    if (!instance || !instance->deviceType_ || instance->deviceType_->getXmlId() == genericTypeId)
        return nullptr;
    return instance->deviceType_->getPluginInfo();
}

// ---- identity ----

void DeviceInstance::setInstanceName(const util::XmlString& name) {
    instanceName_ = project_ ? project_->generateUniqueDeviceInstanceName(name) : name;
    notify(roles::DeviceInstanceRenamed, this, Variant());
}

void DeviceInstance::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::DeviceInstanceVisitor*>(&generator);
    if (!visitor)
        throw gen::NoDeviceInstanceVisitor();
    visitor->visitDeviceInstance(shared_from_this());
}

// ---- variables ----

std::shared_ptr<Variable> DeviceInstance::getInput(const std::string& name) const { return find(inputs_, name); }
std::shared_ptr<Variable> DeviceInstance::getOutput(const std::string& name) const { return find(outputs_, name); }
std::shared_ptr<Variable> DeviceInstance::getStateVar(const std::string& name) const {
    return find(stateVars_, name);
}
std::shared_ptr<Variable> DeviceInstance::getConfigVar(const std::string& name) const {
    return find(configVars_, name);
}

bool DeviceInstance::hasInput(std::shared_ptr<Variable> variable) const { return holdsNameOf(inputs_, variable); }
bool DeviceInstance::hasOutput(std::shared_ptr<Variable> variable) const { return holdsNameOf(outputs_, variable); }
bool DeviceInstance::hasStateVar(std::shared_ptr<Variable> variable) const {
    return holdsNameOf(stateVars_, variable);
}
bool DeviceInstance::hasConfigVar(std::shared_ptr<Variable> variable) const {
    return holdsNameOf(configVars_, variable);
}

// ---- dynamic members ----

bool DeviceInstance::hasDynamicVariable(const std::string& name, VarT kind) const {
    if (kind == Input)
        return dynamicInputs_.contains(name);
    if (kind == Output)
        return dynamicOutputs_.contains(name);
    return false;
}

bool DeviceInstance::hasDynamicActorVariant(const util::XmlString& name) const {
    return offeredVariants_.count(name) != 0;
}

// ---- connection and plug-in ----

void DeviceInstance::init() {
    if (connection_)
        connection_->pluginDevice()->init();
}

bool DeviceInstance::connect() {
    if (!connection_)
        return false;
    connection_->pluginDevice()->open();
    return true;
}

bool DeviceInstance::disconnect() {
    if (connection_)
        connection_->pluginDevice()->close();
    return true;
}

bool DeviceInstance::isConnected() const {
    return connection_ ? connection_->pluginDevice()->isConnected() : connected_;
}

Variant DeviceInstance::simulationDirectExec(const Variant& command, const Variant& argument) {
    return connection_ ? connection_->pluginDevice()->simulationDirectExec(command, argument) : Variant();
}

// ---- use counts ----

void DeviceInstance::incrementActorVariantGlobalUseCount(const util::XmlString& name) {
    DeviceInstance& top = *topLevel_;
    ++top.useCounts_[name];
    ++top.useCount_;
    top.notify(roles::ActorVariantUseCount, this, Variant(top.useCount_));
    for (DeviceInstance* instance = this; instance; instance = instance->parent_)
        instance->hidden_ = false;
}

void DeviceInstance::decrementActorVariantGlobalUseCount(const util::XmlString& name) {
    DeviceInstance& top = *topLevel_;
    const auto found = top.useCounts_.find(name);
    if (found == top.useCounts_.end() || found->second <= 0)
        return;
    --found->second;
    --top.useCount_;
    top.notify(roles::ActorVariantUseCount, this, Variant(top.useCount_));
}

int DeviceInstance::getUseCount(const std::shared_ptr<sdf::ActorVariantDescriptor>& variant) const {
    return variant ? variant->getUseCount() : 0;
}

// ---- notifications ----

void DeviceInstance::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant&) {
    if (role != roles::ProgramInitialized)
        return;
    if (auto* program = dynamic_cast<lumgen::model::DataFlowProgram*>(source))
        sdfModelAdded(program);
}

void DeviceInstance::sdfModelAdded(lumgen::model::DataFlowProgram* program) {
    // Binding the unit variants of the type and the offered ones, and the resource accounting of
    // the program, come with the device-offered unit variants.
    for (const auto& entry : subdevices_)
        entry.second->sdfModelAdded(program);
}

// ---- DeviceCallback in modelling mode ----

Variant DeviceInstance::readInput(const char*) const {
    warning() << "Cannot read device input when in modeling mode." << '\n';
    return Variant();
}

void DeviceInstance::writeInput(const char*, const Variant&) {
    warning() << "Cannot write device input when in modeling mode." << '\n';
}

Variant DeviceInstance::readOutput(const char*) const {
    warning() << "Cannot read device output when in modeling mode." << '\n';
    return Variant();
}

void DeviceInstance::writeOutput(const char*, const Variant&) {
    warning() << "Cannot write device output when in modeling mode." << '\n';
}

namespace {

Variant getPropertyOf(const DeviceInstance::VariableContainer& container, const char* name, const char* property,
                      const char* kindText, const util::XmlString& device) {
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to read property " << quoted(property) << kindText << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return Variant();
    }
    return variable->getProperty(property ? property : "");
}

bool setPropertyOf(const DeviceInstance::VariableContainer& container, const char* name, const char* property,
                   const Variant& value, const char* kindText, const util::XmlString& device) {
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to write property " << quoted(property) << kindText << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return false;
    }
    return variable->setProperty(property ? property : "", value);
}

Variant readValueOf(const DeviceInstance::VariableContainer& container, const char* name, const char* kindText,
                    const util::XmlString& device) {
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to read from nonexistent " << kindText << ' ' << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return Variant();
    }
    return variable->read();
}

void writeValueOf(const DeviceInstance::VariableContainer& container, const char* name, const Variant& value,
                  const char* kindText, const util::XmlString& device) {
    const auto variable = find(container, name ? name : "");
    if (!variable) {
        warning() << "Attempt to write to nonexistent " << kindText << ' ' << quoted(name) << " of device \""
                  << device << "\"!" << '\n';
        return;
    }
    variable->write(value);
}

} // namespace

Variant DeviceInstance::getInputProperty(const char* name, const char* property) const {
    return getPropertyOf(inputs_, name, property, ofInput, instanceName_);
}
bool DeviceInstance::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(inputs_, name, property, value, ofInput, instanceName_);
}
Variant DeviceInstance::getOutputProperty(const char* name, const char* property) const {
    return getPropertyOf(outputs_, name, property, ofOutput, instanceName_);
}
bool DeviceInstance::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(outputs_, name, property, value, ofOutput, instanceName_);
}
Variant DeviceInstance::getStateVariableProperty(const char* name, const char* property) const {
    return getPropertyOf(stateVars_, name, property, ofStateVariable, instanceName_);
}
bool DeviceInstance::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(stateVars_, name, property, value, ofStateVariable, instanceName_);
}
Variant DeviceInstance::getConfigVariableProperty(const char* name, const char* property) const {
    return getPropertyOf(configVars_, name, property, ofConfigVariable, instanceName_);
}
bool DeviceInstance::setConfigVariableProperty(const char* name, const char* property, const Variant& value) {
    return setPropertyOf(configVars_, name, property, value, ofConfigVariable, instanceName_);
}

Variant DeviceInstance::readStateVariable(const char* name) const {
    return readValueOf(stateVars_, name, "state variable", instanceName_);
}
void DeviceInstance::writeStateVariable(const char* name, const Variant& value) {
    writeValueOf(stateVars_, name, value, "state variable", instanceName_);
}
Variant DeviceInstance::readConfigVariable(const char* name) const {
    return readValueOf(configVars_, name, "configuration variable", instanceName_);
}
void DeviceInstance::writeConfigVariable(const char* name, const Variant& value) {
    writeValueOf(configVars_, name, value, "configuration variable", instanceName_);
}

void DeviceInstance::beginTransaction(const QString&) {}
void DeviceInstance::endTransaction() {}
void DeviceInstance::setValueChangedAsync() {}
void DeviceInstance::registerInputBufferSize(const char*, unsigned int) {}
void DeviceInstance::registerOutputBufferSize(const char*, unsigned int) {}
void DeviceInstance::registerStateVariableBufferSize(const char*, unsigned int) {}
void DeviceInstance::registerConfigVariableBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterInputBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterOutputBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterStateVariableBufferSize(const char*, unsigned int) {}
void DeviceInstance::deregisterConfigVariableBufferSize(const char*, unsigned int) {}

const char* DeviceInstance::basePath() const {
    const auto info = getPluginInfo(this);
    basePath_ = info ? info->getDirectory() : std::string();
    return basePath_.c_str();
}

plugin::simulation::DeviceCallback* DeviceInstance::getParent() const { return nullptr; }

void DeviceInstance::connected() { notify(roles::DeviceConnected, this, Variant()); }

void DeviceInstance::disconnected() { notify(roles::DeviceDisconnected, this, Variant()); }

void DeviceInstance::postMessage(::plugin::plugin::DataRole role, const Variant& value) {
    notify(roles::DeviceMessage, this, Variant(std::make_pair(role, value)));
}

bool DeviceInstance::hasActorVariant(const char* variant) const {
    return variant && offeredVariants_.count(util::XmlString(variant)) != 0;
}

void DeviceInstance::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    if (!names || !unitTypes || !count)
        return;
    *names = variantNames_;
    *unitTypes = variantTypes_;
    *count = variantCount_;
}

int DeviceInstance::getActorVariantGlobalUseCount(const char* variant) const {
    if (!variant)
        return -1;
    const auto found = useCounts_.find(util::XmlString(variant));
    return found == useCounts_.end() ? -1 : found->second;
}

bool DeviceInstance::hasInput(const char* name) const { return name && dynamicInputs_.contains(name); }

void DeviceInstance::getInputs(char*** names, int* count) const {
    if (!names || !count)
        return;
    *names = dynamicInputNames_;
    *count = dynamicInputCount_;
}

bool DeviceInstance::hasOutput(const char* name) const { return name && dynamicOutputs_.contains(name); }

void DeviceInstance::getOutputs(char*** names, int* count) const {
    if (!names || !count)
        return;
    *names = dynamicOutputNames_;
    *count = dynamicOutputCount_;
}

} // namespace model
} // namespace device
} // namespace lumgen
