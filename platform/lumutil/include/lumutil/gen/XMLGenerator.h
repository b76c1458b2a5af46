#pragma once

#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class DOMText;
XERCES_CPP_NAMESPACE_END

namespace lumutil {
namespace gen {

/// Base of the generators that write model objects into a DOM tree. It keeps the element it was
/// constructed on and a current element to which new elements are appended.
///
/// Names are qualified ("md:unit"). An element or attribute whose prefix is declared on the
/// current element or one of its ancestors (xmlns:md="...") is created in that namespace, so the
/// written document reads back with namespace processing; other names are created as written.
class XMLGenerator : public Generator {
public:
    using DOMDocument = XERCES_CPP_NAMESPACE::DOMDocument;
    using DOMElement = XERCES_CPP_NAMESPACE::DOMElement;

    /// Writes below `element`, which must belong to a document.
    explicit XMLGenerator(DOMElement* element);
    /// Without an element: a generator that makes its own document gives its root element with
    /// setBaseElement before it writes.
    XMLGenerator();
    XMLGenerator(const XMLGenerator&) = default;
    XMLGenerator& operator=(const XMLGenerator&) = default;
    ~XMLGenerator() override;

    /// The document in which elements are created.
    DOMDocument* baseDocument() const { return document_; }
    /// The element the generator was constructed on.
    DOMElement* baseElement() const { return base_; }
    DOMElement* currentElement() const { return current_; }
    /// Makes `element` (which must belong to a document) the base and the current element.
    void setBaseElement(DOMElement* element);
    void setCurrentElement(DOMElement* element) { current_ = element; }

    /// Creates an element named as it would be below `context`, not appended anywhere: a part
    /// that joins the document once it is complete.
    DOMElement* createElement(DOMElement* context, const util::XmlString& name) const;
    /// Creates an element and appends it as the last child of `parent`.
    DOMElement* appendElement(DOMElement* parent, const util::XmlString& name) const;
    /// Creates an element and appends it to the current element.
    DOMElement* appendElement(const util::XmlString& name) const { return appendElement(current_, name); }
    /// Appends an element to the current element and makes it current.
    DOMElement* descend(const util::XmlString& name);
    /// Makes the parent of the current element current; never goes above the base element.
    void ascend();

    /// Sets an attribute (in the namespace of its prefix when that is declared).
    void setAttribute(DOMElement* element, const util::XmlString& name, const util::XmlString& value) const;
    /// Appends a text node to `parent`.
    XERCES_CPP_NAMESPACE::DOMText* appendText(DOMElement* parent, const util::XmlString& text) const;

private:
    DOMDocument* document_;
    DOMElement* base_;
    DOMElement* current_;
};

} // namespace gen
} // namespace lumutil
