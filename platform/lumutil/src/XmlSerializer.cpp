#include <lumutil/Exception.h>
#include <lumutil/Files.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include "AttributeValue.h"
#include "XmlWriter.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementImpl.hpp>
#include <xercesc/dom/impl/DOMElementNSImpl.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <sys/stat.h>

XERCES_CPP_NAMESPACE_USE

namespace util {

namespace {

std::mutex settingsMutex;
std::vector<std::string>& entitySearchPaths() {
    static std::vector<std::string> paths;
    return paths;
}
std::vector<XmlString>& idAttributeNames() {
    static std::vector<XmlString> names{XmlString("md:id")};
    return names;
}

std::string toUtf8(const XMLCh* text) { return CharString(text).str(); }

/// Where a parsed element stands: kept in the element itself (see PositionParser), so that a
/// parsed document carries no user data, whose presence makes the parser library visit every node
/// of the document when it is released.
struct ElementPosition {
    XMLFileLoc line = 0;
    XMLFileLoc column = 0;
    /// The path the document was read from, kept in the document's memory.
    const char* file = nullptr;
    /// The number of elements from the document element (depth 1) down to this one.
    std::size_t depth = 0;
};

/// The parser library's elements with a position.
class PositionedElement : public DOMElementImpl, public ElementPosition {
public:
    PositionedElement(DOMDocument* document, const XMLCh* name) : DOMElementImpl(document, name) {}
};
class PositionedElementNS : public DOMElementNSImpl, public ElementPosition {
public:
    PositionedElementNS(DOMDocument* document, const XMLCh* uri, const XMLCh* prefix, const XMLCh* localName,
                        const XMLCh* qualifiedName)
        : DOMElementNSImpl(document, uri, prefix, localName, qualifiedName) {}
};

/// The memory the parser may hold while it reads one document on this thread, null while none is read.
struct ParseBudget {
    explicit ParseBudget(std::size_t bytes) : limit(bytes) {}
    std::size_t limit;
    std::size_t used = 0;
    bool exceeded = false;
    /// Tells this reading from earlier ones whose blocks are freed later.
    const std::uint64_t serial = nextSerial();

    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }
};
thread_local ParseBudget* currentBudget = nullptr;

/// The parser library's memory for the documents this class reads: the memory held while a document is read
/// counts against the budget of the reading thread, so that a document whose text grows far beyond its file
/// (entity references expanding over and over) ends the reading instead of the process. Each block carries its
/// size and the budget it was counted in ahead of the parser's bytes. Documents keep their memory manager for
/// their whole life, so this one is never destroyed; outside a reading nothing is counted.
class BudgetedMemoryManager : public MemoryManager {
public:
    static BudgetedMemoryManager& instance() {
        static BudgetedMemoryManager* manager = new BudgetedMemoryManager();
        return *manager;
    }

    MemoryManager* getExceptionMemoryManager() override { return XMLPlatformUtils::fgMemoryManager; }

    void* allocate(XMLSize_t size) override {
        ParseBudget* budget = currentBudget;
        if (budget) {
            if (size > budget->limit - std::min(budget->used, budget->limit)) {
                budget->exceeded = true;
                throw OutOfMemoryException();
            }
            budget->used += size;
        }
        auto* block = static_cast<Header*>(::operator new(sizeof(Header) + size, std::nothrow));
        if (!block) {
            if (budget)
                budget->used -= size;
            throw OutOfMemoryException();
        }
        block->size = size;
        block->serial = budget ? budget->serial : 0;
        return block + 1;
    }

    void deallocate(void* memory) override {
        if (!memory)
            return;
        Header* block = static_cast<Header*>(memory) - 1;
        ParseBudget* budget = currentBudget;
        if (budget && block->serial == budget->serial)
            budget->used -= std::min(block->size, budget->used);
        ::operator delete(block);
    }

private:
    struct alignas(std::max_align_t) Header {
        std::size_t size;
        std::uint64_t serial; ///< of the budget it counts in, 0 for none
    };
};

/// Counts the parser's memory on this thread against a budget while it lives.
class BudgetScope {
public:
    explicit BudgetScope(ParseBudget& budget) : previous_(currentBudget) { currentBudget = &budget; }
    ~BudgetScope() { currentBudget = previous_; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    ParseBudget* previous_;
};

std::string mebibytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

/// The position of an element made by PositionParser; null for any other node.
const ElementPosition* positionOf(const DOMNode* node) {
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE ? dynamic_cast<const ElementPosition*>(node)
                                                                 : nullptr;
}

/// Thrown by the parser out of the scan when an element lies deeper than XmlSerializer allows.
struct NestedTooDeep {
    XMLFileLoc line;
    XMLFileLoc column;
};

/// A DOM parser whose elements remember their position and depth (through the parser library's
/// hooks for node types of one's own), and that stops at the first element nested deeper than
/// XmlSerializer::maxElementDepth (before the scanner, whose cost per element grows with the
/// depth, spends long on a hostile document).
class PositionParser : public XercesDOMParser {
public:
    PositionParser(const std::string& path, MemoryManager* memory)
        : XercesDOMParser(nullptr, memory), path_(path) {}

    void startElement(const XMLElementDecl& declaration, const unsigned int urlId, const XMLCh* const prefix,
                      const RefVectorOf<XMLAttr>& attributes, const XMLSize_t attributeCount, const bool isEmpty,
                      const bool isRoot) override {
        // Every element of the document is made here (createElement, createElementNS), one below
        // the elements still open.
        depth_ = open_ + 1;
        if (depth_ > XmlSerializer::maxElementDepth) {
            const Locator* locator = getScanner()->getLocator();
            throw NestedTooDeep{locator ? locator->getLineNumber() : 0, locator ? locator->getColumnNumber() : 0};
        }
        open_ = depth_;
        XercesDOMParser::startElement(declaration, urlId, prefix, attributes, attributeCount, isEmpty, isRoot);
        // An empty element is closed at once (the library may close it through endElement or not).
        if (isEmpty)
            open_ = depth_ - 1;
    }

    void endElement(const XMLElementDecl& declaration, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const prefix) override {
        XercesDOMParser::endElement(declaration, urlId, isRoot, prefix);
        --open_;
    }

protected:
    DOMElement* createElement(const XMLCh* name) override {
        auto* element = new (fDocument) PositionedElement(fDocument, name);
        place(*element);
        return element;
    }
    DOMElement* createElementNS(const XMLCh* uri, const XMLCh* prefix, const XMLCh* localName,
                                const XMLCh* qualifiedName) override {
        auto* element = new (fDocument) PositionedElementNS(fDocument, uri, prefix, localName, qualifiedName);
        place(*element);
        return element;
    }

private:
    /// Fills the position of an element being made: the scanner stands at the end of its start tag.
    void place(ElementPosition& position) {
        if (const Locator* locator = getScanner()->getLocator()) {
            position.line = locator->getLineNumber();
            position.column = locator->getColumnNumber();
        }
        position.depth = depth_;
        if (!file_) {
            auto* copy = static_cast<char*>(fDocument->allocate(path_.size() + 1));
            std::memcpy(copy, path_.c_str(), path_.size() + 1);
            file_ = copy;
        }
        position.file = file_;
    }

    std::string path_;
    const char* file_ = nullptr;
    /// The depth of the element being made, and the number of elements open around it.
    std::size_t depth_ = 0;
    std::size_t open_ = 0;
};

/// Remembers the first error; warnings go to the log.
class CollectingErrorHandler : public ErrorHandler {
public:
    explicit CollectingErrorHandler(const std::string& path) : path_(path) {}

    void warning(const SAXParseException& e) override {
        lumutil::Log::singleton() << lumutil::Log::Warning << path_ << ':' << e.getLineNumber() << ':'
                                  << e.getColumnNumber() << ": " << toUtf8(e.getMessage()) << '\n';
    }
    void error(const SAXParseException& e) override { remember(e); }
    void fatalError(const SAXParseException& e) override { remember(e); }
    void resetErrors() override {}

    bool failed() const { return failed_; }
    const std::string& message() const { return message_; }

private:
    void remember(const SAXParseException& e) {
        if (failed_)
            return;
        failed_ = true;
        message_ = "Error parsing \"" + path_ + "\"";
        if (e.getLineNumber() != 0)
            message_ += " at line " + std::to_string(e.getLineNumber()) + ", column " +
                        std::to_string(e.getColumnNumber());
        message_ += ": " + toUtf8(e.getMessage());
    }

    std::string path_;
    bool failed_ = false;
    std::string message_;
};

/// Looks entities up by file name in the global search directories; nothing is fetched otherwise.
class SearchPathEntityResolver : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override {
        if (!systemId)
            return nullptr;
        std::string name = toUtf8(systemId);
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        if (name.empty() || name == "." || name == "..")
            return nullptr;
        for (const std::string& directory : XmlSerializer::getGlobalEntityResolverSearchPaths()) {
            const std::string candidate = directory + "/" + name;
            struct stat status;
            if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode))
                return new LocalFileInputSource(XmlString(candidate).c_str());
        }
        return nullptr;
    }
};

/// Marks the ID attributes. Only the first element of a value, in document order, is marked: it is
/// the one that getElementById finds, and the parser library's table of IDs takes time growing with
/// the number of elements already in it for each further element of the same value. The walk
/// follows the plain child and sibling links (entity references taken as what they hold), keeping
/// the places to go on from: the library's ways up and along find the parent through run-time type
/// casts.
void markIdAttributes(DOMDocument* document) {
    const std::vector<XmlString> names = XmlSerializer::getIdAttributeNames();
    std::unordered_set<std::u16string> marked;
    std::vector<DOMNode*> resume;
    DOMNode* node = document->getDocumentElement();
    while (node || !resume.empty()) {
        if (!node) {
            node = resume.back();
            resume.pop_back();
            continue;
        }
        const auto type = node->getNodeType();
        if (type == DOMNode::ELEMENT_NODE) {
            auto* element = static_cast<DOMElement*>(node);
            for (const XmlString& name : names)
                if (const DOMAttr* attribute = element->getAttributeNode(name.c_str()))
                    if (marked.insert(XmlString(attributeValue(attribute)).str()).second)
                        element->setIdAttribute(name.c_str(), true);
        }
        DOMNode* child = type == DOMNode::ELEMENT_NODE || type == DOMNode::ENTITY_REFERENCE_NODE
                             ? node->getFirstChild()
                             : nullptr;
        if (child) {
            resume.push_back(node->getNextSibling());
            node = child;
        } else {
            node = node->getNextSibling();
        }
    }
}

/// Serialises a node as the parser library's LS serializer does, into `text`: most documents
/// without it (it spends long on every node), the others with it.
void serialize(const DOMNode* node, xmlwrite::TextBuffer& text) {
    if (!node)
        throw Exception("Cannot write XML: no document");
    if (xmlwrite::writeIndented(node, text))
        return;
    static const XMLCh ls[] = u"LS";
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(ls);
    if (!implementation)
        throw Exception("Cannot write XML: the XML library is not initialised");

    class WriteErrors : public DOMErrorHandler {
    public:
        bool handleError(const DOMError& error) override {
            if (error.getSeverity() != DOMError::DOM_SEVERITY_WARNING && message.empty())
                message = toUtf8(error.getMessage());
            return error.getSeverity() == DOMError::DOM_SEVERITY_WARNING;
        }
        std::string message;
    } errors;

    DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(implementation)->createLSSerializer();
    DOMLSOutput* output = static_cast<DOMImplementationLS*>(implementation)->createLSOutput();
    DOMConfiguration* config = serializer->getDomConfig();
    config->setParameter(XMLUni::fgDOMErrorHandler, &errors);
    if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
        config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    if (config->canSetParameter(XMLUni::fgDOMXMLDeclaration, true))
        config->setParameter(XMLUni::fgDOMXMLDeclaration, true);
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    bool written = false;
    try {
        written = serializer->write(node, output);
    } catch (const XMLException& e) {
        errors.message = toUtf8(e.getMessage());
    } catch (const DOMException& e) {
        errors.message = toUtf8(e.getMessage());
    }
    output->release();
    serializer->release();
    if (!written)
        throw Exception("Cannot write XML: " + (errors.message.empty() ? std::string("unknown error") : errors.message));
    text.append(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

} // namespace

std::string NodePosition::toString() const {
    if (file.empty())
        return line ? std::to_string(line) + ":" + std::to_string(column) + ": " : std::string();
    if (!line)
        return file + ": ";
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

std::string NodePosition::suffix() const {
    const std::string lineAndColumn = "line " + std::to_string(line) + ", column " + std::to_string(column);
    if (file.empty())
        return line ? " (" + lineAndColumn + ")" : std::string();
    return " (" + file + (line ? ", " + lineAndColumn : std::string()) + ")";
}

XmlSerializer::XmlSerializer() = default;
XmlSerializer::~XmlSerializer() = default;

DOMDocument* XmlSerializer::load(const std::string& path, bool namespaces) const {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) > maxDocumentBytes)
        throw Exception("Error parsing \"" + path + "\": the file is larger than " + mebibytes(maxDocumentBytes));
    const std::string bytes = readFile(path);
    return loadFromMem(bytes.data(), bytes.size(), namespaces, path);
}

std::size_t XmlSerializer::memoryLimitFor(std::size_t documentBytes) {
    return baseParseMemory + parseMemoryPerByte * std::min<std::size_t>(documentBytes, maxDocumentBytes);
}

DOMDocument* XmlSerializer::loadFromMem(const char* bytes, std::size_t count, bool namespaces,
                                        const std::string& path) const {
    if (!bytes || count == 0)
        throw Exception("Error parsing \"" + path + "\" at line 1, column 1: the document is empty");
    if (count > maxDocumentBytes)
        throw Exception("Error parsing \"" + path + "\": the document is larger than " + mebibytes(maxDocumentBytes));
    ParseBudget budget(memoryLimitFor(count));
    BudgetScope counted(budget);
    PositionParser parser(path, &BudgetedMemoryManager::instance());
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(namespaces);
    parser.setDoSchema(false);
    parser.setLoadSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setSkipDTDValidation(true);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    SecurityManager security;
    security.setEntityExpansionLimit(100000);
    parser.setSecurityManager(&security);
    SearchPathEntityResolver resolver;
    parser.setEntityResolver(&resolver);
    CollectingErrorHandler errors(path);
    parser.setErrorHandler(&errors);

    const XmlString systemId(path);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes), count, systemId.c_str(), false);
    try {
        parser.parse(source);
    } catch (const XMLException& e) {
        throw Exception("Error parsing \"" + path + "\": " + toUtf8(e.getMessage()));
    } catch (const DOMException& e) {
        throw Exception("Error parsing \"" + path + "\": " + toUtf8(e.getMessage()));
    } catch (const NestedTooDeep& at) {
        throw Exception("Error parsing \"" + path + "\" at line " + std::to_string(at.line) + ", column " +
                        std::to_string(at.column) + ": elements are nested more than " +
                        std::to_string(XmlSerializer::maxElementDepth) + " levels deep");
    } catch (const OutOfMemoryException&) {
        // Not a std::exception: it must not leave here.
        if (budget.exceeded)
            throw Exception("Error parsing \"" + path + "\": reading the document takes more than " +
                            mebibytes(budget.limit) + " of memory");
        throw Exception("Error parsing \"" + path + "\": out of memory");
    }
    if (errors.failed())
        throw Exception(errors.message());
    DOMDocument* document = parser.adoptDocument();
    if (!document || !document->getDocumentElement()) {
        if (document)
            document->release();
        throw Exception("Error parsing \"" + path + "\": the document has no root element");
    }
    markIdAttributes(document);
    return document;
}

void XmlSerializer::save(const DOMDocument* document, const std::string& path) const {
    xmlwrite::TextBuffer bytes;
    try {
        serialize(document, bytes);
    } catch (const Exception& e) {
        throw Exception("Could not save \"" + path + "\": " + e.getMessage());
    }
    writeFileAtomically(path, bytes.data(), bytes.size());
}

std::vector<char> XmlSerializer::saveToMemory(const DOMDocument* document) const {
    xmlwrite::TextBuffer bytes;
    serialize(document, bytes);
    return std::vector<char>(bytes.data(), bytes.data() + bytes.size());
}

bool XmlSerializer::saveToMemory(const DOMDocument* document, const XmlTexts& texts, std::string& bytes) const {
    if (!document)
        throw Exception("Cannot write XML: no document");
    xmlwrite::TextBuffer text;
    if (!xmlwrite::writeIndented(document, text, &texts))
        return false;
    bytes.assign(text.data(), text.size());
    return true;
}

std::string XmlSerializer::saveToString(const DOMNode* node) const {
    xmlwrite::TextBuffer bytes;
    serialize(node, bytes);
    return std::string(bytes.data(), bytes.size());
}

NodePosition XmlSerializer::position(const DOMNode* node) {
    NodePosition result;
    if (!node)
        return result;
    const DOMDocument* document = node->getNodeType() == DOMNode::DOCUMENT_NODE
                                      ? static_cast<const DOMDocument*>(node)
                                      : node->getOwnerDocument();
    // The document's file is the one its document element was read from.
    if (const ElementPosition* root = positionOf(document ? document->getDocumentElement() : nullptr))
        result.file = root->file;
    const DOMNode* element = node;
    if (element->getNodeType() == DOMNode::ATTRIBUTE_NODE)
        element = static_cast<const DOMAttr*>(element)->getOwnerElement();
    while (element && element->getNodeType() != DOMNode::ELEMENT_NODE)
        element = element->getParentNode();
    if (const ElementPosition* parsed = positionOf(element)) {
        result.line = parsed->line;
        result.column = parsed->column;
    }
    return result;
}

void XmlSerializer::addGlobalEntityResolverSearchPath(const std::string& directory) {
    if (directory.empty())
        return; // an empty directory never stands for the working directory
    std::lock_guard<std::mutex> lock(settingsMutex);
    entitySearchPaths().push_back(directory);
}

std::vector<std::string> XmlSerializer::getGlobalEntityResolverSearchPaths() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    return entitySearchPaths();
}

void XmlSerializer::addIdAttributeName(const XmlString& name) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    for (const XmlString& known : idAttributeNames())
        if (known == name)
            return;
    idAttributeNames().push_back(name);
}

std::vector<XmlString> XmlSerializer::getIdAttributeNames() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    return idAttributeNames();
}

} // namespace util
