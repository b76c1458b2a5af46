#pragma once

// A project with a device that offers the fixture unit types as variants, and a program to place
// their units in.

#include <common/DataFlow.h>

#include <gtest/gtest.h>

#include <string>

namespace lumgen {
namespace test {

class UnitFixture : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        instance = memoryType("Box", true)->createDeviceInstance(project.get(), "Box");
        project->addDeviceInstance(instance);
        program = addProgram(*project, "main");
        graph = program->getSDFGraph();
    }

    /// Offers a variant of the unit type under the name and returns its copy bound to the program.
    std::shared_ptr<sdf::ActorVariantDescriptor> variant(const std::string& name, const std::string& unitType,
                                                         bool allowRename = true,
                                                         const std::string& actorName = std::string()) {
        instance->addDynamicActorVariant(util::XmlString(name), util::XmlString(unitType), false, allowRename,
                                         util::XmlString(actorName), util::XmlString(), 0, nullptr);
        return boundVariant(*instance, *program, name);
    }

    /// A unit of a new variant of the unit type, placed in the program.
    std::shared_ptr<sdf::Actor> unit(const std::string& name, const std::string& unitType) {
        return place(*program, *instance, variant(name + " variant", unitType), name);
    }

    std::shared_ptr<device::model::DeviceInstance> instance;
    std::shared_ptr<sdf::Model> program;
    std::shared_ptr<sdf::SDFGraph> graph;
};

} // namespace test
} // namespace lumgen
