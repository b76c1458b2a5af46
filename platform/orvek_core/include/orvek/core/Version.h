#pragma once

#include <cstdint>
#include <string>

namespace orvek::core {

/// A software version: three signed numbers major, minor and patch. 0.0.0, the default, stands for a
/// missing or unreadable version and is older than every real one.
class Version {
public:
    Version() = default;
    Version(std::int32_t major, std::int32_t minor, std::int32_t patch);

    /// Reads a version from text: a number, then (after "." or "-", blanks allowed before the
    /// separator) the minor number, then the same way the patch number; whatever follows is ignored.
    /// Reading stops at the first separator missing; a number that cannot be read leaves 0, and a
    /// patch number that cannot be read after its separator makes the whole version 0.0.0.
    /// "1.2.3-4" gives 1.2.3, "4-1-2" 4.1.2, "1.2" 1.2.0, "4_1_2" 4.0.0, "1.2." 0.0.0.
    explicit Version(const std::string& text);

    std::int32_t major() const { return major_; }
    std::int32_t minor() const { return minor_; }
    std::int32_t patch() const { return patch_; }

    bool isNull() const { return major_ == 0 && minor_ == 0 && patch_ == 0; }

    /// "major.minor.patch"; the empty text for 0.0.0.
    std::string toString() const;

    friend bool operator==(const Version& a, const Version& b) {
        return a.major_ == b.major_ && a.minor_ == b.minor_ && a.patch_ == b.patch_;
    }
    friend bool operator!=(const Version& a, const Version& b) { return !(a == b); }
    /// Major first, then minor, then patch.
    friend bool operator<(const Version& a, const Version& b) {
        if (a.major_ != b.major_)
            return a.major_ < b.major_;
        if (a.minor_ != b.minor_)
            return a.minor_ < b.minor_;
        return a.patch_ < b.patch_;
    }
    friend bool operator>(const Version& a, const Version& b) { return b < a; }
    friend bool operator<=(const Version& a, const Version& b) { return !(b < a); }
    friend bool operator>=(const Version& a, const Version& b) { return !(a < b); }

private:
    std::int32_t major_ = 0;
    std::int32_t minor_ = 0;
    std::int32_t patch_ = 0;
};

} // namespace orvek::core
