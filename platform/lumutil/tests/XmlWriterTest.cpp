// The writer of XmlSerializer's own against the parser library's serializer: whatever it writes
// must be the library's text byte for byte, and what it leaves to the library must still come out.

#include "../src/XmlWriter.h"

#include <lumutil/XmlSerializer.h>

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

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

struct ReleaseDocument {
    void operator()(DOMDocument* document) const { document->release(); }
};
using Document = std::unique_ptr<DOMDocument, ReleaseDocument>;

const XMLCh* const modelNamespace = u"urn:test:model";
const XMLCh* const valueNamespace = u"urn:test:value";
const XMLCh* const extraNamespace = u"urn:test:extra";

/// The node as the parser library's serializer writes it, configured as XmlSerializer configures it;
/// false when the library refuses.
bool libraryText(const DOMNode* node, std::string& text) {
    auto* implementation = static_cast<DOMImplementationLS*>(DOMImplementationRegistry::getDOMImplementation(u"LS"));
    DOMLSSerializer* serializer = implementation->createLSSerializer();
    DOMLSOutput* output = implementation->createLSOutput();
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, true);
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    bool written = false;
    try {
        written = serializer->write(node, output);
    } catch (...) {
    }
    output->release();
    serializer->release();
    text.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return written;
}

std::string libraryText(const DOMNode* node) {
    std::string text;
    EXPECT_TRUE(libraryText(node, text));
    return text;
}

/// What the writer of XmlSerializer's own makes of the node; false when it leaves the node to the
/// library.
bool ownText(const DOMNode* node, std::string& text) {
    TextBuffer buffer;
    if (!writeIndented(node, buffer))
        return false;
    text.assign(buffer.data(), buffer.size());
    return true;
}

/// A document whose root declares the two test namespaces, as the system's documents do.
Document newDocument() {
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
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
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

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
        static const std::vector<std::pair<const XMLCh*, const XMLCh*>> attributes = {
            {modelNamespace, u"md:name"}, {modelNamespace, u"md:id"},  {modelNamespace, u"md:value"},
            {valueNamespace, u"kv:key"},  {nullptr, u"plain"},         {modelNamespace, u"md:a"}};
        for (std::size_t n = below(4); n > 0; --n) {
            const auto& [uri, name] = attributes[below(attributes.size())];
            element->setAttributeNS(uri, name, text().c_str());
        }
        if (declarations_) {
            static const std::vector<std::pair<const XMLCh*, const XMLCh*>> declared = {
                {u"xmlns:kv", valueNamespace}, {u"xmlns:ex", extraNamespace}, {u"xmlns:kv", extraNamespace},
                {u"xmlns:ex", modelNamespace}, {u"xmlns:md", modelNamespace}};
            for (std::size_t n = below(3); n > 0; --n) {
                const auto& [name, uri] = declared[below(declared.size())];
                element->setAttributeNS(XMLUni::fgXMLNSURIName, name, uri);
            }
            if (below(2) == 0)
                element->setAttributeNS(extraNamespace, below(2) == 0 ? u"ex:a" : u"ex:z", text().c_str());
        }
        if (depth > 4)
            return;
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

    std::mt19937 random_;
    bool declarations_;
};

} // namespace

TEST(XmlWriter, WritesWhatTheLibraryWritesByteForByte) {
    RandomDocuments documents(55);
    for (int i = 0; i < 300; ++i) {
        const Document document = documents.next();
        SCOPED_TRACE("document " + std::to_string(i));
        std::string own;
        ASSERT_TRUE(ownText(document.get(), own));
        EXPECT_EQ(own, libraryText(document.get()));
        // An element alone, its namespace declared anew.
        const DOMNode* first = document->getDocumentElement()->getFirstChild();
        if (first && first->getNodeType() == DOMNode::ELEMENT_NODE && ownText(first, own)) {
            EXPECT_EQ(own, libraryText(first));
        }
    }
}

TEST(XmlWriter, WritesNamespaceDeclarationsOfItsOwnElementsAsTheLibraryDoesOrLeavesThem) {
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
    EXPECT_GT(written, 30);
}

TEST(XmlWriter, LeavesOtherContentToTheLibrary) {
    struct Case {
        const char* what;
        std::function<void(DOMDocument&, DOMElement&)> change;
    };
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
        if (libraryText(document.get(), library))
            EXPECT_EQ(XmlSerializer().saveToString(document.get()), library);
        else
            EXPECT_ANY_THROW(XmlSerializer().saveToString(document.get()));
    }
}

TEST(XmlWriter, WritesParsedDocumentsWithoutWhitespaceAsTheLibraryDoes) {
    const std::string text = "<?xml version=\"1.0\"?><md:model xmlns:md=\"urn:m\" xmlns:kv=\"urn:k\">"
                             "<md:a md:x=\"1 &amp; 2\" kv:y=\"&#10;\"><md:b>t&lt;</md:b></md:a><kv:c/></md:model>";
    const Document document(XmlSerializer().loadFromMem(text.data(), text.size(), true, "inline.xml"));
    std::string own;
    ASSERT_TRUE(ownText(document.get(), own));
    EXPECT_EQ(own, libraryText(document.get()));
}
