// Feeds bytes to the loading of unit types, the way a unit folder that a user received reaches it:
// the bytes are the folder's unit.xml. Every unit type that loads is then put to use as a program
// would: offered as a variant of a device instance and placed as a unit in a data-flow program,
// which builds its connectors, state variables and type choices.
//
// The unit types of an input are taken out of the registry again afterwards, so every input starts
// from the type list alone.

#include "FuzzSupport.h"

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Project.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <lumutil/Files.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

using lumgen::sdf::ActorTypeRegistry;

fuzz::fs::path unitFile;

/// Places a unit of each type in a program of a new project, through a variant of a device.
void useTypes(const ActorTypeRegistry::ActorTypes& types) {
    const auto project = lumgen::model::Project::create();
    const auto deviceType = lumgen::device::model::DeviceType::create(util::XmlString("Fuzz Box"), "", "box.xml");
    deviceType->setTopLevel(true);
    const auto instance = deviceType->createDeviceInstance(project.get(), util::XmlString("Box"));
    project->addDeviceInstance(instance);
    const auto program = lumgen::sdf::Model::create(project.get(), util::XmlString("main"));
    project->addSDFModel(program);
    for (const auto& type : types) {
        try {
            const auto variants = instance->addDynamicActorVariant(type->getXmlId(), type->getXmlId(), false, true,
                                                                   util::XmlString(), util::XmlString(), 0, nullptr);
            if (variants.size() < 2)
                continue;
            const auto& bound = variants[1];
            program->getSDFGraph()->addVertex(bound->getActorTypeId(), util::XmlString("unit"), instance.get(),
                                              bound->getId());
        } catch (const std::exception& error) {
            fuzz::report("not placed", error);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine(false);
    const fuzz::fs::path folder = fuzz::scratchDirectory("fuzz_unitfile") / "fuzz.unit";
    fuzz::fs::create_directory(folder);
    unitFile = folder / "unit.xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    util::writeFileAtomically(unitFile.string(), std::string(reinterpret_cast<const char*>(data), size));
    ActorTypeRegistry& registry = ActorTypeRegistry::singleton();
    ActorTypeRegistry::ActorTypes loaded;
    try {
        registry.loadTypes(unitFile, &loaded);
    } catch (const std::exception& error) {
        // A refused file is the expected answer to most inputs; the types before the fault stay.
        fuzz::report("refused", error);
    }
    useTypes(loaded);
    for (const auto& type : loaded)
        registry.remove(type->getId(), type->getXmlId());
    return 0;
}
