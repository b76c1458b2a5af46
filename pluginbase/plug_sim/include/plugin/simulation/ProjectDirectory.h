#pragma once

#include <string>

namespace plugin {
namespace simulation {

/// The folder of the project file whose run the engine prepares or runs, as an absolute path; empty while no run
/// named one (before the first run, or for a project not saved to a file). Units that read or write files take a
/// relative file name below it.
///
/// Threads: the engine sets it on the thread that prepares a run, before the run's thread starts; units read it
/// on the run's thread. A mutex guards the text, so a read never sees half a change.
std::string projectDirectory();

/// Called by the engine when it prepares the run of a project saved in `directory` (empty: a project without a
/// file).
void setProjectDirectory(const std::string& directory);

} // namespace simulation
} // namespace plugin
