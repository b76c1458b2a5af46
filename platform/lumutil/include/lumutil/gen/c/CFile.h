#pragma once

#include <lumutil/gen/GeneratedFile.h>
#include <lumutil/gen/c/CInclude.h>

#include <memory>
#include <string>
#include <utility>

namespace lumutil {
namespace gen {
namespace c {

/// A generated C file: its includes, in order of first addition and each once, come before the
/// text that generators stream into it.
class CFile : public GeneratedFile, public CIncludeCollector {
public:
    ~CFile() override;

protected:
    using GeneratedFile::GeneratedFile;

    /// The include directives, one per line, followed by an empty line; empty without includes.
    std::string includeBlock() const;
};

/// A C source file: the includes, then the streamed text.
class CSourceFile : public CFile {
public:
    static std::shared_ptr<CSourceFile> create(const std::filesystem::path& base,
                                               const std::filesystem::path& subfolder,
                                               const std::filesystem::path& name);
    ~CSourceFile() override;

    std::string content() const override;

private:
    using CFile::CFile;
};

/// A C header: an include guard named after the file's relative path (in upper case, as a C
/// identifier: "sdf/x_global.h" gives SDF_X_GLOBAL_H) around the includes and the streamed text.
class CHeaderFile : public CFile {
public:
    static std::shared_ptr<CHeaderFile> create(const std::filesystem::path& base,
                                               const std::filesystem::path& subfolder,
                                               const std::filesystem::path& name);
    ~CHeaderFile() override;

    std::string content() const override;
    /// The macro of the include guard.
    std::string guardName() const;

private:
    using CFile::CFile;
};

/// A file generator that writes a C file of the kind `File`: `sourceFile` is that file.
template <class File>
class CFileGenerator : public FileGenerator {
public:
    explicit CFileGenerator(std::shared_ptr<File> file) : FileGenerator(file), typed_(std::move(file)) {}

    File& sourceFile() const { return *typed_; }
    const std::shared_ptr<File>& sourceFilePtr() const { return typed_; }

private:
    std::shared_ptr<File> typed_;
};

/// Base of generators that write a C source file.
class CSourceFileGenerator : public CFileGenerator<CSourceFile> {
public:
    using CFileGenerator::CFileGenerator;
    ~CSourceFileGenerator() override;
};

/// Base of generators that write a C header.
class CHeaderFileGenerator : public CFileGenerator<CHeaderFile> {
public:
    using CFileGenerator::CFileGenerator;
    ~CHeaderFileGenerator() override;
};

} // namespace c
} // namespace gen
} // namespace lumutil
