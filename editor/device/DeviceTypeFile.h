#pragma once

#include <engine/device/model/DeviceType.h>

#include <string>

namespace wirebench {
namespace device {

/// Writes the device type as a device-type file at `path`: the document element "dev:device" with,
/// in this order, the declarations of "xsi" (with "xsi:schemaLocation" naming "device.xsd"), "md",
/// "var" and "plugin", then "dev:id" (the type's xml id) and "dev:toplevel" ("true" or "false" after
/// its flag); everything below comes from the engine's device-type writer. The file is written to a
/// temporary name beside `path` and renamed into place.
///
/// Throws util::Exception when the engine's writer cannot write the type or the file cannot be saved;
/// nothing is written then, and an existing file at `path` stays as it was.
void saveDeviceTypeFile(const lumgen::device::model::DeviceTypePtr& type, const std::string& path);

/// saveDeviceTypeFile, with the outcome in the log: the note "DeviceType saved to file "<path>"", or the
/// error "Error writing to file "<path>": " and the reason. Whether the file was written.
bool saveDeviceTypeFileLogged(const lumgen::device::model::DeviceTypePtr& type, const std::string& path);

} // namespace device
} // namespace wirebench
