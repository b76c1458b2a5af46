/*
 * An output stream whose buffer puts two spaces per indent level in front of each line as the
 * line's first bytes arrive, so a level changed in the middle of a line applies from the next line
 * on. The util indent and rev_indent manipulators change the level only on such a stream and leave
 * any other stream as it is.
 */
#include <lumutil/gen/TextStream.h>

#include <algorithm>
#include <cstring>

namespace lumutil {
namespace gen {

const char* const TextStream::indentUnit = "  ";

TextStream::TextStream() : std::ostream(nullptr) { rdbuf(&buffer_); }

TextStream::~TextStream() = default;

// Clamped at zero, so extra rev_indent calls leave the level at 0 instead of making it negative.
void TextStream::changeIndent(int step) { buffer_.level = std::max(0, buffer_.level + step); }

TextStream::Buffer::int_type TextStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    put(&character, 1);
    return c;
}

std::streamsize TextStream::Buffer::xsputn(const char* s, std::streamsize count) {
    put(s, static_cast<std::size_t>(count));
    return count;
}

void TextStream::Buffer::put(const char* s, std::size_t count) {
    const std::size_t unitLength = std::strlen(indentUnit);
    while (count > 0) {
        // A newline arriving at a line start gets no indent, so empty lines stay empty.
        if (atLineStart && *s != '\n')
            for (int i = 0; i < level; ++i)
                text.append(indentUnit, unitLength);
        const char* newline = static_cast<const char*>(std::memchr(s, '\n', count));
        // Each pass copies at most one line, through its newline, so the next pass can indent the
        // line that follows.
        const std::size_t length = newline ? static_cast<std::size_t>(newline - s) + 1 : count;
        text.append(s, length);
        atLineStart = newline != nullptr;
        s += length;
        count -= length;
    }
}

} // namespace gen
} // namespace lumutil

namespace util {

namespace {

void changeIndent(std::ostream& out, int step) {
    if (auto* stream = dynamic_cast<lumutil::gen::TextStream*>(&out))
        stream->changeIndent(step);
}

} // namespace

std::ostream& indent(std::ostream& out) {
    changeIndent(out, 1);
    return out;
}

std::ostream& rev_indent(std::ostream& out) {
    changeIndent(out, -1);
    return out;
}

} // namespace util
