#include "XmlWriter.h"

#include <lumutil/XmlText.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace util {
namespace xmlwrite {

TextBuffer::~TextBuffer() { std::free(data_); }

void TextBuffer::grow(std::size_t needed) {
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_ * 2;
    while (capacity < needed)
        capacity *= 2;
    void* grown = std::realloc(data_, capacity);
    if (!grown)
        throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

void TextBuffer::append(const char* bytes, std::size_t count) {
    if (size_ + count > capacity_)
        grow(size_ + count);
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
}

void TextBuffer::append(const char* text) { append(text, std::strlen(text)); }

void TextBuffer::fill(std::size_t count, char c) {
    if (size_ + count > capacity_)
        grow(size_ + count);
    std::memset(data_ + size_, c, count);
    size_ += count;
}

namespace {

/// Where text stands, which decides its references.
enum class Place { Name, Text, Attribute };

bool empty(const XMLCh* text) { return !text || !*text; }
/// Equal texts; null is the empty text.
bool same(const XMLCh* a, const XMLCh* b) {
    if (a == b)
        return true;
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

/// The value of an attribute: the text of its one text node, or what the attribute makes of its
/// nodes (the library's look-up of the value costs more than the node's).
const XMLCh* valueOf(const DOMAttr& attribute) {
    const DOMNode* text = attribute.getFirstChild();
    if (text && text->getNodeType() == DOMNode::TEXT_NODE && !text->getNextSibling())
        return text->getNodeValue();
    return attribute.getValue();
}

void put(TextBuffer& out, char c) { out.push(c); }
void put(TextBuffer& out, const char* text) { out.append(text); }
void put(std::string& out, char c) { out.push_back(c); }
void put(std::string& out, const char* text) { out.append(text); }

/// Appends a character below 0x80 with the reference of its place; false for one that the library
/// would write otherwise (control characters, and in names what needs a reference or ends them).
template <class Out>
bool appendAscii(Out& out, char c, Place place) {
    const char* reference = nullptr;
    switch (c) {
    case '&':
        reference = "&amp;";
        break;
    case '<':
        reference = "&lt;";
        break;
    case '>':
        reference = place == Place::Text ? "&gt;" : nullptr;
        break;
    case '"':
        reference = place == Place::Attribute ? "&quot;" : nullptr;
        break;
    case '\r':
        reference = "&#xD;";
        break;
    case '\n':
        reference = place == Place::Attribute ? "&#xA;" : nullptr;
        break;
    case '\t':
        reference = place == Place::Attribute ? "&#x9;" : nullptr;
        break;
    default:
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    if (place == Place::Name && (reference || c == '\n' || c == '\t' || c == '"' || c == '>'))
        return false;
    if (reference)
        put(out, reference);
    else
        put(out, c);
    return true;
}

/// Appends UTF-16 text as UTF-8 with the references of its place; false for a character that the
/// library would write otherwise (control characters, unpaired surrogates, non-characters).
template <class Out>
bool append(Out& out, const XMLCh* text, Place place) {
    if (!text)
        return true;
    for (const XMLCh* at = text; *at; ++at) {
        char32_t c = *at;
        if (c < 0x80) {
            if (!appendAscii(out, static_cast<char>(c), place))
                return false;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            const char32_t low = at[1];
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++at;
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
        if (c < 0x800) {
            put(out, static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            put(out, static_cast<char>(0xE0 | (c >> 12)));
            put(out, static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            put(out, static_cast<char>(0xF0 | (c >> 18)));
            put(out, static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            put(out, static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        put(out, static_cast<char>(0x80 | (c & 0x3F)));
    }
    return true;
}

/// Starts a line for a start tag (an end tag when `endTag`) of an element at `level` that no text
/// before it has broken: the library sets the elements of the first level apart by an empty line,
/// and the end tag of the document element too.
void startLine(TextBuffer& out, unsigned level, bool endTag) {
    const bool blank = endTag ? level == 0 : level == 1;
    out.append(blank ? "\n\n" : "\n");
    out.fill(2 * static_cast<std::size_t>(level), ' ');
}

bool isDeclaration(const DOMAttr& attribute) {
    return same(attribute.getNamespaceURI(), XMLUni::fgXMLNSURIName);
}

/// Writes elements with their namespace declarations in scope.
class Writer {
public:
    static constexpr std::size_t npos = ~std::size_t(0);

    /// Writes the texts in place of the children of their elements.
    Writer(TextBuffer& out, const XmlTexts* texts) : out_(out), texts_(texts) {}

    bool element(const DOMElement& element, unsigned level) {
        const std::size_t outer = scope_.size();
        const bool written = write(element, level);
        scope_.resize(outer);
        return written;
    }

private:
    /// The namespace the prefix is bound to by the declarations in scope from `begin` to `end`; null
    /// when it is not bound there.
    const XMLCh* bound(const XMLCh* prefix, std::size_t end, std::size_t begin = 0) const {
        for (std::size_t i = end; i > begin; --i)
            if (same(scope_[i - 1].first, prefix))
                return scope_[i - 1].second;
        return nullptr;
    }

    /// Writes a declaration of the prefix and brings it into scope.
    bool declare(const XMLCh* prefix, const XMLCh* uri) {
        out_.append(" xmlns:");
        if (!append(out_, prefix, Place::Name))
            return false;
        out_.append("=\"");
        if (!append(out_, uri, Place::Attribute))
            return false;
        out_.push('"');
        scope_.emplace_back(prefix, uri);
        return true;
    }

    /// Starts a line at `level` for a start tag or an end tag (see startLine). A text of white
    /// space only with a line break in it takes the place of the line break (of both before a start
    /// tag at level 1, of the second before the end tag at level 0), and its spaces after the last
    /// break that of indentation, two for a level, as the library counts them.
    void newLine(unsigned level, bool endTag = false) {
        if (!brokenByText_) {
            startLine(out_, level, endTag);
            return;
        }
        brokenByText_ = false;
        if (endTag && level == 0)
            out_.push('\n');
        const unsigned done = textIndent_ / 2;
        textIndent_ = 0;
        out_.fill(2 * static_cast<std::size_t>(done < level ? level - done : 0), ' ');
    }

    /// Notes the line break a text of white space only ends with, as the library does.
    void noteText(const XMLCh* text) {
        brokenByText_ = false;
        textIndent_ = 0;
        std::size_t length = 0;
        std::size_t lastLineFeed = npos;
        std::size_t lastReturn = npos;
        for (const XMLCh* at = text; at && *at; ++at, ++length) {
            if (*at == '\n')
                lastLineFeed = length;
            else if (*at == '\r')
                lastReturn = length;
            else if (*at != ' ' && *at != '\t')
                return;
        }
        const std::size_t last = lastLineFeed != npos ? lastLineFeed : lastReturn;
        if (last == npos)
            return;
        brokenByText_ = true;
        textIndent_ = length - last;
    }

    bool write(const DOMElement& element, unsigned level) {
        newLine(level);
        out_.push('<');
        if (!append(out_, element.getTagName(), Place::Name))
            return false;

        // An element's namespace not bound in scope by the elements around it is declared first.
        const std::size_t outer = scope_.size();
        const XMLCh* uri = element.getNamespaceURI();
        if (!empty(uri)) {
            const XMLCh* prefix = element.getPrefix();
            if (empty(prefix))
                return false;
            if (!same(bound(prefix, outer), uri) && !declare(prefix, uri))
                return false;
        }

        const DOMNamedNodeMap* attributes = element.getAttributes();
        const XMLSize_t count = attributes ? attributes->getLength() : 0;
        for (XMLSize_t i = 0; i < count; ++i) {
            const auto* attribute = static_cast<const DOMAttr*>(attributes->item(i));
            if (!attribute->getSpecified())
                return false;
            if (isDeclaration(*attribute)) {
                if (!same(attribute->getPrefix(), u"xmlns"))
                    return false;
                // A prefix this element has declared already is not declared again, as the library
                // does (which drops a declaration binding it elsewhere: left to it).
                if (const XMLCh* own = bound(attribute->getLocalName(), scope_.size(), outer)) {
                    if (!same(valueOf(*attribute), own))
                        return false;
                    continue;
                }
            } else if (!empty(attribute->getNamespaceURI())) {
                // A namespace not bound in scope (by the elements around, the element's name or the
                // declarations written before) is declared in front of the attribute, as the
                // library does; one bound to another namespace is left to it.
                const XMLCh* prefix = attribute->getPrefix();
                if (empty(prefix) || same(prefix, u"xml") || same(prefix, u"xmlns"))
                    return false;
                const XMLCh* in = bound(prefix, scope_.size());
                if (!in) {
                    if (!declare(prefix, attribute->getNamespaceURI()))
                        return false;
                } else if (!same(in, attribute->getNamespaceURI())) {
                    return false;
                }
            } else if (XMLString::startsWith(attribute->getName(), u"xmlns")) {
                return false;
            }
            out_.push(' ');
            if (!append(out_, attribute->getName(), Place::Name))
                return false;
            out_.append("=\"");
            if (!append(out_, valueOf(*attribute), Place::Attribute))
                return false;
            out_.push('"');
            if (isDeclaration(*attribute))
                scope_.emplace_back(attribute->getLocalName(), valueOf(*attribute));
        }

        if (const XmlText* text = texts_ ? texts_->find(&element) : nullptr)
            return writeText(element, *text, level);

        bool elements = false;
        bool texts = false;
        for (const DOMNode* child = element.getFirstChild(); child; child = child->getNextSibling()) {
            if (child->getNodeType() == DOMNode::ELEMENT_NODE)
                elements = true;
            else if (child->getNodeType() == DOMNode::TEXT_NODE)
                texts = true;
            else
                return false;
        }
        if (!elements && !texts) {
            out_.append("/>");
            return true;
        }
        if (elements && texts)
            return false;
        out_.push('>');
        for (const DOMNode* child = element.getFirstChild(); child; child = child->getNextSibling()) {
            if (texts)
                noteText(child->getNodeValue());
            if (texts ? !append(out_, child->getNodeValue(), Place::Text)
                      : !this->element(*static_cast<const DOMElement*>(child), level + 1))
                return false;
        }
        if (elements) {
            newLine(level, true);
        }
        endTag(element);
        return true;
    }

    /// Writes the text in place of the element's children, after its start tag up to its attributes.
    bool writeText(const DOMElement& element, const XmlText& text, unsigned level) {
        if (element.getFirstChild() || !text.written() || text.level() != level + 1)
            return false;
        if (text.size() == 0) {
            out_.append("/>");
            return true;
        }
        out_.push('>');
        out_.append(text.data(), text.size());
        newLine(level, true);
        endTag(element);
        return true;
    }

    void endTag(const DOMElement& element) {
        out_.append("</");
        append(out_, element.getTagName(), Place::Name);
        out_.push('>');
    }

    TextBuffer& out_;
    const XmlTexts* texts_;
    /// Prefix and namespace of the declarations in scope, innermost last.
    std::vector<std::pair<const XMLCh*, const XMLCh*>> scope_;
    /// The last text ended the line (see newLine) with as many characters after its last break.
    bool brokenByText_ = false;
    std::size_t textIndent_ = 0;
};

bool writeDocument(const DOMDocument& document, TextBuffer& out, const XmlTexts* texts) {
    // A document made in memory has no version; the library declares 1.0 then as well.
    if (document.getXmlStandalone() || !(empty(document.getXmlVersion()) || same(document.getXmlVersion(), u"1.0")))
        return false;
    const DOMElement* root = nullptr;
    for (const DOMNode* child = document.getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::ELEMENT_NODE || root)
            return false;
        root = static_cast<const DOMElement*>(child);
    }
    if (!root)
        return false;
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
    if (!Writer(out, texts).element(*root, 0))
        return false;
    out.push('\n');
    return true;
}

} // namespace

bool writeIndented(const DOMNode* node, TextBuffer& out, const XmlTexts* texts) {
    const std::size_t before = out.size();
    bool written = false;
    if (node && node->getNodeType() == DOMNode::DOCUMENT_NODE)
        written = writeDocument(*static_cast<const DOMDocument*>(node), out, texts);
    else if (node && node->getNodeType() == DOMNode::ELEMENT_NODE)
        written = Writer(out, texts).element(*static_cast<const DOMElement*>(node), 0);
    if (!written)
        out.truncate(before);
    return written;
}

} // namespace xmlwrite

XmlText::XmlText(unsigned level) : level_(level), out_(std::make_unique<xmlwrite::TextBuffer>()) {}

XmlText::~XmlText() = default;

void XmlText::closeStartTag() {
    if (!startTagOpen_)
        return;
    startTagOpen_ = false;
    // The library keeps an element's attributes ordered by name.
    std::sort(pending_.begin(), pending_.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    xmlwrite::TextBuffer& out = *out_;
    for (const auto& [name, value] : pending_) {
        out.push(' ');
        out.append(name);
        out.append("=\"");
        out.append(value.data(), value.size());
        out.push('"');
    }
    pending_.clear();
}

void XmlText::start(const char* name) {
    if (startTagOpen_) {
        closeStartTag();
        out_->push('>');
    }
    xmlwrite::startLine(*out_, level_ + static_cast<unsigned>(open_.size()), false);
    out_->push('<');
    out_->append(name);
    open_.push_back(name);
    startTagOpen_ = true;
}

void XmlText::attribute(const char* name, const std::string& utf8) {
    std::string value;
    bool ascii = true;
    for (const char c : utf8) {
        if (c == '\0')
            break;
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (const char c : utf8) {
            if (c == '\0')
                break;
            if (!xmlwrite::appendAscii(value, c, xmlwrite::Place::Attribute)) {
                written_ = false;
                return;
            }
        }
    } else if (!xmlwrite::append(value, XmlString(utf8).c_str(), xmlwrite::Place::Attribute)) {
        written_ = false;
        return;
    }
    setAttribute(name, std::move(value));
}

void XmlText::attribute(const char* name, const XmlString& value) {
    std::string written;
    if (!xmlwrite::append(written, value.c_str(), xmlwrite::Place::Attribute)) {
        written_ = false;
        return;
    }
    setAttribute(name, std::move(written));
}

void XmlText::setAttribute(const char* name, std::string&& written) {
    if (!startTagOpen_) {
        written_ = false; // an attribute after the element's children, or of no element
        return;
    }
    for (auto& [known, value] : pending_)
        if (std::strcmp(known, name) == 0) {
            value = std::move(written);
            return;
        }
    pending_.emplace_back(name, std::move(written));
}

void XmlText::end() {
    if (open_.empty()) {
        written_ = false;
        return;
    }
    const char* name = open_.back();
    open_.pop_back();
    if (startTagOpen_) {
        closeStartTag();
        out_->append("/>");
        return;
    }
    xmlwrite::startLine(*out_, level_ + static_cast<unsigned>(open_.size()), true);
    out_->append("</");
    out_->append(name);
    out_->push('>');
}

const char* XmlText::data() const { return out_->data(); }

std::size_t XmlText::size() const { return out_->size(); }

XmlTexts::XmlTexts() = default;

XmlTexts::~XmlTexts() = default;

XmlText& XmlTexts::of(const DOMElement* element) {
    for (auto& [known, text] : texts_)
        if (known == element)
            return *text;
    unsigned level = 1;
    for (const DOMNode* parent = element->getParentNode(); parent && parent->getNodeType() == DOMNode::ELEMENT_NODE;
         parent = parent->getParentNode())
        ++level;
    texts_.emplace_back(element, std::make_unique<XmlText>(level));
    return *texts_.back().second;
}

const XmlText* XmlTexts::find(const DOMElement* element) const {
    for (const auto& [known, text] : texts_)
        if (known == element)
            return text.get();
    return nullptr;
}

} // namespace util
