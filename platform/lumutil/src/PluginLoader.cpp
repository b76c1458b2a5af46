/*
 * Finds and opens plugin shared libraries with dlopen and looks up their entry symbols with dlsym.
 * A bare library name gets the .so suffix and is searched for in the global search paths, in the
 * order they were added, and then in an extra directory; an absolute path is opened directly.
 * Failures are recorded per thread in lastLoadError and read back through lastError, while
 * findEntry reports through the log instead. One mutex guards the search paths.
 */
#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>

#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

namespace util {

namespace {

// Kept per thread, so one thread's failure never replaces the message another thread is about to
// read.
thread_local std::string lastLoadError;

std::mutex pathsMutex;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string dlerrorText() {
    const char* text = ::dlerror();
    return text ? text : "unknown error";
}

bool exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// True only when a whole component equals "..": "/a/../b" is caught and "/a..b/c" is not. The loop
// runs up to the size so that the last component is checked too.
bool hasParentComponent(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

PluginLoader::Handle openLibrary(const std::string& path) {
    ::dlerror();
    // RTLD_NOW resolves all symbols at once, so missing ones fail here; RTLD_LOCAL keeps the
    // library's symbols from resolving the symbols of libraries loaded later.
    PluginLoader::Handle handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        lastLoadError = "Failed to load " + quoted(path) + ": " + dlerrorText();
    return handle;
}

} // namespace

PluginLoader::PluginLoader() = default;

PluginLoader& PluginLoader::singleton() {
    static PluginLoader loader;
    return loader;
}

void PluginLoader::init() {}

void PluginLoader::done() {
    std::lock_guard<std::mutex> lock(pathsMutex);
    searchPaths_.clear();
}

void PluginLoader::addGlobalSearchPath(const std::string& directory) {
    if (directory.empty())
        return;
    std::lock_guard<std::mutex> lock(pathsMutex);
    searchPaths_.push_back(directory);
}

std::vector<std::string> PluginLoader::getGlobalSearchPaths() const {
    std::lock_guard<std::mutex> lock(pathsMutex);
    return searchPaths_;
}

std::string PluginLoader::libraryFileName(const std::string& name) { return name + ".so"; }

// Fills in reason only when the name is rejected and a place for the reason is given.
bool PluginLoader::isValidLibraryName(const std::string& name, std::string* reason) {
    const char* why = nullptr;
    if (name.empty())
        why = "the name is empty";
    else if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        why = "a library name must not contain a path separator";
    else if (name.find("..") != std::string::npos)
        why = "a library name must not contain \"..\"";
    if (why && reason)
        *reason = why;
    return why == nullptr;
}

std::vector<std::string> PluginLoader::candidateDirectories(const std::string& extraDirectory) const {
    std::vector<std::string> directories = getGlobalSearchPaths();
    if (!extraDirectory.empty())
        directories.push_back(extraDirectory);
    return directories;
}

PluginLoader::Handle PluginLoader::loadLibrary(const std::string& nameOrPath, const std::string& extraDirectory) const {
    // An absolute path skips the name checks and the search, but it must not climb up with "..".
    if (!nameOrPath.empty() && nameOrPath[0] == '/') {
        if (hasParentComponent(nameOrPath)) {
            lastLoadError = "Refusing to load " + quoted(nameOrPath) + ": the path must not contain \"..\"";
            return nullptr;
        }
        return openLibrary(nameOrPath);
    }
    std::string reason;
    if (!isValidLibraryName(nameOrPath, &reason)) {
        lastLoadError = "Refusing to load library " + quoted(nameOrPath) + ": " + reason;
        return nullptr;
    }
    const std::string fileName = libraryFileName(nameOrPath);
    // The first directory that holds the file decides; if opening it fails, later directories are
    // not tried.
    for (const std::string& directory : candidateDirectories(extraDirectory))
        if (exists(directory + "/" + fileName))
            return openLibrary(directory + "/" + fileName);
    lastLoadError = "Unable to locate shared library " + quoted(fileName);
    return nullptr;
}

void* PluginLoader::loadInterfaceFunction(Handle handle, const std::string& symbol) const {
    if (!handle) {
        lastLoadError = "No library to look up symbol " + quoted(symbol) + " in";
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(handle, symbol.c_str());
    if (!address)
        lastLoadError = "Failed to look up symbol " + quoted(symbol) + ": " + dlerrorText();
    return address;
}

std::string PluginLoader::lastError() const { return lastLoadError; }

std::string PluginLoader::directoryOf(const PluginInfo* description) {
    return description ? description->getDirectory() : std::string();
}

// Unlike loadLibrary, this moves on to the next directory when a library fails to open or lacks
// the symbol, and logs each failure. handle is left as it was for an empty or rejected name;
// otherwise it holds the library opened last, or null.
void* PluginLoader::findEntry(const std::string& symbol, const std::string& libraryName,
                              const std::string& descriptionDirectory, Handle& handle) const {
    if (libraryName.empty())
        return nullptr;
    auto& log = lumutil::Log::singleton();
    std::string reason;
    if (!isValidLibraryName(libraryName, &reason)) {
        log << lumutil::Log::Error << "Refusing to load plugin library " << quoted(libraryName) << ": " << reason
            << '\n';
        return nullptr;
    }
    const std::string fileName = libraryFileName(libraryName);
    handle = nullptr;
    log << lumutil::Log::Verbose << "Loading symbol " << quoted(symbol) << " from " << quoted(fileName) << '\n';
    bool candidateFound = false;
    for (const std::string& directory : candidateDirectories(descriptionDirectory)) {
        const std::string path = directory + "/" + fileName;
        if (!exists(path))
            continue;
        candidateFound = true;
        handle = openLibrary(path);
        if (!handle) {
            log << lumutil::Log::Error << lastError() << '\n';
            continue;
        }
        if (void* entry = loadInterfaceFunction(handle, symbol))
            return entry;
        log << lumutil::Log::Error << "Failed to look up symbol " << quoted(symbol) << "!\n";
    }
    // The missing-library message appears only when no directory had the file; failures to open or
    // to look up were already logged in the loop.
    if (!candidateFound)
        log << lumutil::Log::Error << "Unable to locate shared library " << quoted(fileName) << "!\n";
    return nullptr;
}

// Writes one Error entry that names the plugin, the step and the reason.
void PluginLoader::reportUnloadFailure(const XmlString& pluginId, const char* step, const char* what) {
    lumutil::Log::singleton() << lumutil::Log::Error << "Unloading the plugin of " << quoted(pluginId.toStdString())
                              << " failed in " << step << ": " << what << '\n';
}

} // namespace util
