#pragma once

#include <engine/gen/report/ReportSet.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumgen {
namespace model {
class ProjectSettings;
} // namespace model
} // namespace lumgen

namespace lumlab {
namespace codegen {

/// What the command line of vanview4_codegen gives. Paths are as written; the options left out
/// are empty and come from the project's code-generation settings or their defaults.
struct CommandLine {
    std::filesystem::path projectFile;
    std::optional<std::filesystem::path> output;
    std::optional<std::string> platform;
    std::optional<std::string> toolChain;
    std::optional<int> serviceLevel;
    std::optional<std::string> prefix;
    std::uint16_t addressUnit = 1;
    /// All four sections unless "--report" names others.
    std::shared_ptr<lumgen::gen::report::ReportSet> reports;
    /// The console log level (lumutil::Log); "--log-level NONE" gives -1.
    int logLevel = 3;
};

/// The outcome of reading the command line: go on, or end with the exit code.
struct Parsed {
    bool run = false;
    int exitCode = 0;
};

/// Reads the command line: prints the banner, then help and errors (on standard error) as they
/// come. Help, version, an unknown option, a bad value (service level, address unit, prefix, report
/// name, log level) and a missing project file end the program with exit code 1.
Parsed parseCommandLine(int argc, char* argv[], CommandLine& commandLine);

/// A setting or option that cannot be used; the message says which and why. The exit code is 1
/// when the command line lacks what the settings do not give, 2 for a setting that is not valid.
class SettingsError : public std::runtime_error {
public:
    SettingsError(const std::string& message, int exitCode) : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

/// The choices of one generation run: the command line's options over the project's settings
/// (group "codegen": "output_directory", "platform", "toolchain", "service", "prefix").
struct RunChoices {
    std::filesystem::path output;
    std::string platform;
    /// Empty: the first of the platform's tool chains that is known.
    std::string toolChain;
    int serviceLevel = 0;
    std::string prefix;
};

/// Combines the command line and the settings. A relative output folder of the command line is
/// taken from `workingDirectory`, one of the settings from the project file's folder. Throws
/// SettingsError when there is no output folder or platform, a service level is not 0, 1 or 2
/// ("true" and "false" stand for 1 and 0), or the prefix is not a C identifier (letters, digits and
/// '_', not beginning with a digit; it begins every generated C name).
RunChoices chooseRun(const CommandLine& commandLine, const lumgen::model::ProjectSettings& settings,
                     const std::filesystem::path& workingDirectory);

/// The service level of a text: "0", "1", "2", "true" (1) or "false" (0); empty for anything else.
std::optional<int> serviceLevelFromText(const std::string& text);
/// Whether the text can begin generated C names: empty, or ASCII letters, digits and '_' not
/// beginning with a digit.
bool isValidPrefix(const std::string& text);

} // namespace codegen
} // namespace lumlab
