/*
 * Finds the data directories of the console programs and loads what they hold.
 * DataDirectories::read takes them from the settings file's General section, or falls back to
 * defaults beside the program, and then strips double quotes. loadTypes adds the schema search
 * path and loads the type list, then the unit directories, then the device directories.
 * loadProjectFile reads one project document, plain or compressed, and builds the project,
 * reporting through writeConsole.
 */
#include <startup/DataDirectories.h>

#include <startup/Console.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/XmlSerializer.h>
#include <orvek/core/StringList.h>
#include <orvek/core/TextEnd.h>

#include <boost/program_options.hpp>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace po = boost::program_options;

namespace lumlab {
namespace startup {

namespace {

// Every double quote is dropped, wherever it stands: "C:/a b" with its quotes becomes C:/a b.
void removeDoubleQuotes(std::string& text) { text.erase(std::remove(text.begin(), text.end(), '"'), text.end()); }

/// The path between double quotes, a double quote or ampersand inside it preceded by an ampersand.
std::string quotedPath(const std::filesystem::path& path) {
    std::ostringstream out;
    // With '&' as the escape, a path a"b&c prints as "a&"b&&c".
    out << std::quoted(path.string(), '"', '&');
    return out.str();
}

/// Whether the file can be opened for reading.
bool readable(const std::string& path) {
    std::error_code error;
    // A directory of that name counts as unreadable even where a stream would open it. The
    // error_code overload reports a failure as false instead of throwing.
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.good();
}

} // namespace

DataDirectories DataDirectories::defaults(const std::string& applicationDirectory) {
    DataDirectories directories;
    // The defaults are relative to the program's directory, not the working directory, and are
    // left unnormalised: "/opt/x/bin" gives "/opt/x/bin/../config".
    directories.config = applicationDirectory + "/../config";
    directories.devices = applicationDirectory + "/../devices";
    directories.runtime = applicationDirectory + "/../runtime";
    directories.schema = applicationDirectory + "/../schema";
    directories.units = applicationDirectory + "/../units";
    directories.user = applicationDirectory + "/../user";
    directories.platforms = applicationDirectory + "/../platforms";
    directories.toolChains = applicationDirectory + "/../toolchains";
    return directories;
}

DataDirectories DataDirectories::read(const std::string& settingsFile, const std::string& applicationDirectory) {
    DataDirectories directories;
    std::error_code ignoredError;
    // A failed existence check, whose error is ignored, counts as a missing file and gives the
    // defaults without a message.
    if (!std::filesystem::exists(settingsFile, ignoredError)) {
        directories = defaults(applicationDirectory);
    } else {
        // Keys the console programs do not use are still declared, parsed into this throwaway
        // string. parse_config_file is called with allow_unregistered false, so an undeclared key
        // would throw.
        std::string ignored;
        po::options_description general("General");
        // The keys of the whole system's settings file.
        general.add_options()
            ("General.configdir", po::value<std::string>(&directories.config))
            ("General.devicesdir", po::value<std::string>(&directories.devices))
            ("General.vantrodevicedir", po::value<std::string>(&ignored))
            ("General.toolchainsdir", po::value<std::string>(&directories.toolChains))
            ("General.helpdir", po::value<std::string>(&ignored))
            ("General.platformsdir", po::value<std::string>(&directories.platforms))
            ("General.plugindir", po::value<std::string>(&ignored))
            ("General.runtimedir", po::value<std::string>(&directories.runtime))
            ("General.schemadir", po::value<std::string>(&directories.schema))
            ("General.templatesdir", po::value<std::string>(&ignored))
            ("General.translationsdir", po::value<std::string>(&ignored))
            ("General.unitsdir", po::value<std::string>(&directories.units))
            ("General.cmake", po::value<std::string>(&ignored))
            ("General.make", po::value<std::string>(&ignored))
            ("General.forming", po::value<std::string>(&ignored))
            ("General.loadDirectory", po::value<std::string>(&ignored))
            ("General.packages_dir", po::value<std::string>(&ignored))
            ("General.pkgtools", po::value<std::string>(&ignored))
            ("General.examplesdir", po::value<std::string>(&ignored))
            ("General.userdir", po::value<std::string>(&directories.user))
            ("General.qtplugindir", po::value<std::string>(&ignored));
        try {
            po::variables_map settings;
            // notify copies each parsed value into the member it is bound to. A key absent from
            // the file leaves that member empty.
            po::store(po::parse_config_file<char>(settingsFile.c_str(), general, false), settings);
            po::notify(settings);
        } catch (const std::exception&) {
            // On any parse error, whatever was already filled is replaced by the defaults as a
            // whole.
            std::cerr << "Could not read ini file! Setting default paths." << std::endl;
            directories = defaults(applicationDirectory);
        }
    }

    // This runs on the defaults and on the read values alike.
    for (std::string* directory : {&directories.config, &directories.devices, &directories.runtime, &directories.schema,
                                   &directories.units, &directories.user, &directories.platforms,
                                   &directories.toolChains})
        removeDoubleQuotes(*directory);
    return directories;
}

void loadTypes(const DataDirectories& directories) {
    util::XmlSerializer::addGlobalEntityResolverSearchPath(directories.schema);

    std::cout << "Loading types..." << std::flush;
    // A failure here propagates to the caller, and the remaining loads do not run.
    lumgen::model::TypeRegistry::loadTypes(std::filesystem::path(directories.config) / "types.xml");
    std::cout << "       done." << std::endl;

    // An empty entry (";;", a trailing ";") names no directory: it never stands for the working directory.
    std::cout << "Loading actor types..." << std::flush;
    // Each ';'-separated entry is loaded in turn: "a;;b;" loads a, then b.
    for (const std::string& directory : orvek::core::split(directories.units, ';'))
        if (!directory.empty())
            lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(directory);
    std::cout << " done." << std::endl;

    std::cout << "Loading devices..." << std::flush;
    for (const std::string& directory : orvek::core::split(directories.devices, ';'))
        if (!directory.empty())
            lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(directory);
    std::cout << "     done." << std::endl << std::endl;
}

std::shared_ptr<lumgen::model::Project> loadProjectFile(const std::filesystem::path& file) {
    const std::string path = file.string();
    // No line break here: the result text that follows completes the same console line.
    writeConsole(std::cout, "Loading project " + quotedPath(file) + "...");

    lumgen::model::ProjectFile::Document document;
    try {
        // ".tbp2" is plain XML; every other name is read as a gzip-compressed document.
        const bool compressed = !orvek::core::text::endsWith(path, lumgen::model::ProjectFile::PLAIN_SUFFIX);
        // An unreadable compressed file gets its own message and leaves the document empty, which
        // then ends in " failed!".
        if (compressed && !readable(path)) {
            writeConsole(std::cout, "Error uncompressing file " + path + "\n");
        } else {
            document = lumgen::model::ProjectFile::readDocument(path, compressed);
        }
        if (!document) {
            writeConsole(std::cout, " failed!\n");
            return nullptr;
        }
        writeConsole(std::cout, " success!\n");
        // Steps without a time slice of their own run with the default one.
        auto project = lumgen::model::ProjectFile::read(*document, lumgen::gen::session::SerializationIdSession::create(),
                                                        lumgen::model::ProjectFile::defaultTimeSlice());
        // The path as given, not canonicalised, becomes the project's file name.
        project->setFilename(path);
        writeConsole(std::cout, " done.\n\n");
        return project;
    } catch (const std::exception& error) {
        writeConsole(std::cout, std::string(" failed: ") + error.what() + "\n");
        return nullptr;
    }
}

} // namespace startup
} // namespace lumlab
