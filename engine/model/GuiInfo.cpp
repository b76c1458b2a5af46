/*
 * Reads a dev:guiinfo element into a GuiInfo. The constructor sets visibility from dev:display,
 * then reads each dev:description child in document order, then the dev:annotations child.
 * readDescription overwrites only the fields its description supplies, so a later description
 * replaces the names and icon files an earlier one gave. Icon overlays are appended to the
 * existing list instead of replacing it.
 */
#include <engine/model/GuiInfo.h>

#include <lumutil/DOMUtil.h>

namespace lumgen {
namespace model {

using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

std::filesystem::path toPath(const XmlString& text) { return std::filesystem::path(text.toStdWString()); }

/// The child whose name without prefix is `localName`, or null.
const DOMElement* localChild(const DOMElement* element, const char* localName) {
    return DOMUtil::getUniqueChildElementByName(element, localName, false, true);
}

/// Appends the iconOverlay children of an icon description, making the list when it is null.
void readIconSpec(const DOMElement* element, std::shared_ptr<GuiInfo::IconSpec>& spec) {
    // The list is made only when null, so the overlays of a second description join those already
    // read.
    if (!spec)
        spec = std::make_shared<GuiInfo::IconSpec>();
    for (const DOMElement* overlay : DOMUtil::getChildElementsByName(element, "iconOverlay", true)) {
        auto item = std::make_shared<GuiInfo::IconSpecItem>();
        item->filename = toPath(DOMUtil::getAttribute(overlay, "desc:filename"));
        item->source = DOMUtil::getAttribute(overlay, "desc:source").toStdString();
        item->dest = DOMUtil::getAttribute(overlay, "desc:dest").toStdString();
        spec->push_back(std::move(item));
    }
}

} // namespace

// Visible by default; only an explicit dev:display of "hidden" clears it.
GuiInfo::GuiInfo() : visible(true) {}

GuiInfo::GuiInfo(const DOMElement* element) : GuiInfo() {
    // A null element leaves the defaults, the same as the default constructor.
    if (!element)
        return;
    if (DOMUtil::hasAttribute(element, "dev:display") &&
        DOMUtil::getAttribute(element, "dev:display") == XmlString("hidden"))
        visible = false;
    for (const DOMElement* description : DOMUtil::getChildElementsByName(element, "dev:description"))
        readDescription(description);
    if (const DOMElement* annotationsElement = DOMUtil::getUniqueChildElementByName(element, "dev:annotations", false))
        annotations = util::KeyValue(annotationsElement);
}

GuiInfo::~GuiInfo() = default;

void GuiInfo::readDescription(const DOMElement* description) {
    if (const DOMElement* name = localChild(description, "name"))
        displayName = DOMUtil::getTextElementContent(name);
    // The writers store the detailed text; it is read back so that it survives a save.
    if (const DOMElement* detailed = localChild(description, "detailed"))
        detailedText = DOMUtil::getTextElementContent(detailed);

    if (const DOMElement* spec = localChild(description, "iconSpec")) {
        readIconSpec(spec, iconSpec);
        // A composed icon's base file becomes iconFile; the plain icon element is read only when
        // no iconSpec exists.
        iconFile = toPath(DOMUtil::getAttribute(spec, "desc:baseFilename"));
    } else if (const DOMElement* icon = localChild(description, "icon")) {
        iconFile = toPath(DOMUtil::getAttribute(icon, "dev:filename"));
    }

    if (const DOMElement* spec = localChild(description, "schematicIconSpec")) {
        readIconSpec(spec, schematicIconSpec);
        schematicIconFile = toPath(DOMUtil::getAttribute(spec, "desc:baseFilename"));
        // Returning here skips the fallback at the end.
        return;
    }
    if (const DOMElement* icon = localChild(description, "schematicIcon")) {
        const XmlString file = DOMUtil::getAttribute(icon, "dev:filename");
        // An empty dev:filename counts as no schematic icon, so the fallback still applies.
        if (!file.isEmpty()) {
            schematicIconFile = toPath(file);
            return;
        }
    }
    // Fallback when neither schematic element names a file: a description with only an icon of
    // "a.png" gives "a.png" for both files. The spec pointer is shared with iconSpec, not copied.
    schematicIconFile = iconFile;
    schematicIconSpec = iconSpec;
}

} // namespace model
} // namespace lumgen
