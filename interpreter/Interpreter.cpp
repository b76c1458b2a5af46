#include "Interpreter.h"

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/PluginLoader.h>
#include <lumutil/XmlSerializer.h>
#include <orvek/core/StringList.h>

#include <boost/program_options.hpp>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <iostream>
#include <vector>

namespace po = boost::program_options;

namespace lumlab {
namespace interpreter {

namespace {

constexpr int versionMajor = 4;
constexpr int versionMinor = 0;
constexpr int versionPatch = 4;

const char* const iniFileName = "vanview2.ini";

/// The program's directory in the file system's encoding.
std::string applicationDirectory() {
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

void removeDoubleQuotes(std::string& text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
}

/// The levels that "log-level" names, as lumutil::Log levels; -1 for "NONE" and -2 for any other
/// text.
int logLevelFromText(const std::string& text) {
    static const std::pair<const char*, int> levels[] = {
        {"DEBUG", lumutil::Log::Debug},     {"VERBOSE", lumutil::Log::Verbose}, {"NOTE", lumutil::Log::Note},
        {"WARNING", lumutil::Log::Warning}, {"ERROR", lumutil::Log::Error},     {"SEVERE", lumutil::Log::Severe},
        {"NONE", -1},
    };
    for (const auto& level : levels)
        if (text == level.first)
            return level.second;
    return -2;
}

std::mutex& consoleMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

void printLogMessage(lumutil::Log::LogMessageVerbosity verbosity, const std::string& message) {
    const char* prefix = "";
    switch (verbosity) {
    case lumutil::Log::Debug: prefix = "Debug: "; break;
    case lumutil::Log::Verbose: prefix = "Verbose: "; break;
    case lumutil::Log::Note: prefix = "Note: "; break;
    case lumutil::Log::Warning: prefix = "Warning: "; break;
    case lumutil::Log::Error: prefix = "Error: "; break;
    case lumutil::Log::Severe: prefix = "Critical error: "; break;
    }
    // One write per line, so that lines of different threads do not mix.
    writeConsole(std::cout, prefix + message + '\n');
}

void writeConsole(std::ostream& out, const std::string& text) {
    std::lock_guard<std::mutex> lock(consoleMutex());
    out << text << std::flush;
}

Interpreter* Interpreter::instance_ = nullptr;

Interpreter* Interpreter::createInstance() {
    if (!instance_)
        instance_ = new Interpreter();
    return instance_;
}

Interpreter* Interpreter::instance() { return instance_; }

void Interpreter::destroyInstance() {
    delete instance_;
    instance_ = nullptr;
}

Interpreter::Interpreter() = default;

Interpreter::~Interpreter() = default;

bool Interpreter::parseCommandLine(int argc, char* argv[]) {
    std::cout << "VantroView Interpreter Version " << versionMajor << '.' << versionMinor << '.' << versionPatch
              << "\n\n";

    po::options_description general("General options");
    general.add_options()
        ("project,f", po::value<std::string>(), "VantroView project file (*.tbp2|*.tbpx)")
        ("set", po::value<std::vector<std::string>>()->multitoken(),
         "Set global variables. globalVariable=value devicename:configVariable=value")
        ("help,h", "produce help message")
        ("version,v", "print program version and exit")
        ("log-level,l", po::value<std::string>(),
         "set console log verbosity [ DEBUG | VERBOSE | NOTE | WARNING | ERROR | SEVERE | NONE ]")
        ("global-variable-output-interval", po::value<std::int32_t>(&outputInterval_),
         "global variables are printed periodically all <interval> msecs. Set 0 to disable debugging.");
    po::options_description commandLine;
    commandLine.add(general);

    bool error = false;
    po::variables_map options;
    try {
        po::store(po::parse_command_line(argc, argv, commandLine), options);
        po::notify(options);
    } catch (const std::exception&) {
        std::cerr << ">>> Unknown option." << std::endl;
        error = true;
        options = po::variables_map();
    }

    projectFile_ = options.count("project") ? options["project"].as<std::string>() : std::string();

    if (options.count("help")) {
        std::cout << "This is some descriptive text for the --help output. TODO" << std::endl
                  << commandLine << std::endl;
        return false;
    }
    if (options.count("version"))
        return false;

    if (options.count("log-level")) {
        const std::string text = options["log-level"].as<std::string>();
        const int level = logLevelFromText(text);
        if (level >= 0) {
            if (!error)
                lumutil::Log::singleton().registerReceiver(&printLogMessage, level);
        } else if (level == -2) {
            std::cerr << "Unknown option \"" << text << "\"!" << std::endl;
            error = true;
        }
    }

    if (options.count("set")) {
        for (const std::string& text : options["set"].as<std::vector<std::string>>()) {
            const std::size_t equals = text.find('=');
            if (equals == std::string::npos) {
                error = true;
                break;
            }
            const std::string name = text.substr(0, equals);
            const std::string value = text.substr(equals + 1);
            const std::size_t colon = name.find(':');
            if (colon != std::string::npos) {
                const std::string device = name.substr(0, colon);
                const std::string variable = name.substr(colon + 1);
                std::cerr << "Set device " << device << " config variable " << variable << " = " << value
                          << std::endl;
                deviceValues_[device][variable] = value;
            } else {
                std::cerr << "Set global variable " << name << " = " << value << std::endl;
                globalValues_[name] = value;
            }
        }
    }

    if (error)
        std::cerr << "An error occurred!" << std::endl;

    if (projectFile_.empty()) {
        std::cerr << "No project file specified. Exiting." << std::endl;
        return false;
    }
    return !error;
}

bool Interpreter::readIni(std::string& userDirectory) {
    std::error_code ignoredError;
    if (!std::filesystem::exists(iniFileName, ignoredError)) {
        setDefaultPaths(userDirectory);
    } else {
        std::string ignored;
        po::options_description general("General");
        // The keys of the whole system's settings file; the interpreter keeps six of them.
        general.add_options()
            ("General.configdir", po::value<std::string>(&configDirectory_))
            ("General.devicesdir", po::value<std::string>(&deviceDirectories_))
            ("General.vantrodevicedir", po::value<std::string>(&ignored))
            ("General.toolchainsdir", po::value<std::string>(&ignored))
            ("General.helpdir", po::value<std::string>(&ignored))
            ("General.platformsdir", po::value<std::string>(&ignored))
            ("General.plugindir", po::value<std::string>(&ignored))
            ("General.runtimedir", po::value<std::string>(&runtimeDirectory_))
            ("General.schemadir", po::value<std::string>(&schemaDirectory_))
            ("General.templatesdir", po::value<std::string>(&ignored))
            ("General.translationsdir", po::value<std::string>(&ignored))
            ("General.unitsdir", po::value<std::string>(&unitDirectories_))
            ("General.cmake", po::value<std::string>(&ignored))
            ("General.make", po::value<std::string>(&ignored))
            ("General.forming", po::value<std::string>(&ignored))
            ("General.loadDirectory", po::value<std::string>(&ignored))
            ("General.packages_dir", po::value<std::string>(&ignored))
            ("General.pkgtools", po::value<std::string>(&ignored))
            ("General.examplesdir", po::value<std::string>(&ignored))
            ("General.userdir", po::value<std::string>(&userDirectory))
            ("General.qtplugindir", po::value<std::string>(&ignored));
        try {
            po::variables_map settings;
            po::store(po::parse_config_file<char>(iniFileName, general, false), settings);
            po::notify(settings);
        } catch (const std::exception&) {
            std::cerr << "Could not read ini file! Setting default paths." << std::endl;
            setDefaultPaths(userDirectory);
        }
    }

    removeDoubleQuotes(configDirectory_);
    removeDoubleQuotes(deviceDirectories_);
    removeDoubleQuotes(runtimeDirectory_);
    removeDoubleQuotes(schemaDirectory_);
    removeDoubleQuotes(unitDirectories_);
    removeDoubleQuotes(userDirectory);
    return true;
}

void Interpreter::setDefaultPaths(std::string& userDirectory) {
    const std::string directory = applicationDirectory();
    configDirectory_ = directory + "/../config";
    deviceDirectories_ = directory + "/../devices";
    runtimeDirectory_ = directory + "/../runtime";
    schemaDirectory_ = directory + "/../schema";
    unitDirectories_ = directory + "/../units";
    userDirectory = directory + "/../user";
}

void Interpreter::addPluginSearchPath() { util::PluginLoader::singleton().addGlobalSearchPath(applicationDirectory()); }

bool Interpreter::loadTypes() {
    util::XmlSerializer::addGlobalEntityResolverSearchPath(schemaDirectory_);

    std::cout << "Loading types..." << std::flush;
    lumgen::model::TypeRegistry::loadTypes(std::filesystem::path(configDirectory_) / "types.xml");
    std::cout << "       done." << std::endl;

    // An empty entry (";;", a trailing ";") names no directory: it never stands for the working directory.
    std::cout << "Loading actor types..." << std::flush;
    for (const std::string& directory : orvek::core::split(unitDirectories_, ';'))
        if (!directory.empty())
            lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(directory);
    std::cout << " done." << std::endl;

    std::cout << "Loading devices..." << std::flush;
    for (const std::string& directory : orvek::core::split(deviceDirectories_, ';'))
        if (!directory.empty())
            lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(directory);
    std::cout << "     done." << std::endl << std::endl;
    return true;
}

std::shared_ptr<lumgen::sim::session::ExecutionSession> Interpreter::runSession() const {
    return std::atomic_load(&runSession_);
}

} // namespace interpreter
} // namespace lumlab
