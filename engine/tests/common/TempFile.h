#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace lumgen {
namespace test {

/// A file with the given content in a directory of its own, removed with this object.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& content) {
        static std::atomic<unsigned> counter{0};
        directory_ = std::filesystem::temp_directory_path() /
                     ("lumgen_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(directory_);
        path_ = directory_ / name;
        std::ofstream(path_) << content;
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path directory_;
    std::filesystem::path path_;
};

/// The checkout's root (CTest passes it to every test program).
inline std::filesystem::path sourceDir() {
    const char* dir = std::getenv("VANVIEW_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(LUMGEN_SOURCE_DIR);
}

} // namespace test
} // namespace lumgen
