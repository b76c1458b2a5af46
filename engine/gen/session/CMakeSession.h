#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace lumutil {
namespace gen {
class GeneratedFile;
} // namespace gen
} // namespace lumutil

namespace lumgen {
namespace gen {
namespace session {

/// The files of a generated tree as its CMake project lists them: per variable an ordered set of
/// entries (a path and the generated file, or no file for files of the platform), and per group
/// the names of its variables. A registration goes to the variable made of the group, "_" and the
/// kind ("HDRS" for headers, "SRCS" for sources), or the kind alone for the group with the empty
/// name. The session lives for one generation run, only grows and has no lock.
class CMakeSession {
public:
    using FilePtr = std::shared_ptr<lumutil::gen::GeneratedFile>;
    struct Entry {
        std::filesystem::path path;
        FilePtr file;
    };
    /// By path, then by the identity of the file (no file first).
    struct EntryLess {
        bool operator()(const Entry& a, const Entry& b) const {
            if (a.path != b.path)
                return a.path < b.path;
            return std::less<const void*>()(a.file.get(), b.file.get());
        }
    };
    using Entries = std::set<Entry, EntryLess>;
    using Variables = std::map<std::string, Entries>;
    using Groups = std::map<std::string, std::set<std::string>>;

    static const char* const HEADERS; ///< "HDRS"
    static const char* const SOURCES; ///< "SRCS"

    static std::shared_ptr<CMakeSession> create();

    /// Registers a generated file under its path relative to the tree's folder.
    void addHeader(const std::string& group, const FilePtr& file);
    /// Registers a path without generated file.
    void addHeader(const std::string& group, const std::filesystem::path& path);
    void addSource(const std::string& group, const FilePtr& file);
    void addSource(const std::string& group, const std::filesystem::path& path);

    /// The variable of a group and a kind: "units_SRCS", or "SRCS" for the empty group.
    static std::string variableName(const std::string& group, const char* kind);

    const Variables& variables() const { return variables_; }
    const Groups& groups() const { return groups_; }

private:
    CMakeSession() = default;
    void add(const std::string& group, const char* kind, Entry entry);

    Variables variables_;
    Groups groups_;
};

} // namespace session
} // namespace gen
} // namespace lumgen
