#pragma once

#include <lumutil/KeyValue.h>
#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace model {

/// Presentation data of a type that the editor shows: display name, detailed text, icons of the
/// component library and of diagrams, annotations and visibility. The engine reads it from a
/// dev:guiinfo element and does not use it itself.
class GuiInfo {
public:
    /// One overlay of a composed icon.
    struct IconSpecItem {
        std::filesystem::path filename;
        std::string source;
        std::string dest;
    };
    /// An icon description: its overlays in document order.
    using IconSpec = std::vector<std::shared_ptr<IconSpecItem>>;

    GuiInfo();
    /// Reads a dev:guiinfo element.
    explicit GuiInfo(const XERCES_CPP_NAMESPACE::DOMElement* element);
    GuiInfo(const GuiInfo&) = default;
    GuiInfo& operator=(const GuiInfo&) = default;
    virtual ~GuiInfo();

    util::XmlString displayName;
    util::XmlString detailedText;
    std::filesystem::path iconFile;
    /// Null until an icon description is read; may be shared with schematicIconSpec.
    std::shared_ptr<IconSpec> iconSpec;
    std::filesystem::path schematicIconFile;
    std::shared_ptr<IconSpec> schematicIconSpec;
    util::KeyValue annotations;
    bool visible;

private:
    void readDescription(const XERCES_CPP_NAMESPACE::DOMElement* description);
};

} // namespace model
} // namespace lumgen
