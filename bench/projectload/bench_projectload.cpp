// Loads and saves a generated project of 5,000 units and 5,000 edges and prints the times.
//
// The project: one data-flow program of 5,000 increment units (the test unit type "Orvek GmbH Test
// Increment", offered by the Generic device instance), each feeding the next, the last feeding the
// first through a delay (5,000 edges), and a chart whose step runs the program. Goal: load and save
// at most 0.2 s each. The project is loaded and saved in five rounds: the figures are their
// medians; the first round, in which the process takes its memory from the system, is printed too,
// with the page faults of each round.
//
// Usage: bench_projectload [units]

#include "../common/ProjectFileHead.h"
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/Log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const std::filesystem::path sourceDir = VANVIEW_SOURCE_DIR;

std::string generate(int units) {
    std::ostringstream xml;
    xml << bench::projectFileHead << R"(    <md:instance md:deviceType="Generic" md:instanceName="Generic">
      <md:dynamicUnits><md:unit dev:name="inc" dev:type="Orvek GmbH Test Increment"/></md:dynamicUnits>
    </md:instance>
  </md:device>
  <md:sdfs>
    <md:sdf md:name="Big" md:id="sdf_big" md:protected="0">
      <md:units>
)";
    for (int i = 0; i < units; ++i)
        xml << "        <md:unit md:id=\"u" << i << "\" md:type=\"Orvek GmbH Test Increment\" md:name=\"inc" << i
            << "\" md:deviceInstanceName=\"Generic\" md:variantName=\"inc\"/>\n";
    xml << "      </md:units>\n      <md:edges>\n";
    for (int i = 0; i + 1 < units; ++i)
        xml << "        <md:edge md:id=\"e" << i << "\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\"><md:from md:unit=\"u"
            << i << "\" md:con=\"out\"/><md:to md:unit=\"u" << i + 1 << "\" md:con=\"in\"/></md:edge>\n";
    // The last edge closes the chain into a loop, with the delay that keeps it schedulable.
    xml << "        <md:edge md:id=\"e_last\" md:prod=\"1\" md:cons=\"1\" md:delay=\"1\"><md:from md:unit=\"u"
        << units - 1 << "\" md:con=\"out\"/><md:to md:unit=\"u0\" md:con=\"in\"/></md:edge>\n";
    xml << R"(      </md:edges>
    </md:sdf>
  </md:sdfs>
  <md:sfcs>
    <md:sfc md:id="chart" md:protected="0">
      <md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="sdf_big" md:name="Run"/></md:sfcSequence>
    </md:sfc>
  </md:sfcs>
</md:model>
)";
    return xml.str();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The goal for a load and for a save, and the rounds whose median is measured.
constexpr double goalSeconds = 0.2;
constexpr int rounds = 5;

/// The page faults of the process so far.
long pageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* verdict(double seconds) { return seconds <= goalSeconds ? "meets the goal" : "over the goal"; }

} // namespace

int main(int argc, char* argv[]) {
    const int units = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (units < 2) {
        std::cerr << "usage: bench_projectload [units >= 2]" << std::endl;
        return 1;
    }
    lumgen::singletons_init(nullptr, "UTF-8");
    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity, const std::string& text) { std::cerr << text << std::endl; },
        lumutil::Log::Error);
    lumgen::model::TypeRegistry::loadTypes(sourceDir / "vanview2" / "config" / "types.xml");
    lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(sourceDir / "engine" / "tests" / "fixtures" / "units" /
                                                               "test");
    lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(sourceDir / "vanview2" / "devices");

    const auto directory = std::filesystem::temp_directory_path() / ("bench_projectload_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string input = (directory / "big.tbp2").string();
    const std::string output = (directory / "saved.tbp2").string();
    {
        std::ofstream file(input);
        file << generate(units);
    }

    int status = 0;
    try {
        std::printf("project of %d units and %d edges (%.1f MB)\n", units, units,
                    static_cast<double>(std::filesystem::file_size(input)) / 1e6);
        std::vector<double> loads;
        std::vector<double> saves;
        for (int round = 1; round <= rounds; ++round) {
            long faults = pageFaults();
            auto start = std::chrono::steady_clock::now();
            auto project = lumgen::model::ProjectFile::load(input);
            loads.push_back(secondsSince(start));
            const long loadFaults = pageFaults() - faults;

            faults = pageFaults();
            start = std::chrono::steady_clock::now();
            lumgen::model::ProjectFile::save(project, output);
            saves.push_back(secondsSince(start));
            const long saveFaults = pageFaults() - faults;
            project.reset();
            std::printf("round %d: load %.3f s (%ld page faults), save %.3f s (%ld page faults)\n", round,
                        loads.back(), loadFaults, saves.back(), saveFaults);
        }
        const double load = median(loads);
        const double save = median(saves);
        std::printf("load: %.3f s (median of %d rounds; goal: at most %.1f s) %s\n", load, rounds, goalSeconds,
                    verdict(load));
        std::printf("save: %.3f s (median of %d rounds; goal: at most %.1f s) %s\n", save, rounds, goalSeconds,
                    verdict(save));
    } catch (const std::exception& error) {
        std::cerr << "bench_projectload: " << error.what() << std::endl;
        status = 1;
    }
    std::filesystem::remove_all(directory);
    lumgen::singletons_done();
    return status;
}
