/*
 * Counts the USB bridges that sysfs lists under <root>/bus/usb/devices whose vendor and product
 * ids are the bridge's and whose product text matches by productMatches. The root comes from
 * setSysfsRoot, shared behind a mutex, so tests can install a tree of their own; an empty root
 * means "/sys".
 */
#include <orvek/usbxpress/Driver.h>
#include <orvek/usbxpress/Presence.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace orvek::usbxpress {

namespace {

// Guards installedRoot, which any thread may set or read.
std::mutex rootMutex;
std::string installedRoot;

/// The first line of a sysfs attribute file, without its line end; nothing when it cannot be read.
std::optional<std::string> attribute(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    std::getline(in, line);
    if (in.bad())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

/// Whether the attribute holds that hexadecimal number.
bool holdsNumber(const std::filesystem::path& file, unsigned wanted) {
    const std::optional<std::string> text = attribute(file);
    if (!text || text->empty())
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text->c_str(), &end, 16);
    // The whole line must be hexadecimal: "10c4" gives 0x10c4, while "10c4x" stops at 'x' and
    // fails.
    return end && *end == '\0' && value == wanted;
}

} // namespace

void setSysfsRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(rootMutex);
    installedRoot = root;
}

std::string sysfsRoot() {
    std::lock_guard<std::mutex> lock(rootMutex);
    return installedRoot.empty() ? std::string("/sys") : installedRoot;
}

bool countPresentDevices(const std::string& product, int matchMode, int& count) {
    // Zeroed first, so every failure leaves 0.
    count = 0;
    const std::filesystem::path devices = std::filesystem::path(sysfsRoot()) / "bus" / "usb" / "devices";
    std::error_code error;
    int matching = 0;
    // With the error_code forms, a missing folder or a failed step ends the loop with error set
    // instead of throwing.
    for (std::filesystem::directory_iterator entry(devices, error), end; entry != end; entry.increment(error)) {
        const std::filesystem::path folder = entry->path();
        // Interface folders ("1-1:1.0") and other hubs' devices have no such pair of numbers.
        if (!holdsNumber(folder / "idVendor", bridgeVendorId) || !holdsNumber(folder / "idProduct", bridgeProductId))
            continue;
        const std::optional<std::string> description = attribute(folder / "product");
        // An unreadable description fails the whole count, not just this device.
        if (!description)
            return false;
        if (productMatches(*description, product, matchMode))
            ++matching;
    }
    if (error)
        return false;
    count = matching;
    return true;
}

} // namespace orvek::usbxpress
