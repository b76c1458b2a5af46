/*
 * Serialises the engine's project model into a DOM tree below the element a writer is made on.
 * visitProject drives the run: settings, global variables, device instances, the unit-type
 * specialisations in use, data-flow programs and sequence charts, each under its own element.
 * Parts beyond this writer go to nested writers (a second instance of this class for devices, the
 * data-flow and chart writers for the rest), all given the same SerializationIdSession. Writing
 * appends to the current element, so visitProject redirects it temporarily for the variables and
 * restores it on success and on exception alike.
 */
#include <engine/gen/XMLGenerator.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/sdf/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/gen/sfc/XMLGenerator.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/gen/ActiveActorTypeSpecializationGenerator.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sfc/Model.h>

#include <lumutil/Log.h>

#include <xercesc/dom/DOMElement.hpp>

#include <string>

namespace lumgen {

using lumutil::Log;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

/// The longest GUI name a dynamic unit keeps in the file, in UTF-16 code units.
constexpr std::size_t maxGuiNameLength = 50;

// Converts the model's std::string values into the XmlString form the attribute setters take.
XmlString text(const std::string& value) { return XmlString(value); }

/// The first code units of the text, never ending inside a surrogate pair (half a pair would make
/// the document unwritable).
XmlString cut(const XmlString& value, std::size_t length) {
    // Texts that already fit come back unchanged.
    if (value.size() <= length)
        return value;
    // If the last kept code unit is a high surrogate its partner would be cut off, so the cut
    // moves one unit earlier; e.g. 60 units with a high surrogate at index 49 and a length of 50
    // keep 49 units.
    const char16_t last = value.str()[length - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --length;
    return XmlString(value.str().substr(0, length));
}

} // namespace

XMLGenerator::XMLGenerator(DOMElement* element, std::shared_ptr<gen::session::SerializationIdSession> session)
    : lumutil::gen::XMLGenerator(element), session_(std::move(session)) {}

XMLGenerator::~XMLGenerator() = default;

void XMLGenerator::visitCodeTemplate(const std::shared_ptr<CodeTemplate>&) {}

// A null platform leaves the current element untouched.
void XMLGenerator::visitPlatform(const std::shared_ptr<gen::build::Platform>& platform) {
    if (platform)
        setAttribute(currentElement(), "md:platform", platform->getXmlId());
}

void XMLGenerator::visitType(const std::shared_ptr<model::Type>&) {}

// Each variable becomes one md:variable appended to the current element.
void XMLGenerator::visitVariable(const std::shared_ptr<model::Variable>& variable) {
    DOMElement* element = appendElement("md:variable");
    const auto* global = dynamic_cast<const model::GlobalVariable*>(variable.get());
    // A GlobalVariable's name is read through GlobalVariable::getVarName, any other variable's
    // through Variable::getVarName.
    setAttribute(element, "var:varname", text(global ? global->getVarName() : variable->getVarName()));
    const model::TypePtr& type = variable->getType();
    // A variable without a type still gets var:type, with an empty id.
    setAttribute(element, "var:type", type ? type->getXmlId(false) : XmlString());
    setAttribute(appendElement(element, "var:default"), "var:val", text(variable->read().toString()));
}

void XMLGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) {
    DOMElement* element = appendElement("md:settings");
    setAttribute(element, "kv:key", "settings");
    // The settings object writes its own tree into the element.
    settings->toXml(element);
}

void XMLGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    using model::Project;

    // Settings come first so md:settings precedes md:variables in the file.
    project->settings()->acceptGenerator(*this);

    DOMElement* const previous = currentElement();
    // visitVariable appends to the current element, so it is pointed at md:variables while the
    // globals are visited.
    setCurrentElement(appendElement("md:variables"));
    try {
        for (auto it = project->getGlobalVariablesBegin(); it != project->getGlobalVariablesEnd(); ++it)
            Project::globalVariableFromIterator(it)->acceptGenerator(*this);
    } catch (...) {
        // Restored before rethrowing so the caller's current element is not left inside
        // md:variables.
        setCurrentElement(previous);
        throw;
    }
    setCurrentElement(previous);

    // A separate writer rooted at md:device takes the instances' appends without moving this
    // writer's current element; it shares the id session.
    XMLGenerator deviceWriter(appendElement("md:device"), session_);
    for (auto it = project->getDeviceInstancesBeginInOrder(); it != project->getDeviceInstancesEndInOrder(); ++it)
        Project::deviceInstanceFromIterator(it)->acceptGenerator(deviceWriter);

    // Only data-flow programs of the engine's own class can be written.
    std::vector<std::shared_ptr<sdf::Model>> programs;
    // Collected once because the programs are walked twice: to gather specialisations and to write
    // them.
    for (auto it = project->getSDFModelsBegin(); it != project->getSDFModelsEnd(); ++it)
        if (auto program = std::dynamic_pointer_cast<sdf::Model>(Project::sdfModelFromIterator(it)))
            programs.push_back(std::move(program));

    DOMElement* utspecs = appendElement("md:utspecs");
    // The collector records each program's specialisations in this session; they are then written
    // under md:utspecs before any program.
    const auto inUse = sdf::gen::session::ActorTypeSpecializationSession::create();
    for (const auto& program : programs) {
        sdf::ActiveActorTypeSpecializationGenerator collector(inUse);
        program->acceptGenerator(collector);
    }
    sdf::XMLGenerator specializationWriter(utspecs, session_);
    for (auto it = inUse->begin(); it != inUse->end(); ++it)
        sdf::gen::session::ActorTypeSpecializationSession::specializationFromIterator(it)->acceptGenerator(
            specializationWriter);

    sdf::XMLGenerator programWriter(appendElement("md:sdfs"), session_);
    // With texts set, the program writer puts units and edges into them; null keeps them as nodes.
    programWriter.setTexts(texts_);
    for (const auto& program : programs)
        program->acceptGenerator(programWriter);

    sfc::XMLGenerator chartWriter(appendElement("md:sfcs"), session_);
    // Charts that are not sfc::Model are skipped without a message.
    for (auto it = project->getSFCModelsBegin(); it != project->getSFCModelsEnd(); ++it)
        if (const auto chart = std::dynamic_pointer_cast<sfc::Model>(Project::sfcModelFromIterator(it)))
            chart->acceptGenerator(chartWriter);
}

void XMLGenerator::visitDeviceInstance(std::shared_ptr<device::model::DeviceInstance> instance) {
    const auto& type = instance->deviceType();
    // No device type means no md:instance element at all.
    if (!type)
        return;
    DOMElement* element = appendElement("md:instance");
    setAttribute(element, "md:deviceType", type->getXmlId());
    setAttribute(element, "md:instanceName", instance->instanceName());

    DOMElement* inputs = appendElement(element, "md:dynamicInputs");
    // Each dynamic input and output gets its own element filled by visitVariableType.
    for (auto it = instance->getDynamicInputsBegin(); it != instance->getDynamicInputsEnd(); ++it)
        visitVariableType(it->second, appendElement(inputs, "md:input"));
    DOMElement* outputs = appendElement(element, "md:dynamicOutputs");
    for (auto it = instance->getDynamicOutputsBegin(); it != instance->getDynamicOutputsEnd(); ++it)
        visitVariableType(it->second, appendElement(outputs, "md:output"));

    DOMElement* expressions = appendElement(element, "md:configVarExprs");
    // Configuration values are stored by variable name with their current value as text.
    for (auto it = instance->getConfigVarsBegin(); it != instance->getConfigVarsEnd(); ++it) {
        DOMElement* expression = appendElement(expressions, "md:varExpr");
        setAttribute(expression, "md:varname", text(it->first));
        setAttribute(expression, "md:value", text(it->second->read().toString()));
    }

    DOMElement* units = appendElement(element, "md:dynamicUnits");
    for (auto it = instance->getDynamicActorVariantsBegin(); it != instance->getDynamicActorVariantsEnd(); ++it) {
        const sdf::ActorVariantDescriptor& variant = *it->second;
        const XmlString typeXmlId = variant.getActorTypeXmlId();
        // Such a variant is skipped with a warning, and the remaining variants are still written.
        if (typeXmlId.isEmpty()) {
            // Without its unit type's XML id the variant could not be read back.
            Log::singleton() << Log::Warning << "Actor variant \"" << variant.getName()
                             << "\" is not written: its actor type is no longer in the unit library!" << '\n';
            continue;
        }
        DOMElement* unit = appendElement(units, "md:unit");
        setAttribute(unit, "dev:name", variant.getName());
        setAttribute(unit, "dev:type", typeXmlId);

        // The GUI information is written in place and taken out again when none of it is set.
        const model::GuiInfo& guiInfo = variant.getGuiInfo();
        // Created up front and removed below if no GUI field was set; e.g. a variant with only
        // detailedText keeps dev:guiinfo holding just dev:detailed.
        DOMElement* guiInfoElement = appendElement(unit, "dev:guiinfo");
        DOMElement* description = appendElement(guiInfoElement, "dev:description");
        if (!guiInfo.displayName.isEmpty())
            appendText(appendElement(description, "dev:name"), cut(guiInfo.displayName, maxGuiNameLength));
        if (!guiInfo.detailedText.isEmpty())
            appendText(appendElement(description, "dev:detailed"), guiInfo.detailedText);
        if (!guiInfo.iconFile.empty())
            setAttribute(appendElement(description, "dev:icon"), "dev:filename", XmlString(guiInfo.iconFile.native()));
        if (!guiInfo.schematicIconFile.empty())
            setAttribute(appendElement(description, "dev:schematicIcon"), "dev:filename",
                         XmlString(guiInfo.schematicIconFile.native()));
        if (!description->getFirstChild())
            unit->removeChild(guiInfoElement)->release();

        const auto& attributes = variant.getAttributes();
        // Null or empty attributes write no dev:attributes element.
        if (attributes && !attributes->isEmpty())
            attributes->toXml(appendElement(unit, "dev:attributes"));
    }
}

void XMLGenerator::visitVariableType(const std::shared_ptr<model::VariableType>& variableType, DOMElement* target) {
    const model::TypePtr& type = variableType->getType();
    setAttribute(target, "var:varname", text(variableType->name()));
    setAttribute(target, "var:type", type ? type->getXmlId(false) : XmlString());

    // The initial value is looked up under the current type's id; a missing entry writes no
    // var:default and so no specialisation choices either.
    if (type) {
        const auto& values = variableType->initialValues();
        const auto value = values.find(type->getId(false));
        if (value != values.end()) {
            DOMElement* initial = appendElement(target, "var:default");
            setAttribute(initial, "var:val", text(value->second.toString()));
            if (dynamic_cast<const model::TypeTemplate*>(type.get())) {
                const model::TypeRegistry& types = model::TypeRegistry::singleton();
                for (auto it = type->getSpecializationsBegin(); it != type->getSpecializationsEnd(); ++it) {
                    DOMElement* choice = appendElement(initial, "var:specialization");
                    // A specialisation id the registry does not know still gets an empty
                    // var:specialization, so the number of choices is kept.
                    if (const model::TypePtr known = types.getType(*it))
                        setAttribute(choice, "var:type", known->getXmlId(false));
                }
            }
        }
    }

    // Only ReadWrite gives "read-write"; every other access mode is written as "read-only".
    appendText(appendElement(target, "var:access"),
               variableType->accessMode() == model::VariableType::ReadWrite ? "read-write" : "read-only");
    appendText(appendElement(target, "var:visibility"), variableType->hidden() ? "hidden" : "visible");
}

} // namespace lumgen
