#pragma once

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace util {

/// Helpers for reading DOM trees. Elements and attributes are matched by their qualified names
/// ("md:name"); with `local` set, an element matches when the part after its prefix equals the
/// given name's part after its prefix. Every failure is a util::Exception whose message starts
/// with the file position of the element concerned.
class DOMUtil {
public:
    using DOMElement = XERCES_CPP_NAMESPACE::DOMElement;

    /// The child element of that name. Absent: null, or, when required, a util::Exception naming
    /// the element and its position. A second child of the same name is ignored with a warning.
    static DOMElement* getUniqueChildElementByName(const DOMElement* element, const XmlString& name,
                                                   bool required, bool local = false);
    /// Every child element of that name, in document order.
    static std::vector<DOMElement*> getChildElementsByName(const DOMElement* element, const XmlString& name,
                                                           bool local = false);
    /// Every child element, in document order.
    static std::vector<DOMElement*> getChildElements(const DOMElement* element);
    /// The qualified name of an element or attribute node.
    static XmlString getName(const XERCES_CPP_NAMESPACE::DOMNode* node);
    /// The part of a qualified name after its prefix.
    static XmlString localPart(const XmlString& qualifiedName);

    static bool hasAttribute(const DOMElement* element, const XmlString& name);
    /// The attribute's text; empty when it is missing.
    static XmlString getAttribute(const DOMElement* element, const XmlString& name);

    /// "true" or "1" give true, "false" or "0" false (surrounding white space allowed). Missing or
    /// anything else: util::Exception.
    static bool getBooleanAttribute(const DOMElement* element, const XmlString& name);
    /// A decimal number with optional sign and surrounding white space; missing, malformed or out of
    /// range: util::Exception.
    static int getIntAttribute(const DOMElement* element, const XmlString& name);
    static unsigned int getUnsignedIntAttribute(const DOMElement* element, const XmlString& name);
    static unsigned long long getUnsignedLongLongAttribute(const DOMElement* element, const XmlString& name);

    /// The text content of the element and its descendants; empty for null.
    static XmlString getTextElementContent(const DOMElement* element);
};

} // namespace util
