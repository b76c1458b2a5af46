#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace lumutil {
namespace gen {

/// An output stream that collects generated text in memory and indents its lines: util::indent
/// raises and util::rev_indent lowers the level of the lines that begin after them. Each level is
/// two spaces, put in front of a line when its first character arrives; an empty line stays empty.
///
///     out << "{" << '\n' << util::indent << "x = 1;" << '\n' << util::rev_indent << "}" << '\n';
///
/// The stream is not copyable; one thread writes it.
class TextStream : public std::ostream {
public:
    /// The text of one indentation level.
    static const char* const indentUnit;

    TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    ~TextStream() override;

    /// Everything written so far.
    const std::string& text() const { return buffer_.text; }
    /// The current indentation level (0 at the start).
    int indentLevel() const { return buffer_.level; }
    /// Raises (by a positive step) or lowers the level; it never goes below 0.
    void changeIndent(int step);

private:
    class Buffer : public std::streambuf {
    public:
        std::string text;
        int level = 0;
        bool atLineStart = true;

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize count) override;

    private:
        void put(const char* s, std::size_t count);
    };

    Buffer buffer_;
};

} // namespace gen
} // namespace lumutil

namespace util {

/// Raises the indentation of the lines that follow on a lumutil::gen::TextStream; on any other
/// stream it does nothing.
std::ostream& indent(std::ostream& out);
/// Lowers the indentation of the lines that follow (never below none); on any other stream it does
/// nothing.
std::ostream& rev_indent(std::ostream& out);

} // namespace util
