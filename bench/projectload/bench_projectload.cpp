// Loads and saves generated projects and prints the times.
//
// The first project: one data-flow program of 5,000 increment units (the test unit type "Orvek GmbH
// Test Increment", offered by the Generic device instance), each feeding the next, the last feeding the
// first through a delay (5,000 edges), and a chart whose step runs the program. Goal: load and save
// at most 0.2 s each.
//
// The second: 10,000 global variables of type float, each of which offers a reader and a writer unit
// variant to every data-flow program, a small data-flow program that reads and writes the first of them
// and a chart that runs it. Goal: load in at most 1 s, with at most 5 KB of memory per variable (what
// the heap holds while the project is open, less what it held before, divided by the variables).
//
// Each project is loaded and saved in five rounds: the figures are their medians; the first round, in
// which the process takes its memory from the system, is printed too, with the page faults of each round.
//
// Usage: bench_projectload [units] [global variables]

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

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const std::filesystem::path sourceDir = VANVIEW_SOURCE_DIR;

/// The head of the project files with the given variables in place of the empty list.
std::string headWith(const std::string& variables) {
    std::string head = bench::projectFileHead;
    const std::string empty = "<md:variables/>";
    head.replace(head.find(empty), empty.size(), "<md:variables>\n" + variables + "  </md:variables>");
    return head;
}

/// The end of a project file after the edges of its one data-flow program: the chart whose one step runs it.
std::string closing(const std::string& program) {
    return R"(      </md:edges>
    </md:sdf>
  </md:sdfs>
  <md:sfcs>
    <md:sfc md:id="chart" md:protected="0">
      <md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel=")" +
           program + R"(" md:name="Run"/></md:sfcSequence>
    </md:sfc>
  </md:sfcs>
</md:model>
)";
}

std::string generateGlobals(int globals) {
    std::ostringstream variables;
    for (int i = 0; i < globals; ++i)
        variables << "    <md:variable var:varname=\"g" << i
                  << "\" var:type=\"float\"><var:default var:val=\"" << i << "\"/></md:variable>\n";
    std::ostringstream xml;
    xml << headWith(variables.str()) << R"(    <md:instance md:deviceType="Generic" md:instanceName="Generic"/>
  </md:device>
  <md:sdfs>
    <md:sdf md:name="Copy" md:id="sdf_copy" md:protected="0">
      <md:units>
        <md:unit md:id="r" md:type="Orvek GmbH Global Variable Reader Float" md:name="g0 reader" md:deviceInstanceName="Variables" md:variantName="g0 reader"/>
        <md:unit md:id="w" md:type="Orvek GmbH Global Variable Writer Float" md:name="g0 writer" md:deviceInstanceName="Variables" md:variantName="g0 writer"/>
      </md:units>
      <md:edges>
        <md:edge md:id="e" md:prod="1" md:cons="1" md:delay="0"><md:from md:unit="r" md:con="value"/><md:to md:unit="w" md:con="new_value"/></md:edge>
)" << closing("sdf_copy");
    return xml.str();
}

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
    xml << closing("sdf_big");
    return xml.str();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The rounds whose median is measured.
constexpr int rounds = 5;
/// The goals: a load and a save of the project of units, a load of the project of global variables and
/// the memory each of its variables takes.
constexpr double unitsGoalSeconds = 0.2;
constexpr double globalsGoalSeconds = 1.0;
constexpr double globalsGoalBytes = 5000;

/// The page faults of the process so far.
long pageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// The bytes the heap holds for the program.
double heldBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* verdict(double figure, double goal) { return figure <= goal ? "meets the goal" : "over the goal"; }

/// Medians of the rounds: the load, the save, and the heap the loaded project holds.
struct Figures {
    double load;
    double save;
    double held;
};

/// Writes the project, then loads and saves it in rounds, printing each.
Figures measure(const std::filesystem::path& directory, const std::string& text) {
    const std::string input = (directory / "big.tbp2").string();
    const std::string output = (directory / "saved.tbp2").string();
    {
        std::ofstream file(input);
        file << text;
    }
    std::vector<double> loads, saves, helds;
    for (int round = 1; round <= rounds; ++round) {
        const double heldBefore = heldBytes();
        long faults = pageFaults();
        auto start = std::chrono::steady_clock::now();
        auto project = lumgen::model::ProjectFile::load(input);
        loads.push_back(secondsSince(start));
        const long loadFaults = pageFaults() - faults;
        helds.push_back(heldBytes() - heldBefore);

        faults = pageFaults();
        start = std::chrono::steady_clock::now();
        lumgen::model::ProjectFile::save(project, output);
        saves.push_back(secondsSince(start));
        const long saveFaults = pageFaults() - faults;
        project.reset();
        std::printf("round %d: load %.3f s (%ld page faults, %.1f MB held), save %.3f s (%ld page faults)\n", round,
                    loads.back(), loadFaults, helds.back() / 1e6, saves.back(), saveFaults);
    }
    return {median(loads), median(saves), median(helds)};
}

} // namespace

int main(int argc, char* argv[]) {
    const int units = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int globals = argc > 2 ? std::atoi(argv[2]) : 10000;
    if (units < 2 || globals < 1) {
        std::cerr << "usage: bench_projectload [units >= 2] [global variables >= 1]" << std::endl;
        return 1;
    }
    lumgen::singletons_init(nullptr, "UTF-8");
    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity, const std::string& text) { std::cerr << text << std::endl; },
        lumutil::Log::Error);
    lumgen::model::TypeRegistry::loadTypes(sourceDir / "vanview2" / "config" / "types.xml");
    lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(sourceDir / "engine" / "tests" / "fixtures" / "units" /
                                                               "test");
    lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(sourceDir / "vanview2" / "units" / "variables");
    lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(sourceDir / "vanview2" / "devices");

    const auto directory = std::filesystem::temp_directory_path() / ("bench_projectload_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);

    int status = 0;
    try {
        std::printf("project of %d units and %d edges\n", units, units);
        const Figures chain = measure(directory, generate(units));
        std::printf("load: %.3f s (median of %d rounds; goal: at most %.1f s) %s\n", chain.load, rounds,
                    unitsGoalSeconds, verdict(chain.load, unitsGoalSeconds));
        std::printf("save: %.3f s (median of %d rounds; goal: at most %.1f s) %s\n", chain.save, rounds,
                    unitsGoalSeconds, verdict(chain.save, unitsGoalSeconds));

        std::printf("\nproject of %d global variables\n", globals);
        const Figures variables = measure(directory, generateGlobals(globals));
        const double perVariable = variables.held / globals;
        std::printf("load: %.3f s (median of %d rounds; goal: at most %.1f s) %s\n", variables.load, rounds,
                    globalsGoalSeconds, verdict(variables.load, globalsGoalSeconds));
        std::printf("memory: %.0f bytes per variable (median of %d rounds; goal: at most %.0f) %s\n", perVariable,
                    rounds, globalsGoalBytes, verdict(perVariable, globalsGoalBytes));
        std::printf("save: %.3f s (median of %d rounds)\n", variables.save, rounds);
    } catch (const std::exception& error) {
        std::cerr << "bench_projectload: " << error.what() << std::endl;
        status = 1;
    }
    std::filesystem::remove_all(directory);
    lumgen::singletons_done();
    return status;
}
