#pragma once

#include <cstddef>
#include <string>

namespace util {

/// The whole content of the file. Throws util::Exception "Could not read "<path>": <reason>" when
/// it is missing, a directory or unreadable.
std::string readFile(const std::string& path);

/// Writes the bytes to a fresh temporary file beside `path` (flushed to disk) and renames it over
/// `path`, so a failed write leaves an existing file as it was; a replaced file keeps its
/// permissions. When `path` is a symbolic link, the file it leads to is written that way and the
/// link stays. An existing file that the user may not write, or that has no write permission at
/// all, is refused. Throws util::Exception "Could not save "<path>": <reason>".
void writeFileAtomically(const std::string& path, const std::string& bytes);
/// The same for `size` bytes at `bytes`.
void writeFileAtomically(const std::string& path, const char* bytes, std::size_t size);

} // namespace util
