#pragma once

#include <engine/model/GuiInfo.h>
#include <engine/model/Observer.h>
#include <engine/model/UniqueId.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/ActorVariantResourceRequirementContainer.h>

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device

namespace sdf {

class Actor;
class ActorType;
class Model;

/// A unit variant: a unit type as a device offers it, with a variant name, preset values of the
/// units' input connectors and state variables, preset type choices, the device resources each unit
/// needs, presentation data and free attributes.
///
/// Device types hold the variants of their description files as templates: without a data-flow
/// program and without a device instance. A device instance offers variants of its own (without
/// program) and binds every variant to each data-flow program of its project; the bound copies are
/// the variants that units refer to. A variant made with a device instance is registered in the
/// project's variant registry.
///
/// A bound copy observes its units (through unitObserver): GraphElementAdded (19) claims its
/// resources on the device and counts a use, GraphElementRemoved (20) frees them and counts one use
/// less.
class ActorVariantDescriptor {
public:
    using Id = util::UniqueId<ActorVariantDescriptor>;
    using ActorTypeId = util::UniqueId<ActorType>;
    /// Connector or state variable name to the text of its preset value.
    using PresetContainer = std::map<std::string, util::XmlString>;

    /// Reads a variant from a dev:unit (device description) or md:unit (project file) element.
    /// An unknown unit type, or a dev:utspec that names no element of the document, is logged (with
    /// the device instance and its type, when an instance with a type is given) and gives an empty
    /// pointer. Reading the requirements throws util::Exception for a malformed quantity.
    static std::shared_ptr<ActorVariantDescriptor> create(const XERCES_CPP_NAMESPACE::DOMElement* element,
                                                          Model* program = nullptr,
                                                          device::model::DeviceInstance* instance = nullptr);
    /// A new variant with the next id: copies of both preset maps, no requirements, the given
    /// specialisation (may be empty), use count 0, default GUI information and an empty attribute
    /// set. With a device instance it is registered in the variant registry of the instance's
    /// project under its id and the id's decimal text.
    static std::shared_ptr<ActorVariantDescriptor>
    create(Model* program, device::model::DeviceInstance* instance, const util::XmlString& name,
           const ActorTypeId& actorTypeId, const PresetContainer& inConnectorExprs,
           const PresetContainer& stateVarExprs,
           const std::shared_ptr<ActorTypeSpecializationDescriptor>& specialization);
    /// A copy of the variant with the next id, for a data-flow program and a device instance (registered
    /// as by create): the same name, unit type, presets, requirements, specialisation and GUI
    /// information, and the same attribute set (shared: a change of either is seen by both). The
    /// presets, requirements and GUI information are shared too until either variant changes its own.
    static std::shared_ptr<ActorVariantDescriptor> createCopy(const ActorVariantDescriptor& variant, Model* program,
                                                              device::model::DeviceInstance* instance);

    /// Reads the dev:resource children of a dev:unitRequirements element into the variant's
    /// requirements (quantity 1 when absent or empty; below 1 dropped); dev:resourceclass is
    /// reported as not supported.
    static void loadResourceRequirements(const std::shared_ptr<ActorVariantDescriptor>& variant,
                                         const util::XmlString& name,
                                         const XERCES_CPP_NAMESPACE::DOMElement* requirements,
                                         device::model::DeviceInstance* instance = nullptr);

    ActorVariantDescriptor(Model* program, device::model::DeviceInstance* instance, const util::XmlString& name,
                           const ActorTypeId& actorTypeId, const PresetContainer& inConnectorExprs,
                           const PresetContainer& stateVarExprs,
                           const std::shared_ptr<ActorTypeSpecializationDescriptor>& specialization);
    ActorVariantDescriptor(const ActorVariantDescriptor&) = delete;
    ActorVariantDescriptor& operator=(const ActorVariantDescriptor&) = delete;
    ~ActorVariantDescriptor();

    const Id& getId() const { return id_; }
    Model* getModel() const { return program_; }
    device::model::DeviceInstance* getDeviceInstance() const { return instance_; }
    const util::XmlString& getName() const { return name_; }
    void setName(const util::XmlString& name) { name_ = name; }
    const ActorTypeId& getActorTypeId() const { return actorTypeId_; }
    /// The XML id under which the unit-type registry holds the variant's unit type; empty when the
    /// registry holds no type under the variant's unit-type id.
    util::XmlString getActorTypeXmlId() const;
    const PresetContainer& getInConnectorExprs() const { return *inConnectorExprs_; }
    const PresetContainer& getStateVarExprs() const { return *stateVarExprs_; }
    const ActorVariantResourceRequirementContainer& getResourceRequirements() const { return *requirements_; }
    /// The requirements, to be changed: from now on this variant's own.
    ActorVariantResourceRequirementContainer& editResourceRequirements();
    const std::shared_ptr<ActorTypeSpecializationDescriptor>& getSpecialization() const { return specialization_; }
    const lumgen::model::GuiInfo& getGuiInfo() const { return *guiInfo_; }
    /// The GUI information, to be changed: from now on this variant's own.
    lumgen::model::GuiInfo& editGuiInfo();
    void setGuiInfo(const lumgen::model::GuiInfo& guiInfo);
    const std::shared_ptr<ActorVariantAttributes>& getAttributes() const { return attributes_; }
    void setAttributes(const std::shared_ptr<ActorVariantAttributes>& attributes) { attributes_ = attributes; }
    int getUseCount() const { return useCount_; }

    /// Presets a unit while it is built: the specialisation list to each input connector, output
    /// connector and state variable, then the preset values of input connectors and state
    /// variables (a name the unit lacks is warned about).
    void applyTo(Actor& actor) const;

    /// The observer at which the variant's units register for GraphElementAdded (19) and
    /// GraphElementRemoved (20); made on first use (most variants are never used), lives as long as
    /// the variant.
    lumgen::observer::Observer* unitObserver();

    /// The id under which the unit-type registry holds the unit type of that XML id; none when it
    /// holds no such type.
    static std::optional<ActorTypeId> findActorTypeId(const util::XmlString& xmlId);

private:
    /// Reads the md:varExpr children of the named child of `element` (md:varname to md:value; a
    /// later entry of a name replaces an earlier one).
    static void readVarExprs(const XERCES_CPP_NAMESPACE::DOMElement* element, const util::XmlString& containerName,
                             PresetContainer& presets);

    /// Registers a new variant in the variant registry of its instance's project, if any.
    static void enter(const std::shared_ptr<ActorVariantDescriptor>& variant);

    class UnitObserver;
    /// A unit entered (GraphElementAdded) or left (GraphElementRemoved) its program.
    void unitNotified(const lumgen::observer::DataRole& role);

    Id id_;
    ActorTypeId actorTypeId_;
    Model* program_;
    device::model::DeviceInstance* instance_;
    util::XmlString name_;
    // Never null; shared with the variant's copies (a device binds each variant to every program) and
    // changed only where held alone: an edit of a shared one takes a copy first.
    std::shared_ptr<PresetContainer> inConnectorExprs_;
    std::shared_ptr<PresetContainer> stateVarExprs_;
    std::shared_ptr<ActorVariantResourceRequirementContainer> requirements_;
    std::shared_ptr<ActorTypeSpecializationDescriptor> specialization_;
    std::shared_ptr<lumgen::model::GuiInfo> guiInfo_;
    std::shared_ptr<ActorVariantAttributes> attributes_;
    int useCount_;
    std::once_flag unitObserverMade_;
    /// Last, so that it stops observing before the rest goes.
    std::unique_ptr<UnitObserver> unitObserver_;
};

} // namespace sdf
} // namespace lumgen
