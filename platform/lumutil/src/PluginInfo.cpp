/*
 * Records which library serves each plugin kind, read from the plugin elements under a given
 * prefix in a plugins element, together with the directory the description came from.
 */
#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <xercesc/dom/DOM.hpp>

XERCES_CPP_NAMESPACE_USE

namespace util {

PluginInfo::PluginInfo(const std::string& directory) : directory_(directory) {}

PluginInfo::~PluginInfo() = default;

std::shared_ptr<PluginInfo> PluginInfo::create(const std::string& directory, const DOMElement* pluginsElement,
                                               const XmlString& prefix, const std::set<XmlString>& allowedKinds) {
    auto info = std::make_shared<PluginInfo>(directory);
    // Example: the prefix "app" makes the loop select the elements named "app:plugin".
    const XmlString pluginElement = prefix + XmlString(":plugin");
    static const XmlString typeAttribute("plugin:type");
    static const XmlString libraryAttribute("plugin:library");
    for (const DOMElement* plugin : DOMUtil::getChildElementsByName(pluginsElement, pluginElement)) {
        const XmlString kind = DOMUtil::getAttribute(plugin, typeAttribute);
        const XmlString library = DOMUtil::getAttribute(plugin, libraryAttribute);
        auto& log = lumutil::Log::singleton();
        // A kind outside allowedKinds, or a kind given a second time, only brings a warning at the
        // element's file position; the first element for each kind wins.
        if (allowedKinds.count(kind) == 0) {
            log << lumutil::Log::Warning << lumutil::Log::logFile(plugin) << "Plugin type \"" << kind
                << "\" is not supported here; library \"" << library << "\" is ignored\n";
        } else if (info->libraries_.contains(kind)) {
            log << lumutil::Log::Warning << lumutil::Log::logFile(plugin) << "Plugin type \"" << kind
                << "\" is given more than once; library \"" << library << "\" is ignored\n";
        } else {
            info->libraries_.insert(kind, library);
        }
    }
    return info;
}

std::shared_ptr<PluginInfo> PluginInfo::clone() const { return std::make_shared<PluginInfo>(*this); }

// An unknown kind gives an empty name.
XmlString PluginInfo::getPluginLibraryName(const XmlString& kind) const {
    const auto found = libraries_.find(kind);
    return found == libraries_.sorted_end() ? XmlString() : found->second;
}

// Unlike create, this does not check the kind against any allowed kinds.
void PluginInfo::setPluginLibraryName(const XmlString& kind, const XmlString& library) {
    libraries_.insert(kind, library);
}

} // namespace util
