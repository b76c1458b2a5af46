#pragma once

// Writing a document as text the way the parser library's serializer writes it, without going
// through the library's serializer, which spends long on every node.

#include <lumutil/XmlText.h>

#include <xercesc/dom/DOMNode.hpp>

#include <cstddef>

namespace util {
namespace xmlwrite {

/// Bytes that grow at the end. It grows through realloc, which moves a large buffer by remapping
/// its pages instead of copying them: a document of some megabytes touches its memory about once.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    void push(char c) {
        if (size_ == capacity_)
            grow(size_ + 1);
        data_[size_++] = c;
    }
    void append(const char* bytes, std::size_t count);
    void append(const char* text);
    /// Appends `count` copies of `c`.
    void fill(std::size_t count, char c);
    /// Drops the bytes from `size` on.
    void truncate(std::size_t size) {
        if (size < size_)
            size_ = size;
    }

private:
    void grow(std::size_t needed);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

/// Appends the node (a document or an element) to `out` as UTF-8 text, byte for byte as the parser
/// library's LS serializer writes it with an XML declaration, pretty printing and the library's
/// blank lines between the elements of the first level. Returns false, with `out` as it was, for
/// what it leaves to the library: any other kind of node, comments and the like, elements holding
/// both text and elements, default namespaces, namespaces the library would have to declare for an
/// attribute, and characters the library writes otherwise than as themselves or the few references
/// below. Written as references: "&amp;", "&lt;", "&gt;" (text) or "&quot;" (attributes), and
/// carriage returns, and tabs and line feeds in attributes, as character references. The texts, if
/// given, stand for the children of their elements (false where one is not written, not at the
/// level of the element's children, or its element has children in the document).
bool writeIndented(const XERCES_CPP_NAMESPACE::DOMNode* node, TextBuffer& out, const XmlTexts* texts = nullptr);

} // namespace xmlwrite
} // namespace util
