#include <editor/device/designer/DeviceTypeWrapper.h>

namespace wirebench {
namespace device {
namespace designer {

void DeviceTypeWrapper::registerMetaType() {
    qRegisterMetaType<DeviceTypeWrapper>("wirebench::device::designer::DeviceTypeWrapper");
}

DeviceTypeWrapper DeviceTypeWrapper::fromVariant(const QVariant& variant) {
    // value() gives the held wrapper, or the converted value where Qt can convert, else a default one.
    return variant.value<DeviceTypeWrapper>();
}

} // namespace designer
} // namespace device
} // namespace wirebench
