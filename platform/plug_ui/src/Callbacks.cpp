// The editor-side callback interfaces: every operation is the editor's.

#include <plugin/gui/DeviceCallback.h>
#include <plugin/gui/UnitCallback.h>

namespace plugin {
namespace gui {

PluginCallback::~PluginCallback() = default;
UnitCallback::~UnitCallback() = default;
DeviceCallback::~DeviceCallback() = default;

} // namespace gui
} // namespace plugin
