/*
 * Reads and writes project files, as plain XML (.tbp2) or as XML compressed into a single gzip
 * member (.tbpx); the suffix alone decides the format. Reading parses the file into a document,
 * decompressing with size limits when needed. read() then checks for the md:model root and hands
 * it to Project::read, appending the file position of the failing element to errors that lack one.
 * load() chains these and records the path. save() runs an XMLGenerator over the project and
 * serialises it; when the fast text path fails, it rebuilds the whole document as nodes and writes
 * that through writeDocument.
 */
#include <engine/model/ProjectFile.h>

#include <engine/gen/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Files.h>
#include <lumutil/XmlSerializer.h>
#include <lumutil/XmlString.h>
#include <lumutil/XmlText.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace lumgen {
namespace model {

using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMDocument;
using XERCES_CPP_NAMESPACE::DOMElement;

const char* const ProjectFile::PLAIN_SUFFIX = ".tbp2";
const char* const ProjectFile::COMPRESSED_SUFFIX = ".tbpx";
const char* const ProjectFile::ROOT_ELEMENT = "md:model";

namespace {

/// The compression level of .tbpx files.
constexpr int compressionLevel = 6;
/// zlib's window bits for a gzip wrapper (15 bits of window, plus 16).
constexpr int gzipWindowBits = 15 + 16;
// The output buffer of each deflate or inflate call. It is also the slack in decompress's reserve,
// because content may pass the size limit by up to one chunk before the check fires.
constexpr std::size_t chunkSize = 64 * 1024;

[[noreturn]] void failReading(const std::string& path, const std::string& why) {
    throw util::Exception("Could not read \"" + path + "\": " + why);
}

/// The bytes compressed as one gzip member. The header carries no file name and no time, so the
/// same document always gives the same file.
std::string compress(const std::string& bytes, const std::string& path) {
    // Zero-initialising leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
    z_stream stream{};
    // Window bits of 31 select the gzip wrapper; 8 is zlib's default memLevel.
    if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw util::Exception("Could not save \"" + path + "\": the compressor could not be started");
    std::string compressed;
    std::size_t offset = 0;
    int result = Z_OK;
    do {
        // avail_in is a uInt, so input is fed in pieces of at most UINT_MAX bytes, and Z_FINISH is
        // only passed with the last piece. Empty input takes one pass with Z_FINISH and still
        // yields a complete, empty gzip member.
        const std::size_t input = std::min<std::size_t>(bytes.size() - offset, UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
        stream.avail_in = static_cast<uInt>(input);
        offset += input;
        const int flush = offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        // The buffer is drained until deflate leaves space in it, which means it has consumed
        // everything given with this flush.
        do {
            char buffer[chunkSize];
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            compressed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (result != Z_STREAM_END && result != Z_STREAM_ERROR);
    // The state is released whether compression finished or failed, before the throw below.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw util::Exception("Could not save \"" + path + "\": the document could not be compressed");
    return compressed;
}

/// The content of one gzip member that makes up the whole of the bytes.
std::string decompress(const std::string& bytes, const std::string& path) {
    z_stream stream{};
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        failReading(path, "the decompressor could not be started");
    std::string content;
    // The trailer's size of the content (modulo 4 GiB) spares the copies of a growing string; it is only
    // a hint, never more than the largest document.
    if (bytes.size() >= 18) {
        const auto byte = [&bytes](std::size_t back) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[bytes.size() - back]));
        };
        // If the last four bytes are 00 00 10 00, byte(4) is the lowest byte, giving 0x00100000,
        // that is 1048576 bytes.
        const std::size_t size = byte(4) | byte(3) << 8 | byte(2) << 16 | byte(1) << 24;
        content.reserve(std::min(size, util::XmlSerializer::maxDocumentBytes + chunkSize));
    }
    std::size_t offset = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // Input is refilled only after inflate has used the previous piece, again in pieces of at
        // most UINT_MAX bytes.
        if (stream.avail_in == 0 && offset < bytes.size()) {
            const std::size_t input = std::min<std::size_t>(bytes.size() - offset, UINT_MAX);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
            stream.avail_in = static_cast<uInt>(input);
            offset += input;
        }
        char buffer[chunkSize];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        content.append(buffer, sizeof buffer - stream.avail_out);
        // A small file may inflate to gigabytes: no document that large is read.
        if (content.size() > util::XmlSerializer::maxDocumentBytes) {
            inflateEnd(&stream);
            failReading(path, "the compressed project file inflates to more than " +
                                  std::to_string(util::XmlSerializer::maxDocumentBytes >> 20) + " MiB");
        }
        // A finished stream leaves the loop before the error checks, which test only the other
        // results.
        if (result == Z_STREAM_END)
            break;
        if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR) {
            const std::string detail = stream.msg ? stream.msg : "invalid data";
            inflateEnd(&stream);
            failReading(path, "the compressed project file is corrupt (" + detail + ")");
        }
        if (result == Z_MEM_ERROR) {
            inflateEnd(&stream);
            failReading(path, "out of memory while decompressing");
        }
        // No progress is possible once the input is used up: the file ends too early.
        if (stream.avail_in == 0 && offset == bytes.size() && stream.avail_out != 0) {
            inflateEnd(&stream);
            failReading(path, "the compressed project file is truncated");
        }
    }
    // Only one gzip member is read, so a second member or any other bytes after the first are
    // refused rather than silently dropped.
    const bool trailing = stream.avail_in != 0 || offset != bytes.size();
    inflateEnd(&stream);
    if (trailing)
        failReading(path, "the compressed project file has unexpected data after its end");
    return content;
}

// The chars are cast to unsigned char before tolower, because passing a negative char is
// undefined. For example, "P.TBPX" matches ".tbpx".
bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

/// Whether the message ends with a place in the file, " (file, line L, column C)" or " (file)", as
/// the messages of the XML utilities and of the chart reader do.
bool carriesPlaceIn(const std::string& message, const std::string& file) {
    if (file.empty() || message.empty() || message.back() != ')')
        return false;
    const std::size_t place = message.rfind(" (" + file);
    if (place == std::string::npos)
        return false;
    const std::string rest = message.substr(place + 2 + file.size());
    return rest == ")" || rest.rfind(", line ", 0) == 0;
}

} // namespace

// This is the deleter of Document and tolerates a null document.
void ProjectFile::DocumentRelease::operator()(DOMDocument* document) const {
    if (document)
        document->release();
}

// Built once, on the first call. The first entry's namespace becomes the root element's namespace
// in createDocument, so the order matters.
const std::vector<std::pair<std::string, std::string>>& ProjectFile::namespaces() {
    static const std::vector<std::pair<std::string, std::string>> declared = {
        {"md", "http://vanview.invalid/schema/model"},     {"var", "http://vanview.invalid/schema/variable"},
        {"kv", "http://vanview.invalid/schema/keyvalue"},  {"dev", "http://vanview.invalid/schema/device"},
        {"desc", "http://vanview.invalid/schema/desc"},    {"plugin", "http://vanview.invalid/schema/plugin"},
        {"types", "http://vanview.invalid/schema/types"}};
    return declared;
}

bool ProjectFile::isCompressed(const std::string& path) { return endsWithIgnoringCase(path, COMPRESSED_SUFFIX); }

util::XTime ProjectFile::defaultTimeSlice() { return util::XTime(0, 10000000); }

// "<memory>" stands in the path position of the error messages.
std::string ProjectFile::gzipCompress(const std::string& bytes) { return compress(bytes, "<memory>"); }

ProjectFile::Document ProjectFile::readDocument(const std::string& path) {
    return readDocument(path, isCompressed(path));
}

ProjectFile::Document ProjectFile::readDocument(const std::string& path, bool compressed) {
    const util::XmlSerializer parser;
    if (!compressed)
        return Document(parser.load(path, true));
    // A compressed file bigger than the document limit is refused before it is read into memory.
    // If stat fails or the path is not a regular file, the check is skipped and reading is left to
    // util::readFile.
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) > util::XmlSerializer::maxDocumentBytes)
        failReading(path, "the file is larger than " + std::to_string(util::XmlSerializer::maxDocumentBytes >> 20) +
                              " MiB");
    const std::string content = decompress(util::readFile(path), path);
    return Document(parser.loadFromMem(content.data(), content.size(), true, path));
}

ProjectFile::Document ProjectFile::createDocument() {
    using namespace XERCES_CPP_NAMESPACE;
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(XmlString("Core").c_str());
    if (!implementation)
        throw util::Exception("Cannot make a project document: the XML library is not initialised");
    const auto& prefixes = namespaces();
    // The root element is created in the first declared namespace. Each prefix, md included, is
    // then declared on the root so that elements below it can use any of them.
    Document document(
        implementation->createDocument(XmlString(prefixes.front().second).c_str(), XmlString(ROOT_ELEMENT).c_str(),
                                       nullptr));
    DOMElement* root = document->getDocumentElement();
    for (const auto& [prefix, uri] : prefixes)
        root->setAttributeNS(XMLUni::fgXMLNSURIName, XmlString("xmlns:" + prefix).c_str(), XmlString(uri).c_str());
    return document;
}

void ProjectFile::writeDocument(const DOMDocument& document, const std::string& path) {
    const util::XmlSerializer serializer;
    if (!isCompressed(path)) {
        serializer.save(&document, path);
        return;
    }
    // A compressed file is serialised into memory first; serializer errors are rethrown with the
    // path prefixed, and the bytes are then compressed and written.
    std::vector<char> bytes;
    try {
        bytes = serializer.saveToMemory(&document);
    } catch (const util::Exception& error) {
        throw util::Exception("Could not save \"" + path + "\": " + error.getMessage());
    }
    util::writeFileAtomically(path, compress(std::string(bytes.begin(), bytes.end()), path));
}

std::shared_ptr<Project> ProjectFile::read(const DOMDocument& document, const SessionPtr& session,
                                           const util::XTime& timeSlice) {
    DOMElement* root = document.getDocumentElement();
    const XmlString rootName = root ? util::DOMUtil::getName(root) : XmlString();
    // A document without a root element gives an empty name and fails here too.
    if (rootName != XmlString(ROOT_ELEMENT))
        throw util::Exception("Not a project file: the document element is \"" + rootName.toStdString() +
                              "\", not \"" + ROOT_ELEMENT + "\"." + util::XmlSerializer::position(root).suffix());
    // Project::read sets this to the innermost element it was reading when the load failed; if it
    // stays null, the document's own position is used.
    const DOMElement* failedAt = nullptr;
    try {
        return Project::read(root, session, timeSlice, &failedAt);
    } catch (const std::exception& error) {
        const util::NodePosition position =
            failedAt ? util::XmlSerializer::position(failedAt) : util::XmlSerializer::position(&document);
        const std::string message = error.what();
        // Messages of the XML utilities and of the chart reader carry their position already.
        if (carriesPlaceIn(message, position.file))
            throw;
        throw util::Exception(message + position.suffix());
    }
}

std::shared_ptr<Project> ProjectFile::load(const std::string& path, const util::XTime& timeSlice) {
    const Document document = readDocument(path);
    // Each load gets a fresh session.
    const auto project = read(*document, gen::session::SerializationIdSession::create(), timeSlice);
    project->setFilename(path);
    return project;
}

// The first document is destroyed at the end of this block, so at most one document exists at a
// time. An empty result is the only signal for the fallback below.
void ProjectFile::save(const std::shared_ptr<Project>& project, const std::string& path) {
    // The programs' units and edges, most of a large project, are written straight as text.
    std::string bytes;
    {
        const Document document = createDocument();
        util::XmlTexts texts;
        XMLGenerator writer(document->getDocumentElement(), gen::session::SerializationIdSession::create());
        writer.setTexts(&texts);
        project->acceptGenerator(writer);
        if (!util::XmlSerializer().saveToMemory(document.get(), texts, bytes))
            bytes.clear();
    }
    // writeDocument chooses plain or compressed output from the path by itself.
    if (bytes.empty()) {
        // A value that only the parser library writes: the whole document is made as nodes.
        const Document document = createDocument();
        XMLGenerator writer(document->getDocumentElement(), gen::session::SerializationIdSession::create());
        project->acceptGenerator(writer);
        writeDocument(*document, path);
        return;
    }
    // The fast path compresses by the same suffix rule that writeDocument uses.
    if (isCompressed(path))
        util::writeFileAtomically(path, compress(bytes, path));
    else
        util::writeFileAtomically(path, bytes);
}

} // namespace model
} // namespace lumgen
