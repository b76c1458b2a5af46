#pragma once

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace util {

namespace xmlwrite {
class TextBuffer;
} // namespace xmlwrite

/// Elements written straight as text, byte for byte as XmlSerializer writes the same elements made
/// in a document: for the large parts of a document, which cost far more as nodes of the parser
/// library than as text. Elements hold attributes and elements, no text; their names and the
/// attributes' names are qualified names whose prefixes the document declares around them (none is
/// declared here). Attributes are written in the order the library keeps them, by name; setting one
/// again replaces its value. Values are cut at a NUL, as the library's strings are. Names are kept
/// by pointer until the element's tags are written: they are literals, or outlive the text.
///
///     util::XmlText text(4);               // the level of the elements, the document element's is 0
///     text.start("md:edge");
///     text.attribute("md:id", "e1");
///     text.end();
///
/// A value holding a character that the library would write otherwise than as itself or one of
/// the references of XmlSerializer's own writer (control characters, unpaired surrogates) leaves
/// the text unwritten (written() is false): the caller writes that part as nodes.
class XmlText {
public:
    explicit XmlText(unsigned level);
    XmlText(const XmlText&) = delete;
    XmlText& operator=(const XmlText&) = delete;
    ~XmlText();

    /// Starts an element inside the one started last (at `level` when none is open).
    void start(const char* name);
    /// Sets an attribute of the element started last; only before its first child.
    void attribute(const char* name, const std::string& utf8);
    void attribute(const char* name, const XmlString& value);
    /// Ends the element started last.
    void end();

    unsigned level() const { return level_; }
    /// Whether every value could be written and every element is ended.
    bool written() const { return written_ && open_.empty(); }
    /// The text of the ended elements.
    const char* data() const;
    std::size_t size() const;

private:
    /// Writes the start tag of the element started last with its attributes.
    void closeStartTag();
    void setAttribute(const char* name, std::string&& written);

    unsigned level_;
    bool written_ = true;
    std::unique_ptr<xmlwrite::TextBuffer> out_;
    /// The names of the open elements, innermost last.
    std::vector<const char*> open_;
    /// The attributes of the element whose start tag is not written yet: name and value as written.
    std::vector<std::pair<const char*, std::string>> pending_;
    bool startTagOpen_ = false;
};

/// Texts that stand for the children of elements of a document, for XmlSerializer::saveToMemory:
/// each written at the level of its element's children, and the element itself left without
/// children in the document.
class XmlTexts {
public:
    XmlTexts();
    XmlTexts(const XmlTexts&) = delete;
    XmlTexts& operator=(const XmlTexts&) = delete;
    ~XmlTexts();

    /// The text for the children of the element, which must be in a document; made at the first call.
    XmlText& of(const XERCES_CPP_NAMESPACE::DOMElement* element);
    /// The text of the element's children; null when there is none.
    const XmlText* find(const XERCES_CPP_NAMESPACE::DOMElement* element) const;
    bool empty() const { return texts_.empty(); }

private:
    std::vector<std::pair<const XERCES_CPP_NAMESPACE::DOMElement*, std::unique_ptr<XmlText>>> texts_;
};

} // namespace util
