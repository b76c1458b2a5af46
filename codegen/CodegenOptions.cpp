/*
 * Turns the command line into a CommandLine, then merges it with the project's code-generation
 * settings into RunChoices. parseCommandLine checks each option as it reads it and collects every
 * problem before it returns. chooseRun then fills each choice from the command line first and from
 * the project's setting second, and throws SettingsError for a choice that is missing or invalid.
 * Both passes use isValidPrefix and serviceLevelFromText, so a prefix or service level follows the
 * same rules whether it was typed or stored in the project.
 */
#include "CodegenOptions.h"

#include <startup/Console.h>

#include <engine/model/ProjectSettings.h>

#include <lumutil/KeyValue.h>
#include <lumutil/Log.h>

#include <boost/program_options.hpp>

#include <iostream>
#include <map>
#include <vector>

namespace po = boost::program_options;

namespace lumlab {
namespace codegen {

namespace fs = std::filesystem;
namespace report = lumgen::gen::report;
using lumgen::gen::build::CodegenSettings;

namespace {

constexpr int versionMajor = 4;
constexpr int versionMinor = 0;
constexpr int versionPatch = 4;

// Holds the names that --report accepts; as a function-local static, the map is built on first
// use. Walking it enables all four sections when --report is absent.
const std::map<std::string, report::eReport>& reportNames() {
    static const std::map<std::string, report::eReport> names = {
        {"reportInfo", report::REPORT_INFO},
        {"projectInfo", report::PROJECT_INFO},
        {"codegenInfo", report::CODEGEN_INFO},
        {"serviceInterface", report::SERVICE_INTERFACE},
    };
    return names;
}

/// Why a prefix cannot begin the generated C names.
std::string prefixProblem(const std::string& prefix) {
    return "Invalid prefix \"" + prefix +
           "\": it begins every generated C name, so it may hold only letters, digits and '_' and must not begin "
           "with a digit.";
}

/// The path made absolute against the folder.
fs::path absoluteFrom(const fs::path& path, const fs::path& folder) {
    return (path.is_absolute() ? path : folder / path).lexically_normal();
}

} // namespace

bool isValidPrefix(const std::string& text) {
    // An empty prefix passes both tests. For example, "_a1" is valid, "9ab" fails on its first
    // character and "a-b" fails on '-'.
    if (!text.empty() && text.front() >= '0' && text.front() <= '9')
        return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::optional<int> serviceLevelFromText(const std::string& text) {
    // Words are accepted only for the two lower levels, where "false" means 0 and "true" means 1.
    // Level 2 has only its digit, and any other text, such as "3" or " 1", yields no value.
    if (text == "0" || text == "false")
        return 0;
    if (text == "1" || text == "true")
        return 1;
    if (text == "2")
        return 2;
    return std::nullopt;
}

Parsed parseCommandLine(int argc, char* argv[], CommandLine& commandLine) {
    // The banner is printed on every call, and it is all that --version shows before returning.
    std::cout << "VantroView Code Generator Version " << versionMajor << '.' << versionMinor << '.' << versionPatch
              << "\n\n";

    po::options_description general("General options");
    general.add_options()
        ("project,f", po::value<std::string>(), "VantroView project file (*.tbp2|*.tbpx)")
        ("output,o", po::value<std::string>(),
         "folder of the generated tree (default: the project's setting \"output_directory\")")
        ("platform,p", po::value<std::string>(), "target platform id (default: the project's setting \"platform\")")
        ("toolchain,t", po::value<std::string>(),
         "tool chain id (default: the project's setting \"toolchain\", else the platform's first tool chain)")
        ("service,s", po::value<std::string>(),
         "service level: 0 none, 1 service interface, 2 debugging (default: the project's setting \"service\", else 0)")
        ("address-unit", po::value<unsigned>(), "bytes per service-interface address, 1 to 65535 (default 1)")
        ("prefix", po::value<std::string>(),
         "text in front of every generated file and C name (default: the project's setting \"prefix\")")
        ("report", po::value<std::vector<std::string>>()->multitoken(),
         "report sections: reportInfo projectInfo codegenInfo serviceInterface, or none (default: all)")
        ("help,h", "produce help message")
        ("version,v", "print program version and exit")
        ("log-level,l", po::value<std::string>(),
         "set console log verbosity [ DEBUG | VERBOSE | NOTE | WARNING | ERROR | SEVERE | NONE ] (default WARNING)");

    po::variables_map options;
    try {
        po::store(po::parse_command_line(argc, argv, general), options);
        po::notify(options);
    } catch (const std::exception&) {
        std::cerr << ">>> Unknown option." << std::endl << "An error occurred!" << std::endl;
        // A parse error, such as an unknown option or a missing value, returns here before
        // anything is stored in commandLine.
        return {false, 1};
    }

    if (options.count("help")) {
        std::cout << "Generates the C source tree of a project for an embedded target." << std::endl
                  << general << std::endl;
        return {false, 1};
    }
    if (options.count("version"))
        return {false, 1};

    // fail records the problem and lets parsing go on, so one run reports every bad option, not
    // just the first.
    bool error = false;
    const auto fail = [&](const std::string& message) {
        std::cerr << message << std::endl;
        error = true;
    };
    if (options.count("project"))
        commandLine.projectFile = options["project"].as<std::string>();
    if (options.count("output"))
        commandLine.output = fs::path(options["output"].as<std::string>());
    if (options.count("platform"))
        commandLine.platform = options["platform"].as<std::string>();
    if (options.count("toolchain"))
        commandLine.toolChain = options["toolchain"].as<std::string>();
    if (options.count("prefix")) {
        commandLine.prefix = options["prefix"].as<std::string>();
        // An invalid prefix is still stored; only the returned result marks the failure.
        if (!isValidPrefix(*commandLine.prefix))
            fail(prefixProblem(*commandLine.prefix));
    }
    if (options.count("service")) {
        const std::string text = options["service"].as<std::string>();
        commandLine.serviceLevel = serviceLevelFromText(text);
        if (!commandLine.serviceLevel)
            fail("Invalid service level \"" + text + "\": give 0, 1 or 2.");
    }
    if (options.count("address-unit")) {
        const unsigned unit = options["address-unit"].as<unsigned>();
        // The option is read as unsigned, so 0 and values above 65535, such as 70000, are caught
        // here before the narrowing cast.
        if (unit == 0 || unit > 0xFFFF)
            fail("Invalid address unit " + std::to_string(unit) + ": give 1 to 65535.");
        else
            commandLine.addressUnit = static_cast<std::uint16_t>(unit);
    }
    // A fresh report set is made on every call. "none" matches no entry and is skipped without
    // error, so "--report none" leaves every section off.
    commandLine.reports = report::ReportSet::create();
    if (options.count("report")) {
        for (const std::string& name : options["report"].as<std::vector<std::string>>()) {
            const auto found = reportNames().find(name);
            if (found != reportNames().end())
                commandLine.reports->enableReport(found->second, true);
            else if (name != "none")
                fail("Unknown report \"" + name + "\"!");
        }
    } else {
        for (const auto& entry : reportNames())
            commandLine.reports->enableReport(entry.second, true);
    }
    if (options.count("log-level")) {
        const std::string text = options["log-level"].as<std::string>();
        commandLine.logLevel = startup::logLevelFromText(text);
        // logLevelFromText signals an unknown name with -2.
        if (commandLine.logLevel == -2)
            fail("Unknown option \"" + text + "\"!");
    }

    if (error)
        std::cerr << "An error occurred!" << std::endl;
    // A missing project file fails even when every other option was fine, and this check comes
    // after the collected errors were announced.
    if (commandLine.projectFile.empty()) {
        std::cerr << "No project file specified. Exiting." << std::endl;
        return {false, 1};
    }
    return {!error, error ? 1 : 0};
}

RunChoices chooseRun(const CommandLine& commandLine, const lumgen::model::ProjectSettings& settings,
                     const fs::path& workingDirectory) {
    const util::KeyValue* codegen = settings.getChild(lumgen::model::ProjectSettings::CODEGEN);
    // Yields the stored code-generation setting for the key, or no value when the project has no
    // code-generation block or lacks the key.
    const auto setting = [&](const std::string& key) -> std::optional<std::string> {
        if (codegen && codegen->hasValue(key))
            return codegen->getValue(key);
        return std::nullopt;
    };
    // A relative project file is first resolved against the working directory, so paths stored in
    // the project resolve against the project file's folder. For example, "out" in a project at
    // /w/p/a.tbpx gives /w/p/out.
    const fs::path projectFolder = absoluteFrom(commandLine.projectFile, workingDirectory).parent_path();

    RunChoices choices;
    if (commandLine.output) {
        // An output folder given on the command line is relative to the working directory, unlike
        // the stored setting; an empty setting counts as unset.
        choices.output = absoluteFrom(*commandLine.output, workingDirectory);
    } else if (const auto output = setting(CodegenSettings::OUTPUT_DIRECTORY); output && !output->empty()) {
        // u8path reads the stored setting as UTF-8.
        choices.output = absoluteFrom(fs::u8path(*output), projectFolder);
    } else {
        throw SettingsError("No output folder: give --output or set \"" + CodegenSettings::OUTPUT_DIRECTORY +
                                "\" in the project's code-generation settings.",
                            1);
    }

    choices.platform = commandLine.platform ? *commandLine.platform : setting(CodegenSettings::PLATFORM).value_or("");
    if (choices.platform.empty())
        throw SettingsError("No target platform: give --platform or set \"" + CodegenSettings::PLATFORM +
                                "\" in the project's code-generation settings.",
                            1);
    // An empty tool chain is allowed here; generate then picks the first registered tool chain the
    // platform lists.
    choices.toolChain =
        commandLine.toolChain ? *commandLine.toolChain : setting(CodegenSettings::TOOLCHAIN).value_or("");

    // With neither source, the service level keeps the default of RunChoices; an empty setting
    // counts as unset.
    if (commandLine.serviceLevel) {
        choices.serviceLevel = *commandLine.serviceLevel;
    } else if (const auto text = setting(CodegenSettings::SERVICE); text && !text->empty()) {
        const auto level = serviceLevelFromText(*text);
        // A bad stored level throws with exit code 2, like the other invalid values, while a
        // missing output folder or platform throws with 1.
        if (!level)
            throw SettingsError("Invalid service level \"" + *text + "\" in the project's setting \"" +
                                    CodegenSettings::SERVICE + "\": 0, 1 or 2 expected.",
                                2);
        choices.serviceLevel = *level;
    }

    choices.prefix = commandLine.prefix ? *commandLine.prefix : setting(CodegenSettings::PREFIX).value_or("");
    // Parsing already checked a prefix from the command line; this check covers a prefix taken
    // from the project's settings, and an empty prefix passes.
    if (!isValidPrefix(choices.prefix))
        throw SettingsError(prefixProblem(choices.prefix) + " (the project's setting \"" + CodegenSettings::PREFIX +
                                "\")",
                            2);
    return choices;
}

} // namespace codegen
} // namespace lumlab
