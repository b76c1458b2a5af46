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
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = directoryOf(path) + "/." + fileNameOf(path) + ".tmp" + std::to_string(::getpid()) + "_" +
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
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        ::fchmod(fd, status.st_mode & 07777);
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
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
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
