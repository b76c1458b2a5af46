#pragma once

// Creating elements and attributes under qualified names (not installed).

#include <lumutil/XmlString.h>

#include <xercesc/dom/DOM.hpp>

namespace util {
namespace domwrite {

/// The namespace URI bound to the prefix of `name` at `context`, else `fallback` (may be null).
const XMLCh* namespaceFor(const XERCES_CPP_NAMESPACE::DOMNode* context, const XmlString& name,
                          const XMLCh* fallback);

/// Creates an element named `name` in the namespace its prefix has at `context` (or `fallback`),
/// without appending it anywhere.
XERCES_CPP_NAMESPACE::DOMElement* createElement(XERCES_CPP_NAMESPACE::DOMElement* context, const XmlString& name,
                                                const XMLCh* fallback = nullptr);

/// Creates an element named `name` in the namespace its prefix has at `parent` (or `fallback`)
/// and appends it to `parent`.
XERCES_CPP_NAMESPACE::DOMElement* appendElement(XERCES_CPP_NAMESPACE::DOMElement* parent, const XmlString& name,
                                                const XMLCh* fallback = nullptr);

/// Sets an attribute in the namespace its prefix has at `element` (or `fallback`).
void setAttribute(XERCES_CPP_NAMESPACE::DOMElement* element, const XmlString& name, const XmlString& value,
                  const XMLCh* fallback = nullptr);

} // namespace domwrite
} // namespace util
