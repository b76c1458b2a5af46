#pragma once

// Reading an attribute's value without the parser library's own getter (not installed).

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace util {

/// The attribute's value, as DOMAttr::getValue gives it. A parsed attribute holds its value as one
/// text node, which is read straight away here: the library's getter finds the node's parts through
/// run-time type casts, which cost more than the rest of a lookup together.
inline const XMLCh* attributeValue(const XERCES_CPP_NAMESPACE::DOMAttr* attribute) {
    using XERCES_CPP_NAMESPACE::DOMNode;
    const DOMNode* first = attribute->getFirstChild();
    if (!first)
        return XERCES_CPP_NAMESPACE::XMLUni::fgZeroLenString;
    if (first->getNodeType() == DOMNode::TEXT_NODE && !first->getNextSibling())
        return first->getNodeValue();
    return attribute->getValue();
}

} // namespace util
