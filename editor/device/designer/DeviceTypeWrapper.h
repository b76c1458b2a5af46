#pragma once

#include <engine/device/model/DeviceType.h>

#include <QMetaType>
#include <QVariant>

namespace wirebench {
namespace device {
namespace designer {

/// One device type, shared, as a value that a QVariant can hold: the designer's trees keep the device
/// type of an item or cell in its display data. Empty when default-constructed.
class DeviceTypeWrapper {
public:
    DeviceTypeWrapper() = default;
    explicit DeviceTypeWrapper(lumgen::device::model::DeviceTypePtr type) : type_(std::move(type)) {}

    const lumgen::device::model::DeviceTypePtr& deviceType() const { return type_; }
    bool isEmpty() const { return !type_; }

    /// Registers the wrapper as the meta-type "wirebench::device::designer::DeviceTypeWrapper" (again
    /// does no harm).
    static void registerMetaType();

    /// A copy of the wrapper the variant holds; otherwise the variant converted to a wrapper when Qt can
    /// convert it, else an empty wrapper.
    static DeviceTypeWrapper fromVariant(const QVariant& variant);

    friend bool operator==(const DeviceTypeWrapper& a, const DeviceTypeWrapper& b) { return a.type_ == b.type_; }
    friend bool operator!=(const DeviceTypeWrapper& a, const DeviceTypeWrapper& b) { return a.type_ != b.type_; }

private:
    lumgen::device::model::DeviceTypePtr type_;
};

} // namespace designer
} // namespace device
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::device::designer::DeviceTypeWrapper)
