// Starts the engine once for the code-generation tests, as a host program does, with the system's
// type list, unit types and device types, the fixture unit types, and the test units with code
// templates (tests/units) with their device.

#include <common/TempFile.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        lumgen::singletons_init(nullptr, "UTF-8");
        orvek::navigation::init();
        const auto data = lumgen::test::sourceDir() / "vanview2";
        lumgen::model::TypeRegistry::loadTypes(data / "config" / "types.xml");
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(data / "units");
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(lumgen::test::sourceDir() / "engine" / "tests" /
                                                                   "fixtures" / "codegen" / "units");
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(lumgen::test::sourceDir() / "tests" / "units" /
                                                                   "codegen");
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(data / "devices");
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(lumgen::test::sourceDir() / "tests" /
                                                                               "units" / "devices");
    }
    void TearDown() override { lumgen::singletons_done(); }
};

::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace
