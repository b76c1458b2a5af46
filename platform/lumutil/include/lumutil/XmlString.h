#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace util {

/// UTF-16 text as the XML parser hands it out: names, ids and values of every XML file.
///
/// The code unit type is char16_t, which is the parser's XMLCh on this platform, so c_str() can be
/// passed to every DOM call. 8-bit text is always UTF-8; the conversion is done here and needs no
/// parser initialisation. Bytes that are not valid UTF-8 become U+FFFD, and so do unpaired
/// surrogates on the way back.
class XmlString {
public:
    using CodeUnit = char16_t;

    /// The empty text.
    static const XmlString null;

    XmlString() = default;
    /// From a NUL-terminated UTF-16 text; null gives the empty text.
    XmlString(const CodeUnit* text);
    XmlString(const CodeUnit* text, std::size_t length);
    XmlString(std::u16string text) : text_(std::move(text)) {}
    /// From a NUL-terminated UTF-8 text; null gives the empty text.
    XmlString(const char* utf8);
    XmlString(const std::string& utf8);
    XmlString(const std::wstring& text);
    /// The decimal text of an integer.
    template <class Integer,
              class = std::enable_if_t<std::is_integral<Integer>::value && !std::is_same<Integer, bool>::value &&
                                       !std::is_same<Integer, char>::value && !std::is_same<Integer, wchar_t>::value &&
                                       !std::is_same<Integer, char16_t>::value && !std::is_same<Integer, char32_t>::value>>
    explicit XmlString(Integer value) : XmlString(std::to_string(value)) {}

    /// Sets up the conversion of 8-bit text. UTF-8 is the one encoding the system uses; any other
    /// name throws util::Exception. Conversions work before this call as well.
    static void transcoder_init(const char* encoding);
    static void transcoder_done();

    const CodeUnit* c_str() const { return text_.c_str(); }
    const std::u16string& str() const { return text_; }
    std::size_t size() const { return text_.size(); }
    std::size_t length() const { return text_.size(); }
    bool isEmpty() const { return text_.empty(); }

    std::string toStdString() const;
    std::wstring toStdWString() const;
    /// The UTF-8 text made into a C identifier (see escapeCIdentifier).
    std::string toCIdentifier() const;

    XmlString& operator+=(const XmlString& other);

    friend bool operator==(const XmlString& a, const XmlString& b) { return a.text_ == b.text_; }
    friend bool operator!=(const XmlString& a, const XmlString& b) { return a.text_ != b.text_; }
    /// Orders by UTF-16 code units, as the parser's string comparison does.
    friend bool operator<(const XmlString& a, const XmlString& b) { return a.text_ < b.text_; }
    friend bool operator>(const XmlString& a, const XmlString& b) { return b.text_ < a.text_; }
    friend bool operator<=(const XmlString& a, const XmlString& b) { return !(b.text_ < a.text_); }
    friend bool operator>=(const XmlString& a, const XmlString& b) { return !(a.text_ < b.text_); }
    friend XmlString operator+(XmlString a, const XmlString& b) { return a += b; }

private:
    std::u16string text_;
};

/// Writes the text as UTF-8.
std::ostream& operator<<(std::ostream& out, const XmlString& text);

/// UTF-8 form of a UTF-16 text, for calls that want 8-bit text.
class CharString {
public:
    explicit CharString(const XmlString::CodeUnit* text);
    explicit CharString(const XmlString& text);

    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    operator const char*() const { return text_.c_str(); }
    operator const std::string&() const { return text_; }

private:
    std::string text_;
};

/// The text as a C identifier: every character other than an ASCII letter, digit or '_' becomes
/// one '_', a leading digit gets a '_' in front and the empty text gives "_". Applying it twice
/// gives the same result as applying it once.
std::string escapeCIdentifier(const std::string& text);

/// UTF-8 <-> UTF-16 conversions used by XmlString, for code that holds the raw strings.
std::u16string utf8ToUtf16(const char* text, std::size_t length);
std::string utf16ToUtf8(const char16_t* text, std::size_t length);

} // namespace util

namespace std {
template <>
struct hash<util::XmlString> {
    std::size_t operator()(const util::XmlString& text) const noexcept { return std::hash<std::u16string>()(text.str()); }
};
} // namespace std
