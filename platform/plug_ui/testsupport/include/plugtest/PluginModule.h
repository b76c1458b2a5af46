#pragma once

// Loading a plug-in module of the build tree by name, as the editor loads it.

#include <plugin/gui/Interface.h>

#include <string>

namespace plugtest {

/// The directory of the programs and plug-in modules: VANVIEW_BUILD_DIR when CTest sets it, otherwise
/// the parent of the test program's directory.
std::string buildDirectory();

/// The editor-side interface of the plug-in module `library` (a base name, as type files give it) in
/// the build directory, after its init; null when the module or its entry cannot be found (the loader
/// logs why). The module stays loaded and the interface is never freed.
plugin::gui::Interface* loadGuiInterface(const std::string& library);

} // namespace plugtest
