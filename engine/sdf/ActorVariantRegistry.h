#pragma once

#include <engine/model/Registry.h>
#include <engine/model/UniqueId.h>

#include <lumutil/XmlString.h>

#include <memory>

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device

namespace sdf {

class ActorType;
class ActorVariantDescriptor;
class Model;

/// The unit variants of one project: the offered variants of its device instances and their copies
/// bound to each data-flow program, by id and by XML id (the id's decimal text). Units refer to
/// their variant by its id.
class ActorVariantRegistry : public lumgen::model::Registry<util::UniqueId<ActorVariantDescriptor>,
                                                            std::shared_ptr<ActorVariantDescriptor>> {
public:
    static std::shared_ptr<ActorVariantRegistry> create();
    ActorVariantRegistry();
    ~ActorVariantRegistry() override;

    /// Variants are not loaded from files: nothing happens.
    virtual void loadTypes();

    /// The variant of the lowest id whose program, unit type and device instance are the given ones
    /// and, unless the name is empty, whose name is exactly the given one; empty when none is.
    std::shared_ptr<ActorVariantDescriptor> getAVD(const std::shared_ptr<Model>& program,
                                                   const util::UniqueId<ActorType>& actorTypeId,
                                                   const util::XmlString& name,
                                                   const device::model::DeviceInstance* instance) const;
};

} // namespace sdf
} // namespace lumgen
