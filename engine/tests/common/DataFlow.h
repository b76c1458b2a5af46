#pragma once

// What the tests of unit variants, units and graphs share: the engine started with the system's
// type list and unit types plus the fixture unit types (engine/tests/fixtures/units/variants), the
// build directory as plug-in search path, data-flow programs announced to their project as the
// program model does it, and lookups of bound variants.

#include <devices/DeviceInstanceFixtures.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

/// A new data-flow program of the project (which announces itself with ProgramInitialized (2), so
/// the devices bind their unit variants to it), added to the project.
inline std::shared_ptr<sdf::Model> addProgram(model::Project& project, const std::string& name) {
    auto program = sdf::Model::create(&project, util::XmlString(name));
    project.addSDFModel(program);
    return program;
}

/// The copy of the named variant that the instance bound to the program; empty when there is none.
inline std::shared_ptr<sdf::ActorVariantDescriptor> boundVariant(const device::model::DeviceInstance& instance,
                                                                 const sdf::Model& program, const std::string& name) {
    const auto& bound = instance.boundActorVariants();
    const auto found = bound.find(std::make_pair(static_cast<const sdf::Model*>(&program), util::XmlString(name)));
    return found == bound.sorted_end() ? nullptr : found->second;
}

inline util::UniqueId<sdf::ActorType> actorTypeId(const std::string& xmlId) {
    return sdf::ActorTypeRegistry::singleton().getId(util::XmlString(xmlId));
}

/// A unit of the variant bound to the program, added to the program's graph; empty when none was
/// made.
inline std::shared_ptr<sdf::Actor> place(const sdf::Model& program, device::model::DeviceInstance& instance,
                                         const std::shared_ptr<sdf::ActorVariantDescriptor>& variant,
                                         const std::string& name) {
    return program.getSDFGraph()->addVertex(variant->getActorTypeId(), util::XmlString(name), &instance,
                                            variant->getId());
}

/// The ids carried by the notifications of a role, in order.
inline std::vector<util::UniqueId<sdf::ActorVariantDescriptor>> variantIds(const Recorder& recorder,
                                                                          observer::DataRole role) {
    std::vector<util::UniqueId<sdf::ActorVariantDescriptor>> ids;
    for (const Notification& notification : recorder.received)
        if (notification.role == role)
            if (const auto* id = notification.payload.get<util::UniqueId<sdf::ActorVariantDescriptor>>())
                ids.push_back(*id);
    return ids;
}

/// The message of the exception the call throws; empty when it throws none of that class.
template <class Exception, class Call>
std::string messageOf(Call&& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.what();
    }
    return std::string();
}

} // namespace test
} // namespace lumgen
