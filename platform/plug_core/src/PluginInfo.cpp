/*
 * Stores and compares a plug-in's self-description of three strings and four version numbers.
 */
#include <plugin/plugin/PluginInfo.h>

#include <utility>

namespace plugin {
namespace plugin {

// The strings stay empty and all four numbers are -1, which marks a number as not given.
PluginInfo::PluginInfo() : numbers_{-1, -1, -1, -1} {}

PluginInfo::PluginInfo(std::string vendor, std::string name, std::string description,
                       int versionMajor, int versionMinor, int versionPatch, int build)
    : vendor_(std::move(vendor)), name_(std::move(name)), description_(std::move(description)),
      numbers_{versionMajor, versionMinor, versionPatch, build} {}

bool PluginInfo::operator==(const PluginInfo& other) const {
    // Equality needs all seven fields to match, so two infos that differ only in the build number
    // are unequal.
    return vendor_ == other.vendor_ && name_ == other.name_ && description_ == other.description_ &&
           numbers_[0] == other.numbers_[0] && numbers_[1] == other.numbers_[1] &&
           numbers_[2] == other.numbers_[2] && numbers_[3] == other.numbers_[3];
}

} // namespace plugin
} // namespace plugin
