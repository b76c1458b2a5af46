/*
 * Exercises the XML layer on real files and on memory buffers. It covers XmlSerializer load errors
 * that give file, line and column; node positions reused by the log; ID lookup without a schema;
 * limits on element depth and parser memory; external entities that are never fetched; atomic
 * saving; and the strict DOMUtil readers and the XMLGenerator writer. The Xml fixture gives each
 * test a fresh TempDir and serializer. Its parse helpers wrap each loaded document in a Document,
 * so the document is released when the test ends.
 */
#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>
#include <lumutil/gen/XMLGenerator.h>

#include "TempDir.h"
#include "XmlDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <memory>
#include <dirent.h>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <vector>

using lumutiltest::TempDir;
using util::DOMUtil;
using util::XmlSerializer;
using util::XmlString;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

/// Whether the test runs in a build with a sanitizer, whose code runs several times slower: bounds on
/// time are the plain build's business.
constexpr bool instrumented() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // __has_feature is the clang spelling, and GCC defines the __SANITIZE_* macros instead. A
    // compiler with neither counts as uninstrumented.
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

using lumutiltest::Document;

// Runs the action and returns the message of the util::Exception it throws, so tests can match on
// the text. Other exception types propagate. A normal return gives a marker string that the
// message checks below do not match.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const util::Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Members are destroyed in reverse order, so the serializer goes before the directory and its
// files are removed.
class Xml : public ::testing::Test {
protected:
    // Writes the text into the temporary directory under name and loads it from there. Error
    // messages and node positions then refer to a real path, such as dir/doc.xml.
    Document parse(const std::string& text, const std::string& name = "doc.xml") {
        return Document(serializer.load(dir.write(name, text), true));
    }
    // Parses straight from the buffer. path only names the document in messages, and namespaces
    // switches namespace processing, which the depth test turns off.
    Document parseMemory(const std::string& text, const std::string& path = "memory.xml", bool namespaces = true) {
        return Document(serializer.loadFromMem(text.data(), text.size(), namespaces, path));
    }

    TempDir dir;
    XmlSerializer serializer;
};

} // namespace

TEST_F(Xml, LoadErrorsNameTheFileAndWhereTheParserStopped) {
    struct Case {
        const char* what;
        std::string content;
        std::string expected;
    };
    const Case cases[] = {
        {"mismatched tag", "<a>\n  <b>\n</a>\n", "line 3, column"},
        {"empty file", "", "line 1, column"},
        {"text after the root", "<a/>\n<b/>", "line 2, column"},
        {"undeclared prefix", "<md:model/>", "line 1, column"},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so one path is checked each time round.
        const std::string path = dir.write("broken.xml", c.content);
        const std::string message = errorOf([&] { serializer.load(path, true); });
        EXPECT_THAT(message, HasSubstr("\"" + path + "\"")) << c.what;
        EXPECT_THAT(message, HasSubstr(c.expected)) << c.what << ": " << message;
    }

    const std::string missing = dir.file("missing.xml");
    // The system's error text follows the quoted path: a missing file gives No such file and a
    // directory gives Is a directory.
    EXPECT_THAT(errorOf([&] { serializer.load(missing, true); }), HasSubstr("\"" + missing + "\": No such file"));
    EXPECT_THAT(errorOf([&] { serializer.load(dir.path(), true); }), HasSubstr("Is a directory"));
    // A buffer has no file, so the path argument, here inline.xml, is what the message quotes.
    EXPECT_THAT(errorOf([&] { serializer.loadFromMem("<a>", 3, true, "inline.xml"); }), HasSubstr("\"inline.xml\""));
}

TEST_F(Xml, ElementsRememberTheirFilePosition) {
    const Document document = parse("<?xml version=\"1.0\"?>\n<root>\n  <child a=\"1\">text</child>\n</root>\n");
    DOMElement* child = DOMUtil::getUniqueChildElementByName(document->getDocumentElement(), "child", true);
    // position() returns the file, line and column recorded for the node when the serializer
    // loaded it.
    const util::NodePosition position = XmlSerializer::position(child);
    EXPECT_EQ(position.file, dir.file("doc.xml"));
    EXPECT_EQ(position.line, 3u);
    // The child follows two spaces of indentation, so its column is past 1. The exact value is
    // left to the parser.
    EXPECT_GT(position.column, 1u);
    // Attributes and text stand where their element stands.
    EXPECT_EQ(XmlSerializer::position(child->getAttributeNode(u"a")).line, 3u);
    EXPECT_EQ(XmlSerializer::position(child->getFirstChild()).line, 3u);
    // logFile renders a position as text with a leading space, of the form " (file, line N, column
    // M)", ready to be appended to a message.
    const std::string where = " (" + position.file + ", line 3, column " + std::to_string(position.column) + ")";
    EXPECT_EQ(lumutil::Log::logFile(child).text, where);

    // Streamed right after the level, the position ends the entry: its text comes first, as written.
    std::vector<std::string> entries;
    // The receiver collects the text of each finished entry at every level. It captures entries by
    // reference, so it is deregistered before the checks.
    const auto receiver = lumutil::Log::singleton().registerReceiver(
        [&](lumutil::Log::Level, const std::string& text) { entries.push_back(text); }, lumutil::Log::AllLevels);
    // The position is streamed before the message, yet the entry reads "Odd child! (...)". Each
    // '\n' ends an entry, and the second entry carries no position.
    lumutil::Log::singleton() << lumutil::Log::Warning << lumutil::Log::logFile(child) << "Odd child!" << '\n'
                              << lumutil::Log::Warning << "Next entry" << '\n';
    lumutil::Log::singleton().deregisterReceiver(receiver);
    EXPECT_EQ(entries, (std::vector<std::string>{"Odd child!" + where, "Next entry"}));

    // Nodes made in code have no line; nodes of no document have no position at all.
    DOMElement* made = document->createElement(u"made");
    document->getDocumentElement()->appendChild(made);
    // A node made in code still belongs to the loaded document, so it gets the file name but no
    // line or column.
    EXPECT_EQ(lumutil::Log::logFile(made).text, " (" + dir.file("doc.xml") + ")");
    // Null yields an empty text, so the result can be appended without a check.
    EXPECT_EQ(lumutil::Log::logFile(nullptr).text, "");
}

TEST_F(Xml, IdAttributesAreFoundWithoutSchema) {
    const Document document = parse("<md:model xmlns:md=\"urn:m\" xmlns:dev=\"urn:d\">"
                                    "<md:sdf md:id=\"sdfmodel_main\"><md:unit md:id=\"actor_a\"/></md:sdf>"
                                    "<dev:type dev:id=\"Generic\"/></md:model>");
    // md:id values are found without any DTD or schema that declares them as IDs. dev:id is not an
    // ID name until it is registered below.
    const DOMElement* unit = document->getElementById(u"actor_a");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(XmlString(unit->getTagName()), XmlString("md:unit"));
    EXPECT_NE(document->getElementById(u"sdfmodel_main"), nullptr);
    EXPECT_EQ(document->getElementById(u"Generic"), nullptr);

    // The name is registered through a static member rather than the fixture's serializer, and the
    // document parsed after it finds Generic.
    XmlSerializer::addIdAttributeName("dev:id");
    const Document again = parse("<dev:type xmlns:dev=\"urn:d\" dev:id=\"Generic\"/>", "again.xml");
    EXPECT_NE(again->getElementById(u"Generic"), nullptr);
}

// Of the elements that share an ID the first in document order is found; many of them used to take
// the parser library's table of IDs time growing with the square of their number.
TEST_F(Xml, AnIdSharedByManyElementsFindsTheFirstAndParsesQuickly) {
    // All 100000 elements share the id x, and only the first carries md:n, so the check at the end
    // shows which one getElementById returns.
    const std::size_t count = 100000;
    std::string text = "<md:model xmlns:md=\"urn:m\"><md:a md:id=\"x\" md:n=\"first\"/>";
    for (std::size_t i = 1; i < count; ++i)
        text += "<md:a md:id=\"x\"/>";
    text += "</md:model>";
    const auto started = std::chrono::steady_clock::now();
    const Document document = parseMemory(text);
    // A generous bound: the quadratic table took a quarter of a minute here.
    if (!instrumented()) {
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    }
    const DOMElement* found = document->getElementById(u"x");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(DOMUtil::getAttribute(found, "md:n"), XmlString("first"));
}

// Readers walk nested elements recursively: a document nested deeper than the limit is refused where
// the parser reaches the element too deep (a hostile one used to overflow the readers' stack, and
// the scanner took minutes over it).
TEST_F(Xml, DocumentsNestedDeeperThanTheLimitAreRefused) {
    // Builds depth opening <e> tags, then siblings empty <leaf/> children of the innermost <e>,
    // then the closing tags. Each leaf sits one level deeper than depth.
    const auto nested = [](std::size_t depth, std::size_t siblings) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += "<e>";
        for (std::size_t i = 0; i < siblings; ++i)
            text += "<leaf/>";
        for (std::size_t i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    // Two cases pass: limit levels of <e>, and limit-1 levels plus leaves, which reach limit
    // levels as well. A leaf under limit levels is refused.
    const std::size_t limit = XmlSerializer::maxElementDepth;
    EXPECT_NO_THROW(parseMemory(nested(limit, 0)));
    EXPECT_NO_THROW(parseMemory(nested(limit - 1, 3)));
    // The limit opening tags take 3*limit characters and <leaf/> takes 7 more, so column 3*limit +
    // 8 is just past the leaf's closing >. For example, limit 2 gives <e><e><leaf/>, which is 13
    // characters, and column 14.
    EXPECT_EQ(errorOf([&] { parseMemory(nested(limit, 1)); }),
              "Error parsing \"memory.xml\" at line 1, column " + std::to_string(3 * limit + 8) +
                  ": elements are nested more than " + std::to_string(limit) + " levels deep");
    // A document 100000 levels deep yields the same depth message.
    EXPECT_THAT(errorOf([&] { parseMemory(nested(100000, 0)); }),
                HasSubstr("elements are nested more than " + std::to_string(limit) + " levels deep"));
    // Without namespace processing the scanner reports empty elements alike: many leaves are no depth.
    EXPECT_NO_THROW(parseMemory(nested(limit - 1, 3 * limit), "memory.xml", false));
    EXPECT_NO_THROW(parseMemory(nested(2, 3 * limit), "memory.xml", true));
    EXPECT_THAT(errorOf([&] { parseMemory(nested(limit, 1), "memory.xml", false); }),
                HasSubstr("elements are nested more than " + std::to_string(limit) + " levels deep"));
}

TEST_F(Xml, ExternalEntitiesAreNeverFetched) {
    dir.write("secret.txt", "classified");
    // A SYSTEM entity that points at a local file. Its text must never show up in the parsed
    // content.
    const std::string local = "<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + dir.file("secret.txt") +
                              "\">]><a>&x;</a>";
    const std::string remote = "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a/>";
    // Each document passes either by loading without the secret text or by throwing
    // util::Exception. Any other exception fails the test.
    for (const std::string& text : {local, remote}) {
        try {
            const Document document = parseMemory(text);
            EXPECT_EQ(DOMUtil::getTextElementContent(document->getDocumentElement()).toStdString().find("classified"),
                      std::string::npos);
        } catch (const util::Exception&) {
            // Refusing the document is fine as well.
        }
    }
}

// The entity limit counts expansions, not what they expand to: one large entity referenced a few hundred
// times, in text or in an attribute, made the parser take gigabytes and end the process with its own
// out-of-memory exception. The memory the parser may hold while it reads is bounded instead.
TEST_F(Xml, EntitiesThatExpandFarBeyondTheFileAreRefusedWithinTheMemoryBound) {
    // std::size_t(256) << 10 is 262144 characters, so each &big; expands to 256 KiB. 2000
    // references would expand to 500 MiB from a document under 300 KB.
    const std::string declaration = "<!DOCTYPE a [<!ENTITY big \"" + std::string(std::size_t(256) << 10, 'x') + "\">]>";
    const auto references = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "&big;";
        return text;
    };
    const std::string inText = declaration + "<a>" + references(2000) + "</a>";
    const std::string inAttribute = declaration + "<a x=\"" + references(2000) + "\"/>";
    for (const std::string& hostile : {inText, inAttribute}) {
        // memoryLimitFor derives the bound from the input size. The message states it in whole
        // MiB, which is why the limit is shifted right by 20.
        const std::size_t limit = XmlSerializer::memoryLimitFor(hostile.size());
        EXPECT_EQ(errorOf([&] { parseMemory(hostile); }),
                  "Error parsing \"memory.xml\": reading the document takes more than " +
                      std::to_string(limit >> 20) + " MiB of memory");
    }
    // What stays far below the bound reads, also again on the same thread after a refusal.
    const Document document = parseMemory(declaration + "<a>" + references(8) + "</a>");
    EXPECT_EQ(DOMUtil::getTextElementContent(document->getDocumentElement()).toStdString().size(),
              std::size_t(8 * 256) << 10);
    // A 1000-byte input adds 32000 bytes to baseParseMemory.
    EXPECT_EQ(XmlSerializer::memoryLimitFor(1000), XmlSerializer::baseParseMemory + 32000);
}

TEST_F(Xml, SaveWritesUtf8AndReplacesTheFileAtomically) {
    Document document = parseMemory("<root><name>Gr\xC3\xBC\xC3\x9F" "e</name></root>");
    const std::string target = dir.write("out.xml", "old content");
    ::chmod(target.c_str(), 0640);
    serializer.save(document.get(), target);

    const std::string written = TempDir::read(target);
    // rfind at position 0 checks only for a prefix: the output must begin with the XML
    // declaration.
    EXPECT_EQ(written.rfind("<?xml", 0), 0u) << written;
    EXPECT_THAT(written, HasSubstr("UTF-8"));
    EXPECT_THAT(written, HasSubstr("Gr\xC3\xBC\xC3\x9F" "e"));
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    const Document reread(serializer.load(target, true));
    const DOMElement* name = DOMUtil::getUniqueChildElementByName(reread->getDocumentElement(), "name", true);
    EXPECT_EQ(DOMUtil::getTextElementContent(name).toStdString(), "Gr\xC3\xBC\xC3\x9F" "e");
    // saveToMemory must produce the same bytes as the file. Only the first written.size() bytes
    // are compared.
    EXPECT_EQ(std::string(serializer.saveToMemory(document.get()).data(), written.size()), written);

    // A target that cannot be replaced (here a directory that is not empty) stays as it was, no
    // temporary file is left behind, and the error names the target.
    const std::string blocked = dir.file("blocked");
    ::mkdir(blocked.c_str(), 0755);
    // A non-empty directory at the target path makes the final replacement fail. keep.txt then
    // shows that the directory was left untouched.
    dir.write("blocked/keep.txt", "kept");
    EXPECT_THAT(errorOf([&] { serializer.save(document.get(), blocked); }), HasSubstr("\"" + blocked + "\""));
    EXPECT_EQ(TempDir::read(blocked + "/keep.txt"), "kept");
    // A missing parent directory fails too, and the message names the path.
    EXPECT_THAT(errorOf([&] { serializer.save(document.get(), dir.file("no/such/dir/x.xml")); }),
                HasSubstr("no/such/dir/x.xml"));
    // Joins the names in the temporary directory with spaces, so a leftover temporary file would
    // show up in the find below.
    const std::string listing = [&] {
        std::string names;
        std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.path().c_str()), ::closedir);
        while (dirent* entry = ::readdir(d.get()))
            names += std::string(entry->d_name) + " ";
        return names;
    }();
    EXPECT_EQ(listing.find(".tmp"), std::string::npos) << listing;
}

TEST_F(Xml, DomUtilFindsChildrenAndReportsMissingOnes) {
    const Document document = parse("<md:root xmlns:md=\"urn:m\">\n"
                                     "  <md:name>first</md:name>\n"
                                     "  <md:name>second</md:name>\n"
                                     "  <md:other/>\n"
                                     "</md:root>");
    const DOMElement* root = document->getDocumentElement();
    EXPECT_EQ(DOMUtil::getTextElementContent(DOMUtil::getUniqueChildElementByName(root, "md:name", true)),
              XmlString("first"));
    // With the fourth argument set, matching goes by local name, so x:other finds md:other. When
    // it is false, the prefix must match as well.
    EXPECT_NE(DOMUtil::getUniqueChildElementByName(root, "x:other", false, true), nullptr); // local name
    EXPECT_EQ(DOMUtil::getUniqueChildElementByName(root, "x:other", false, false), nullptr);
    EXPECT_EQ(DOMUtil::getUniqueChildElementByName(root, "md:absent", false), nullptr);
    EXPECT_EQ(DOMUtil::getChildElementsByName(root, "md:name").size(), 2u);
    // Two md:name elements and one md:other give three element children. The whitespace text
    // between them is not counted.
    EXPECT_EQ(DOMUtil::getChildElements(root).size(), 3u);

    const std::string message = errorOf([&] { DOMUtil::getUniqueChildElementByName(root, "md:absent", true); });
    EXPECT_THAT(message, HasSubstr("> (" + dir.file("doc.xml") + ", line 1, column "));
    EXPECT_THAT(message, EndsWith(")"));
    EXPECT_THAT(message, StartsWith("Element <md:root> lacks the required child element <md:absent>"));
    EXPECT_THAT(message, HasSubstr("<md:absent>"));
}

// A document read with its entity references kept as nodes (as the parser library does by default):
// the elements an entity reference holds count as children of the element around it, in their
// place, and attribute values read as the parser library gives them.
TEST_F(Xml, DomUtilTakesEntityReferencesAsTheElementsTheyHold) {
    // pair holds <b n='1'/><c/>, inner holds <d/> followed by pair again, and q is the text Q,
    // used inside an attribute value.
    const std::string text = "<!DOCTYPE a [<!ENTITY pair \"<b n='1'/><c/>\"><!ENTITY inner \"<d/>&pair;\">"
                             "<!ENTITY q \"Q\">]>\n"
                             "<a v=\"x&q;y\" empty=\"\" plain=\"p\">\n  &pair;\n  <b n='2'/>&inner;<!-- c -->\n</a>";
    xercesc::XercesDOMParser parser;
    // Keeps entity references as nodes, so the elements they hold sit under reference nodes rather
    // than directly under <a>.
    parser.setCreateEntityReferenceNodes(true);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "entities.xml");
    parser.parse(source);
    const DOMElement* root = parser.getDocument()->getDocumentElement();
    ASSERT_NE(root, nullptr);

    std::string names;
    for (const DOMElement* child : DOMUtil::getChildElements(root))
        names += XmlString(child->getTagName()).toStdString() + DOMUtil::getAttribute(child, "n").toStdString() + " ";
    // Each reference expands in place: &pair; gives "b1 c", then comes the literal "b2", then
    // &inner; gives "d b1 c". An element without n adds only its tag name.
    EXPECT_EQ(names, "b1 c b2 d b1 c ");
    std::vector<DOMElement*> walked; // the library's own walk over the element children
    for (DOMElement* child = root->getFirstElementChild(); child; child = child->getNextElementSibling())
        walked.push_back(child);
    // DOMUtil's list must match the library's element-sibling walk element for element.
    EXPECT_EQ(DOMUtil::getChildElements(root), walked);
    // There are three b elements: one from each of the two pair expansions and the literal one.
    EXPECT_EQ(DOMUtil::getChildElementsByName(root, "b").size(), 3u);
    EXPECT_EQ(DOMUtil::getChildElementsByName(root, "d").size(), 1u);
    // The unique-child lookup returns the first b in document order, which is the one from &pair;
    // with n='1'.
    EXPECT_EQ(DOMUtil::getAttribute(DOMUtil::getUniqueChildElementByName(root, "b", true), "n"), XmlString("1"));
    EXPECT_NE(DOMUtil::getUniqueChildElementByName(root, "d", true), nullptr);

    const struct {
        const char* attribute;
        const char* value;
    } attributes[] = {{"v", "xQy"}, {"empty", ""}, {"plain", "p"}, {"absent", ""}};
    for (const auto& expected : attributes) {
        EXPECT_EQ(DOMUtil::getAttribute(root, expected.attribute).toStdString(), expected.value) << expected.attribute;
        EXPECT_EQ(DOMUtil::getAttribute(root, expected.attribute),
                  XmlString(root->getAttribute(XmlString(expected.attribute).c_str())));
    }
}

TEST_F(Xml, DomUtilReadsNumbersAndBooleansStrictly) {
    const Document document = parse("<e ok=\" -7 \" plus=\"+3\" big=\"2147483648\" junk=\"4x\" empty=\"\""
                                     " neg=\"-1\" max64=\"18446744073709551615\" over64=\"18446744073709551616\""
                                     " t=\"true\" one=\"1\" f=\"false\" zero=\"0\" yes=\"yes\" upper=\"TRUE\"/>");
    const DOMElement* e = document->getDocumentElement();
    // The integer readers accept surrounding spaces (" -7 ") and a leading plus ("+3").
    EXPECT_EQ(DOMUtil::getIntAttribute(e, "ok"), -7);
    EXPECT_EQ(DOMUtil::getIntAttribute(e, "plus"), 3);
    // 2147483648 is 2^31, one past the largest 32-bit signed value. It fits the unsigned reader
    // but makes getIntAttribute fail below.
    EXPECT_EQ(DOMUtil::getUnsignedIntAttribute(e, "big"), 2147483648u);
    EXPECT_EQ(DOMUtil::getUnsignedLongLongAttribute(e, "max64"), 18446744073709551615ull);
    // Booleans accept exactly true, 1, false and 0. yes and TRUE are refused below.
    EXPECT_TRUE(DOMUtil::getBooleanAttribute(e, "t"));
    EXPECT_TRUE(DOMUtil::getBooleanAttribute(e, "one"));
    EXPECT_FALSE(DOMUtil::getBooleanAttribute(e, "f"));
    EXPECT_FALSE(DOMUtil::getBooleanAttribute(e, "zero"));
    EXPECT_EQ(DOMUtil::getAttribute(e, "missing"), XmlString());

    const std::pair<std::function<void()>, const char*> failures[] = {
        {[&] { DOMUtil::getIntAttribute(e, "big"); }, "big"},
        {[&] { DOMUtil::getIntAttribute(e, "junk"); }, "junk"},
        {[&] { DOMUtil::getIntAttribute(e, "empty"); }, "empty"},
        {[&] { DOMUtil::getIntAttribute(e, "missing"); }, "missing"},
        {[&] { DOMUtil::getUnsignedIntAttribute(e, "neg"); }, "neg"},
        {[&] { DOMUtil::getUnsignedLongLongAttribute(e, "over64"); }, "over64"},
        {[&] { DOMUtil::getBooleanAttribute(e, "yes"); }, "yes"},
        {[&] { DOMUtil::getBooleanAttribute(e, "upper"); }, "upper"},
        {[&] { DOMUtil::getBooleanAttribute(e, "missing"); }, "missing"},
    };
    // Every failure, including a missing attribute, must throw a message that quotes the attribute
    // name and ends with the element's position in doc.xml.
    for (const auto& failure : failures) {
        const std::string message = errorOf(failure.first);
        EXPECT_THAT(message, HasSubstr("\"" + std::string(failure.second) + "\"")) << message;
        EXPECT_THAT(message, HasSubstr(" (" + dir.file("doc.xml") + ", line 1, column ")) << message;
        EXPECT_THAT(message, EndsWith(")")) << message;
    }
}

TEST_F(Xml, XmlGeneratorWritesIntoTheDeclaredNamespaces) {
    Document document = parseMemory("<md:model xmlns:md=\"urn:model\" xmlns:var=\"urn:var\"/>");
    // The generator starts at the root element, which is both its base element and its current
    // element.
    lumutil::gen::XMLGenerator generator(document->getDocumentElement());
    EXPECT_EQ(generator.baseDocument(), document.get());
    // descend appends md:variables and makes it current, so appendElement without a parent adds
    // under it.
    DOMElement* variables = generator.descend("md:variables");
    DOMElement* variable = generator.appendElement("md:variable");
    generator.setAttribute(variable, "var:varname", "speed");
    // Passing a parent adds md:note under variable without moving the current element, which is
    // why one ascend below returns to the root.
    generator.appendText(generator.appendElement(variable, "md:note"), "fast");
    generator.ascend();
    EXPECT_EQ(generator.currentElement(), document->getDocumentElement());
    generator.ascend(); // never above the base element
    EXPECT_EQ(generator.currentElement(), document->getDocumentElement());
    // The prefix md resolves against the xmlns:md declaration on the root, giving urn:model.
    EXPECT_EQ(XmlString(variables->getNamespaceURI()), XmlString("urn:model"));

    // The document is turned into text and read back, so the checks below see only what was
    // actually written.
    const std::string text = serializer.saveToString(document.get());
    const Document reread = parseMemory(text);
    const DOMElement* readVariable = DOMUtil::getUniqueChildElementByName(
        DOMUtil::getUniqueChildElementByName(reread->getDocumentElement(), "md:variables", true), "md:variable",
        true);
    EXPECT_EQ(DOMUtil::getAttribute(readVariable, "var:varname"), XmlString("speed"));
    // The re-read attribute still resolves to urn:var, so the var prefix was written bound to its
    // namespace.
    EXPECT_EQ(XmlString(readVariable->getAttributeNode(u"var:varname")->getNamespaceURI()), XmlString("urn:var"));
}
