/*
 * Keeps the single interpreter instance and runs its start-up steps: the command line, the data
 * directories, the plug-in search path and the type loading. parseCommandLine fills projectFile_,
 * outputInterval_ and the "set" maps that loading the project uses later. readIni or
 * setDefaultPaths has to come before loadTypes, which reads directories_.
 */
#include "Interpreter.h"

#include <lumutil/PluginLoader.h>

#include <boost/program_options.hpp>

#include <QCoreApplication>
#include <QFile>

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

} // namespace

Interpreter* Interpreter::instance_ = nullptr;

Interpreter* Interpreter::createInstance() {
    if (!instance_)
        instance_ = new Interpreter();
    return instance_;
}

Interpreter* Interpreter::instance() { return instance_; }

void Interpreter::destroyInstance() {
    // Deleting null does nothing, so a call without an instance only clears the pointer again.
    delete instance_;
    instance_ = nullptr;
}

Interpreter::Interpreter() = default;

Interpreter::~Interpreter() = default;

bool Interpreter::parseCommandLine(int argc, char* argv[]) {
    // The banner comes first on every call, so with --version it is the only output.
    std::cout << "VantroView Interpreter Version " << versionMajor << '.' << versionMinor << '.' << versionPatch
              << "\n\n";

    po::options_description general("General options");
    // The interval is stored straight into outputInterval_ by notify, so it stays 0 when the
    // option is missing.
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
        // Any parse failure, such as an unknown option or a missing or non-numeric value, clears
        // the options, so neither help nor a project is seen and the call returns false.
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
        const int level = startup::logLevelFromText(text);
        // A result of -2 is an error; any other negative one is accepted and registers nothing.
        if (level >= 0) {
            // After an earlier error the call returns false anyway, so no receiver is registered.
            if (!error)
                lumutil::Log::singleton().registerReceiver(&startup::printLogMessage, level);
        } else if (level == -2) {
            std::cerr << "Unknown option \"" << text << "\"!" << std::endl;
            error = true;
        }
    }

    if (options.count("set")) {
        for (const std::string& text : options["set"].as<std::vector<std::string>>()) {
            const std::size_t equals = text.find('=');
            // An entry without '=' stops the loop: with "a=1 b c=2" only a is set.
            if (equals == std::string::npos) {
                error = true;
                break;
            }
            // The split is at the first '=': "x=a=b" sets x to "a=b" and "x=" to an empty text; a
            // repeated name keeps the last value.
            const std::string name = text.substr(0, equals);
            const std::string value = text.substr(equals + 1);
            // The split is at the first ':': "box:speed=5" goes to deviceValues_["box"]["speed"],
            // and "a:b:c=1" to device a, variable "b:c".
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
    directories_ = startup::DataDirectories::read(iniFileName, applicationDirectory());
    userDirectory = directories_.user;
    return true;
}

void Interpreter::setDefaultPaths(std::string& userDirectory) {
    directories_ = startup::DataDirectories::defaults(applicationDirectory());
    userDirectory = directories_.user;
}

void Interpreter::addPluginSearchPath() { util::PluginLoader::singleton().addGlobalSearchPath(applicationDirectory()); }

bool Interpreter::loadTypes() {
    // While loading_ is set, requestEnd ends the process at once; the scope clears it also when
    // loadTypes throws.
    const LoadingScope loading(loading_);
    startup::loadTypes(directories_);
    return true;
}

std::shared_ptr<lumgen::sim::session::ExecutionSession> Interpreter::runSession() const {
    // The returned copy keeps the session alive for the caller even when the run withdraws it
    // meanwhile.
    return std::atomic_load(&runSession_);
}

} // namespace interpreter
} // namespace lumlab
