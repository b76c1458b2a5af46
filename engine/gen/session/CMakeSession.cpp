/*
 * Keeps the CMake file lists of one generation run. Each add call builds the variable name from
 * group and kind, puts the entry into that variable's set and records the variable under its
 * group.
 */
#include <engine/gen/session/CMakeSession.h>

#include <lumutil/gen/GeneratedFile.h>

namespace lumgen {
namespace gen {
namespace session {

const char* const CMakeSession::HEADERS = "HDRS";
const char* const CMakeSession::SOURCES = "SRCS";

// Built with new because the constructor is private.
std::shared_ptr<CMakeSession> CMakeSession::create() { return std::shared_ptr<CMakeSession>(new CMakeSession()); }

std::string CMakeSession::variableName(const std::string& group, const char* kind) {
    return group.empty() ? std::string(kind) : group + "_" + kind;
}

void CMakeSession::add(const std::string& group, const char* kind, Entry entry) {
    const std::string variable = variableName(group, kind);
    // The same path with the same file gives one entry; the same path with another file, or with
    // none, gives a second entry.
    variables_[variable].insert(std::move(entry));
    groups_[group].insert(variable);
}

void CMakeSession::addHeader(const std::string& group, const FilePtr& file) {
    add(group, HEADERS, Entry{file->getRelativePath(), file});
}

void CMakeSession::addHeader(const std::string& group, const std::filesystem::path& path) {
    add(group, HEADERS, Entry{path, nullptr});
}

void CMakeSession::addSource(const std::string& group, const FilePtr& file) {
    add(group, SOURCES, Entry{file->getRelativePath(), file});
}

void CMakeSession::addSource(const std::string& group, const std::filesystem::path& path) {
    add(group, SOURCES, Entry{path, nullptr});
}

} // namespace session
} // namespace gen
} // namespace lumgen
