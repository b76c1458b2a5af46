#pragma once

// What the run benchmarks share: the engine started with the system's type list and the test unit
// types of blk_test_sim, the program's directory as plug-in search path, and a project whose
// program "bench" holds a Counter (stepped every cycle) feeding N Increment units, either in a
// chain (each unit feeds the next) or in a fan-out (the counter feeds every unit).

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/model/Project.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

enum class Shape { Chain, FanOut };

inline const char* nameOf(Shape shape) { return shape == Shape::Chain ? "chain" : "fan-out"; }

/// Starts the engine once for the program; errors of the engine go to stderr.
inline void startEngine() {
    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity, const std::string& text) { std::cerr << text << std::endl; },
        lumutil::Log::Error);
    lumgen::singletons_init(nullptr, "UTF-8");
    const std::filesystem::path source(VANVIEW_SOURCE_DIR);
    lumgen::model::TypeRegistry::loadTypes(source / "vanview2" / "config" / "types.xml");
    lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(source / "engine" / "tests" / "fixtures" / "units" /
                                                               "test");
    util::PluginLoader::singleton().addGlobalSearchPath(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

/// A project with a device that offers the test units and the program "bench" of 1 + N units.
class Program {
public:
    Program(unsigned units, Shape shape) {
        project = lumgen::model::Project::create();
        auto type = lumgen::device::model::DeviceType::create(util::XmlString("Bench"), {}, "memory.xml");
        type->setTopLevel(true);
        device = type->createDeviceInstance(project.get(), util::XmlString("Bench"));
        project->addDeviceInstance(device);
        program = lumgen::sdf::Model::create(project.get(), util::XmlString("bench"));
        project->addSDFModel(program);
        const auto counterVariant = offer("counter", "Orvek GmbH Test Counter");
        const auto incrementVariant = offer("increment", "Orvek GmbH Test Increment");

        const auto& graph = program->getSDFGraph();
        // One reschedule for the whole program.
        program->beginUpdate();
        counter = place(counterVariant, "counter");
        auto source = counter;
        auto output = counter->getOutConnector("count");
        for (unsigned i = 0; i < units; ++i) {
            auto unit = place(incrementVariant, "u" + std::to_string(i));
            graph->addEdge(source, unit, output, unit->getInConnector("in"));
            if (shape == Shape::Chain) {
                source = unit;
                output = unit->getOutConnector("out");
            }
        }
        last = source;
        program->endUpdate(true);
        if (!program->getSchedule())
            throw std::runtime_error("the benchmark program has no schedule");
    }

    std::shared_ptr<lumgen::model::Project> project;
    std::shared_ptr<lumgen::device::model::DeviceInstance> device;
    std::shared_ptr<lumgen::sdf::Model> program;
    std::shared_ptr<lumgen::sdf::Actor> counter;
    /// The chain's last unit (the counter in a fan-out).
    std::shared_ptr<lumgen::sdf::Actor> last;

protected:
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> offer(const std::string& name, const std::string& unitType) {
        device->addDynamicActorVariant(util::XmlString(name), util::XmlString(unitType), false, true,
                                       util::XmlString(), util::XmlString(), 0, nullptr);
        const auto& bound = device->boundActorVariants();
        const auto found = bound.find(
            std::make_pair(static_cast<const lumgen::sdf::Model*>(program.get()), util::XmlString(name)));
        if (found == bound.sorted_end())
            throw std::runtime_error("no bound variant " + name);
        return found->second;
    }

    std::shared_ptr<lumgen::sdf::Actor> place(const std::shared_ptr<lumgen::sdf::ActorVariantDescriptor>& variant,
                                              const std::string& name) {
        auto unit = program->getSDFGraph()->addVertex(variant->getActorTypeId(), util::XmlString(name), device.get(),
                                                      variant->getId());
        if (!unit)
            throw std::runtime_error("cannot place " + name);
        return unit;
    }
};

} // namespace bench
