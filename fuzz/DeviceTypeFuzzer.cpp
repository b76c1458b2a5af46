// Feeds bytes to the loading of device types, the way a device-type file that a user received
// reaches it: the bytes are one file in a device directory that the registry loads (reading,
// resolving subdevice references among the registered types, checking resources). Every type that
// the file adds is then put to use: an instance of each top-level one is made in a project with a
// data-flow program, which binds the type's unit variants to the program.
//
// The system's and the fixtures' unit and device types are loaded first, so that a file can refer
// to them. The types an input added are taken out again afterwards.

#include "FuzzSupport.h"

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Project.h>
#include <engine/sdf/Model.h>

#include <lumutil/Files.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

fuzz::fs::path deviceDirectory;
std::unique_ptr<fuzz::DeviceTypeBaseline> baseline;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine(true);
    baseline = std::make_unique<fuzz::DeviceTypeBaseline>();
    deviceDirectory = fuzz::scratchDirectory("fuzz_devicetype");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    util::writeFileAtomically((deviceDirectory / "fuzz.xml").string(),
                              std::string(reinterpret_cast<const char*>(data), size));
    try {
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(deviceDirectory);
    } catch (const std::exception& error) {
        fuzz::report("refused", error);
    }
    const auto added = baseline->added();
    if (!added.empty()) {
        const auto project = lumgen::model::Project::create();
        const auto program = lumgen::sdf::Model::create(project.get(), util::XmlString("main"));
        project->addSDFModel(program);
        for (const auto& type : added) {
            if (!type->isTopLevel())
                continue;
            try {
                project->addDeviceInstance(type->createDeviceInstance(project.get(), util::XmlString("Device")));
            } catch (const std::exception& error) {
                fuzz::report("no instance", error);
            }
        }
    }
    baseline->restore();
    return 0;
}
