#pragma once

#include <string>

namespace plugin {
namespace plugin {

/// What a plug-in library says about itself: vendor, name, description and four numbers
/// (version major, minor, patch and build; -1 where the plug-in does not say).
class PluginInfo {
public:
    PluginInfo();
    PluginInfo(std::string vendor, std::string name, std::string description,
               int versionMajor = -1, int versionMinor = -1, int versionPatch = -1, int build = -1);

    const std::string& getVendor() const { return vendor_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    int getVersionMajor() const { return numbers_[0]; }
    int getVersionMinor() const { return numbers_[1]; }
    int getVersionPatch() const { return numbers_[2]; }
    int getBuild() const { return numbers_[3]; }

    bool operator==(const PluginInfo& other) const;
    bool operator!=(const PluginInfo& other) const { return !(*this == other); }

private:
    std::string vendor_;
    std::string name_;
    std::string description_;
    int numbers_[4];
};

} // namespace plugin
} // namespace plugin
