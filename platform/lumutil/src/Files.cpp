#include <lumutil/Exception.h>
#include <lumutil/Files.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace util {

namespace {

std::string systemError(int error) { return std::strerror(error); }

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The file that a save of `path` writes: `path` itself, or, when it is a symbolic link, the file at the end of
/// its chain of links (which need not exist yet), so that the link stays and the file it names gets the content.
/// Fails with ELOOP for a chain longer than the system follows.
bool linkTarget(const std::string& path, std::string& target, int& error) {
    constexpr int maxLinks = 40; // the system's own limit for a path's links
    target = path;
    for (int links = 0; links <= maxLinks; ++links) {
        struct stat status;
        if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        std::string next(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), next.data(), next.size());
        if (length <= 0) {
            error = length < 0 ? errno : ENOENT;
            return false;
        }
        if (static_cast<std::size_t>(length) == next.size())
            continue; // the link changed while it was read: read it again
        next.resize(static_cast<std::size_t>(length));
        target = next.front() == '/' || target.find('/') == std::string::npos
                     ? next
                     : directoryOf(target) + "/" + next;
    }
    error = ELOOP;
    return false;
}

} // namespace

void writeFileAtomically(const std::string& path, const std::string& bytes) {
    writeFileAtomically(path, bytes.data(), bytes.size());
}

void writeFileAtomically(const std::string& path, const char* bytes, std::size_t size) {
    const auto fail = [&path](const std::string& why) {
        throw Exception("Could not save \"" + path + "\": " + why);
    };
    if (path.empty())
        fail("no file name given");
    std::string target;
    int linkError = 0;
    if (!linkTarget(path, target, linkError))
        fail(systemError(linkError));
    // A file the user may not write is not replaced, although its folder would let a new file take its place;
    // one without any write permission counts as read-only also for a user whom the system lets write anything.
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISREG(existing.st_mode)) {
        if (::access(target.c_str(), W_OK) != 0)
            fail(systemError(errno));
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            fail(systemError(EACCES));
    }
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = directoryOf(target) + "/." + fileNameOf(target) + ".tmp" + std::to_string(::getpid()) + "_" +
                    std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            fail(systemError(errno));
    }
    if (fd < 0)
        fail("no temporary file could be created");
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(systemError(error));
    };
    // A file that is replaced keeps its permissions.
    if (exists && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(systemError(error));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(systemError(error));
    }
}

std::string readFile(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        throw Exception("Could not read \"" + path + "\": " + systemError(errno));
    if (S_ISDIR(status.st_mode))
        throw Exception("Could not read \"" + path + "\": " + systemError(EISDIR));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw Exception("Could not read \"" + path + "\": " + systemError(errno));
    std::string bytes;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    const bool readError = std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (readError)
        throw Exception("Could not read \"" + path + "\": " + systemError(error));
    return bytes;
}

} // namespace util
