#pragma once

#include <lumutil/gen/Generator.h>

#include <filesystem>

namespace lumutil {
namespace gen {

/// Base of generators that create files below a folder: the folder is `path`. The generator
/// creates nothing itself; each file creates its folders when it is written.
class PathGenerator : public Generator {
public:
    explicit PathGenerator(std::filesystem::path path);
    PathGenerator(const PathGenerator&) = default;
    PathGenerator& operator=(const PathGenerator&) = default;
    ~PathGenerator() override;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace gen
} // namespace lumutil
