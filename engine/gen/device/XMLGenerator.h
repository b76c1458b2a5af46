#pragma once

#include <engine/device/gen/DeviceTypeVisitor.h>
#include <engine/sdf/ActorTypeSpecialization.h>

#include <lumutil/XmlString.h>
#include <lumutil/gen/XMLGenerator.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

namespace lumgen {
namespace device {
namespace gen {

/// Writes one device type into a DOM element, in the format of device-type files: the content of
/// the type, never the attributes of the element it is given (the caller sets dev:id and
/// dev:toplevel on it).
///
///     device::gen::XMLGenerator writer(deviceElement);
///     type->acceptGenerator(writer);
///
/// Subdevices defined in the outermost type's own file are written in place, the others as
/// references. The type-choice lists of all unit variants written go into one dev:utspecs of the
/// outermost type. One writer serves one outermost type.
class XMLGenerator : public lumutil::gen::XMLGenerator, public DeviceTypeVisitor {
public:
    explicit XMLGenerator(DOMElement* target);
    XMLGenerator(const XMLGenerator&) = default;
    XMLGenerator(XMLGenerator&&) = default;
    XMLGenerator& operator=(const XMLGenerator&) = default;
    XMLGenerator& operator=(XMLGenerator&&) = default;
    ~XMLGenerator() override;

    void visitDeviceType(const std::shared_ptr<model::DeviceType>& type) override;
    void visitDeviceTypeSubdevices(model::DeviceTypeSubdevices& subdevices) override;
    void visitDeviceTypeActorVariants(model::DeviceTypeActorVariants& actorVariants) override;

private:
    /// Fills a dev:inputs, dev:outputs, dev:state or dev:config element with the type's variables of
    /// that kind.
    void _serializeVarTypeContainer(const std::shared_ptr<model::DeviceType>& type, DOMElement* container);

    DOMElement* target_;
    std::map<util::XmlString, sdf::ActorTypeSpecializationContainer> specializations_;
    std::int32_t depth_;
    std::filesystem::path definitionPath_;
};

} // namespace gen
} // namespace device
} // namespace lumgen
