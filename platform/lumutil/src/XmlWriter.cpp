#include "XmlWriter.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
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

/// Appends UTF-16 text as UTF-8 with the references of its place; false for a character that the
/// library would write otherwise (control characters, unpaired surrogates, non-characters).
bool append(TextBuffer& out, const XMLCh* text, Place place) {
    if (!text)
        return true;
    for (const XMLCh* at = text; *at; ++at) {
        char32_t c = *at;
        if (c < 0x80) {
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
                if (c < 0x20)
                    return false;
            }
            if (place == Place::Name && (reference || c == '\n' || c == '\t' || c == '"' || c == '>'))
                return false;
            if (reference)
                out.append(reference);
            else
                out.push(static_cast<char>(c));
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
            out.push(static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push(static_cast<char>(0xE0 | (c >> 12)));
            out.push(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push(static_cast<char>(0xF0 | (c >> 18)));
            out.push(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        out.push(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return true;
}

bool isDeclaration(const DOMAttr& attribute) {
    return same(attribute.getNamespaceURI(), XMLUni::fgXMLNSURIName);
}

/// Writes elements with their namespace declarations in scope.
class Writer {
public:
    static constexpr std::size_t npos = ~std::size_t(0);

    explicit Writer(TextBuffer& out) : out_(out) {}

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

    /// Starts a line at `level` for a start tag (after an empty line where `blank`) or an end tag
    /// (after an empty line at level 0). A text of white space only with a line break in it takes
    /// the place of the line break (of both before a start tag, of the second before the end tag at
    /// level 0), and its spaces after the last break that of indentation, two for a level, as the
    /// library counts them.
    void newLine(unsigned level, bool blank, bool endTag = false) {
        if (endTag && blank)
            out_.push('\n');
        if (brokenByText_)
            brokenByText_ = false;
        else if (endTag)
            out_.push('\n');
        else
            out_.append(blank ? "\n\n" : "\n");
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
        // The library sets the elements of the first level apart by an empty line.
        newLine(level, level == 1);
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
            newLine(level, level == 0, true);
        }
        out_.append("</");
        append(out_, element.getTagName(), Place::Name);
        out_.push('>');
        return true;
    }

    TextBuffer& out_;
    /// Prefix and namespace of the declarations in scope, innermost last.
    std::vector<std::pair<const XMLCh*, const XMLCh*>> scope_;
    /// The last text ended the line (see newLine) with as many characters after its last break.
    bool brokenByText_ = false;
    std::size_t textIndent_ = 0;
};

bool writeDocument(const DOMDocument& document, TextBuffer& out) {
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
    if (!Writer(out).element(*root, 0))
        return false;
    out.push('\n');
    return true;
}

} // namespace

bool writeIndented(const DOMNode* node, TextBuffer& out) {
    const std::size_t before = out.size();
    bool written = false;
    if (node && node->getNodeType() == DOMNode::DOCUMENT_NODE)
        written = writeDocument(*static_cast<const DOMDocument*>(node), out);
    else if (node && node->getNodeType() == DOMNode::ELEMENT_NODE)
        written = Writer(out).element(*static_cast<const DOMElement*>(node), 0);
    if (!written)
        out.truncate(before);
    return written;
}

} // namespace xmlwrite
} // namespace util
