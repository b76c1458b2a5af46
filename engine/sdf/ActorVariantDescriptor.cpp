/*
 * Builds unit variants from XML elements or from given values, copies them for a data-flow program
 * and a device instance, and registers each one that has an instance in its project's variant
 * registry. Presets, requirements and GUI information live behind shared pointers. createCopy
 * shares them, and own() copies one before it is edited, so a template and its bound copies keep
 * one object until either one changes. When a variant is read from XML, it is constructed and
 * registered first, and its requirements, GUI information and attributes are filled in afterwards.
 * Units report to the variant through UnitObserver, and unitNotified turns those reports into
 * resource claims, resource releases and use counts on the device instance.
 */
#include <engine/sdf/ActorVariantDescriptor.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Project.h>
#include <engine/model/Quoted.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Connector.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <orvek/core/variant/Serializer.h>

#include <xercesc/dom/DOM.hpp>

namespace lumgen {
namespace sdf {

using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

/// `"<instance>" of type "<device type>" defined in "<file>"` for an instance that has a type; empty
/// otherwise (the messages then leave the device out).
std::string deviceText(const device::model::DeviceInstance* instance) {
    // A null instance, or one without a device type, gives empty text, and callers pick the
    // wording that leaves the device out.
    if (!instance || !instance->deviceType())
        return std::string();
    const auto& type = instance->deviceType();
    return quoted(instance->instanceName()) + " of type " + quoted(type->getXmlId()) + " defined in \"" +
           type->getDefinitionPath().string() + "\"";
}

/// A shared empty value: a variant that edits it takes a copy first, since it is never held alone.
template <class T>
const std::shared_ptr<T>& none() {
    // A function-local static holds one empty object per T, made on the first call. Because this
    // static always keeps a reference, a variant holding it sees use_count of at least 2, so own()
    // copies before any edit.
    static const auto empty = std::make_shared<T>();
    return empty;
}

/// The shared value to be changed: copied first unless held alone.
template <class T>
T& own(std::shared_ptr<T>& shared) {
    // A count of 1 means only this variant holds the value, so it is edited in place. Otherwise a
    // fresh copy replaces the pointer. Example: a template and its bound copy share requirements
    // (count 2); editing the copy gives it a private container, and the template keeps the old
    // one.
    if (shared.use_count() != 1)
        shared = std::make_shared<T>(*shared);
    return *shared;
}

/// The shared value of a set of presets: the empty one, or a new one.
std::shared_ptr<ActorVariantDescriptor::PresetContainer> presets(const ActorVariantDescriptor::PresetContainer& values) {
    // Empty maps point at the single none() object instead of allocating one map per variant.
    return values.empty() ? none<ActorVariantDescriptor::PresetContainer>()
                          : std::make_shared<ActorVariantDescriptor::PresetContainer>(values);
}

} // namespace

std::optional<ActorVariantDescriptor::ActorTypeId> ActorVariantDescriptor::findActorTypeId(const XmlString& xmlId) {
    // Looks the type up by XML id in the unit-type registry singleton; nullopt separates an
    // unknown type from any real id.
    const auto type = ActorTypeRegistry::singleton().getType(xmlId);
    if (!type)
        return std::nullopt;
    return type->getId();
}

XmlString ActorVariantDescriptor::getActorTypeXmlId() const {
    const auto type = ActorTypeRegistry::singleton().getType(actorTypeId_);
    // Looks the type up the other way, by id; when the registry has no type under that id, the
    // result is an empty XmlString.
    return type ? type->getXmlId() : XmlString();
}

// id_ is not in the initialiser list, so it takes its own default constructor. Requirements and
// GUI information start as the shared empty values and attributes as a fresh empty set, so no
// shared pointer here is null.
ActorVariantDescriptor::ActorVariantDescriptor(Model* program, device::model::DeviceInstance* instance,
                                               const XmlString& name, const ActorTypeId& actorTypeId,
                                               const PresetContainer& inConnectorExprs,
                                               const PresetContainer& stateVarExprs,
                                               const std::shared_ptr<ActorTypeSpecializationDescriptor>& specialization)
    : actorTypeId_(actorTypeId), program_(program), instance_(instance), name_(name),
      inConnectorExprs_(presets(inConnectorExprs)), stateVarExprs_(presets(stateVarExprs)),
      requirements_(none<ActorVariantResourceRequirementContainer>()), specialization_(specialization),
      guiInfo_(none<lumgen::model::GuiInfo>()), attributes_(ActorVariantAttributes::create()), useCount_(0) {}

/// Passes the notifications of the variant's units on to the variant.
class ActorVariantDescriptor::UnitObserver : public lumgen::observer::Observer {
public:
    // Holds a reference, not ownership: the variant owns this observer through unitObserver_.
    explicit UnitObserver(ActorVariantDescriptor& variant) : variant_(variant) {}

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                   const orvek::core::variant::Variant&) override {
        // Ignores the observable and the payload; only the role decides what unitNotified does.
        variant_.unitNotified(role);
    }

private:
    ActorVariantDescriptor& variant_;
};

ActorVariantDescriptor::~ActorVariantDescriptor() = default;

lumgen::observer::Observer* ActorVariantDescriptor::unitObserver() {
    // call_once makes the observer exactly once, even when several threads ask at the same time;
    // later calls return the same pointer.
    std::call_once(unitObserverMade_, [this] { unitObserver_ = std::make_unique<UnitObserver>(*this); });
    return unitObserver_.get();
}

void ActorVariantDescriptor::enter(const std::shared_ptr<ActorVariantDescriptor>& variant) {
    // A variant without an instance, or whose instance has no project or no registry, is not
    // registered at all, so the registry cannot find it by id.
    lumgen::model::Project* project = variant->instance_ ? variant->instance_->getProject() : nullptr;
    if (project && project->actorVariantRegistry())
        project->actorVariantRegistry()->addType(variant->id_, XmlString(variant->id_.toString()), variant);
}

std::shared_ptr<ActorVariantDescriptor>
ActorVariantDescriptor::create(Model* program, device::model::DeviceInstance* instance, const XmlString& name,
                               const ActorTypeId& actorTypeId, const PresetContainer& inConnectorExprs,
                               const PresetContainer& stateVarExprs,
                               const std::shared_ptr<ActorTypeSpecializationDescriptor>& specialization) {
    // Registration needs the shared_ptr itself, so it happens after construction rather than
    // inside the constructor.
    auto variant = std::make_shared<ActorVariantDescriptor>(program, instance, name, actorTypeId, inConnectorExprs,
                                                            stateVarExprs, specialization);
    enter(variant);
    return variant;
}

std::shared_ptr<ActorVariantDescriptor> ActorVariantDescriptor::createCopy(const ActorVariantDescriptor& variant,
                                                                           Model* program,
                                                                           device::model::DeviceInstance* instance) {
    // Passes empty preset maps so the constructor copies nothing. The following lines point the
    // copy at the original's shared objects, so nothing is duplicated until own() is called.
    // Attributes stay shared because no own() is applied to them.
    auto copy = std::make_shared<ActorVariantDescriptor>(program, instance, variant.name_, variant.actorTypeId_,
                                                         PresetContainer(), PresetContainer(),
                                                         variant.specialization_);
    copy->inConnectorExprs_ = variant.inConnectorExprs_;
    copy->stateVarExprs_ = variant.stateVarExprs_;
    copy->requirements_ = variant.requirements_;
    copy->guiInfo_ = variant.guiInfo_;
    copy->attributes_ = variant.attributes_;
    // The copy is registered only after every field has been set.
    enter(copy);
    return copy;
}

ActorVariantResourceRequirementContainer& ActorVariantDescriptor::editResourceRequirements() {
    return own(requirements_);
}

lumgen::model::GuiInfo& ActorVariantDescriptor::editGuiInfo() { return own(guiInfo_); }

void ActorVariantDescriptor::setGuiInfo(const lumgen::model::GuiInfo& guiInfo) {
    // Always allocates a new object, so other variants that hold the old GUI information keep it
    // unchanged.
    guiInfo_ = std::make_shared<lumgen::model::GuiInfo>(guiInfo);
}

std::shared_ptr<ActorVariantDescriptor> ActorVariantDescriptor::create(const DOMElement* element, Model* program,
                                                                       device::model::DeviceInstance* instance) {
    Log& log = Log::singleton();
    const XmlString typeXmlId = DOMUtil::getAttribute(element, "dev:type");
    const std::optional<ActorTypeId> actorTypeId = findActorTypeId(typeXmlId);
    // For an unknown type, a warning is logged and null is returned; nothing is constructed or
    // registered.
    if (!actorTypeId) {
        const std::string device = deviceText(instance);
        log << Log::Warning << "Actor type " << quoted(typeXmlId)
            << (device.empty() ? ", which is referred to from within a device"
                               : ", which is needed for device instance " + device)
            << ", could not be found in the unit library!" << '\n';
        return nullptr;
    }

    XmlString name = DOMUtil::getAttribute(element, "dev:name");
    // The name falls back to the type's XML id: a unit of type "X" without dev:name is called "X".
    if (name.isEmpty())
        name = typeXmlId;

    PresetContainer inConnectorExprs;
    PresetContainer stateVarExprs;
    readVarExprs(element, "dev:inConnectorExprs", inConnectorExprs);
    readVarExprs(element, "dev:stateVarExprs", stateVarExprs);

    std::shared_ptr<ActorTypeSpecializationDescriptor> specialization;
    const XmlString specializationId = DOMUtil::getAttribute(element, "dev:utspec");
    if (!specializationId.isEmpty()) {
        // getElementById finds only attributes that the document treats as being of ID type.
        const DOMElement* specElement = element->getOwnerDocument()->getElementById(specializationId.c_str());
        if (!specElement) {
            const std::string device = deviceText(instance);
            log << Log::Error << "The actor type specialization named " << quoted(specializationId)
                << ", which is needed for actor variant " << quoted(name)
                << (device.empty() ? std::string() : " in device instance " + device)
                << ", could not be found in the device specification!" << '\n';
            // A dev:utspec that names nothing is an error and gives null. An absent or empty
            // dev:utspec just leaves the specialisation empty.
            return nullptr;
        }
        specialization = ActorTypeSpecializationDescriptor::create(specElement);
    }

    // Everything after this line fills in a variant that is already constructed and, when it has
    // an instance, already registered.
    auto variant = create(program, instance, name, *actorTypeId, inConnectorExprs, stateVarExprs, specialization);

    // The false argument makes the child optional; when it is absent, the result is null and the
    // block is skipped.
    if (const DOMElement* requirements = DOMUtil::getUniqueChildElementByName(element, "dev:unitRequirements", false))
        loadResourceRequirements(variant, name, requirements, instance);

    if (const DOMElement* guiInfo = DOMUtil::getUniqueChildElementByName(element, "dev:guiinfo", false)) {
        variant->setGuiInfo(lumgen::model::GuiInfo(guiInfo));
        if (!variant->getGuiInfo().visible)
            log << Log::Verbose << "Actor type " << quoted(typeXmlId) << " is hidden" << '\n';
    }

    if (const DOMElement* attributes = DOMUtil::getUniqueChildElementByName(element, "dev:attributes", false))
        variant->attributes_ = ActorVariantAttributes::create(attributes);

    return variant;
}

void ActorVariantDescriptor::loadResourceRequirements(const std::shared_ptr<ActorVariantDescriptor>& variant,
                                                      const XmlString& name, const DOMElement* requirements,
                                                      device::model::DeviceInstance* instance) {
    // Children other than dev:resource and dev:resourceclass are skipped without a message.
    for (const DOMElement* child : DOMUtil::getChildElements(requirements)) {
        const XmlString childName = DOMUtil::getName(child);
        if (childName == XmlString("dev:resource")) {
            // A missing or empty quantity counts as 1; otherwise it is read as an integer. For
            // example, "3" gives 3, while "0" and "-2" are dropped by the check below.
            const int quantity = DOMUtil::getAttribute(child, "dev:quantity").isEmpty()
                                     ? 1
                                     : DOMUtil::getIntAttribute(child, "dev:quantity");
            if (quantity >= 1)
                variant->editResourceRequirements().emplace(DOMUtil::getAttribute(child, "dev:name"), quantity);
        } else if (childName == XmlString("dev:resourceclass")) {
            const std::string device = deviceText(instance);
            Log::singleton() << Log::Warning << "The actor variant " << quoted(name)
                             << (device.empty() ? std::string()
                                                : ", which is needed for device instance " + device + ",")
                             << " requires resource classes, which are not yet implemented!" << '\n';
        }
    }
}

void ActorVariantDescriptor::applyTo(Actor& actor) const {
    // Specialisations are applied to every connector and state variable before any preset value is
    // written.
    if (specialization_) {
        for (auto it = actor.getInConnectorsBegin(); it != actor.getInConnectorsEnd(); ++it)
            specialization_->apply(actor, *it->second);
        for (auto it = actor.getOutConnectorsBegin(); it != actor.getOutConnectorsEnd(); ++it)
            specialization_->apply(actor, *it->second);
        for (auto it = actor.getStateVariablesBegin(); it != actor.getStateVariablesEnd(); ++it)
            specialization_->apply(actor, *it->second);
    }
    // For a name the unit lacks, the lambda only warns. Otherwise the Serializer parses the text
    // using the variable type's XML id (empty when the variable has no type), and the result is
    // written into the variable.
    const auto preset = [this](lumgen::model::Variable* variable, const std::string& name, const XmlString& text,
                               const char* kindText) {
        if (!variable) {
            Log::singleton() << Log::Warning << "Attempted to initialize non-existing " << kindText << ' '
                             << quoted(XmlString(name)) << " with value " << quoted(text)
                             << " when instantiating actor variant type " << quoted(name_) << "!" << '\n';
            return;
        }
        const auto& type = variable->getType();
        variable->write(orvek::core::variant::Serializer::singleton().load(
            text.toStdString(), type ? type->getXmlId(false).toStdString() : std::string()));
    };
    for (const auto& [name, text] : *inConnectorExprs_)
        preset(actor.getInConnector(name).get(), name, text, "input connector");
    for (const auto& [name, text] : *stateVarExprs_)
        preset(actor.getStateVariable(name).get(), name, text, "state variable");
}

void ActorVariantDescriptor::unitNotified(const lumgen::observer::DataRole& role) {
    // Variants without an instance have no device to claim from, so their notifications change
    // nothing.
    if (!instance_)
        return;
    if (role == lumgen::observer::GraphElementAdded) {
        // A failed claim is only logged; the use is counted either way.
        if (!instance_->claimResources(program_, *requirements_))
            Log::singleton() << Log::Error << "Unable to claim resources for actor variant " << quoted(name_) << "!"
                             << '\n';
        ++useCount_;
        instance_->incrementActorVariantGlobalUseCount(name_);
    } else if (role == lumgen::observer::GraphElementRemoved) {
        if (!instance_->freeResources(program_, *requirements_))
            Log::singleton() << Log::Error << "Unable to free resources for actor variant " << quoted(name_) << "!"
                             << '\n';
        // The local count stops at zero on an unmatched removal, but the instance's global count
        // is decremented in every case.
        if (useCount_ > 0)
            --useCount_;
        instance_->decrementActorVariantGlobalUseCount(name_);
    }
}

void ActorVariantDescriptor::readVarExprs(const DOMElement* element, const XmlString& containerName,
                                          PresetContainer& presets) {
    // When the container is absent, the presets are left unchanged.
    const DOMElement* container = DOMUtil::getUniqueChildElementByName(element, containerName, false);
    if (!container)
        return;
    for (const DOMElement* expr : DOMUtil::getChildElementsByName(container, "md:varExpr"))
        presets[DOMUtil::getAttribute(expr, "md:varname").toStdString()] = DOMUtil::getAttribute(expr, "md:value");
}

} // namespace sdf
} // namespace lumgen
