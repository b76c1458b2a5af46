/*
 * Turns a unit's file name into a path. Absolute names pass through unchanged, and relative ones
 * are joined below the project folder. An empty name, or a relative name with no project folder,
 * returns an empty path and writes the reason to problem.
 */
#include <fileunits/FileName.h>

#include <plugin/simulation/ProjectDirectory.h>

namespace fileunits {

// problem is written only on failure and is otherwise left as it was, so an empty returned path is
// the sign of failure.
std::filesystem::path resolve(const std::string& name, std::string& problem) {
    if (name.empty()) {
        problem = "no file name is given.";
        return std::filesystem::path();
    }
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return path;
    const std::string folder = plugin::simulation::projectDirectory();
    if (folder.empty()) {
        problem = "the name " + quoted(path) + " is relative, but the project has no folder; save it first.";
        return std::filesystem::path();
    }
    return std::filesystem::path(folder) / path;
}

std::string quoted(const std::filesystem::path& path) { return '"' + path.string() + '"'; }

} // namespace fileunits
