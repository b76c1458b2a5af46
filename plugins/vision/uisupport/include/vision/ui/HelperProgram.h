#pragma once

#include <QString>

namespace plugin {
namespace gui {
class PluginWidget;
}
} // namespace plugin

namespace vision {
namespace ui {

/// Starts the helper program of that name (a file name without suffix, such as "cameracalibration") that lies in
/// the directory of our programs, detached, without arguments and with that directory as its working directory;
/// its path goes to the debug output. When the program is not there, or cannot be started, a warning box over the
/// widget says so (title "Error", texts through the widget's trans). Returns whether it started.
bool startHelperProgram(plugin::gui::PluginWidget& widget, const QString& name);

} // namespace ui
} // namespace vision
