/*
 * Holds the text of a file to generate and saves it below a base folder. Saving creates any
 * missing folders first, then replaces the file through writeFileAtomically. write compares the
 * current content with what it last saved and skips an unchanged file unless forced.
 * writeOnRelease is the noexcept path: it logs a failure instead of throwing and does nothing once
 * the file was discarded. FileGenerator holds its file through a shared pointer, so several
 * generators can extend the same file.
 */
#include <lumutil/Exception.h>
#include <lumutil/Files.h>
#include <lumutil/Log.h>
#include <lumutil/gen/GeneratedFile.h>

#include <system_error>

namespace lumutil {
namespace gen {

namespace fs = std::filesystem;

GeneratedFile::GeneratedFile(fs::path base, fs::path subfolder, fs::path name)
    : base_(std::move(base)), subfolder_(std::move(subfolder)), name_(std::move(name)) {}

GeneratedFile::~GeneratedFile() = default;

std::shared_ptr<GeneratedFile> GeneratedFile::create(const fs::path& base, const fs::path& subfolder,
                                                     const fs::path& name) {
    return own(new GeneratedFile(base, subfolder, name));
}

std::string GeneratedFile::content() const { return text(); }

bool GeneratedFile::write(bool force) {
    std::string current = content();
    // An unchanged file is reported as written without touching the disk, so edits made on disk
    // since the last save stay until a forced write.
    if (!force && written_ && current == writtenContent_)
        return true;
    const fs::path path = getPath();
    // Cleared before the attempt, so a throw from the folder creation or from the save leaves
    // isWritten false.
    written_ = false;
    if (path.has_parent_path()) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error)
            throw util::Exception("Could not create the folder \"" + path.parent_path().string() +
                                  "\": " + error.message());
    }
    util::writeFileAtomically(path.string(), current);
    writtenContent_ = std::move(current);
    written_ = true;
    return true;
}

// The current content is compared too, so text appended after a save makes the file count as
// unwritten again.
bool GeneratedFile::isWritten() const { return written_ && content() == writtenContent_; }

void GeneratedFile::writeOnRelease() noexcept {
    if (discarded_)
        return;
    try {
        write(false);
    } catch (const std::exception& error) {
        // The log call gets its own catch because no exception may leave this noexcept function.
        try {
            Log::singleton() << Log::Error << error.what() << '\n';
        } catch (...) {
        }
    }
}

FileGenerator::FileGenerator(const fs::path& base, const fs::path& subfolder, const fs::path& name)
    : file_(GeneratedFile::create(base, subfolder, name)) {}

FileGenerator::FileGenerator(std::shared_ptr<GeneratedFile> file) : file_(std::move(file)) {
    if (!file_)
        throw util::Exception("A file generator needs a file to write");
}

FileGenerator::~FileGenerator() = default;

} // namespace gen
} // namespace lumutil
