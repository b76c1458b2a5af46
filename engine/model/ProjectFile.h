#pragma once

#include <lumutil/XTime.h>

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen

namespace model {

class Project;

/// Project files as whole documents: the root element md:model declaring the namespaces of every
/// prefix the format uses, the engine's part below it (Project::create reads it, lumgen::XMLGenerator
/// writes it), and the file itself: ".tbp2" is the plain XML document, ".tbpx" the same document
/// gzip-compressed (level 6). The suffix decides, without regard to case; any other suffix is
/// taken as plain.
///
/// The interpreter loads with load(path); the editor, which adds its own md:layout part to the
/// same document, uses the steps: readDocument, read (with the id session it keeps for its part),
/// and createDocument, the writer, writeDocument. Files are written to a temporary file beside
/// the target and renamed into place, so a failed save leaves the previous file as it was.
///
/// Every failure is a util::Exception naming the file; a fault of the document's content starts
/// with its position ("file:line:column: ").
class ProjectFile {
public:
    struct DocumentRelease {
        void operator()(XERCES_CPP_NAMESPACE::DOMDocument* document) const;
    };
    using Document = std::unique_ptr<XERCES_CPP_NAMESPACE::DOMDocument, DocumentRelease>;
    using SessionPtr = std::shared_ptr<gen::session::SerializationIdSession>;

    static const char* const PLAIN_SUFFIX;      ///< ".tbp2"
    static const char* const COMPRESSED_SUFFIX; ///< ".tbpx"
    /// The name of the root element, "md:model".
    static const char* const ROOT_ELEMENT;

    /// The prefixes of the format and the namespace URIs that written files declare for them.
    static const std::vector<std::pair<std::string, std::string>>& namespaces();
    /// Whether the path ends in ".tbpx" (any case).
    static bool isCompressed(const std::string& path);
    /// The time slice of steps without one of their own when a loader passes none: 0.01 s.
    static util::XTime defaultTimeSlice();

    /// Parses the file, decompressing a .tbpx first, with md:id marked as ID attribute. A file that
    /// is missing, unreadable, malformed, or a corrupt or truncated .tbpx, is reported naming it, and
    /// so is one whose document is larger than util::XmlSerializer::maxDocumentBytes (a .tbpx is
    /// inflated no further) or takes more memory to read than the serializer allows.
    static Document readDocument(const std::string& path);
    /// The same, with the caller deciding whether the file is gzip-compressed.
    static Document readDocument(const std::string& path, bool compressed);
    /// A new document holding only the root md:model with its namespace declarations.
    static Document createDocument();
    /// Writes the document as UTF-8 XML with a declaration, compressed for a .tbpx.
    static void writeDocument(const XERCES_CPP_NAMESPACE::DOMDocument& document, const std::string& path);
    /// The bytes as one gzip member (level 6), as a .tbpx file holds its document. The header carries
    /// no file name and no time, so the same bytes always compress alike.
    static std::string gzipCompress(const std::string& bytes);

    /// Reads the project of a document (Project::create on its root). A document whose root is not
    /// md:model is refused; a failure of the reader is reported with the position of the element
    /// it arose at, in front of the reader's message unless that begins with one already.
    static std::shared_ptr<Project> read(const XERCES_CPP_NAMESPACE::DOMDocument& document, const SessionPtr& session,
                                         const util::XTime& timeSlice);

    /// Reads the project of the file with a fresh id session; its file name is set to the path.
    static std::shared_ptr<Project> load(const std::string& path, const util::XTime& timeSlice = defaultTimeSlice());
    /// Writes the engine's part of the project into a new document and that to the file.
    static void save(const std::shared_ptr<Project>& project, const std::string& path);
};

} // namespace model
} // namespace lumgen
