// The command line of vanview4_codegen and how its options and the project's code-generation
// settings make the choices of a run.

#include "CodegenOptions.h"

#include <engine/model/ProjectSettings.h>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace lumlab::codegen;
namespace report = lumgen::gen::report;
namespace fs = std::filesystem;

namespace {

/// What parsing the arguments gave, with what went to the console.
struct Parse {
    Parsed parsed;
    CommandLine commandLine;
    // Standard output and standard error of the parse, captured separately.
    std::string out;
    std::string err;
};

// Prepends the program name as argv[0] and ends argv with nullptr, as main would get it. Standard
// output and error are redirected into string streams only for the call, then restored.
Parse parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vanview4_codegen");
    std::vector<char*> argv;
    // Taken by reference so data() gives writable pointers into the vector's own strings. The
    // vector must not grow after this, or the pointers would dangle.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    auto* previousOut = std::cout.rdbuf(out.rdbuf());
    auto* previousErr = std::cerr.rdbuf(err.rdbuf());
    Parse result;
    result.parsed = parseCommandLine(static_cast<int>(arguments.size()), argv.data(), result.commandLine);
    std::cout.rdbuf(previousOut);
    std::cerr.rdbuf(previousErr);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// Copies the set in its own iteration order. With "--report codegenInfo reportInfo" the expected
// order is REPORT_INFO first, so the order follows the set, not the command line.
std::vector<report::eReport> kinds(const report::ReportSet& set) {
    return std::vector<report::eReport>(set.begin(), set.end());
}

// Every pair goes into the CODEGEN group of fresh settings, which is where chooseRun reads them.
lumgen::model::ProjectSettings settings(const std::vector<std::pair<std::string, std::string>>& values) {
    lumgen::model::ProjectSettings result;
    for (const auto& [key, value] : values)
        result.getChildren(lumgen::model::ProjectSettings::CODEGEN).setValue(key, value);
    return result;
}

} // namespace

TEST(CodegenCommandLine, ReadsEveryOption) {
    const Parse result = parse({"-f", "p.tbp2", "-o", "out", "-p", "host-linux", "-t", "host-gcc", "-s", "2",
                                "--address-unit", "4", "--prefix", "x_", "--report", "codegenInfo", "reportInfo",
                                "-l", "ERROR"});
    EXPECT_TRUE(result.parsed.run);
    // The banner and a blank line go to standard output even when parsing succeeds.
    EXPECT_EQ(result.out, "VantroView Code Generator Version 4.0.4\n\n");
    EXPECT_EQ(result.err, "");
    const CommandLine& line = result.commandLine;
    EXPECT_EQ(line.projectFile, "p.tbp2");
    EXPECT_EQ(line.output, fs::path("out"));
    EXPECT_EQ(line.platform, std::string("host-linux"));
    EXPECT_EQ(line.toolChain, std::string("host-gcc"));
    EXPECT_EQ(line.serviceLevel, 2);
    EXPECT_EQ(line.addressUnit, 4);
    EXPECT_EQ(line.prefix, std::string("x_"));
    EXPECT_EQ(kinds(*line.reports), (std::vector<report::eReport>{report::REPORT_INFO, report::CODEGEN_INFO}));
    // "-l ERROR" gives 4; when the option is left out, the level is 3.
    EXPECT_EQ(line.logLevel, 4);

    // Left out: every report, address unit 1, warnings on the console, the rest from the settings.
    const CommandLine defaults = parse({"--project", "p.tbp2"}).commandLine;
    EXPECT_EQ(kinds(*defaults.reports), (std::vector<report::eReport>{report::REPORT_INFO, report::PROJECT_INFO,
                                                                      report::CODEGEN_INFO, report::SERVICE_INTERFACE}));
    EXPECT_EQ(defaults.addressUnit, 1);
    EXPECT_EQ(defaults.logLevel, 3);
    EXPECT_FALSE(defaults.output || defaults.platform || defaults.toolChain || defaults.serviceLevel ||
                 defaults.prefix);
    // "none" gives an empty set, not a null pointer; kinds dereferences it.
    EXPECT_TRUE(kinds(*parse({"-f", "p", "--report", "none"}).commandLine.reports).empty());
}

TEST(CodegenCommandLine, HelpVersionAndEveryBadValueEndWithExitCodeOne) {
    // Each case pairs the arguments with the exact standard error text. Help and version write
    // nothing there. "-v" still ends the run even with a project file. A missing project file has
    // its own message, without "An error occurred!".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-h"}, ""},
        {{"-v", "-f", "p"}, ""},
        {{"-f", "p", "--bogus"}, ">>> Unknown option.\nAn error occurred!\n"},
        {{"-f", "p", "-s", "3"}, "Invalid service level \"3\": give 0, 1 or 2.\nAn error occurred!\n"},
        {{"-f", "p", "--address-unit", "0"}, "Invalid address unit 0: give 1 to 65535.\nAn error occurred!\n"},
        {{"-f", "p", "--address-unit", "65536"}, "Invalid address unit 65536: give 1 to 65535.\nAn error occurred!\n"},
        {{"-f", "p", "--report", "all"}, "Unknown report \"all\"!\nAn error occurred!\n"},
        {{"-f", "p", "-l", "LOUD"}, "Unknown option \"LOUD\"!\nAn error occurred!\n"},
        {{"-o", "out"}, "No project file specified. Exiting.\n"},
    };
    for (const auto& [arguments, err] : cases) {
        const Parse result = parse(arguments);
        // The first argument labels a failing case.
        EXPECT_FALSE(result.parsed.run) << arguments.front();
        EXPECT_EQ(result.parsed.exitCode, 1) << arguments.front();
        EXPECT_EQ(result.err, err) << arguments.back();
    }
    // Help goes to standard output, and it lists "--address-unit".
    EXPECT_NE(parse({"-h"}).out.find("--address-unit"), std::string::npos);
    const Parse prefix = parse({"-f", "p", "--prefix", "9x"});
    EXPECT_EQ(prefix.parsed.exitCode, 1);
    // rfind from position 0 returns 0 only when the error text begins with this message; what
    // follows it is not checked.
    EXPECT_EQ(prefix.err.rfind("Invalid prefix \"9x\"", 0), 0u) << prefix.err;
}

// Worked example: the settings folder "gen/tree" is taken from the project file's folder
// "projects", which is relative to "/start", giving "/start/projects/gen/tree". The setting "true"
// gives service level 1.
TEST(CodegenChoices, OptionsOverrideTheSettingsAndRelativeFoldersHaveTheirBase) {
    const auto project = settings({{"output_directory", "gen/tree"}, {"platform", "board"}, {"toolchain", "cross"},
                                   {"service", "true"}, {"prefix", "b_"}});
    CommandLine fromSettings;
    fromSettings.projectFile = "projects/p.tbp2";
    RunChoices choices = chooseRun(fromSettings, project, "/start");
    EXPECT_EQ(choices.output, "/start/projects/gen/tree");
    EXPECT_EQ(choices.platform, "board");
    EXPECT_EQ(choices.toolChain, "cross");
    EXPECT_EQ(choices.serviceLevel, 1);
    EXPECT_EQ(choices.prefix, "b_");

    CommandLine options = fromSettings;
    options.output = fs::path("here");
    options.platform = "host-linux";
    options.toolChain = "host-gcc";
    options.serviceLevel = 0;
    options.prefix = "";
    // "here" from the command line is taken from the working directory, so it becomes
    // "/start/here". An empty prefix on the command line still overrides "b_", because the
    // optional holds a value.
    choices = chooseRun(options, project, "/start");
    EXPECT_EQ(choices.output, "/start/here");
    EXPECT_EQ(choices.platform, "host-linux");
    EXPECT_EQ(choices.toolChain, "host-gcc");
    EXPECT_EQ(choices.serviceLevel, 0);
    EXPECT_EQ(choices.prefix, "");

    // Without settings: the tool chain is left to the platform, service level 0, no prefix.
    options = CommandLine{};
    options.projectFile = "/p/p.tbp2";
    options.output = fs::path("/abs");
    options.platform = "host-linux";
    // An absolute output folder is kept as it is. With no "toolchain" setting, toolChain stays
    // empty and is left to the platform.
    choices = chooseRun(options, settings({}), "/start");
    EXPECT_EQ(choices.output, "/abs");
    EXPECT_EQ(choices.toolChain, "");
    EXPECT_EQ(choices.serviceLevel, 0);
}

TEST(CodegenChoices, MissingChoicesAndInvalidSettingsAreRefused) {
    CommandLine line;
    line.projectFile = "p.tbp2";
    // Returns the SettingsError's exit code, or 0 when chooseRun throws nothing.
    const auto exitCodeOf = [&](const lumgen::model::ProjectSettings& project) {
        try {
            chooseRun(line, project, "/start");
        } catch (const SettingsError& error) {
            return error.exitCode();
        }
        return 0;
    };
    // No output folder: exit code 1. The next case has no platform, also 1. The cases after it are
    // invalid settings, with exit code 2.
    EXPECT_EQ(exitCodeOf(settings({{"platform", "host-linux"}})), 1);
    EXPECT_EQ(exitCodeOf(settings({{"output_directory", "out"}})), 1);
    EXPECT_EQ(exitCodeOf(settings({{"output_directory", "out"}, {"platform", "p"}, {"service", "3"}})), 2);
    EXPECT_EQ(exitCodeOf(settings({{"output_directory", "out"}, {"platform", "p"}, {"prefix", "a-b"}})), 2);
    // Service level 2 with an output folder and a platform is accepted.
    EXPECT_EQ(exitCodeOf(settings({{"output_directory", "out"}, {"platform", "p"}, {"service", "2"}})), 0);

    for (const char* prefix : {"", "x_", "_A9", "lm"})
        EXPECT_TRUE(isValidPrefix(prefix)) << prefix;
    // Rejected: a leading digit, a space, a quote, bytes outside ASCII, and a dot.
    for (const char* prefix : {"1x", "a b", "x\"", "\xc3\xa4", "a.b"})
        EXPECT_FALSE(isValidPrefix(prefix)) << prefix;
}
