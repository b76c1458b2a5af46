/*
 * Builds a DOM subtree below a base element and keeps a current element: descend moves it to a
 * newly appended child, and ascend moves it back toward the base. Elements and attributes are made
 * through the domwrite helpers. Text nodes are made by the owner document of the base element, so
 * the element constructor or setBaseElement must have run before appendText. The default
 * constructor leaves the document, base and current pointers all null.
 */
#include <lumutil/Exception.h>
#include <lumutil/gen/XMLGenerator.h>

#include "../DomWrite.h"

XERCES_CPP_NAMESPACE_USE

namespace lumutil {
namespace gen {

XMLGenerator::XMLGenerator(DOMElement* element)
    : document_(element ? element->getOwnerDocument() : nullptr), base_(element), current_(element) {
    if (!element)
        throw util::Exception("An XML generator needs an element to write into");
}

XMLGenerator::XMLGenerator() : document_(nullptr), base_(nullptr), current_(nullptr) {}

XMLGenerator::~XMLGenerator() = default;

void XMLGenerator::setBaseElement(DOMElement* element) {
    if (!element)
        throw util::Exception("An XML generator needs an element to write into");
    document_ = element->getOwnerDocument();
    base_ = element;
    current_ = element;
}

DOMElement* XMLGenerator::createElement(DOMElement* context, const util::XmlString& name) const {
    return util::domwrite::createElement(context, name);
}

DOMElement* XMLGenerator::appendElement(DOMElement* parent, const util::XmlString& name) const {
    return util::domwrite::appendElement(parent, name);
}

DOMElement* XMLGenerator::descend(const util::XmlString& name) {
    current_ = appendElement(current_, name);
    return current_;
}

// Never climbs above the base, and falls back to the base when the parent is not an element, such
// as the document node.
void XMLGenerator::ascend() {
    if (current_ == base_)
        return;
    DOMNode* parent = current_->getParentNode();
    if (parent && parent->getNodeType() == DOMNode::ELEMENT_NODE)
        current_ = static_cast<DOMElement*>(parent);
    else
        current_ = base_;
}

void XMLGenerator::setAttribute(DOMElement* element, const util::XmlString& name,
                                const util::XmlString& value) const {
    util::domwrite::setAttribute(element, name, value);
}

DOMText* XMLGenerator::appendText(DOMElement* parent, const util::XmlString& text) const {
    if (!parent)
        throw util::Exception("Cannot append text to no element");
    // Uses the document recorded with the base element, so text can only be made after a base has
    // been set.
    DOMText* node = document_->createTextNode(text.c_str());
    parent->appendChild(node);
    return node;
}

} // namespace gen
} // namespace lumutil
