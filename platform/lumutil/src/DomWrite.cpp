/*
 * Builds DOM elements and attributes from qualified names. namespaceFor resolves the prefix of a
 * name to the URI bound to it at a context node, and falls back to a given URI when no binding is
 * found. The creating and setting functions use the namespace-aware DOM calls when that gives a
 * URI, and the plain calls otherwise. The three writing functions throw an Exception when they are
 * given no element.
 */
#include "DomWrite.h"

#include <lumutil/Exception.h>

XERCES_CPP_NAMESPACE_USE

namespace util {
namespace domwrite {

const XMLCh* namespaceFor(const DOMNode* context, const XmlString& name, const XMLCh* fallback) {
    const std::size_t colon = name.str().find(u':');
    // Example: "kv:key" splits at 2 into the prefix "kv", while "key" has no colon and gets null
    // even when a fallback is given.
    if (colon == std::u16string::npos)
        return nullptr; // unprefixed names stay in no namespace
    const XmlString prefix(name.str().substr(0, colon));
    if (context)
        if (const XMLCh* uri = context->lookupNamespaceURI(prefix.c_str()))
            return uri;
    return fallback;
}

DOMElement* createElement(DOMElement* context, const XmlString& name, const XMLCh* fallback) {
    if (!context)
        throw Exception("Cannot make element <" + name.toStdString() + "> without an element to make it at");
    DOMDocument* document = context->getOwnerDocument();
    const XMLCh* uri = namespaceFor(context, name, fallback);
    return uri ? document->createElementNS(uri, name.c_str()) : document->createElement(name.c_str());
}

DOMElement* appendElement(DOMElement* parent, const XmlString& name, const XMLCh* fallback) {
    if (!parent)
        throw Exception("Cannot append element <" + name.toStdString() + "> to no element");
    DOMElement* element = createElement(parent, name, fallback);
    parent->appendChild(element);
    return element;
}

void setAttribute(DOMElement* element, const XmlString& name, const XmlString& value, const XMLCh* fallback) {
    if (!element)
        throw Exception("Cannot set attribute \"" + name.toStdString() + "\" of no element");
    if (const XMLCh* uri = namespaceFor(element, name, fallback))
        element->setAttributeNS(uri, name.c_str(), value.c_str());
    else
        element->setAttribute(name.c_str(), value.c_str());
}

} // namespace domwrite
} // namespace util
