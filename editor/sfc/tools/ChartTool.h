#pragma once

// What the chart's command-line tools (wb_dump_sfc, wb_render_sfc) share: the engine started as the system's
// console programs start it, with warnings and errors on standard error, and a project's main chart loaded
// from its file.

#include <filesystem>
#include <memory>

namespace lumgen {
namespace model {
class Project;
} // namespace model
namespace sfc {
class Model;
} // namespace sfc
} // namespace lumgen

namespace wirebench {
namespace sfc {
namespace tools {

/// Starts the engine for a tool while it exists (the working directory chosen as the console programs
/// choose it, the singletons, the log on standard error from warnings up, the program's directory on the
/// plug-in search path) and stops it when it goes. Made after the QApplication.
class ChartTool {
public:
    ChartTool();
    ~ChartTool();
    ChartTool(const ChartTool&) = delete;
    ChartTool& operator=(const ChartTool&) = delete;
};

/// Loads the types and the project file and finds the project's main chart (the first sequence chart). What
/// the loaders print goes to standard error; a failure is reported there with the reason. Gives false when
/// the types or the project could not be loaded or the project has no chart.
bool loadMainChart(const std::filesystem::path& file, std::shared_ptr<lumgen::model::Project>& project,
                   std::shared_ptr<lumgen::sfc::Model>& chart);

/// The command-line argument as an absolute path, meant from where the program was started (call before
/// ChartTool changes the working directory).
std::filesystem::path absoluteArgument(const char* argument);

} // namespace tools
} // namespace sfc
} // namespace wirebench
