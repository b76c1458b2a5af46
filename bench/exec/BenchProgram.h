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
#include <engine/sdf/sim/SimulationGenerators.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sim/session/SimulationSession.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>
#include <lumutil/XTime.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

enum class Shape { Chain, FanOut };

inline const char* nameOf(Shape shape) { return shape == Shape::Chain ? "chain" : "fan-out"; }

/// The median of the figures of several rounds.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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

/// A run of a benchmark program, started when made and stopped when it goes, whose cycles are timed.
class TimedRun {
public:
    explicit TimedRun(const Program& program)
        : program_(program.program),
          run(lumgen::sim::session::SimulationSession::create(program.project)),
          session_(run->getSDFSession(program_)) {
        lumgen::sdf::sim::SimulationStartGenerator start(session_);
        program_->acceptGenerator(start);
        // One cycle to settle: the first firings push everything.
        cycle();
    }
    ~TimedRun() {
        lumgen::sdf::sim::SimulationStopGenerator stop(session_);
        program_->acceptGenerator(stop);
    }
    TimedRun(const TimedRun&) = delete;
    TimedRun& operator=(const TimedRun&) = delete;

    /// Runs `rounds` rounds of `cycles` cycles back to back, without deadline; the median of the rounds'
    /// nanoseconds per unit step, `unitSteps` of which each cycle takes.
    double medianStepTime(unsigned rounds, unsigned cycles, double unitSteps) {
        using Clock = std::chrono::steady_clock;
        std::vector<double> measured;
        for (unsigned round = 0; round < rounds; ++round) {
            const auto begin = Clock::now();
            for (unsigned i = 0; i < cycles; ++i)
                cycle();
            measured.push_back(std::chrono::duration<double, std::nano>(Clock::now() - begin).count() /
                               (double(cycles) * unitSteps));
        }
        return median(measured);
    }

private:
    void cycle() {
        lumgen::sdf::sim::SimulationStepGenerator step(session_, noDeadline_);
        program_->acceptGenerator(step);
    }

    std::shared_ptr<lumgen::sdf::Model> program_;
    const util::XTime noDeadline_{0.0};

public:
    /// The run, for the values it ends with.
    std::shared_ptr<lumgen::sim::session::SimulationSession> run;

private:
    std::shared_ptr<lumgen::sdf::sim::session::ExecutionSession> session_;
};

} // namespace bench
