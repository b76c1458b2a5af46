/*
 * Gives each gtest test a scratch folder under the system temp directory, named from the running
 * suite, the test and the process id. The constructor first removes any leftover folder of that
 * name and then creates it empty. The destructor deletes it and ignores errors. It must be made
 * inside a running test, since the current test info is dereferenced.
 */
#pragma once

// A folder of its own for one test, removed with it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace cameratest {

class TempFolder {
public:
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("orvek_camera_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Joins a name onto the folder and gives it as a string, e.g. folder / "dev/video1".
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace cameratest
