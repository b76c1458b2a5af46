#include <engine/device/gen/DeviceTypeVisitor.h>

namespace lumgen {
namespace device {
namespace gen {

DeviceTypeVisitor::~DeviceTypeVisitor() = default;

} // namespace gen
} // namespace device
} // namespace lumgen
