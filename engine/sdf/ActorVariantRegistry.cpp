#include <engine/sdf/ActorVariantRegistry.h>

#include <engine/sdf/ActorVariantDescriptor.h>

namespace lumgen {
namespace sdf {

ActorVariantRegistry::ActorVariantRegistry() = default;

ActorVariantRegistry::~ActorVariantRegistry() = default;

std::shared_ptr<ActorVariantRegistry> ActorVariantRegistry::create() {
    return std::make_shared<ActorVariantRegistry>();
}

void ActorVariantRegistry::loadTypes() {}

std::shared_ptr<ActorVariantDescriptor>
ActorVariantRegistry::getAVD(const std::shared_ptr<Model>& program, const util::UniqueId<ActorType>& actorTypeId,
                             const util::XmlString& name, const device::model::DeviceInstance* instance) const {
    for (auto it = getByIdBegin(); it != getByIdEnd(); ++it) {
        const auto& variant = it->second;
        if (variant->getModel() == program.get() && variant->getActorTypeId() == actorTypeId &&
            variant->getDeviceInstance() == instance && (name.isEmpty() || variant->getName() == name))
            return variant;
    }
    return nullptr;
}

} // namespace sdf
} // namespace lumgen
