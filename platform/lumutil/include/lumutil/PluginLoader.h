#pragma once

#include <lumutil/XmlString.h>

#include <string>
#include <vector>

namespace util {

class PluginInfo;

/// Finds and loads plug-in libraries.
///
/// A plug-in library is named by its base name; the file is that name plus ".so" (no "lib"
/// prefix). It is looked for in the global search directories, in the order they were added, and
/// then in the directory of the file that named it. Library names come from files a user may have
/// received, so a name that is empty or holds "/", "\\" or ".." is refused and never loaded; an
/// empty directory never stands for the working directory.
///
/// Libraries are opened with RTLD_NOW | RTLD_LOCAL and never unloaded: plug-ins hand out pointers
/// to their static interface objects, which must stay valid for the rest of the process.
class PluginLoader {
public:
    using Handle = void*;

    static PluginLoader& singleton();

    void init();
    /// Forgets the global search directories.
    void done();

    /// Appends a directory to the global search directories (empty ones are ignored).
    void addGlobalSearchPath(const std::string& directory);
    std::vector<std::string> getGlobalSearchPaths() const;

    /// The module file name of a library: name + ".so".
    static std::string libraryFileName(const std::string& name);
    /// True when the library name may be loaded; otherwise `reason` (if given) says why not.
    static bool isValidLibraryName(const std::string& name, std::string* reason = nullptr);

    /// Loads a library given by base name (searched in the global directories, then in
    /// `extraDirectory`) or by absolute path. Returns the handle, or null with lastError() set.
    Handle loadLibrary(const std::string& nameOrPath, const std::string& extraDirectory = std::string()) const;
    /// The address of an exported symbol, or null with lastError() set.
    void* loadInterfaceFunction(Handle handle, const std::string& symbol) const;
    /// What went wrong in the calling thread's last failed load or look-up.
    std::string lastError() const;

    /// Finds library `libraryName` (global directories, then `descriptionDirectory`), loads it,
    /// looks up `symbol` and calls it with the address of `interface`, which the entry function
    /// sets to the plug-in's static interface object. `interface` is null first and stays null on
    /// failure; an empty library name does nothing else, every other failure is logged.
    template <class Interface>
    void loadInterface(const XmlString& symbol, const XmlString& libraryName, const std::string& descriptionDirectory,
                       Handle& handle, Interface*& interface) const {
        interface = nullptr;
        using EntryFunction = void (*)(Interface**);
        if (void* entry = findEntry(symbol.toStdString(), libraryName.toStdString(), descriptionDirectory, handle))
            reinterpret_cast<EntryFunction>(entry)(&interface);
    }
    /// The same, with the directory of a plug-in description (none when null).
    template <class Interface>
    void loadInterface(const XmlString& symbol, const XmlString& libraryName, const PluginInfo* description,
                       Handle& handle, Interface*& interface) const {
        loadInterface(symbol, libraryName, directoryOf(description), handle, interface);
    }

    /// Logs that a plug-in failed while it was being unloaded (its interface's deinit() or its
    /// object's remove() threw): "Unloading the plugin of <id> failed in <step>: <what>".
    static void reportUnloadFailure(const XmlString& pluginId, const char* step, const char* what);

private:
    PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    static std::string directoryOf(const PluginInfo* description);
    /// The search of loadInterface up to the entry function's address (null when none was found).
    void* findEntry(const std::string& symbol, const std::string& libraryName, const std::string& descriptionDirectory,
                    Handle& handle) const;
    std::vector<std::string> candidateDirectories(const std::string& extraDirectory) const;

    std::vector<std::string> searchPaths_;
};

} // namespace util
