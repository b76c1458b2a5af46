/*
 * Parses a version of up to three numbers separated by '.' or '-' and prints it back with dots.
 */
#include <orvek/core/Version.h>

#include <sstream>

namespace orvek::core {

Version::Version(std::int32_t major, std::int32_t minor, std::int32_t patch)
    : major_(major), minor_(minor), patch_(patch) {}

// Reading stops at the first missing number or separator. "1.4" gives 1 and 4, and "1." gives 1
// with a minor of 0, but "1.4." with its patch missing clears all three numbers to 0.
Version::Version(const std::string& text) {
    std::istringstream in(text);
    // A failed read leaves 0 in its number (the stream then stays failed, which ends the reading).
    const auto readNumber = [&in](std::int32_t& number) {
        if (!(in >> number))
            number = 0;
        return static_cast<bool>(in);
    };
    const auto separatorFollows = [&in] {
        char separator = 0;
        return static_cast<bool>(in >> separator) && (separator == '.' || separator == '-');
    };
    if (!readNumber(major_) || !separatorFollows())
        return;
    if (!readNumber(minor_) || !separatorFollows())
        return;
    if (!readNumber(patch_))
        major_ = minor_ = patch_ = 0;
}

std::string Version::toString() const {
    if (isNull())
        return {};
    return std::to_string(major_) + '.' + std::to_string(minor_) + '.' + std::to_string(patch_);
}

} // namespace orvek::core
