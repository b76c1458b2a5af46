/*
 * Makes a unique directory with mkdtemp under TMPDIR, or under /tmp when TMPDIR is unset or empty,
 * and deletes it depth-first with nftw when the object is destroyed. Tests write and read whole
 * files in it as raw bytes.
 */
#pragma once

// A fresh directory under the system's temporary directory, removed with everything in it.

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <ftw.h>
#include <unistd.h>

namespace lumutiltest {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumutil_test_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // FTW_DEPTH visits each entry before its directory, so every directory is already empty when
    // remove() reaches it. FTW_PHYS removes symbolic links themselves instead of following them.
    ~TempDir() {
        ::nftw(path_.c_str(),
               [](const char* file, const struct stat*, int, struct FTW*) { return ::remove(file); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::string write(const std::string& name, const std::string& content) const {
        const std::string target = file(name);
        std::ofstream(target, std::ios::binary) << content;
        return target;
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

} // namespace lumutiltest
