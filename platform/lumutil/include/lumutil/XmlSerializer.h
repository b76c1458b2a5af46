#pragma once

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace util {

class XmlTexts;

/// Where a DOM node stands in the file it was read from.
struct NodePosition {
    std::string file;       ///< the path given to load, empty when unknown
    std::uint64_t line = 0; ///< 1-based; 0 when unknown
    std::uint64_t column = 0;

    bool hasLine() const { return line != 0; }
    /// "file:line:column: ", "file: " without a line, "" without a file.
    std::string toString() const;
    /// The place as messages append it after their own text: " (file, line L, column C)",
    /// " (file)" without a line, " (line L, column C)" without a file, "" without either.
    std::string suffix() const;
};

/// Reads and writes XML documents with the parser library. The parser library must have been
/// initialised by the caller (the engine's start-up does it).
///
/// Documents are parsed without a schema and without fetching anything: external DTDs and schemas
/// are not loaded. After parsing, the attributes named in the ID attribute set ("md:id" unless more
/// are added) are marked as ID attributes, so getElementById finds elements by them. Every element
/// remembers its line and column (position()).
class XmlSerializer {
public:
    /// The deepest nesting of elements a parsed document may have (the document element is at
    /// depth 1). The readers of the system walk nested elements recursively; a document nested
    /// deeper, which only a damaged or hostile file is, is refused rather than let them overflow
    /// the stack.
    static constexpr std::size_t maxElementDepth = 256;
    /// The largest document that is read: a file or a document in memory that is larger is refused.
    static constexpr std::size_t maxDocumentBytes = std::size_t(64) << 20;
    /// The memory the parser library may hold while it reads a document: a base and a multiple of the
    /// document's size, ample for any document read by this system (whose parsed form takes up to about
    /// fifteen times its size). What entity references expand to counts against it, so a document that
    /// grows far beyond its file, which only a hostile one does, is refused within a second or so
    /// rather than let exhaust the memory.
    static constexpr std::size_t baseParseMemory = std::size_t(32) << 20;
    static constexpr std::size_t parseMemoryPerByte = 32;
    /// baseParseMemory plus parseMemoryPerByte times the size (at most maxDocumentBytes).
    static std::size_t memoryLimitFor(std::size_t documentBytes);

    XmlSerializer();
    ~XmlSerializer();

    /// Parses the file. `namespaces` turns on namespace processing (prefixes must then be declared).
    /// Returns the document, which the caller releases. Throws util::Exception naming the path and,
    /// where the parser gives them, line and column, when the file is missing, unreadable or malformed,
    /// nested deeper than maxElementDepth, larger than maxDocumentBytes, or needs more memory than
    /// memoryLimitFor its size.
    XERCES_CPP_NAMESPACE::DOMDocument* load(const std::string& path, bool namespaces = true) const;
    /// The same for a document in memory; `path` is used in messages and positions.
    XERCES_CPP_NAMESPACE::DOMDocument* loadFromMem(const char* bytes, std::size_t count, bool namespaces,
                                                   const std::string& path) const;

    /// Writes the document as UTF-8 with an XML declaration, indented, to a temporary file beside
    /// `path`, which then replaces `path`: a failed save leaves an existing file as it was.
    /// Throws util::Exception naming the path.
    void save(const XERCES_CPP_NAMESPACE::DOMDocument* document, const std::string& path) const;
    /// The bytes that save writes.
    std::vector<char> saveToMemory(const XERCES_CPP_NAMESPACE::DOMDocument* document) const;
    /// The bytes that save writes for the document with the texts in place of the children of their
    /// elements (which have none in the document), into `bytes`. False, with `bytes` as they were,
    /// where a text is not written or the document holds what only the parser library writes,
    /// which cannot take the texts: the caller then makes those parts as nodes.
    bool saveToMemory(const XERCES_CPP_NAMESPACE::DOMDocument* document, const XmlTexts& texts,
                      std::string& bytes) const;
    /// The node as UTF-8 text (a document with its XML declaration).
    std::string saveToString(const XERCES_CPP_NAMESPACE::DOMNode* node) const;

    /// Where the node was read from. Attributes and text give the position of their element; nodes
    /// that were not parsed give the file of their document (if any) without a line.
    static NodePosition position(const XERCES_CPP_NAMESPACE::DOMNode* node);

    /// A directory in which entity references of documents are looked up by file name.
    static void addGlobalEntityResolverSearchPath(const std::string& directory);
    static std::vector<std::string> getGlobalEntityResolverSearchPaths();

    /// Adds an attribute name (qualified, e.g. "md:id") to the process-wide ID attribute set.
    static void addIdAttributeName(const XmlString& name);
    static std::vector<XmlString> getIdAttributeNames();
};

} // namespace util
