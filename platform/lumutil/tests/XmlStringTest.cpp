#include <lumutil/Exception.h>
#include <lumutil/Side.h>
#include <lumutil/XmlString.h>

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>

using util::XmlString;

TEST(XmlString, ConvertsBetweenUtf8Utf16AndWideText) {
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"; // "Grüße € 😀"
    const XmlString text(utf8);
    const std::u16string expected = u"Gr\u00FC\u00DFe \u20AC \U0001F600";
    EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(text.size(), expected.size()); // the emoji takes a surrogate pair
    EXPECT_EQ(text.toStdString(), utf8);
    EXPECT_EQ(text.toStdWString(), L"Gr\u00FC\u00DFe \u20AC \U0001F600");
    EXPECT_EQ(XmlString(text.toStdWString()), text);
    EXPECT_EQ(XmlString(text.c_str()), text);
    EXPECT_EQ(util::CharString(text.c_str()).str(), utf8);

    EXPECT_EQ(XmlString(-42).toStdString(), "-42");
    EXPECT_EQ(XmlString(4294967295u).toStdString(), "4294967295");
    EXPECT_TRUE(XmlString(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_TRUE(XmlString(static_cast<const char16_t*>(nullptr)).isEmpty());
    EXPECT_TRUE(XmlString::null.isEmpty());
    EXPECT_EQ(XmlString("ab") + XmlString("cd"), XmlString("abcd"));

    std::ostringstream out;
    out << text;
    EXPECT_EQ(out.str(), utf8);
}

TEST(XmlString, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},                 // byte that never starts a sequence
        {"\xC3", u"\uFFFD"},                        // truncated at the end
        {"\xC3(", u"\uFFFD("},                      // bad continuation: the next byte is kept
        {"\xE2\x82", u"\uFFFD"},                    // truncated three-byte sequence, one replacement
        {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong encoding
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\x80z", u"\uFFFDz"},                      // stray continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlString(c.bytes).str(), c.expected) << "input: " << c.bytes;

    // Unpaired surrogates on the way back become U+FFFD as well.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(XmlString(lone).toStdString(), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(XmlString, OrdersByUtf16CodeUnits) {
    // U+FF21 (fullwidth A) is one code unit 0xFF21; U+10000 is the pair D800 DC00. Code-unit order
    // puts the supplementary character first, code-point order would not.
    const XmlString fullwidth(u"\uFF21");
    const XmlString supplementary(u"\U00010000");
    EXPECT_TRUE(supplementary < fullwidth);
    EXPECT_FALSE(fullwidth < supplementary);
    EXPECT_TRUE(XmlString("B") < XmlString("a")); // no case folding
    EXPECT_TRUE(XmlString("ab") < XmlString("abc"));
    EXPECT_NE(XmlString("a"), XmlString("A"));

    std::unordered_set<XmlString> set{XmlString("x"), XmlString("x"), XmlString("y")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(XmlString, EscapesCIdentifiers) {
    const std::pair<std::string, std::string> cases[] = {
        {"Step 1", "Step_1"},
        {"9lives", "_9lives"},
        {"", "_"},
        {"a-b.c", "a_b_c"},
        {"M\xC3\xBCller", "M_ller"}, // one '_' per character, not per byte
        {"already_ok_42", "already_ok_42"},
        {"\xFF", "_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::escapeCIdentifier(c.first), c.second) << c.first;
        EXPECT_EQ(util::escapeCIdentifier(c.second), c.second) << "not idempotent for " << c.first;
        EXPECT_EQ(XmlString(c.first).toCIdentifier(), c.second);
    }
}

TEST(XmlString, TranscoderAcceptsOnlyUtf8) {
    EXPECT_NO_THROW(XmlString::transcoder_init("UTF-8"));
    EXPECT_NO_THROW(XmlString::transcoder_init("utf8"));
    EXPECT_THROW(XmlString::transcoder_init("ISO-8859-1"), util::Exception);
    EXPECT_THROW(XmlString::transcoder_init(nullptr), util::Exception);
    XmlString::transcoder_done();
}

TEST(Side, ReadsSideTexts) {
    EXPECT_EQ(util::sideFromXmlString(XmlString("left")), util::SideLeft);
    EXPECT_EQ(util::sideFromXmlString(XmlString(" Right ")), util::SideRight);
    EXPECT_EQ(util::sideFromXmlString(XmlString("TOP")), util::SideTop);
    EXPECT_EQ(util::sideFromXmlString(XmlString("bottom")), util::SideBottom);
    EXPECT_EQ(util::sideFromXmlString(XmlString("middle")), util::SideUndefined);
    EXPECT_EQ(util::sideFromXmlString(XmlString()), util::SideUndefined);
}
