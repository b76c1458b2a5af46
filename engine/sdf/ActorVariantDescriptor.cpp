#include <engine/sdf/ActorVariantDescriptor.h>

#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOM.hpp>

namespace lumgen {
namespace sdf {

using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

std::string quoted(const XmlString& text) { return '"' + text.toStdString() + '"'; }

} // namespace

// A variant needs nothing of its unit type but the two ids under which the unit-type registry
// holds it, so both lookups go through the registry's keys.
std::optional<ActorVariantDescriptor::ActorTypeId> ActorVariantDescriptor::findActorTypeId(const XmlString& xmlId) {
    const ActorTypeRegistry& registry = ActorTypeRegistry::singleton();
    const auto type = registry.getType(xmlId);
    if (!type)
        return std::nullopt;
    for (auto entry = registry.getByIdBegin(); entry != registry.getByIdEnd(); ++entry) {
        if (entry->second == type)
            return entry->first;
    }
    return std::nullopt;
}

XmlString ActorVariantDescriptor::getActorTypeXmlId() const {
    const ActorTypeRegistry& registry = ActorTypeRegistry::singleton();
    const auto type = registry.getType(actorTypeId_);
    if (!type)
        return XmlString();
    for (auto entry = registry.getByXmlIdBegin(); entry != registry.getByXmlIdEnd(); ++entry) {
        if (entry->second == type)
            return entry->first;
    }
    return XmlString();
}

ActorVariantDescriptor::ActorVariantDescriptor(Model* program, device::model::DeviceInstance* instance,
                                               const XmlString& name, const ActorTypeId& actorTypeId,
                                               const PresetContainer& inConnectorExprs,
                                               const PresetContainer& stateVarExprs,
                                               const std::shared_ptr<ActorTypeSpecializationDescriptor>& specialization)
    : program_(program), instance_(instance), name_(name), actorTypeId_(actorTypeId),
      inConnectorExprs_(inConnectorExprs), stateVarExprs_(stateVarExprs), specialization_(specialization),
      useCount_(0), attributes_(ActorVariantAttributes::create()) {}

ActorVariantDescriptor::~ActorVariantDescriptor() = default;

std::shared_ptr<ActorVariantDescriptor>
ActorVariantDescriptor::create(Model* program, device::model::DeviceInstance* instance, const XmlString& name,
                               const ActorTypeId& actorTypeId, const PresetContainer& inConnectorExprs,
                               const PresetContainer& stateVarExprs,
                               const std::shared_ptr<ActorTypeSpecializationDescriptor>& specialization) {
    return std::make_shared<ActorVariantDescriptor>(program, instance, name, actorTypeId, inConnectorExprs,
                                                    stateVarExprs, specialization);
}

std::shared_ptr<ActorVariantDescriptor> ActorVariantDescriptor::create(const DOMElement* element, Model* program,
                                                                       device::model::DeviceInstance* instance) {
    Log& log = Log::singleton();
    const XmlString typeXmlId = DOMUtil::getAttribute(element, "dev:type");
    const std::optional<ActorTypeId> actorTypeId = findActorTypeId(typeXmlId);
    if (!actorTypeId) {
        log << Log::Warning << "Actor type " << quoted(typeXmlId)
            << ", which is referred to from within a device, could not be found in the unit library!" << '\n';
        return nullptr;
    }

    XmlString name = DOMUtil::getAttribute(element, "dev:name");
    if (name.isEmpty())
        name = typeXmlId;

    PresetContainer inConnectorExprs;
    PresetContainer stateVarExprs;
    readVarExprs(element, "dev:inConnectorExprs", inConnectorExprs);
    readVarExprs(element, "dev:stateVarExprs", stateVarExprs);

    std::shared_ptr<ActorTypeSpecializationDescriptor> specialization;
    const XmlString specializationId = DOMUtil::getAttribute(element, "dev:utspec");
    if (!specializationId.isEmpty()) {
        const DOMElement* specElement = element->getOwnerDocument()->getElementById(specializationId.c_str());
        if (!specElement) {
            log << Log::Error << "The actor type specialization named " << quoted(specializationId)
                << ", which is needed for actor variant " << quoted(name)
                << ", could not be found in the device specification!" << '\n';
            return nullptr;
        }
        specialization = ActorTypeSpecializationDescriptor::create(specElement);
    }

    auto variant = create(program, instance, name, *actorTypeId, inConnectorExprs, stateVarExprs, specialization);

    if (const DOMElement* requirements = DOMUtil::getUniqueChildElementByName(element, "dev:unitRequirements", false))
        loadResourceRequirements(variant, name, requirements, instance);

    if (const DOMElement* guiInfo = DOMUtil::getUniqueChildElementByName(element, "dev:guiinfo", false)) {
        variant->guiInfo_ = lumgen::model::GuiInfo(guiInfo);
        if (!variant->guiInfo_.visible)
            log << Log::Verbose << "Actor type " << quoted(typeXmlId) << " is hidden" << '\n';
    }

    if (const DOMElement* attributes = DOMUtil::getUniqueChildElementByName(element, "dev:attributes", false))
        variant->attributes_ = ActorVariantAttributes::create(attributes);

    return variant;
}

void ActorVariantDescriptor::loadResourceRequirements(const std::shared_ptr<ActorVariantDescriptor>& variant,
                                                      const XmlString& name, const DOMElement* requirements,
                                                      device::model::DeviceInstance*) {
    for (const DOMElement* child : DOMUtil::getChildElements(requirements)) {
        const XmlString childName = DOMUtil::getName(child);
        if (childName == XmlString("dev:resource")) {
            const int quantity = DOMUtil::getAttribute(child, "dev:quantity").isEmpty()
                                     ? 1
                                     : DOMUtil::getIntAttribute(child, "dev:quantity");
            if (quantity >= 1)
                variant->requirements_.emplace(DOMUtil::getAttribute(child, "dev:name"), quantity);
        } else if (childName == XmlString("dev:resourceclass")) {
            Log::singleton() << Log::Warning << "The actor variant " << quoted(name)
                             << " requires resource classes, which are not yet implemented!" << '\n';
        }
    }
}

void ActorVariantDescriptor::readVarExprs(const DOMElement* element, const XmlString& containerName,
                                          PresetContainer& presets) {
    const DOMElement* container = DOMUtil::getUniqueChildElementByName(element, containerName, false);
    if (!container)
        return;
    for (const DOMElement* expr : DOMUtil::getChildElementsByName(container, "md:varExpr"))
        presets[DOMUtil::getAttribute(expr, "md:varname").toStdString()] = DOMUtil::getAttribute(expr, "md:value");
}

} // namespace sdf
} // namespace lumgen
