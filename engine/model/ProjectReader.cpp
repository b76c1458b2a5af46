// Reading a project from the md:model element of a project file, and taking data-flow programs over
// from another project file.

#include <engine/model/Project.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/device/model/VariableDevice.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Quoted.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/DeprecatedTypeMap.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOMElement.hpp>

#include <filesystem>
#include <vector>

namespace lumgen {
namespace model {

using device::model::DeviceInstance;
using device::model::DeviceType;
using device::model::DeviceTypeRegistry;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

using device::model::genericTypeId;
const XmlString functionBlocksTypeId("MyFuncBlocks");
const XmlString variablesDeviceName("Variables");

/// The innermost element whose reading failed in the running load, kept for the caller of the load
/// (messages of some exceptions carry no file position). Loads on one thread nest their records.
class FailureSite {
public:
    explicit FailureSite(const DOMElement** out) : out_(out), previous_(current_) {
        if (out_)
            *out_ = nullptr;
        current_ = this;
    }
    ~FailureSite() { current_ = previous_; }
    FailureSite(const FailureSite&) = delete;
    FailureSite& operator=(const FailureSite&) = delete;

    /// Keeps the first element recorded: steps record on the way out, innermost first.
    static void record(const DOMElement* element) {
        if (current_ && current_->out_ && !*current_->out_)
            *current_->out_ = element;
    }

private:
    const DOMElement** out_;
    FailureSite* previous_;
    static thread_local FailureSite* current_;
};

thread_local FailureSite* FailureSite::current_ = nullptr;

/// Runs one step of reading an element. When it throws, the element is recorded as the place of the
/// failure, or the element that a ProjectParserException names.
template <class Step>
void readAt(const DOMElement* element, Step&& step) {
    try {
        step();
    } catch (const ProjectParserException& error) {
        FailureSite::record(error.getElement() ? error.getElement() : element);
        throw;
    } catch (...) {
        FailureSite::record(element);
        throw;
    }
}

/// The first md:unit of the program element whose unit type is not registered (the one the
/// data-flow reader stopped at); the program element when there is none.
const DOMElement* firstUnitOfUnknownType(const DOMElement* program) {
    const DOMElement* units = DOMUtil::getUniqueChildElementByName(program, "md:units", false);
    if (!units)
        return program;
    for (const DOMElement* unit : DOMUtil::getChildElementsByName(units, "md:unit"))
        if (!sdf::ActorTypeRegistry::singleton().getType(DOMUtil::getAttribute(unit, "md:type")))
            return unit;
    return program;
}

/// Reads one md:sdf element into the project with the data-flow reader.
std::shared_ptr<sdf::Model> readProgram(Project& project, DOMElement* element, const Project::SessionPtr& session) {
    std::shared_ptr<sdf::Model> program;
    readAt(element, [&] {
        try {
            program = sdf::Model::create(&project, element, session);
        } catch (const ActorTypeNotRegistered&) {
            FailureSite::record(firstUnitOfUnknownType(element));
            throw;
        }
    });
    return program;
}

/// The type of that name in the type list; TypeNotMapped when there is none.
TypePtr listedType(const XmlString& name) {
    TypePtr type = TypeRegistry::singleton().getType(name);
    if (!type)
        throw TypeNotMapped(TypeId::null(), name);
    return type;
}

/// Reads an embedded device type (md:type) into the device-type registry. A type that the registry
/// takes is appended to `registered`.
void loadEmbeddedDeviceType(const DOMElement* element, std::vector<std::shared_ptr<DeviceType>>& registered) {
    DeviceTypeRegistry& registry = DeviceTypeRegistry::singleton();
    const std::shared_ptr<DeviceType> type = registry.loadDeviceType(element, std::filesystem::path());
    if (!type) {
        Log::singleton() << Log::Error << Log::logFile(element) << "Error loading embedded device type." << '\n';
        return;
    }
    type->resolveSubdeviceReferences(registry);
    // References are bounded one by one; inline subdevices that each name large types can still
    // add up to a tree beyond the bounds.
    if (!type->withinTreeLimits()) {
        Log::singleton() << Log::Error << Log::logFile(element) << "Device " << quoted(type->getXmlId())
                         << " would have more than " << DeviceType::maxTreeSize << " subdevices or more than "
                         << DeviceType::maxTreeDepth << " levels of them!" << '\n';
        Log::singleton() << Log::Error << Log::logFile(element) << "Error loading embedded device type." << '\n';
        return;
    }
    // A type registered already under the id keeps its place; the file's copy is not used.
    if (registry.addDeviceType(type->getId(), type->getXmlId(), type))
        registered.push_back(type);
    registry.notify(observer::TypeRegistered, &registry, Variant(type->getXmlId()));
}

/// The md:sdf elements of the containers whose md:name is one of the names, in document order.
std::vector<DOMElement*> chosenPrograms(const DOMElement* sdfs, const Project::ProgramNames& names) {
    std::vector<DOMElement*> chosen;
    for (DOMElement* program : DOMUtil::getChildElementsByName(sdfs, "md:sdf"))
        if (names.contains(DOMUtil::getAttribute(program, "md:name")))
            chosen.push_back(program);
    return chosen;
}

/// The md:unit elements of a program element's (required) md:units.
std::vector<DOMElement*> unitsOf(const DOMElement* program) {
    return DOMUtil::getChildElementsByName(DOMUtil::getUniqueChildElementByName(program, "md:units", true),
                                           "md:unit");
}

} // namespace

// ---- reading a project ----

std::shared_ptr<Project> Project::create(DOMElement* root, const SessionPtr& session,
                                         const util::XTime& defaultTimeSlice) {
    return read(root, session, defaultTimeSlice, nullptr);
}

std::shared_ptr<Project> Project::read(DOMElement* root, const SessionPtr& session,
                                       const util::XTime& defaultTimeSlice, const DOMElement** failedAt) {
    FailureSite site(failedAt);
    if (!root)
        throw util::Exception("There is no project element to read.");
    if (!session)
        throw util::Exception("Reading a project needs an id session.");

    // The members of a new project, but neither the execution mode nor the Variables device yet.
    std::shared_ptr<Project> project(new Project());
    std::vector<std::shared_ptr<DeviceType>> registeredTypes;
    try {
        // The required containers are looked up first, so a file without them fails before any
        // device is connected.
        DOMElement* devices = nullptr;
        DOMElement* sdfs = nullptr;
        DOMElement* sfcs = nullptr;
        readAt(root, [&] {
            devices = DOMUtil::getUniqueChildElementByName(root, "md:device", true);
            sdfs = DOMUtil::getUniqueChildElementByName(root, "md:sdfs", true);
            sfcs = DOMUtil::getUniqueChildElementByName(root, "md:sfcs", true);
        });

        if (const DOMElement* settings = DOMUtil::getUniqueChildElementByName(root, "md:settings", false))
            project->settings_ = ProjectSettings::create(settings);

        // The mode is taken as it stands; the settings are neither rewritten nor completed.
        const util::KeyValue* generic = project->settings_->getChild(ProjectSettings::GENERIC);
        const std::string mode = generic ? generic->getValue(EXECUTIONMODE, EXECUTIONMODE_SIMULATION)
                                         : EXECUTIONMODE_SIMULATION;
        project->executionMode_ = mode == EXECUTIONMODE_INTERPRETATION    ? lumutil::ExecutionMode_Interpretation
                                  : mode == EXECUTIONMODE_CODEGENERATION ? lumutil::ExecutionMode_CodeGeneration
                                                                          : lumutil::ExecutionMode_Simulation;

        if (const DOMElement* variables = DOMUtil::getUniqueChildElementByName(root, "md:variables", false)) {
            for (const DOMElement* element : DOMUtil::getChildElementsByName(variables, "md:variable")) {
                readAt(element, [&] {
                    // A variable of a type that is not in the type list is refused like the
                    // device variables: left out, it would be gone after the next save.
                    const TypePtr type =
                        listedType(util::DeprecatedTypeMap::replaceDeprecatedType(
                            DOMUtil::getAttribute(element, "var:type")));
                    const auto variable =
                        GlobalVariable::create(type, VariableType::ReadWrite,
                                               DOMUtil::getAttribute(element, "var:varname").toStdString(),
                                               project.get());
                    if (const DOMElement* value = DOMUtil::getUniqueChildElementByName(element, "var:default", false))
                        variable->write(type->createInstance(DOMUtil::getAttribute(value, "var:val")));
                    project->addGlobalVariable(variable);
                });
            }
        }

        for (DOMElement* element : DOMUtil::getChildElements(devices)) {
            const XmlString name = DOMUtil::getName(element);
            if (name == XmlString("md:instance"))
                readAt(element, [&] { project->loadDeviceInstance(element); });
            else if (name == XmlString("md:type"))
                readAt(element, [&] { loadEmbeddedDeviceType(element, registeredTypes); });
        }

        project->variableDevice_ = device::model::VariableDevice::create(project.get());
        project->addDeviceInstance(project->variableDevice_);

        for (DOMElement* element : DOMUtil::getChildElementsByName(sdfs, "md:sdf"))
            project->addSDFModel(readProgram(*project, element, session));

        // Each chart becomes the main program as it is added, so the last one read is it.
        for (DOMElement* element : DOMUtil::getChildElementsByName(sfcs, "md:sfc"))
            readAt(element, [&] {
                project->addSFCModel(sfc::Model::create(project.get(), element, session, defaultTimeSlice));
            });
    } catch (...) {
        // Nothing of a failed load stays: the devices it connected are disconnected and the device
        // types it registered leave the registry again.
        for (const auto& instance : project->deviceInstances_)
            if (instance->deviceType())
                instance->disconnect();
        DeviceTypeRegistry& registry = DeviceTypeRegistry::singleton();
        for (const auto& type : registeredTypes)
            if (registry.getById(type->getId()) == type)
                registry.removeDeviceType(type->getId(), type->getXmlId());
        throw;
    }
    return project;
}

void Project::loadDeviceInstance(DOMElement* element) {
    const XmlString typeId = DOMUtil::getAttribute(element, "md:deviceType");
    const XmlString instanceName = DOMUtil::getAttribute(element, "md:instanceName");
    const auto type = DeviceTypeRegistry::singleton().getByXmlId(typeId);
    if (!type) {
        Log::singleton() << Log::Error << Log::logFile(element) << "Unable to resolve device instance "
                         << quoted(instanceName) << " of type " << quoted(typeId) << "!" << '\n';
        return;
    }
    const DeviceInstancePtr instance = type->createDeviceInstance(this, instanceName);

    if (DOMElement* inputs = DOMUtil::getUniqueChildElementByName(element, "md:dynamicInputs", false))
        loadDeviceInstanceDynamicVariables(instance, inputs, DeviceInstance::Input, "md:input");
    if (DOMElement* outputs = DOMUtil::getUniqueChildElementByName(element, "md:dynamicOutputs", false))
        loadDeviceInstanceDynamicVariables(instance, outputs, DeviceInstance::Output, "md:output");

    if (const DOMElement* expressions = DOMUtil::getUniqueChildElementByName(element, "md:configVarExprs", false)) {
        for (const DOMElement* expression : DOMUtil::getChildElementsByName(expressions, "md:varExpr")) {
            readAt(expression, [&] {
                const std::string name = DOMUtil::getAttribute(expression, "md:varname").toStdString();
                const XmlString text = DOMUtil::getAttribute(expression, "md:value");
                Variant value(text.toStdString());
                if (const auto variable = instance->getConfigVar(name))
                    if (const auto& variableType = variable->getVarType())
                        if (const TypePtr& valueType = variableType->getType())
                            value = valueType->createInstance(text);
                instance->writeConfigVariable(name.c_str(), value);
            });
        }
    }

    if (const DOMElement* units = DOMUtil::getUniqueChildElementByName(element, "md:dynamicUnits", false)) {
        for (const DOMElement* unit : DOMUtil::getChildElementsByName(units, "md:unit")) {
            readAt(unit, [&] {
                // A variant that cannot be read has been reported by the reader and is left out.
                if (auto variant = sdf::ActorVariantDescriptor::create(unit, nullptr, instance.get()))
                    instance->addDynamicActorVariant(std::move(variant), nullptr);
            });
        }
    }

    addDeviceInstance(instance);
}

void Project::loadDeviceInstanceDynamicVariables(const DeviceInstancePtr& instance, DOMElement* container, int kind,
                                                 const XmlString& childName) {
    for (const DOMElement* element : DOMUtil::getChildElementsByName(container, childName)) {
        readAt(element, [&] {
            const TypePtr type = listedType(DOMUtil::getAttribute(element, "var:type"));
            const auto variableType =
                VariableType::create(type, DOMUtil::getAttribute(element, "var:varname").toStdString());
            // Faulty initial values are reported by the reader and do not stop the load.
            VariableType::loadInitialValues(nullptr, variableType, element);
            VariableType::loadAccessAndVisibility(variableType, element);
            instance->reinsertDynamicVariable(Variable::create(variableType, type, VariableType::ReadWrite),
                                              static_cast<DeviceInstance::VarT>(kind));
        });
    }
}

// ---- taking programs over from another project file ----

void Project::getSDFsAndDevs(DOMElement* root, ProgramDevices* programs, DeviceTypeIds* devices,
                             const SessionPtr&) {
    if (!programs || !devices)
        return;
    programs->clear();
    devices->clear();
    const DOMElement* deviceContainer = DOMUtil::getUniqueChildElementByName(root, "md:device", true);
    const DOMElement* sdfs = DOMUtil::getUniqueChildElementByName(root, "md:sdfs", true);

    const DeviceTypeRegistry& registry = DeviceTypeRegistry::singleton();
    XmlString genericInstance;
    XmlString functionBlocksInstance;
    bool hasGeneric = false;
    bool hasFunctionBlocks = false;
    for (const DOMElement* instance : DOMUtil::getChildElementsByName(deviceContainer, "md:instance")) {
        const XmlString name = DOMUtil::getAttribute(instance, "md:instanceName");
        const XmlString typeId = DOMUtil::getAttribute(instance, "md:deviceType");
        devices->insert(name, typeId);
        if (!registry.getByXmlId(typeId))
            continue;
        if (typeId == genericTypeId) {
            genericInstance = name;
            hasGeneric = true;
        } else if (typeId == functionBlocksTypeId) {
            functionBlocksInstance = name;
            hasFunctionBlocks = true;
        }
    }

    for (const DOMElement* program : DOMUtil::getChildElementsByName(sdfs, "md:sdf")) {
        orvek::core::List<XmlString> used;
        for (const DOMElement* unit : unitsOf(program)) {
            const XmlString instance = DOMUtil::getAttribute(unit, "md:deviceInstanceName");
            if (used.contains(instance))
                continue;
            const XmlString typeId = devices->value(instance);
            if (registry.getByXmlId(typeId) && typeId != genericTypeId)
                used.append(instance);
        }
        programs->insert(DOMUtil::getAttribute(program, "md:name"), used);
    }

    if (hasGeneric)
        devices->remove(genericInstance);
    if (hasFunctionBlocks)
        devices->remove(functionBlocksInstance);
}

Project::UsedVariables Project::getUsedVars(DOMElement* root, const ProgramNames& programs) {
    DOMUtil::getUniqueChildElementByName(root, "md:device", true);
    const DOMElement* sdfs = DOMUtil::getUniqueChildElementByName(root, "md:sdfs", true);
    const DOMElement* variables = DOMUtil::getUniqueChildElementByName(root, "md:variables", true);

    std::map<XmlString, XmlString> typeNames;
    std::map<XmlString, XmlString> defaults;
    for (const DOMElement* variable : DOMUtil::getChildElementsByName(variables, "md:variable")) {
        const XmlString name = DOMUtil::getAttribute(variable, "var:varname");
        typeNames[name] = DOMUtil::getAttribute(variable, "var:type");
        if (const DOMElement* value = DOMUtil::getUniqueChildElementByName(variable, "var:default", false))
            defaults[name] = DOMUtil::getAttribute(value, "var:val");
    }

    UsedVariables used;
    for (const DOMElement* program : chosenPrograms(sdfs, programs)) {
        for (const DOMElement* unit : unitsOf(program)) {
            const XmlString name = DOMUtil::getAttribute(unit, "md:name");
            if (DOMUtil::getAttribute(unit, "md:deviceInstanceName") != variablesDeviceName || name.isEmpty())
                continue;
            const auto typeName = typeNames.find(name);
            const XmlString type = util::DeprecatedTypeMap::replaceDeprecatedType(
                typeName == typeNames.end() ? XmlString() : typeName->second);
            Variant value;
            const auto text = defaults.find(name);
            // A default of a type that is not in the type list cannot be converted and stays empty.
            if (text != defaults.end())
                if (const TypePtr valueType = TypeRegistry::singleton().getType(type))
                    value = valueType->createInstance(text->second);
            used.insert(name, std::make_pair(type, value));
        }
    }
    return used;
}

void Project::importSDFsIntoProject(DOMElement* root, const ProgramNames& programs, const DeviceMapping& devices,
                                    const SessionPtr& session) {
    DOMUtil::getUniqueChildElementByName(root, "md:device", true);
    const DOMElement* sdfs = DOMUtil::getUniqueChildElementByName(root, "md:sdfs", true);
    for (DOMElement* element : chosenPrograms(sdfs, programs)) {
        for (DOMElement* unit : unitsOf(element)) {
            const XmlString instance = DOMUtil::getAttribute(unit, "md:deviceInstanceName");
            if (devices.contains(instance))
                unit->setAttribute(XmlString("md:deviceInstanceName").c_str(), devices.value(instance).c_str());
        }
        const std::shared_ptr<sdf::Model> program = readProgram(*this, element, session);
        program->setName(generateUniqueSDFName(program->getName()));
        addSDFModel(program);
    }
}

} // namespace model
} // namespace lumgen
