#pragma once

#include <lumutil/XmlString.h>
#include <lumutil/unordered_map.h>

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <set>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace util {

/// Which plug-in library serves a unit or device type, per plug-in kind ("simulation", "dialog",
/// ...), and the directory of the file that declared them, in which the libraries are also looked
/// for. Library names are base names: the loader appends the module suffix.
class PluginInfo {
public:
    /// kind -> library name, in the order of the declaring file.
    using Libraries = unordered_map<XmlString, XmlString>;
    using const_iterator = Libraries::const_iterator;

    /// An empty description for a directory; fill it with setPluginLibraryName.
    explicit PluginInfo(const std::string& directory = std::string());
    virtual ~PluginInfo();

    /// Reads <prefix:plugins><prefix:plugin plugin:type="kind" plugin:library="name"/>...</prefix:plugins>
    /// from `pluginsElement` (null gives a description without libraries). Kinds outside
    /// `allowedKinds` and a second entry for a kind are skipped with a warning.
    static std::shared_ptr<PluginInfo> create(const std::string& directory,
                                              const XERCES_CPP_NAMESPACE::DOMElement* pluginsElement,
                                              const XmlString& prefix, const std::set<XmlString>& allowedKinds);
    std::shared_ptr<PluginInfo> clone() const;

    /// The library name for the kind; empty when there is none.
    XmlString getPluginLibraryName(const XmlString& kind) const;
    /// Sets the library for a kind (a new kind goes to the end of the order).
    void setPluginLibraryName(const XmlString& kind, const XmlString& library);

    /// The directory of the declaring file.
    const std::string& getDirectory() const { return directory_; }
    void setDirectory(const std::string& directory) { directory_ = directory; }

    /// (kind, library) pairs in file order.
    const_iterator begin() const { return libraries_.begin(); }
    const_iterator end() const { return libraries_.end(); }
    std::size_t size() const { return libraries_.size(); }
    bool empty() const { return libraries_.empty(); }

private:
    std::string directory_;
    Libraries libraries_;
};

} // namespace util
