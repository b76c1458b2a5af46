/*
 * Finds the build directory and loads a GUI plug-in library from it for tests, initialising the
 * interface the library hands out.
 */
#include <plugtest/PluginModule.h>

#include <lumutil/PluginLoader.h>

#include <cstdlib>
#include <filesystem>

namespace plugtest {

std::string buildDirectory() {
    // When the environment variable is set, it overrides the path derived from the executable.
    if (const char* directory = std::getenv("VANVIEW_BUILD_DIR"))
        return directory;
    // Otherwise the executable's grandparent, e.g. /b/bin/test gives /b.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

plugin::gui::Interface* loadGuiInterface(const std::string& library) {
    util::PluginLoader::Handle handle = nullptr;
    plugin::gui::Interface* interface = nullptr;
    util::PluginLoader::singleton().loadInterface(util::XmlString(plugin::gui::interfaceEntrySymbol),
                                                  util::XmlString(library), buildDirectory(), handle, interface);
    // Only a loaded interface is initialised; on failure null is returned.
    if (interface)
        interface->init();
    return interface;
}

} // namespace plugtest
