// The writer of XmlSerializer's own against the parser library's serializer: whatever it writes
// must be the library's text byte for byte, and what it leaves to the library must still come out.

#include "../src/XmlWriter.h"
#include "XmlDocument.h"

#include <lumutil/XmlSerializer.h>
#include <lumutil/XmlText.h>

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using util::XmlSerializer;
using util::xmlwrite::TextBuffer;
using util::xmlwrite::writeIndented;
using namespace xercesc;

namespace {

using lumutiltest::Document;

const XMLCh* const modelNamespace = u"urn:test:model";
const XMLCh* const valueNamespace = u"urn:test:value";
const XMLCh* const extraNamespace = u"urn:test:extra";

/// The node as the parser library's serializer writes it, configured as XmlSerializer configures it;
/// false when the library refuses.
bool libraryText(const DOMNode* node, std::string& text) {
    // The registry's "LS" implementation is cast to DOMImplementationLS so it can make a
    // serializer and an output; it is not owned here and is not released.
    auto* implementation = static_cast<DOMImplementationLS*>(DOMImplementationRegistry::getDOMImplementation(u"LS"));
    DOMLSSerializer* serializer = implementation->createLSSerializer();
    DOMLSOutput* output = implementation->createLSOutput();
    // Pretty printing adds the line breaks and indentation, and the declaration adds the XML
    // header. The own writer's bytes have to match both for the comparisons below to hold.
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, true);
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    bool written = false;
    // The library may throw on content it refuses to write. The exception is swallowed so that a
    // refusal shows only as false, and whatever reached the target before it still ends up in
    // text.
    try {
        written = serializer->write(node, output);
    } catch (...) {
    }
    // The output and serializer are released before the copy. The stack-held target outlives them,
    // so its buffer can still be read.
    output->release();
    serializer->release();
    text.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return written;
}

// On a refusal, EXPECT_TRUE records a failure but the text is still returned, so the caller's
// comparison also runs and reports.
std::string libraryText(const DOMNode* node) {
    std::string text;
    EXPECT_TRUE(libraryText(node, text));
    return text;
}

/// What the writer of XmlSerializer's own makes of the node; false when it leaves the node to the
/// library.
bool ownText(const DOMNode* node, std::string& text) {
    TextBuffer buffer;
    // When the own writer declines the node, text is left as it was. Callers must check the result
    // before comparing.
    if (!writeIndented(node, buffer))
        return false;
    text.assign(buffer.data(), buffer.size());
    return true;
}

/// A document whose root declares the two test namespaces, as the system's documents do.
Document newDocument() {
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
    // The root's qualified name binds md to modelNamespace. The xmlns attributes below add the
    // declarations as real attributes, which both writers then emit.
    Document document(implementation->createDocument(modelNamespace, u"md:model", nullptr));
    document->getDocumentElement()->setAttributeNS(XMLUni::fgXMLNSURIName, u"xmlns:md", modelNamespace);
    document->getDocumentElement()->setAttributeNS(XMLUni::fgXMLNSURIName, u"xmlns:kv", valueNamespace);
    return document;
}

/// Random documents of the kinds the system writes: nested elements in the two namespaces,
/// attributes in any order, elements with text, values with characters that need references, and
/// texts of white space alone, whose line breaks the library counts towards the next line's.
class RandomDocuments {
public:
    /// With `declarations`, elements also declare namespaces of their own (again, anew, or one more)
    /// and carry attributes in them, before or after the declaration.
    explicit RandomDocuments(unsigned seed, bool declarations = false) : random_(seed), declarations_(declarations) {}

    Document next() {
        Document document = newDocument();
        fill(*document, document->getDocumentElement(), 1);
        return document;
    }

private:
    // Uniform in 0..n-1, so n must be at least 1. For example, below(4) yields 0, 1, 2 or 3.
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    // Concatenates 0 to 4 random pieces, so the empty string is a possible value. For example, two
    // draws of "&" and "\n  " give "&\n  ", which needs a reference and ends in a line break plus
    // indentation.
    std::u16string text() {
        static const std::vector<std::u16string> pieces = {
            u"a", u"Value 12", u" ", u"&", u"<", u">", u"\"", u"'", u"\n", u"\t", u"\r", u"\u00e9", u"\u20ac",
            u"\U0001F600", u"\u007f", u"\u0085", u"\u2028", u"&amp;", u"]]>", u"x=\"1\"",
            u"\n  ", u"\r\n    ", u"   "};
        std::u16string result;
        for (std::size_t n = below(5); n > 0; --n)
            result += pieces[below(pieces.size())];
        return result;
    }

    void fill(DOMDocument& document, DOMElement* element, unsigned depth) {
        // Picking the same name twice just overwrites its value, so an element can end up with
        // fewer attributes than draws. "plain" has no namespace.
        static const std::vector<std::pair<const XMLCh*, const XMLCh*>> attributes = {
            {modelNamespace, u"md:name"}, {modelNamespace, u"md:id"},  {modelNamespace, u"md:value"},
            {valueNamespace, u"kv:key"},  {nullptr, u"plain"},         {modelNamespace, u"md:a"}};
        // 0 to 3 draws.
        for (std::size_t n = below(4); n > 0; --n) {
            const auto& [uri, name] = attributes[below(attributes.size())];
            element->setAttributeNS(uri, name, text().c_str());
        }
        if (declarations_) {
            // Besides fresh declarations, the list rebinds kv to extraNamespace and ex to
            // modelNamespace. It can also repeat md with the root's own binding, covering
            // declarations that are new, repeated or conflicting.
            static const std::vector<std::pair<const XMLCh*, const XMLCh*>> declared = {
                {u"xmlns:kv", valueNamespace}, {u"xmlns:ex", extraNamespace}, {u"xmlns:kv", extraNamespace},
                {u"xmlns:ex", modelNamespace}, {u"xmlns:md", modelNamespace}};
            // 0 to 2 declarations per element. A repeated name replaces the earlier binding.
            for (std::size_t n = below(3); n > 0; --n) {
                const auto& [name, uri] = declared[below(declared.size())];
                element->setAttributeNS(XMLUni::fgXMLNSURIName, name, uri);
            }
            // About half the elements get an ex attribute, whether or not this element declared
            // ex. The name is ex:a or ex:z at random.
            if (below(2) == 0)
                element->setAttributeNS(extraNamespace, below(2) == 0 ? u"ex:a" : u"ex:z", text().c_str());
        }
        // The root is at depth 1, so elements at depth 5 still get attributes but never children.
        // Trees are at most five element levels deep.
        if (depth > 4)
            return;
        // One case in four gives no children and one gives 1 or 2 text nodes. The remaining two
        // give 1 to 4 child elements, each a kv:node with chance 1 in 5 and otherwise an md:item.
        switch (below(4)) {
        case 0:
            return;
        case 1:
            for (std::size_t n = 1 + below(2); n > 0; --n)
                element->appendChild(document.createTextNode(text().c_str()));
            return;
        default:
            for (std::size_t n = 1 + below(4); n > 0; --n) {
                DOMElement* child = below(5) == 0 ? document.createElementNS(valueNamespace, u"kv:node")
                                                  : document.createElementNS(modelNamespace, u"md:item");
                element->appendChild(child);
                fill(document, child, depth + 1);
            }
        }
    }

    // Seeded with a fixed value, so each test sees the same documents on every run.
    std::mt19937 random_;
    bool declarations_;
};

} // namespace

TEST(XmlWriter, WritesWhatTheLibraryWritesByteForByte) {
    // Seed 55 without declarations; every such document must be written by the own writer, hence
    // ASSERT_TRUE below.
    RandomDocuments documents(55);
    for (int i = 0; i < 300; ++i) {
        const Document document = documents.next();
        SCOPED_TRACE("document " + std::to_string(i));
        std::string own;
        ASSERT_TRUE(ownText(document.get(), own));
        EXPECT_EQ(own, libraryText(document.get()));
        // An element alone, its namespace declared anew.
        const DOMNode* first = document->getDocumentElement()->getFirstChild();
        // The own writer may decline an element taken alone. It is compared only when it writes
        // it.
        if (first && first->getNodeType() == DOMNode::ELEMENT_NODE && ownText(first, own)) {
            EXPECT_EQ(own, libraryText(first));
        }
    }
}

TEST(XmlWriter, WritesNamespaceDeclarationsOfItsOwnElementsAsTheLibraryDoesOrLeavesThem) {
    // With declarations the own writer may decline a document. Only the documents it writes are
    // compared.
    RandomDocuments documents(56, true);
    int written = 0;
    for (int i = 0; i < 300; ++i) {
        const Document document = documents.next();
        SCOPED_TRACE("document " + std::to_string(i));
        std::string own;
        if (ownText(document.get(), own)) {
            ++written;
            EXPECT_EQ(own, libraryText(document.get()));
        }
    }
    // Requires more than 30 of the 300 documents to be written, so that the comparison above is
    // not met trivially.
    EXPECT_GT(written, 30);
}

TEST(XmlWriter, LeavesOtherContentToTheLibrary) {
    struct Case {
        const char* what;
        std::function<void(DOMDocument&, DOMElement&)> change;
    };
    // Each case adds to an otherwise writable document one kind of content that the own writer
    // must refuse.
    const std::vector<Case> cases = {
        {"a comment", [](DOMDocument& d, DOMElement& e) { e.appendChild(d.createComment(u"note")); }},
        {"text beside an element",
         [](DOMDocument& d, DOMElement& e) {
             e.appendChild(d.createTextNode(u"text"));
             e.appendChild(d.createElementNS(modelNamespace, u"md:x"));
         }},
        {"a default namespace",
         [](DOMDocument& d, DOMElement& e) { e.appendChild(d.createElementNS(u"urn:default", u"x")); }},
        {"an attribute of a prefix bound to another namespace",
         [](DOMDocument&, DOMElement& e) { e.setAttributeNS(u"urn:other", u"kv:x", u"1"); }},
        {"a control character", [](DOMDocument&, DOMElement& e) { e.setAttributeNS(modelNamespace, u"md:x", u"\x01"); }},
        {"an unpaired surrogate",
         [](DOMDocument& d, DOMElement& e) {
             // 0xD800 is a high surrogate followed by 'b' instead of a low surrogate. The final 0
             // terminates the string.
             const XMLCh text[] = {u'a', static_cast<XMLCh>(0xD800), u'b', 0};
             e.appendChild(d.createTextNode(text));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Document document = newDocument();
        DOMElement* element = document->createElementNS(modelNamespace, u"md:unit");
        document->getDocumentElement()->appendChild(element);
        c.change(*document, *element);
        std::string own;
        EXPECT_FALSE(ownText(document.get(), own));
        // What the library refuses to write stays refused.
        std::string library;
        // With the own writer declining, XmlSerializer must fall back to the library. It should
        // give the library's text when the library writes and throw when the library refuses.
        if (libraryText(document.get(), library))
            EXPECT_EQ(XmlSerializer().saveToString(document.get()), library);
        else
            EXPECT_ANY_THROW(XmlSerializer().saveToString(document.get()));
    }
}

TEST(XmlWriter, WritesParsedDocumentsWithoutWhitespaceAsTheLibraryDoes) {
    // No white space between elements. Attribute values hold &amp; and &#10;, and the text holds
    // &lt;, so the parsed values contain characters that must be escaped again.
    const std::string text = "<?xml version=\"1.0\"?><md:model xmlns:md=\"urn:m\" xmlns:kv=\"urn:k\">"
                             "<md:a md:x=\"1 &amp; 2\" kv:y=\"&#10;\"><md:b>t&lt;</md:b></md:a><kv:c/></md:model>";
    const Document document(XmlSerializer().loadFromMem(text.data(), text.size(), true, "inline.xml"));
    std::string own;
    ASSERT_TRUE(ownText(document.get(), own));
    EXPECT_EQ(own, libraryText(document.get()));
}

namespace {

/// Whether the element holds elements alone, down to its last descendant.
bool elementsOnly(const DOMElement& element) {
    // A child that is not an element, at any depth, makes the result false. An element without
    // children yields true, since the loop never runs.
    for (const DOMNode* child = element.getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() != DOMNode::ELEMENT_NODE || !elementsOnly(*static_cast<const DOMElement*>(child)))
            return false;
    return true;
}

/// Writes the element into the text as it is in the document, its values in turn as UTF-16 and, where
/// they convert back unchanged, as UTF-8; `names` keeps the names.
void mirror(const DOMElement& element, util::XmlText& text, std::deque<std::string>& names) {
    // A deque never moves its elements on emplace_back, so each c_str pointer handed to text stays
    // valid while names lives.
    const auto name = [&names](const XMLCh* qualified) { return names.emplace_back(util::CharString(qualified).str()).c_str(); };
    text.start(name(element.getTagName()));
    const DOMNamedNodeMap* attributes = element.getAttributes();
    // Attributes are visited from last to first. Odd i values take the std::string overload when
    // the value survives a round trip through UTF-8, and even ones take the XmlString overload, so
    // both are exercised. With three attributes, items 2 and 0 may go as UTF-8 and item 1 always
    // goes as UTF-16.
    for (XMLSize_t i = attributes->getLength(); i > 0; --i) {
        const DOMNode* attribute = attributes->item(i - 1);
        const util::XmlString value(attribute->getNodeValue());
        if (i % 2 && util::XmlString(value.toStdString()) == value)
            text.attribute(name(attribute->getNodeName()), value.toStdString());
        else
            text.attribute(name(attribute->getNodeName()), value);
    }
    // The cast to DOMElement relies on elementsOnly having held for the element where mirroring
    // started.
    for (const DOMNode* child = element.getFirstChild(); child; child = child->getNextSibling())
        mirror(*static_cast<const DOMElement*>(child), text, names);
    text.end();
}

} // namespace

// Elements written as text in place of an element's children give the bytes of the document that
// holds them as nodes; so does a text of no elements, for an element without children.
TEST(XmlWriter, WritesTextsInPlaceOfChildrenAsTheLibraryWritesTheNodes) {
    RandomDocuments documents(57);
    int replaced = 0;
    for (int i = 0; i < 300; ++i) {
        const Document document = documents.next();
        SCOPED_TRACE("document " + std::to_string(i));
        std::string expected;
        // The expected bytes come from the own writer on the untouched document, so documents it
        // declines are skipped.
        if (!ownText(document.get(), expected))
            continue;
        util::XmlTexts texts;
        std::deque<std::string> names;
        // Below the document element (every third document), the first element of the first level or
        // its own first element: the first of them that holds elements only.
        std::vector<DOMElement*> parents;
        // The document element is a candidate only for every third document, which mixes
        // replacements at the top level with deeper ones.
        if (i % 3 == 0)
            parents.push_back(document->getDocumentElement());
        if (DOMElement* first = document->getDocumentElement()->getFirstElementChild()) {
            parents.push_back(first);
            if (DOMElement* inner = first->getFirstElementChild())
                parents.push_back(inner);
        }
        // Only the first candidate that holds elements alone is replaced. An empty candidate
        // qualifies and yields a text of no elements.
        for (DOMElement* parent : parents) {
            if (!elementsOnly(*parent))
                continue;
            util::XmlText& text = texts.of(parent);
            // Each child is mirrored before it is removed, in document order. The parent ends with
            // no children, which the text written in its place requires.
            while (DOMNode* child = parent->getFirstChild()) {
                mirror(*static_cast<DOMElement*>(child), text, names);
                // removeChild hands back the detached node, and release frees it.
                parent->removeChild(child)->release();
            }
            ++replaced;
            break;
        }
        std::string bytes;
        // The document now holds texts in place of nodes, and its bytes must equal those the own
        // writer gave for the full tree.
        ASSERT_TRUE(XmlSerializer().saveToMemory(document.get(), texts, bytes));
        EXPECT_EQ(bytes, expected);
    }
    // More than 50 replacements are required, so that the byte comparison covers texts and not
    // just whole documents.
    EXPECT_GT(replaced, 50);
}

TEST(XmlWriter, LeavesADocumentWithATextItCannotWriteUnwritten) {
    struct Case {
        const char* what;
        std::function<void(DOMDocument&, DOMElement&, util::XmlTexts&)> write;
    };
    // Writes one md:a element carrying a single md:x attribute with the given value.
    const auto element = [](util::XmlText& text, const auto& value) {
        text.start("md:a");
        text.attribute("md:x", value);
        text.end();
    };
    const std::vector<Case> cases = {
        {"a control character",
         [&](DOMDocument&, DOMElement& units, util::XmlTexts& texts) { element(texts.of(&units), std::string("\x01")); }},
        {"an unpaired surrogate",
         [&](DOMDocument&, DOMElement& units, util::XmlTexts& texts) {
             // 0xDC00 is a low surrogate standing alone.
             element(texts.of(&units), util::XmlString(std::u16string(1, static_cast<char16_t>(0xDC00))));
         }},
        {"an attribute after a child",
         [](DOMDocument&, DOMElement& units, util::XmlTexts& texts) {
             util::XmlText& text = texts.of(&units);
             text.start("md:a");
             text.start("md:b");
             text.end();
             text.attribute("md:x", std::string("1"));
             text.end();
         }},
        {"an element left open", [](DOMDocument&, DOMElement& units, util::XmlTexts& texts) { texts.of(&units).start("md:a"); }},
        {"an end without a start", [](DOMDocument&, DOMElement& units, util::XmlTexts& texts) { texts.of(&units).end(); }},
        {"an element that has children in the document",
         [&](DOMDocument& document, DOMElement& units, util::XmlTexts& texts) {
             units.appendChild(document.createElementNS(modelNamespace, u"md:b"));
             element(texts.of(&units), std::string("1"));
         }},
        {"an element moved deeper after its text was made",
         [&](DOMDocument& document, DOMElement& units, util::XmlTexts& texts) {
             // The text is taken for the element while it is still detached and only then appended
             // under units.
             DOMElement* moved = document.createElementNS(modelNamespace, u"md:moved");
             element(texts.of(moved), std::string("1"));
             units.appendChild(moved);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Document document = newDocument();
        DOMElement* units = document->createElementNS(modelNamespace, u"md:units");
        document->getDocumentElement()->appendChild(units);
        util::XmlTexts texts;
        c.write(*document, *units, texts);
        // The bytes are preset so that the check below can see whether a refused save left the
        // output untouched.
        std::string bytes = "before";
        EXPECT_FALSE(XmlSerializer().saveToMemory(document.get(), texts, bytes));
        EXPECT_EQ(bytes, "before");
    }
}
