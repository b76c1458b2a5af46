#pragma once

#include <engine/model/UniqueId.h>

namespace lumgen {
namespace device {
namespace model {
class DeviceType;
} // namespace model
} // namespace device
} // namespace lumgen

namespace util {

/// Device types have no null id: the first device type of a process gets id 0.
template <>
struct UniqueIdTraits<lumgen::device::model::DeviceType> {
    static constexpr bool hasNull = false;
};

} // namespace util

namespace lumgen {
namespace device {
namespace model {

using DeviceTypeId = util::UniqueId<DeviceType>;

} // namespace model
} // namespace device
} // namespace lumgen
