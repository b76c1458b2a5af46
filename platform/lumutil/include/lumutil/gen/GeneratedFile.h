#pragma once

#include <lumutil/gen/Generator.h>
#include <lumutil/gen/TextStream.h>

#include <filesystem>
#include <memory>
#include <string>

namespace lumutil {
namespace gen {

/// One file of a generated tree: a text stream that generators write with the stream operators,
/// placed at a base folder, a subfolder below it and a file name.
///
/// Files are made only through the create factories and held by shared pointer. The file is
/// written to disk no later than when its last holder lets it go; `write` writes it earlier. Writing
/// creates the folders of its path, and a file is replaced only as a whole (written beside it and
/// renamed), so a failed write leaves the previous file as it was. What goes to disk is `content`:
/// for a plain file the text streamed into it; C files put their includes and guards around it.
///
/// A file is written on one thread (the generation run's); it has no lock.
class GeneratedFile : public TextStream {
public:
    static std::shared_ptr<GeneratedFile> create(const std::filesystem::path& base,
                                                 const std::filesystem::path& subfolder,
                                                 const std::filesystem::path& name);
    ~GeneratedFile() override;

    const std::filesystem::path& basePath() const { return base_; }
    const std::filesystem::path& subfolder() const { return subfolder_; }
    const std::filesystem::path& name() const { return name_; }
    /// Subfolder and name, relative to the base folder.
    std::filesystem::path getRelativePath() const { return subfolder_ / name_; }
    /// Base folder, subfolder and name.
    std::filesystem::path getPath() const { return base_ / subfolder_ / name_; }

    /// The whole text that goes to disk.
    virtual std::string content() const;

    /// Writes the content to disk unless the file already holds it (with `force`, always), creating
    /// the folders of its path first. Returns whether the file on disk now holds the content.
    /// Throws util::Exception naming the path when a folder or the file cannot be written; an
    /// existing file then stays as it was.
    bool write(bool force);
    /// Whether the last write succeeded and nothing was added to the file since.
    bool isWritten() const;
    /// Gives the file up: it is not written when released (what was written before stays on disk).
    /// For a file whose text could not be completed.
    void discard() { discarded_ = true; }

protected:
    GeneratedFile(std::filesystem::path base, std::filesystem::path subfolder, std::filesystem::path name);

    /// Hands a newly made file to a shared pointer that writes the file when its last holder lets
    /// go (a failure is logged at the error level).
    template <class File>
    static std::shared_ptr<File> own(File* file) {
        return std::shared_ptr<File>(file, [](File* released) {
            static_cast<GeneratedFile*>(released)->writeOnRelease();
            delete released;
        });
    }

private:
    void writeOnRelease() noexcept;

    std::filesystem::path base_;
    std::filesystem::path subfolder_;
    std::filesystem::path name_;
    bool written_ = false;
    bool discarded_ = false;
    std::string writtenContent_;
};

/// Base of generators that write one file: made from the file's place (a new plain file) or from
/// a file that exists already, which the generator then extends.
class FileGenerator : public Generator {
public:
    FileGenerator(const std::filesystem::path& base, const std::filesystem::path& subfolder,
                  const std::filesystem::path& name);
    explicit FileGenerator(std::shared_ptr<GeneratedFile> file);
    FileGenerator(const FileGenerator&) = default;
    FileGenerator& operator=(const FileGenerator&) = default;
    ~FileGenerator() override;

    GeneratedFile& file() const { return *file_; }
    const std::shared_ptr<GeneratedFile>& filePtr() const { return file_; }

private:
    std::shared_ptr<GeneratedFile> file_;
};

} // namespace gen
} // namespace lumutil
