/*
 * Reads DOM trees: it finds child elements by name, reads attributes as raw text, and reads them
 * as trimmed booleans or integers with range checks. Lookups on a null element give empty results.
 * The typed readers throw an Exception for a missing or malformed attribute, and the message names
 * the attribute, the element and the node's position.
 */
#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include "AttributeValue.h"
#include "Text.h"

#include <limits>

XERCES_CPP_NAMESPACE_USE

namespace util {

namespace {

// A local match compares only what follows the first colon of each name, so "md:unit" matches
// "unit" and "x:unit". Otherwise the whole tag name must match exactly.
bool nameMatches(const DOMElement* element, const XmlString& name, bool local) {
    if (!local)
        return XMLString::equals(element->getTagName(), name.c_str());
    const XmlString tag(element->getTagName());
    return DOMUtil::localPart(tag) == DOMUtil::localPart(name);
}

/// Calls `visit` with each child element of `parent` in document order, entity references taken
/// as the elements they hold (as DOMElement::getFirstElementChild and getNextElementSibling do),
/// until it returns false. The walk follows the plain sibling links: the library's element
/// siblings look for a parent at the end of each list through run-time type casts.
template <class Visit>
bool forEachChildElement(const DOMNode* parent, Visit&& visit) {
    for (DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::ELEMENT_NODE) {
            if (!visit(static_cast<DOMElement*>(child)))
                return false;
        } else if (type == DOMNode::ENTITY_REFERENCE_NODE) {
            // A false from inside an entity reference stops the whole walk, not only that
            // reference.
            if (!forEachChildElement(child, visit))
                return false;
        }
    }
    return true;
}

/// The node's place, appended to a message.
std::string where(const DOMNode* node) { return XmlSerializer::position(node).suffix(); }

// Because it is noreturn, a caller can end on it without a return, as the boolean reader does.
[[noreturn]] void attributeError(const DOMElement* element, const XmlString& name, const std::string& problem) {
    throw Exception("Attribute \"" + name.toStdString() + "\" of element <" +
                    XmlString(element->getTagName()).toStdString() + "> " + problem + where(element));
}

/// The attribute's text without surrounding white space; throws when the attribute is missing.
std::string requiredAttributeText(const DOMElement* element, const XmlString& name) {
    if (!element)
        throw Exception("Attribute \"" + name.toStdString() + "\" requested of no element");
    const DOMAttr* attribute = element->getAttributeNode(name.c_str());
    if (!attribute)
        attributeError(element, name, "is missing");
    // Surrounding white space is dropped, so " 12 " reads as 12 and "  true" as true.
    return text::trim(XmlString(attributeValue(attribute)).toStdString());
}

/// Parses an optionally signed decimal number into [minimum, maximum].
template <class T>
T parseInteger(const DOMElement* element, const XmlString& name, long double minimum, long double maximum,
               const char* kind) {
    const std::string text = requiredAttributeText(element, name);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    // An empty text, or a lone sign such as "-", is rejected as not a number.
    if (pos == text.size())
        attributeError(element, name, "is not " + std::string(kind) + ": \"" + text + "\"");
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            attributeError(element, name, "is not " + std::string(kind) + ": \"" + text + "\"");
        const unsigned digit = static_cast<unsigned>(c - '0');
        // The test is whether magnitude * 10 + digit would pass the largest unsigned long long.
        // The scan goes on after an overflow, so a later non-digit is still reported as "is not",
        // not as out of range.
        if (magnitude > (std::numeric_limits<unsigned long long>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    // Comparing as long double lets one pair of bounds serve signed and unsigned types. For
    // unsigned int, "-5" gives -5, which is below 0, so it is out of range.
    const long double value = negative ? -static_cast<long double>(magnitude) : static_cast<long double>(magnitude);
    if (overflow || value < minimum || value > maximum)
        attributeError(element, name, "is out of range: \"" + text + "\"");
    if (negative)
        return static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
    return static_cast<T>(magnitude);
}

} // namespace

DOMElement* DOMUtil::getUniqueChildElementByName(const DOMElement* element, const XmlString& name, bool required,
                                                 bool local) {
    DOMElement* found = nullptr;
    if (element) {
        // The walk stops at the second matching child, after a warning. The first match is the one
        // returned.
        forEachChildElement(element, [&](DOMElement* child) {
            if (!nameMatches(child, name, local))
                return true;
            if (!found) {
                found = child;
                return true;
            }
            lumutil::Log::singleton() << lumutil::Log::Warning << lumutil::Log::logFile(child) << "Element <"
                                      << XmlString(element->getTagName()) << "> has more than one <" << name
                                      << ">; the first one is used\n";
            return false;
        });
    }
    // A required child that is missing throws, with a separate message when there is no element at
    // all. Otherwise a null result means either no element or no match.
    if (!found && required) {
        if (!element)
            throw Exception("Required element <" + name.toStdString() + "> requested of no element");
        throw Exception("Element <" + XmlString(element->getTagName()).toStdString() +
                        "> lacks the required child element <" + name.toStdString() + ">" + where(element));
    }
    return found;
}

std::vector<DOMElement*> DOMUtil::getChildElementsByName(const DOMElement* element, const XmlString& name,
                                                         bool local) {
    std::vector<DOMElement*> result;
    if (element)
        forEachChildElement(element, [&](DOMElement* child) {
            if (nameMatches(child, name, local))
                result.push_back(child);
            return true;
        });
    return result;
}

std::vector<DOMElement*> DOMUtil::getChildElements(const DOMElement* element) {
    std::vector<DOMElement*> result;
    if (element)
        forEachChildElement(element, [&](DOMElement* child) {
            result.push_back(child);
            return true;
        });
    return result;
}

XmlString DOMUtil::getName(const DOMNode* node) { return node ? XmlString(node->getNodeName()) : XmlString(); }

XmlString DOMUtil::localPart(const XmlString& qualifiedName) {
    // Only the first colon splits the name, so "a:b:c" gives "b:c". A name without a colon is
    // returned whole.
    const std::size_t colon = qualifiedName.str().find(u':');
    if (colon == std::u16string::npos)
        return qualifiedName;
    return XmlString(qualifiedName.str().substr(colon + 1));
}

bool DOMUtil::hasAttribute(const DOMElement* element, const XmlString& name) {
    return element && element->getAttributeNode(name.c_str()) != nullptr;
}

XmlString DOMUtil::getAttribute(const DOMElement* element, const XmlString& name) {
    if (!element)
        return XmlString();
    const DOMAttr* attribute = element->getAttributeNode(name.c_str());
    // A missing attribute and an empty value both give an empty string, so use hasAttribute to
    // tell the two apart.
    return attribute ? XmlString(attributeValue(attribute)) : XmlString();
}

bool DOMUtil::getBooleanAttribute(const DOMElement* element, const XmlString& name) {
    const std::string text = requiredAttributeText(element, name);
    // Only these four spellings are accepted after trimming. "TRUE" or "yes" throws.
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    attributeError(element, name, "is not a boolean (true, false, 1 or 0): \"" + text + "\"");
}

int DOMUtil::getIntAttribute(const DOMElement* element, const XmlString& name) {
    // The bounds are the full int range. A value outside it, or a magnitude past unsigned long
    // long, is reported as out of range.
    return parseInteger<int>(element, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                             "an integer");
}

unsigned int DOMUtil::getUnsignedIntAttribute(const DOMElement* element, const XmlString& name) {
    return parseInteger<unsigned int>(element, name, 0, std::numeric_limits<unsigned int>::max(),
                                      "an unsigned integer");
}

unsigned long long DOMUtil::getUnsignedLongLongAttribute(const DOMElement* element, const XmlString& name) {
    return parseInteger<unsigned long long>(element, name, 0, std::numeric_limits<unsigned long long>::max(),
                                            "an unsigned integer");
}

XmlString DOMUtil::getTextElementContent(const DOMElement* element) {
    // getTextContent joins the text of all descendants, markup removed. A null element gives an
    // empty string.
    return element ? XmlString(element->getTextContent()) : XmlString();
}

} // namespace util
