/*
 * Converts text between UTF-8, the parser's UTF-16 and wide strings, putting U+FFFD in place of
 * each malformed sequence, unpaired surrogate or out-of-range value instead of failing. The
 * decoders in the anonymous namespace read one code point and advance a position shared with their
 * caller, and the public converters call them until the input is used up. XmlString keeps UTF-16
 * in text_, and its pointer constructors treat null as empty text. transcoder_init only checks
 * that the named encoding is UTF-8. escapeCIdentifier reuses the UTF-8 decoder, so a multi-byte
 * character becomes a single underscore.
 */
#include <lumutil/Exception.h>
#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cctype>
#include <ostream>

static_assert(std::is_same<XMLCh, char16_t>::value, "XmlString relies on the parser's XMLCh being char16_t");

namespace util {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Continuation bytes have the bit pattern 10xxxxxx.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// Decodes one code point at text[pos] and advances pos. An invalid sequence yields U+FFFD and
/// consumes its maximal valid prefix (at least one byte), as Unicode recommends.
char32_t decodeUtf8(const unsigned char* text, std::size_t length, std::size_t& pos) {
    const unsigned char lead = text[pos++];
    if (lead < 0x80)
        return lead;
    std::size_t count;
    char32_t codePoint;
    // Only the first continuation byte gets a narrowed range; the later ones only need to be
    // continuation bytes. For example, E0 80 80 is an overlong form of U+0000, and it is rejected
    // because E0 requires A0..BF.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // C0 and C1 are excluded because they could only encode overlong forms of values below 0x80.
    // Stray continuation bytes and F5..FF fall to the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return replacementCharacter;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // A truncated sequence at the end keeps the bytes it consumed, and the loop in the caller
        // ends.
        if (pos >= length)
            return replacementCharacter;
        const unsigned char byte = text[pos];
        // pos is not advanced past a bad byte, so that byte starts the next decode.
        if (i == 0 ? (byte < low || byte > high) : !isContinuation(byte))
            return replacementCharacter;
        // Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3F);
        ++pos;
    }
    return codePoint;
}

void appendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        codePoint = replacementCharacter;
    if (codePoint > 0x10FFFF)
        codePoint = replacementCharacter;
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        // Example: U+1F600 becomes 0xF600, then the high unit 0xD800+0x3D=0xD83D and the low unit
        // 0xDC00+0x200=0xDE00.
        codePoint -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    }
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = replacementCharacter;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

/// Decodes one code point of UTF-16 at text[pos] and advances pos; an unpaired surrogate gives U+FFFD.
char32_t decodeUtf16(const char16_t* text, std::size_t length, std::size_t& pos) {
    const char16_t unit = text[pos++];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (pos < length && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF) {
            const char16_t low = text[pos++];
            // Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        }
        // The following unit is not consumed, so it is decoded on its own next.
        return replacementCharacter;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return replacementCharacter;
    return unit;
}

bool isIdentifierCharacter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::u16string utf8ToUtf16(const char* text, std::size_t length) {
    std::u16string out;
    // Each code point takes no more UTF-16 units than it took UTF-8 bytes, so this reserve is
    // never exceeded.
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t pos = 0;
    while (pos < length)
        appendUtf16(out, decodeUtf8(bytes, length, pos));
    return out;
}

std::string utf16ToUtf8(const char16_t* text, std::size_t length) {
    std::string out;
    // This is only a lower bound, because one unit can grow to three bytes.
    out.reserve(length);
    std::size_t pos = 0;
    while (pos < length)
        appendUtf8(out, decodeUtf16(text, length, pos));
    return out;
}

const XmlString XmlString::null;

XmlString::XmlString(const CodeUnit* text) {
    if (text)
        text_ = text;
}

XmlString::XmlString(const CodeUnit* text, std::size_t length) {
    if (text)
        text_.assign(text, length);
}

XmlString::XmlString(const char* utf8) {
    if (utf8)
        text_ = utf8ToUtf16(utf8, std::char_traits<char>::length(utf8));
}

// The size is used instead of a terminator, so embedded NULs are converted too.
XmlString::XmlString(const std::string& utf8) : text_(utf8ToUtf16(utf8.data(), utf8.size())) {}

XmlString::XmlString(const std::wstring& text) {
    // A 2-byte wchar_t is copied unit by unit. Otherwise each wchar_t is a code point, and
    // surrogates or values above 0x10FFFF become U+FFFD.
    if constexpr (sizeof(wchar_t) == 2) {
        text_.assign(text.begin(), text.end());
    } else {
        text_.reserve(text.size());
        for (wchar_t c : text)
            appendUtf16(text_, static_cast<char32_t>(c));
    }
}

void XmlString::transcoder_init(const char* encoding) {
    // A null name becomes empty and is rejected. The comparison ignores case, so "utf8" passes and
    // "latin1" throws.
    std::string name = encoding ? encoding : "";
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name != "UTF-8" && name != "UTF8")
        throw Exception("Unsupported text encoding \"" + std::string(encoding ? encoding : "") +
                        "\": only UTF-8 is supported");
}

void XmlString::transcoder_done() {}

std::string XmlString::toStdString() const { return utf16ToUtf8(text_.data(), text_.size()); }

std::wstring XmlString::toStdWString() const {
    if constexpr (sizeof(wchar_t) == 2) {
        return std::wstring(text_.begin(), text_.end());
    } else {
        std::wstring out;
        out.reserve(text_.size());
        std::size_t pos = 0;
        while (pos < text_.size())
            out.push_back(static_cast<wchar_t>(decodeUtf16(text_.data(), text_.size(), pos)));
        return out;
    }
}

std::string XmlString::toCIdentifier() const { return escapeCIdentifier(toStdString()); }

// Units are joined as they are, so a trailing high surrogate pairs with a leading low one.
XmlString& XmlString::operator+=(const XmlString& other) {
    text_ += other.text_;
    return *this;
}

std::ostream& operator<<(std::ostream& out, const XmlString& text) { return out << text.toStdString(); }

// The length is counted up to the first zero unit.
CharString::CharString(const XmlString::CodeUnit* text) {
    if (text)
        text_ = utf16ToUtf8(text, std::char_traits<char16_t>::length(text));
}

CharString::CharString(const XmlString& text) : text_(text.toStdString()) {}

std::string escapeCIdentifier(const std::string& text) {
    std::string out;
    // The extra byte leaves room for a possible leading underscore.
    out.reserve(text.size() + 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decodeUtf8(bytes, text.size(), pos);
        // Only ASCII letters, digits and underscore pass, so the narrowing keeps their value.
        // Example: "größe 1" becomes "gr__e_1".
        out.push_back(isIdentifierCharacter(c) ? static_cast<char>(c) : '_');
    }
    // An identifier cannot be empty or start with a digit, so "" becomes "_" and "3d" becomes
    // "_3d".
    if (out.empty() || (out[0] >= '0' && out[0] <= '9'))
        out.insert(out.begin(), '_');
    return out;
}

} // namespace util
