// Saving a file in place: through a symbolic link the file it names gets the content and the link stays; a file
// without write permission is refused; a file system that runs full leaves the previous file as it was.

#include <lumutil/Exception.h>
#include <lumutil/Files.h>

#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using lumutiltest::TempDir;
using ::testing::HasSubstr;

namespace {

std::string saveError(const std::string& path, const std::string& bytes) {
    try {
        util::writeFileAtomically(path, bytes);
    } catch (const util::Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

bool isLink(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string linkText(const std::string& path) {
    char buffer[4096];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

/// The names in the folder, each followed by a space.
std::string listing(const std::string& folder) {
    std::string names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(d))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names += std::string(entry->d_name) + " ";
        ::closedir(d);
    }
    return names;
}

} // namespace

TEST(Files, SavingThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    TempDir dir;
    ::mkdir(dir.file("real").c_str(), 0755);
    const std::string real = dir.write("real/project.tbp2", "old");
    ::chmod(real.c_str(), 0640);
    // A relative link to a relative link, as a user's folder of shortcuts has them.
    ASSERT_EQ(::symlink("real/project.tbp2", dir.file("inner.tbp2").c_str()), 0);
    ASSERT_EQ(::symlink("inner.tbp2", dir.file("outer.tbp2").c_str()), 0);

    util::writeFileAtomically(dir.file("outer.tbp2"), "new");
    EXPECT_TRUE(isLink(dir.file("outer.tbp2")));
    EXPECT_TRUE(isLink(dir.file("inner.tbp2")));
    EXPECT_EQ(linkText(dir.file("outer.tbp2")), "inner.tbp2");
    EXPECT_EQ(TempDir::read(real), "new");
    struct stat status;
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "the file keeps its permissions";
    EXPECT_EQ(listing(dir.file("real")), "project.tbp2 ") << "no temporary file is left";

    // A link whose file does not exist yet: the file is made where the link points.
    ASSERT_EQ(::symlink(dir.file("real/later.tbp2").c_str(), dir.file("dangling.tbp2").c_str()), 0);
    util::writeFileAtomically(dir.file("dangling.tbp2"), "first");
    EXPECT_TRUE(isLink(dir.file("dangling.tbp2")));
    EXPECT_EQ(TempDir::read(dir.file("real/later.tbp2")), "first");

    // Links that lead round in a circle are refused, naming the path given.
    ASSERT_EQ(::symlink("loop2", dir.file("loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", dir.file("loop2").c_str()), 0);
    EXPECT_EQ(saveError(dir.file("loop1"), "x"), "Could not save \"" + dir.file("loop1") + "\": " +
                                                    std::strerror(ELOOP));
}

TEST(Files, AFileWithoutWritePermissionIsRefusedAndKeptAsItWas) {
    TempDir dir;
    const std::string readOnly = dir.write("read-only.tbp2", "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(saveError(readOnly, "new"), "Could not save \"" + readOnly + "\": " + std::strerror(EACCES));
    EXPECT_EQ(TempDir::read(readOnly), "old");
    EXPECT_EQ(listing(dir.path()), "read-only.tbp2 ");

    // Through a link, the link is named.
    ASSERT_EQ(::symlink("read-only.tbp2", dir.file("link.tbp2").c_str()), 0);
    EXPECT_THAT(saveError(dir.file("link.tbp2"), "new"), HasSubstr("Could not save \"" + dir.file("link.tbp2") + "\""));
    EXPECT_EQ(TempDir::read(readOnly), "old");

    // A writable file is still replaced.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0644), 0);
    util::writeFileAtomically(readOnly, "new");
    EXPECT_EQ(TempDir::read(readOnly), "new");
}

// On a small file system of its own (a tmpfs mounted in a mount namespace of a child process), which the save
// finds full: the error names the reason, the previous file keeps its content and no temporary file is left.
// Skipped where the machine lets no process mount one.
TEST(Files, AFullFileSystemLeavesThePreviousFileAsItWas) {
    TempDir dir;
    const std::string mountPoint = dir.file("small");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    enum ChildResult { Passed = 0, Skipped = 77, Failed = 1 };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child, a copy of this test's single thread, ends with _exit: the parent cleans up.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(Skipped);
        if (uid != 0) {
            char map[64];
            const auto writeMap = [&map](const char* file, unsigned id) {
                const int fd = ::open(file, O_WRONLY);
                if (fd < 0)
                    return false;
                const int length = std::snprintf(map, sizeof map, "0 %u 1", id);
                const bool written = ::write(fd, map, static_cast<std::size_t>(length)) == length;
                ::close(fd);
                return written;
            };
            const int setgroups = ::open("/proc/self/setgroups", O_WRONLY);
            if (setgroups >= 0) {
                (void)!::write(setgroups, "deny", 4);
                ::close(setgroups);
            }
            if (!writeMap("/proc/self/uid_map", uid) || !writeMap("/proc/self/gid_map", gid))
                ::_exit(Skipped);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(Skipped);
        const std::string file = mountPoint + "/project.tbp2";
        const std::string old(8 * 1024, 'o');
        {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, old.data(), old.size()) != static_cast<ssize_t>(old.size()))
                ::_exit(Failed);
            ::close(fd);
        }
        // Fill what is left.
        {
            const int fd = ::open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const std::string block(4096, 'f');
            for (int i = 0; i < 1024 && ::write(fd, block.data(), block.size()) > 0; ++i) {
            }
            ::close(fd);
        }
        const std::string message = saveError(file, std::string(16 * 1024, 'n'));
        const bool refused = message == "Could not save \"" + file + "\": " + std::strerror(ENOSPC);
        const bool kept = TempDir::read(file) == old;
        const bool clean = listing(mountPoint).find(".tmp") == std::string::npos;
        ::_exit(refused && kept && clean ? Passed : Failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == Skipped)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), Passed) << "the save on the full file system was not refused cleanly";
}
