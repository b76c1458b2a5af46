// Times the static scheduler on large graphs: chains, fan-outs and multi-rate chains of 1,000,
// 10,000 and 100,000 units, each built three times and scheduled several times (the best time is
// printed). The build (every unit and edge added in one update of the program) is printed too: the
// median of the three builds, in total and per unit with its edge, against the goal of 10 us
// (building is linear in the graph's size), and the first build.
// The units are of the two-input sum type of the engine's test units.
//
//     bench_schedule [source directory, empty for the default] [number of units ...]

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
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/SDFScheduler.h>

#include <lumutil/PluginInfo.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using lumgen::sdf::Actor;
using util::XmlString;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// The goal for building a graph, per unit with the edge that joins it, and the builds whose median
/// is measured.
constexpr double buildGoalMicroseconds = 10.0;
constexpr int buildRounds = 3;

/// One project with a device offering the sum type, and a program of n units joined by `join`.
struct Bench {
    std::shared_ptr<lumgen::model::Project> project = lumgen::model::Project::create();
    std::shared_ptr<lumgen::device::model::DeviceInstance> instance;
    std::shared_ptr<lumgen::sdf::Model> program;
    std::vector<std::shared_ptr<Actor>> units;

    using Join = std::function<void(lumgen::sdf::SDFGraph&, const std::vector<std::shared_ptr<Actor>>&)>;

    Bench(std::size_t n, const Join& join) {
        auto type = lumgen::device::model::DeviceType::create(XmlString("Bench Box"), {}, "memory.xml");
        type->setTopLevel(true);
        type->setPluginInfo(std::make_shared<util::PluginInfo>(std::string()));
        instance = type->createDeviceInstance(project.get(), XmlString("Box"));
        project->addDeviceInstance(instance);
        program = lumgen::sdf::Model::create(project.get(), XmlString("bench"));
        project->addSDFModel(program);
        instance->addDynamicActorVariant(XmlString("Sum"), XmlString("Orvek GmbH Sum"), false, true, XmlString(),
                                         XmlString(), 0, nullptr);
        const auto& bound = instance->boundActorVariants();
        const auto variant =
            bound.find(std::make_pair(static_cast<const lumgen::sdf::Model*>(program.get()), XmlString("Sum")))
                ->second;
        auto& graph = *program->getSDFGraph();
        // One update: the program schedules once, at its end, not after every unit and edge.
        program->beginUpdate();
        units.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            units.push_back(graph.addVertex(variant->getActorTypeId(), XmlString("u" + std::to_string(i)),
                                            instance.get(), variant->getId()));
        join(graph, units);
        program->endUpdate(false);
    }
};

void edge(lumgen::sdf::SDFGraph& graph, const std::shared_ptr<Actor>& from, const std::shared_ptr<Actor>& to,
          std::uint32_t production, std::uint32_t consumption) {
    graph.addEdge(from, to, from->getOutConnector("sum"), to->getInConnector("a"), production, consumption, 0);
}

void run(const char* shape, std::size_t n, const Bench::Join& join) {
    // The first build takes memory the process has not used before, and the system provides it page
    // by page; the later ones take it back from the builds before them.
    std::vector<double> builds;
    std::unique_ptr<Bench> kept;
    for (int build = 0; build < buildRounds; ++build) {
        kept.reset();
        const auto buildStart = Clock::now();
        kept = std::make_unique<Bench>(n, join);
        builds.push_back(millisecondsSince(buildStart));
    }
    const Bench& bench = *kept;
    const double first = builds.front();
    std::sort(builds.begin(), builds.end());
    const double build = builds[builds.size() / 2];
    double best = 1e300;
    std::size_t firings = 0;
    const int rounds = n >= 100000 ? 5 : 20;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        const auto root = lumgen::sdf::SDFValidScheduler().schedule(bench.program->getSDFGraph());
        best = std::min(best, millisecondsSince(start));
        firings = root->getChildren().size();
    }
    // Every unit but the first comes with the edge that joins it.
    const double perUnit = build * 1000.0 / double(n);
    std::printf("%-10s %7zu units: build %9.1f ms, median of %d (%6.2f us per unit and edge, goal %g: %s; first "
                "build %.1f ms), schedule %8.2f ms (best of %d; %zu nodes)\n",
                shape, n, build, buildRounds, perUnit, buildGoalMicroseconds,
                perUnit <= buildGoalMicroseconds ? "meets it" : "over it", first, best, rounds, firings);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path source = argc > 1 && *argv[1] ? argv[1] : VANVIEW_SOURCE_DIR;
    std::vector<std::size_t> sizes;
    for (int i = 2; i < argc; ++i)
        if (const long n = std::atol(argv[i]); n > 1)
            sizes.push_back(static_cast<std::size_t>(n));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    lumgen::singletons_init(nullptr, "UTF-8");
    lumgen::model::TypeRegistry::loadTypes(source / "vanview2" / "config" / "types.xml");
    lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(source / "engine" / "tests" / "fixtures" / "units" /
                                                               "variants");
    if (!lumgen::sdf::ActorTypeRegistry::singleton().getType(XmlString("Orvek GmbH Sum"))) {
        std::fprintf(stderr, "The unit type \"Orvek GmbH Sum\" was not found below %s\n", source.c_str());
        return 1;
    }

    const auto chain = [](lumgen::sdf::SDFGraph& graph, const std::vector<std::shared_ptr<Actor>>& units) {
        for (std::size_t i = 1; i < units.size(); ++i)
            edge(graph, units[i - 1], units[i], 1, 1);
    };
    const auto fanOut = [](lumgen::sdf::SDFGraph& graph, const std::vector<std::shared_ptr<Actor>>& units) {
        for (std::size_t i = 1; i < units.size(); ++i)
            edge(graph, units[0], units[i], 1, 1);
    };
    // Rates alternate between 2:1 and 1:2, so the counts alternate between 1 and 2.
    const auto multiRate = [](lumgen::sdf::SDFGraph& graph, const std::vector<std::shared_ptr<Actor>>& units) {
        for (std::size_t i = 1; i < units.size(); ++i)
            edge(graph, units[i - 1], units[i], i % 2 ? 2 : 1, i % 2 ? 1 : 2);
    };
    for (std::size_t n : sizes) {
        run("chain", n, chain);
        run("fan-out", n, fanOut);
        run("multi-rate", n, multiRate);
    }
    lumgen::singletons_done();
    return 0;
}
