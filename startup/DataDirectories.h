#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Project;
} // namespace model
} // namespace lumgen

namespace lumlab {
namespace startup {

/// The directories from which the system's console programs load their data, as the settings file
/// "vanview2.ini" (section General) names them. Unit and device directories are lists separated by
/// ";".
struct DataDirectories {
    std::string config;
    std::string devices;
    std::string runtime;
    std::string schema;
    std::string units;
    std::string user;
    std::string platforms;
    std::string toolChains;

    /// The defaults beside the program's directory: "<dir>/../config", "<dir>/../devices", ...,
    /// "<dir>/../platforms" and "<dir>/../toolchains".
    static DataDirectories defaults(const std::string& applicationDirectory);
    /// Reads the settings file. A missing file gives the defaults silently, a file that cannot be
    /// read gives them with a message on standard error; a key the file lacks stays empty. Double
    /// quotes are removed from every directory.
    static DataDirectories read(const std::string& settingsFile, const std::string& applicationDirectory);
};

/// Loads the type list ("types.xml" in the configuration directory), every unit directory and every
/// device directory (empty entries name none), printing the progress on standard output; the schema
/// directory becomes a search path of the XML parser. Failures of the type list and of a device
/// directory are passed on as exceptions.
void loadTypes(const DataDirectories& directories);

/// Reads the project file (".tbp2": plain XML; any other suffix: gzip-compressed), printing its
/// progress on standard output; its file name becomes the path. Null, after the reason is printed,
/// when the file cannot be read or holds no valid project.
std::shared_ptr<lumgen::model::Project> loadProjectFile(const std::filesystem::path& file);

} // namespace startup
} // namespace lumlab
