#include <engine/device/gen/DeviceInstanceVisitor.h>

namespace lumgen {
namespace device {
namespace gen {

DeviceInstanceVisitor::~DeviceInstanceVisitor() = default;

} // namespace gen
} // namespace device
} // namespace lumgen
