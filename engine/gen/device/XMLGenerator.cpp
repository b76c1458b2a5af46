/*
 * Serialises a device type's content into the current target element, and through the visitor
 * callbacks also its subdevices and unit variants. visitDeviceType writes the four variable lists
 * and then passes the subdevice list, through acceptGenerator, to visitDeviceTypeSubdevices. That
 * method points target_ at each inlined dev:device and recurses through the subdevice's own
 * acceptGenerator; the unit variants then go to visitDeviceTypeActorVariants. Three pieces of
 * state are shared across the recursion: depth_ counts nesting (0 only for the outermost type),
 * definitionPath_ holds the outermost type's file, and specializations_ gathers every variant's
 * type choices by escaped id until the outermost call writes them.
 */
#include <engine/gen/device/XMLGenerator.h>

#include <engine/device/model/DeviceType.h>
#include <engine/model/Type.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <xercesc/dom/DOM.hpp>

#include <string>

namespace lumgen {
namespace device {
namespace gen {

using lumutil::Log;
using util::XmlString;

namespace {

// Converts with path::string(), the native narrow form; this is how icon file names are written.
XmlString pathText(const std::filesystem::path& path) { return XmlString(path.string()); }

} // namespace

XMLGenerator::XMLGenerator(DOMElement* target)
    : lumutil::gen::XMLGenerator(target), target_(target), depth_(0) {}

XMLGenerator::~XMLGenerator() = default;

void XMLGenerator::visitDeviceType(const std::shared_ptr<model::DeviceType>& type) {
    // Only the outermost call records its file, so subdevices at every depth are compared against
    // the outermost type's definition file.
    if (depth_ == 0)
        definitionPath_ = type->getDefinitionPath();

    // The four lists appear in this fixed order; each element's own tag tells
    // _serializeVarTypeContainer which variables and which item tag to use.
    for (const char* tag : {"dev:inputs", "dev:outputs", "dev:state", "dev:config"})
        _serializeVarTypeContainer(type, appendElement(target_, tag));

    // Raising depth_ around the subdevice walk keeps nested visitDeviceType calls from overwriting
    // definitionPath_ and from writing their own dev:utspecs, while their variants still land in
    // specializations_.
    ++depth_;
    type->subdevices().acceptGenerator(*this);
    --depth_;

    // dev:provides is written even when the type has no resources.
    DOMElement* provides = appendElement(target_, "dev:provides");
    for (const auto& resource : type->resources()) {
        DOMElement* element = appendElement(provides, "dev:resource");
        setAttribute(element, "dev:class", resource->getResourceClass());
        setAttribute(element, "dev:name", resource->getName());
        setAttribute(element, "dev:quantity", XmlString(resource->getQuantity()));
    }

    // The list of type choices takes its place now and is filled once the variants of this type
    // have added theirs.
    DOMElement* utspecs = depth_ == 0 ? appendElement(target_, "dev:utspecs") : nullptr;

    // Each variant visited here adds its type choices to specializations_, after those gathered
    // from nested subdevices, so the list below holds all of them.
    type->actorVariants().acceptGenerator(*this);

    if (utspecs) {
        // In std::map order, utspecs come out by ascending id, each with one md:spec per template
        // name and its chosen type.
        for (const auto& [id, specialization] : specializations_) {
            DOMElement* utspec = appendElement(utspecs, "dev:utspec");
            setAttribute(utspec, "md:id", id);
            for (const auto& [templateName, typeName] : specialization) {
                DOMElement* spec = appendElement(utspec, "md:spec");
                setAttribute(spec, "md:curr", typeName);
                setAttribute(spec, "md:type", templateName);
            }
        }
    }

    const auto& pluginInfo = type->getPluginInfo();
    // A null or empty plugin table writes no dev:plugins element at all.
    if (pluginInfo && !pluginInfo->empty()) {
        DOMElement* plugins = appendElement(target_, "dev:plugins");
        for (const auto& [kind, library] : *pluginInfo) {
            DOMElement* plugin = appendElement(plugins, "dev:plugin");
            setAttribute(plugin, "plugin:type", kind);
            setAttribute(plugin, "plugin:library", library);
        }
    }

    const lumgen::model::GuiInfo& guiInfo = type->guiInfo();
    // dev:guiinfo and dev:description are always written; the icon, name and detailed text each
    // appear only when set.
    DOMElement* description = appendElement(appendElement(target_, "dev:guiinfo"), "dev:description");
    if (!guiInfo.iconFile.empty())
        setAttribute(appendElement(description, "dev:icon"), "dev:filename", pathText(guiInfo.iconFile));
    if (!guiInfo.displayName.isEmpty())
        appendText(appendElement(description, "dev:name"), guiInfo.displayName);
    if (!guiInfo.detailedText.isEmpty())
        appendText(appendElement(description, "dev:detailed"), guiInfo.detailedText);
}

void XMLGenerator::_serializeVarTypeContainer(const std::shared_ptr<model::DeviceType>& type, DOMElement* container) {
    // Dispatches on the container's own name: for example, a dev:state element is filled from
    // stateVariables() with dev:statevar items, and any other name is logged at note level and
    // leaves the container empty.
    const XmlString tag = util::DOMUtil::getName(container);
    const model::DeviceType::VariableTypeContainer* variables = nullptr;
    XmlString itemTag;
    if (tag == XmlString("dev:inputs")) {
        variables = &type->inputs();
        itemTag = "dev:input";
    } else if (tag == XmlString("dev:outputs")) {
        variables = &type->outputs();
        itemTag = "dev:output";
    } else if (tag == XmlString("dev:state")) {
        variables = &type->stateVariables();
        itemTag = "dev:statevar";
    } else if (tag == XmlString("dev:config")) {
        variables = &type->configVariables();
        itemTag = "dev:configvar";
    } else {
        Log::singleton() << Log::Note << "visitDeviceType: cannot serialize \"" << tag << "\"" << '\n';
        return;
    }

    for (const auto& [name, variableType] : *variables) {
        const lumgen::model::TypePtr& dataType = variableType->getType();
        DOMElement* item = appendElement(container, itemTag);
        // Each item carries the data type's XML id and the variable name as attributes, then
        // default, access and visibility as child elements.
        setAttribute(item, "var:type", dataType->getXmlId(false));
        setAttribute(item, "var:varname", XmlString(name));

        // A variable declared without initial values is written with its type's default, which is
        // what reading the file back gives it anyway.
        const orvek::core::variant::Variant initialValue = variableType->initialValue();
        const XmlString value = initialValue.isEmpty() ? dataType->defaultValue() : XmlString(initialValue.toString());
        setAttribute(appendElement(item, "var:default"), "var:val", value);

        // Any access mode other than ReadOnly is written as read-write.
        appendText(appendElement(item, "var:access"),
                   variableType->accessMode() == lumgen::model::VariableType::ReadOnly ? "read-only" : "read-write");
        appendText(appendElement(item, "var:visibility"), variableType->hidden() ? "hidden" : "visible");
    }
}

void XMLGenerator::visitDeviceTypeSubdevices(model::DeviceTypeSubdevices& subdevices) {
    // target_ is switched to each inlined dev:device so the recursive visit writes into it, is set
    // back to the dev:subdevices element after each one, and is restored to the caller's element
    // at the end.
    DOMElement* const previous = target_;
    DOMElement* const element = appendElement(previous, "dev:subdevices");
    for (const auto& [instanceName, entry] : subdevices) {
        const auto& [type, referredXmlId] = entry;
        // An entry left unresolved has no file to compare; it stays a reference.
        if (!type || type->getDefinitionPath() != definitionPath_) {
            DOMElement* reference = appendElement(element, "dev:deviceref");
            setAttribute(reference, "dev:id", referredXmlId);
            setAttribute(reference, "dev:instanceName", instanceName);
            continue;
        }
        // An inlined device carries dev:id, and dev:toplevel only when true; in this method the
        // instance name is written only on references.
        DOMElement* inlineDevice = appendElement(element, "dev:device");
        setAttribute(inlineDevice, "dev:id", referredXmlId);
        if (type->isTopLevel())
            setAttribute(inlineDevice, "dev:toplevel", "true");
        target_ = inlineDevice;
        type->acceptGenerator(*this);
        target_ = element;
    }
    target_ = previous;
}

void XMLGenerator::visitDeviceTypeActorVariants(model::DeviceTypeActorVariants& actorVariants) {
    // dev:units is written even when every variant is skipped.
    DOMElement* units = appendElement(target_, "dev:units");
    for (const auto& entry : actorVariants) {
        const sdf::ActorVariantDescriptor& variant = *entry.second;
        const XmlString typeXmlId = variant.getActorTypeXmlId();
        if (typeXmlId.isEmpty()) {
            // Without its unit type's XML id the variant could not be read back.
            Log::singleton() << Log::Warning << "Actor variant \"" << variant.getName()
                             << "\" is not written: its actor type is no longer in the unit library!" << '\n';
            continue;
        }

        DOMElement* unit = appendElement(units, "dev:unit");
        setAttribute(unit, "dev:name", variant.getName());
        setAttribute(unit, "dev:type", typeXmlId);

        // Connector expressions come before state-variable expressions; each entry becomes an
        // md:varExpr with its value and variable name.
        const std::pair<const char*, const sdf::ActorVariantDescriptor::PresetContainer*> presets[] = {
            {"dev:inConnectorExprs", &variant.getInConnectorExprs()},
            {"dev:stateVarExprs", &variant.getStateVarExprs()}};
        for (const auto& [tag, values] : presets) {
            DOMElement* container = appendElement(unit, tag);
            for (const auto& [name, value] : *values) {
                DOMElement* expr = appendElement(container, "md:varExpr");
                setAttribute(expr, "md:value", value);
                setAttribute(expr, "md:varname", XmlString(name));
            }
        }

        DOMElement* requirements = appendElement(unit, "dev:unitRequirements");
        for (const auto& [name, quantity] : variant.getResourceRequirements()) {
            DOMElement* resource = appendElement(requirements, "dev:resource");
            setAttribute(resource, "dev:name", name);
            setAttribute(resource, "dev:quantity", XmlString(quantity));
        }

        // The utspec id is the unit type's XML id followed by "_" and each chosen type in
        // container order, then passed through util::escapeCIdentifier; for example, type T with
        // choices int8 and float gives T_int8_float before escaping. A variant without a
        // specialization uses the type id alone and maps to an empty choice list.
        std::string specializationId = typeXmlId.toStdString();
        const auto& specialization = variant.getSpecialization();
        if (specialization) {
            for (const auto& choice : specialization->getContainer())
                specializationId += "_" + choice.second.toStdString();
        }
        const XmlString id(util::escapeCIdentifier(specializationId));
        // Variants that share an id share one utspec, and the first choice list stored for that id
        // is kept.
        if (specializations_.count(id) == 0)
            specializations_.emplace(id, specialization ? specialization->getContainer()
                                                        : sdf::ActorTypeSpecializationContainer());
        setAttribute(unit, "dev:utspec", id);
    }
}

} // namespace gen
} // namespace device
} // namespace lumgen
