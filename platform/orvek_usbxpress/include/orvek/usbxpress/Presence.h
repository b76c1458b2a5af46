#pragma once

// The presence test of the bridges, read from sysfs: which bridges the bus lists, and the product descriptions
// they reported when they were attached. It lets the transport refuse to open anything when no attached bridge
// carries the wanted description.

#include <string>

namespace orvek::usbxpress {

/// Counts the attached bridges (every folder below <root>/bus/usb/devices whose "idVendor" and "idProduct" read
/// 10c4 and ea61) whose "product" file matches `product` (UTF-8) by the match mode (see productMatches). Returns
/// whether the test was carried out: not when the folder cannot be listed (no USB support), nor when a bridge's
/// "product" file cannot be read; `count` is then 0. The root is sysfsRoot().
bool countPresentDevices(const std::string& product, int matchMode, int& count);

/// The sysfs folder that countPresentDevices reads: "/sys" unless setSysfsRoot gave another (tests give a folder
/// of their own). An empty root reinstalls "/sys". Process-wide, guarded by a mutex.
void setSysfsRoot(const std::string& root);
std::string sysfsRoot();

} // namespace orvek::usbxpress
