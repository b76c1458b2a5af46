/*
 * Holds one process-wide project directory path behind a mutex, so any thread may set it or read a
 * copy of it.
 */
#include <plugin/simulation/ProjectDirectory.h>

#include <mutex>

namespace plugin {
namespace simulation {

namespace {

std::mutex mutex;
std::string directory;

} // namespace

std::string projectDirectory() {
    std::lock_guard<std::mutex> lock(mutex);
    return directory;
}

void setProjectDirectory(const std::string& newDirectory) {
    std::lock_guard<std::mutex> lock(mutex);
    directory = newDirectory;
}

} // namespace simulation
} // namespace plugin
