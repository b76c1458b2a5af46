#pragma once

// File and folder names as units take them from their inputs, and the problems with them, which a unit reports
// once per run rather than in every cycle.

#include <unitframe/Problems.h>

#include <filesystem>
#include <string>

namespace fileunits {

/// The path a file or folder name leads to: an absolute name as it is; a relative one below the folder of the
/// running project (plugin::simulation::projectDirectory). An empty name, or a relative one while the project has
/// no folder, leads nowhere: the result is empty and `problem` says why (as the end of a sentence that begins with
/// the unit's name).
std::filesystem::path resolve(const std::string& name, std::string& problem);

/// Logs each distinct problem of a unit once as a warning, "<unit>: <problem>", until the next reset.
using Problems = unitframe::Problems;

/// The text of a path in a message, in double quotes.
std::string quoted(const std::filesystem::path& path);

} // namespace fileunits
