// The cycle of a data-flow program three ways: as C that the code generator writes for the host
// (built with CMake in Release), as a hand-written C loop doing the same work (built with the same
// compiler and optimisation; once all in main's loop, once as a step function that the loop calls),
// and run by the engine. The program is a counter feeding a chain of N
// adders that each add 0.5, the last one written to a global variable; the generated code writes
// every unit in place.
//
// Prints, per program size, the time per cycle of each (of the C programs the fastest of five runs,
// the three programs taking turns), the ratios of generated to hand-written (goal: at most 1.2) and
// of the engine to generated, and checks that the C programs end with the same value.
//
// Then the same for a program of general units: the counter feeding a chain of N units that are in
// turn a scale (y = 0.5x + 1), a basic addition (+ 0.5, an unconnected input) and a mean filter (depth
// 4), against a hand-written step function doing the same work with the same rules (a result that is
// no finite number written as 0, each filter's last 1000 values in a ring of its own).
//
// What the generated cycle does beyond the loop in main: it is a function of its own, called once
// per cycle, so the counter's state is stored in its state array and loaded again in the next cycle
// (a store and a load on the chain from one cycle to the next); every port is a variable that other
// files may read, so each value is stored; and it resets and syncs its deadline (with a period of 0,
// tests without a time read). The hand-written step function does the first of these, not the others.
//
// Usage: bench_codegen [cycles of the C programs, default 5000000] [seconds of the engine's run,
//                      default 1] [adders ..., default 10 100 1000]
// BENCH_CODEGEN_KEEP set in the environment keeps the generated trees in the temporary folder.

#include "../common/SessionKeeper.h"

#include <engine/gen/StandardGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/PlatformRegistry.h>
#include <engine/gen/build/ToolChainRegistry.h>
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sim/ExecutionThread.h>
#include <engine/sim/session/ExecutionSession.h>

#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <lumutil/XTime.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path source(VANVIEW_SOURCE_DIR);
/// Runs of each C program, of which the fastest counts.
const int repetitions = 5;

/// Runs a command line; its standard output.
std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        if (pclose(pipe) != 0)
            throw std::runtime_error("failed: " + command + "\n" + output);
    }
    return output;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

/// For each command line, the seconds after "time " and the value after "## out;;" in its output, of
/// its fastest run. The commands take turns, `repetitions` rounds of one run each, so that work of
/// others on the machine falls on all of them alike rather than on the runs of one.
std::vector<std::pair<double, std::string>> timesAndValues(const std::vector<std::string>& commands,
                                                           int repetitions) {
    std::vector<std::pair<double, std::string>> best(commands.size(), {0.0, std::string()});
    for (int i = 0; i < repetitions; ++i)
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const std::string output = run(commands[c]);
            const auto time = output.find("time ");
            const auto value = output.find("## out;;");
            if (time == std::string::npos || value == std::string::npos)
                throw std::runtime_error("unexpected output:\n" + output);
            const auto end = output.find(" ##", value);
            const double seconds = std::atof(output.c_str() + time + 5);
            if (i == 0 || seconds < best[c].first)
                best[c] = {seconds, output.substr(value + 8, end - value - 8)};
        }
    return best;
}

/// A unit of a chain: its element (without edges) and the connectors through which the chain passes it.
struct ChainUnit {
    std::string id;
    std::string element;
    std::string input;
    std::string output;
};

/// The project: the test counter "c", the units in a chain (the first fed by the count, each of the others by
/// the one before), a writer of "out" fed by the last; the unit-type specialisations as given.
std::string chainProject(const std::vector<ChainUnit>& chain, const std::string& specializations) {
    std::ostringstream units;
    std::ostringstream edges;
    units << "<md:unit md:id=\"c\" md:type=\"Orvek GmbH Codegen Counter\" md:name=\"c\" md:deviceInstanceName=\"Test\""
             " md:variantName=\"Orvek GmbH Codegen Counter\"/>\n";
    std::string from = "c";
    std::string connector = "count";
    for (std::size_t i = 0; i < chain.size(); ++i) {
        units << chain[i].element << "\n";
        edges << "<md:edge md:id=\"e" << i << "\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\"><md:from md:unit=\""
              << from << "\" md:con=\"" << connector << "\"/><md:to md:unit=\"" << chain[i].id << "\" md:con=\""
              << chain[i].input << "\"/></md:edge>\n";
        from = chain[i].id;
        connector = chain[i].output;
    }
    units << "<md:unit md:id=\"w\" md:type=\"Orvek GmbH Global Variable Writer Float\" md:name=\"out\""
             " md:deviceInstanceName=\"Variables\" md:variantName=\"out writer\"/>\n";
    edges << "<md:edge md:id=\"ew\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\"><md:from md:unit=\"" << from
          << "\" md:con=\"" << connector << "\"/><md:to md:unit=\"w\" md:con=\"new_value\"/></md:edge>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<md:model xmlns:md=\"http://vanview.invalid/schema/model\""
           " xmlns:var=\"http://vanview.invalid/schema/variable\""
           " xmlns:kv=\"http://vanview.invalid/schema/keyvalue\">\n"
           "<md:settings kv:key=\"settings\"/>\n"
           "<md:variables><md:variable var:varname=\"out\" var:type=\"float\"><var:default var:val=\"0\"/>"
           "</md:variable></md:variables>\n"
           "<md:device><md:instance md:deviceType=\"Codegen Test\" md:instanceName=\"Test\"/>"
           "<md:instance md:deviceType=\"Generic\" md:instanceName=\"Generic\"/></md:device>\n"
           "<md:utspecs>" + specializations + "</md:utspecs>\n"
           "<md:sdfs><md:sdf md:name=\"Bench\" md:id=\"sdf_bench\" md:protected=\"0\">\n<md:units>\n" +
           units.str() + "</md:units>\n<md:edges>\n" + edges.str() + "</md:edges>\n</md:sdf></md:sdfs>\n<md:sfcs/>\n"
           "</md:model>\n";
}

/// The project: a counter, `adders` adders in a chain, a writer of "out".
std::string projectText(unsigned adders) {
    std::vector<ChainUnit> chain;
    for (unsigned i = 0; i < adders; ++i) {
        const std::string id = "a" + std::to_string(i);
        chain.push_back({id,
                         "<md:unit md:id=\"" + id + "\" md:type=\"Orvek GmbH Codegen Add\" md:name=\"" + id +
                             "\" md:deviceInstanceName=\"Test\" md:variantName=\"Orvek GmbH Codegen Add\" md:utspec=\"f\">"
                             "<md:inVarExprs><md:varExpr md:varname=\"b\" md:value=\"0.5\"/></md:inVarExprs></md:unit>",
                         "a", "sum"});
    }
    return chainProject(chain, "<md:utspec md:id=\"f\"><md:spec md:type=\"T\" md:curr=\"float\"/></md:utspec>");
}

/// The project: a counter, a chain of `units` general units (scale, addition, mean filter in turn), a
/// writer of "out".
std::string generalProjectText(unsigned units) {
    const char* const types[] = {"Orvek GmbH Vantro Scale", "Orvek GmbH Basic Addition", "Orvek GmbH Mean Filter"};
    const char* const inputs[] = {"x", "s1", "in"};
    const char* const outputs[] = {"y", "sum", "out"};
    const char* const settings[] = {
        "<md:varExpr md:varname=\"func\" md:value=\"2\"/><md:varExpr md:varname=\"a\" md:value=\"0.5\"/>"
        "<md:varExpr md:varname=\"b\" md:value=\"1\"/>",
        "<md:varExpr md:varname=\"s2\" md:value=\"0.5\"/>", "<md:varExpr md:varname=\"n\" md:value=\"4\"/>"};
    std::vector<ChainUnit> chain;
    for (unsigned i = 0; i < units; ++i) {
        const std::string id = "u" + std::to_string(i);
        chain.push_back({id,
                         "<md:unit md:id=\"" + id + "\" md:type=\"" + types[i % 3] + "\" md:name=\"" + id +
                             "\" md:deviceInstanceName=\"Generic\" md:variantName=\"" + types[i % 3] +
                             "\" md:utspec=\"p\"><md:inVarExprs>" + settings[i % 3] + "</md:inVarExprs></md:unit>",
                         inputs[i % 3], outputs[i % 3]});
    }
    return chainProject(chain, "<md:utspec md:id=\"p\"/>");
}

/// The general units' work written by hand as a step function, with the units' rules: the counter's
/// state, then along the chain y = 0.5x + 1, x + 0.5 and the mean of a filter's last 4 values (each
/// filter keeping its last 1000 values in a ring of its own), a result that is no finite number
/// written as 0; the variable.
std::string generalHandWritten(unsigned units) {
    const unsigned filters = units / 3;
    return "#define _POSIX_C_SOURCE 200809L\n"
           "#include <math.h>\n#include <stdio.h>\n#include <stdlib.h>\n#include <time.h>\n\n"
           "#define UNITS " + std::to_string(units) + "\n#define FILTERS " + std::to_string(filters ? filters : 1) +
           "\n\nvolatile float out = 0;\n\n"
           "static float steps = 0;\n"
           "static float rings[FILTERS][1000];\n"
           "static int taken[FILTERS];\n"
           "static int newest[FILTERS];\n\n"
           "static float finite(float value) { return isfinite(value) ? value : 0.0f; }\n\n"
           "static float mean(unsigned filter, float value)\n{\n"
           "    float* ring = rings[filter];\n"
           "    float sum = 0.0f;\n"
           "    int count, age;\n"
           "    newest[filter] = taken[filter] == 0 ? 0 : (newest[filter] + 1) % 1000;\n"
           "    ring[newest[filter]] = value;\n"
           "    if (taken[filter] < 1000)\n"
           "        taken[filter] += 1;\n"
           "    count = taken[filter] < 4 ? taken[filter] : 4;\n"
           "    for (age = count - 1; age >= 0; --age)\n"
           "        sum += ring[(newest[filter] + 1000 - age) % 1000];\n"
           "    return finite(sum / (float)count);\n"
           "}\n\n"
           "__attribute__((noinline)) void step(void)\n{\n"
           "    float value;\n"
           "    unsigned filter;\n"
           "    steps += 1;\n"
           "    value = steps;\n"
           "    for (filter = 0; filter < UNITS / 3; ++filter)\n"
           "        value = mean(filter, finite(0.0f + finite(0.5f * value + 1.0f) + 0.5f));\n"
           "    if (UNITS % 3 > 0)\n"
           "        value = finite(0.5f * value + 1.0f);\n"
           "    if (UNITS % 3 > 1)\n"
           "        value = finite(0.0f + value + 0.5f);\n"
           "    out = value;\n"
           "}\n\n"
           "int main(int argc, char** argv)\n{\n"
           "  unsigned long cycles = argc > 1 ? strtoul(argv[1], NULL, 10) : 1;\n"
           "  struct timespec begin, end;\n"
           "  clock_gettime(CLOCK_MONOTONIC, &begin);\n"
           "  for (; cycles > 0; --cycles)\n"
           "    step();\n"
           "  clock_gettime(CLOCK_MONOTONIC, &end);\n"
           "  printf(\"time %.9f s\\n## out;;%.9g ##\\n\", (double)(end.tv_sec - begin.tv_sec) +\n"
           "         (double)(end.tv_nsec - begin.tv_nsec) / 1e9, (double)out);\n"
           "  return 0;\n}\n";
}

/// The same work written by hand: the counter's state, the chain of additions, the variable. Either
/// all in the loop of main, or, as a periodic controller is often written, in a step function with
/// its state in a static variable that the loop calls (kept out of line, as if it stood in a file of
/// its own).
std::string handWritten(unsigned adders, bool stepFunction) {
    const std::string work = "    steps += 1;\n"
                             "    value = steps;\n"
                             "    for (i = 0; i < " + std::to_string(adders) + "; ++i)\n"
                             "      value = (float)(value + 0.5);\n"
                             "    out = value;\n";
    std::string text = "#define _POSIX_C_SOURCE 200809L\n"
                       "#include <stdio.h>\n#include <stdlib.h>\n#include <time.h>\n\n"
                       "volatile float out = 0;\n\n";
    if (stepFunction)
        text += "static float steps = 0;\n\n"
                "__attribute__((noinline)) void step(void)\n{\n"
                "    float value;\n"
                "    unsigned i;\n" +
                work + "}\n\n";
    text += "int main(int argc, char** argv)\n{\n"
            "  unsigned long cycles = argc > 1 ? strtoul(argv[1], NULL, 10) : 1;\n"
            "  struct timespec begin, end;\n";
    if (!stepFunction)
        text += "  float steps = 0;\n";
    text += "  clock_gettime(CLOCK_MONOTONIC, &begin);\n"
            "  for (; cycles > 0; --cycles) {\n";
    text += stepFunction ? std::string("    step();\n") : "    float value;\n    unsigned i;\n" + work;
    text += "  }\n"
            "  clock_gettime(CLOCK_MONOTONIC, &end);\n"
            "  printf(\"time %.9f s\\n## out;;%.9g ##\\n\", (double)(end.tv_sec - begin.tv_sec) +\n"
            "         (double)(end.tv_nsec - begin.tv_nsec) / 1e9, (double)out);\n"
            "  return 0;\n}\n";
    return text;
}

/// The engine's mean busy time per cycle of the program, in seconds, over a run of that length.
double engineCycle(const std::shared_ptr<lumgen::model::Project>& project,
                   const std::shared_ptr<lumgen::sdf::Model>& program, double seconds) {
    bench::SessionKeeper keeper;
    {
        // A cycle time far below the work: the cycles follow each other without sleeping.
        lumgen::sim::SimulationThread thread(project, program, util::XTime(1e-7));
        auto& simulation = thread.getSim();
        simulation.registerObserver(lumgen::observer::ExecutionSessionChanged, &keeper);
        simulation.sync();
        simulation.start();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        simulation.terminate();
        simulation.sync();
    }
    if (!keeper.kept)
        throw std::runtime_error("the engine's run did not start");
    const auto statistics = keeper.kept->getSDFSession(program)->getCycleStatistics();
    if (statistics.cycles == 0)
        throw std::runtime_error("the engine ran no cycle");
    return std::chrono::duration<double>(statistics.totalBusyTime).count() / double(statistics.cycles);
}

/// A generated program's project and the program itself.
struct Generated {
    std::shared_ptr<lumgen::model::Project> project;
    std::shared_ptr<lumgen::sdf::Model> program;
};

/// Writes the project into the folder, generates its C tree for the host and builds it in Release with the
/// compiler and optimisation of the hand-written programs (the image in work/build).
Generated generateAndBuild(const fs::path& work, const std::string& projectText) {
    fs::create_directories(work);
    std::ofstream(work / "bench.tbp2") << projectText;
    const auto project = lumgen::model::ProjectFile::load((work / "bench.tbp2").string());
    const auto program = std::dynamic_pointer_cast<lumgen::sdf::Model>(
        lumgen::model::Project::sdfModelFromIterator(project->getSDFModelsBegin()));
    project->setProgramRef(program);
    {
        lumgen::gen::StandardGenerator generator(work / "tree", lumgen::gen::NoService, 1,
                                                 lumgen::gen::report::ReportSet::create(), "b_");
        const auto platform =
            lumgen::gen::build::PlatformRegistry::singleton().getPlatform(util::XmlString("host-linux"));
        generator.session()->setPlatform(platform);
        generator.session()->setToolChain(
            lumgen::gen::build::ToolChainRegistry::getToolChain(util::XmlString("host-gcc")));
        platform->acceptGenerator(generator);
        project->acceptGenerator(generator);
    }
    run(std::string(CMAKE_PROGRAM) + " -S " + quoted(work / "tree") + " -B " + quoted(work / "build") +
        " -G 'Unix Makefiles' -DCMAKE_BUILD_TYPE=Release '-DCMAKE_C_COMPILER=" C_COMPILER "'"
        " '-DCMAKE_C_FLAGS_RELEASE=-O3 -DNDEBUG'"
        " '-DCMAKE_C_FLAGS=-std=c99 -DLM_HOST_PROGRAM=sdfmodel_bench -DLM_HOST_PREFIX=b_'");
    run(std::string(CMAKE_PROGRAM) + " --build " + quoted(work / "build"));
    return {project, program};
}

/// The command line that runs the generated image for the cycles and prints the time and "out".
std::string imageCommand(const fs::path& work, unsigned long cycles) {
    return quoted(work / "build" / "image") + " --time --cycles " + std::to_string(cycles) +
           " --global out=b_global_out:float";
}

/// Generates, builds and runs the program of `adders` adders; prints its row.
bool measure(const fs::path& work, unsigned adders, unsigned long cycles, double seconds) {
    const auto [project, program] = generateAndBuild(work, projectText(adders));

    // The hand-written loops.
    for (const bool stepFunction : {false, true}) {
        const std::string name = stepFunction ? "handstep" : "hand";
        std::ofstream(work / (name + ".c")) << handWritten(adders, stepFunction);
        run(std::string(C_COMPILER) + " -std=c99 -O3 -DNDEBUG " + quoted(work / (name + ".c")) + " -o " +
            quoted(work / name));
    }
    const auto measured =
        timesAndValues({imageCommand(work, cycles), quoted(work / "hand") + " " + std::to_string(cycles),
                        quoted(work / "handstep") + " " + std::to_string(cycles)},
                       repetitions);
    const auto& generated = measured[0];
    const std::pair<double, std::string> hands[2] = {measured[1], measured[2]};

    const double engine = engineCycle(project, program, seconds);
    const double generatedCycle = generated.first / double(cycles);
    const double loopCycle = hands[0].first / double(cycles);
    const double stepCycle = hands[1].first / double(cycles);
    std::printf("%7u %10.1f %10.1f %10.1f %12.1f %11.2f %11.2f %12.0f\n", adders, generatedCycle * 1e9,
                loopCycle * 1e9, stepCycle * 1e9, engine * 1e9, generatedCycle / loopCycle, generatedCycle / stepCycle,
                engine / generatedCycle);
    bool same = true;
    for (const auto& hand : hands)
        if (hand.second != generated.second) {
            std::fprintf(stderr, "%u adders: the C programs end with different values (%s, %s)\n", adders,
                         generated.second.c_str(), hand.second.c_str());
            same = false;
        }
    return same;
}

/// Generates, builds and runs the program of `units` general units; prints its row.
bool measureGeneral(const fs::path& work, unsigned units, unsigned long cycles, double seconds) {
    const auto [project, program] = generateAndBuild(work, generalProjectText(units));
    std::ofstream(work / "handstep.c") << generalHandWritten(units);
    run(std::string(C_COMPILER) + " -std=c99 -O3 -DNDEBUG " + quoted(work / "handstep.c") + " -o " +
        quoted(work / "handstep") + " -lm");
    const auto measured =
        timesAndValues({imageCommand(work, cycles), quoted(work / "handstep") + " " + std::to_string(cycles)},
                       repetitions);
    const double engine = engineCycle(project, program, seconds);
    const double generatedCycle = measured[0].first / double(cycles);
    const double stepCycle = measured[1].first / double(cycles);
    std::printf("%7u %10.1f %10s %10.1f %12.1f %11s %11.2f %12.0f\n", units, generatedCycle * 1e9, "-",
                stepCycle * 1e9, engine * 1e9, "-", generatedCycle / stepCycle, engine / generatedCycle);
    if (measured[1].second != measured[0].second) {
        std::fprintf(stderr, "%u general units: the C programs end with different values (%s, %s)\n", units,
                     measured[0].second.c_str(), measured[1].second.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const unsigned long cycles = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 5000000ul;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    std::vector<unsigned> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(static_cast<unsigned>(std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {10, 100, 1000};

    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity, const std::string& text) { std::cerr << text << std::endl; },
        lumutil::Log::Error);
    lumgen::singletons_init(nullptr, "UTF-8");
    lumgen::model::TypeRegistry::loadTypes(source / "vanview2" / "config" / "types.xml");
    lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(source / "vanview2" / "units");
    lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(source / "tests" / "units" / "codegen");
    lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(source / "vanview2" / "devices");
    lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(source / "tests" / "units" / "devices");
    lumgen::gen::build::PlatformRegistry::singleton().loadPlatforms(source / "vanview2" / "platforms");
    lumgen::gen::build::ToolChainRegistry::loadToolChains(source / "vanview2" / "toolchains");
    util::PluginLoader::singleton().addGlobalSearchPath(fs::read_symlink("/proc/self/exe").parent_path().string());

    std::printf("%lu cycles of the C programs (the fastest of %d runs), %g s of the engine's run per size\n", cycles,
                repetitions, seconds);
    std::printf("%7s %10s %10s %10s %12s %11s %11s %12s\n", "adders", "generated", "hand loop", "hand step",
                "engine", "gen / loop", "gen / step", "engine / gen");
    const fs::path work = fs::temp_directory_path() / ("bench_codegen_" + std::to_string(::getpid()));
    int status = 0;
    for (const unsigned adders : sizes) {
        try {
            if (!measure(work / std::to_string(adders), adders, cycles, seconds))
                status = 1;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_codegen: %s\n", error.what());
            status = 1;
        }
    }
    std::printf("%7s (scale, addition and mean filter in turn)\n", "units");
    for (const unsigned units : sizes) {
        try {
            if (!measureGeneral(work / ("general" + std::to_string(units)), units, cycles / 10, seconds))
                status = 1;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_codegen: %s\n", error.what());
            status = 1;
        }
    }
    std::printf("times in ns per cycle (the general units' C programs run a tenth of the cycles); goal: generated /\n"
                "hand-written at most 1.2\n"
                "(the hand step keeps its state between calls, as the generated step must; the hand loop keeps it\n"
                "in a register)\n");
    std::error_code ignored;
    if (!std::getenv("BENCH_CODEGEN_KEEP"))
        fs::remove_all(work, ignored);
    lumgen::singletons_done();
    return status;
}
