// Feeds bytes to the loading of project files, the way a file that a user received reaches it, with
// the type list, the unit types and the device types of vanview2/ loaded (and those of the fixture
// projects of the tests, so that the seeds load as a whole).
//
// The first byte chooses the way in; the rest is the file:
//   0  a plain .tbp2 document parsed from memory and read (ProjectFile::read)
//   1  the bytes as a .tbpx file (ProjectFile::load: decompression, parsing, reading)
//   2  the bytes gzip-compressed into a .tbpx file and loaded, so that the reader sees large valid
//      documents through the decompressor too
// A project that loads is written back with ProjectFile's writer and read again: a file the system
// wrote that it cannot open again is lost work, and the fuzzer stops on it like on a crash.
//
// Device types that a file embeds join the device-type registry while their project lives; they are
// taken out again after each input, so every input starts from the same registries.

#include "FuzzSupport.h"

#include <engine/gen/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>

#include <lumutil/Files.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumgen::model::Project;
using lumgen::model::ProjectFile;

fuzz::fs::path scratchDirectory;
std::unique_ptr<fuzz::DeviceTypeBaseline> baseline;

std::string gzip(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::shared_ptr<Project> load(unsigned mode, const std::string& bytes) {
    if (mode == 0) {
        const ProjectFile::Document document(
            util::XmlSerializer().loadFromMem(bytes.data(), bytes.size(), true, "fuzz.tbp2"));
        return ProjectFile::read(*document, lumgen::gen::session::SerializationIdSession::create(),
                                 ProjectFile::defaultTimeSlice());
    }
    const fuzz::fs::path file = scratchDirectory / "fuzz.tbpx";
    util::writeFileAtomically(file.string(), mode == 1 ? bytes : gzip(bytes));
    return ProjectFile::load(file.string());
}

/// The project written as ProjectFile::save writes it, as plain bytes.
std::string written(const std::shared_ptr<Project>& project) {
    const ProjectFile::Document document = ProjectFile::createDocument();
    lumgen::XMLGenerator writer(document->getDocumentElement(), lumgen::gen::session::SerializationIdSession::create());
    project->acceptGenerator(writer);
    const std::vector<char> bytes = util::XmlSerializer().saveToMemory(document.get());
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine(true);
    baseline = std::make_unique<fuzz::DeviceTypeBaseline>();
    scratchDirectory = fuzz::scratchDirectory("fuzz_projectfile");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const unsigned mode = data[0] % 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::shared_ptr<Project> project;
    try {
        project = load(mode, bytes);
    } catch (const std::exception& error) {
        fuzz::report("refused", error);
    }
    if (project) {
        std::string copy;
        try {
            copy = written(project);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "A loaded project could not be written: %s\n", error.what());
            std::abort();
        }
        // The written file is opened beside the project it came from, as after "Save As".
        try {
            const ProjectFile::Document document(
                util::XmlSerializer().loadFromMem(copy.data(), copy.size(), true, "written.tbp2"));
            ProjectFile::read(*document, lumgen::gen::session::SerializationIdSession::create(),
                              ProjectFile::defaultTimeSlice());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "A written project could not be read again: %s\n%s\n", error.what(), copy.c_str());
            std::abort();
        }
        project.reset();
    }
    baseline->restore();
    return 0;
}
