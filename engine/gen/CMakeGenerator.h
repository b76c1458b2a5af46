#pragma once

#include <engine/gen/GenericVisitor.h>
#include <engine/gen/ProjectVisitor.h>

#include <lumutil/gen/GeneratedFile.h>

#include <filesystem>
#include <memory>
#include <string>

namespace lumgen {
namespace gen {

namespace build {
class ToolChain;
} // namespace build
namespace session {
class CMakeSession;
} // namespace session

/// Writes the CMake project of a generated tree ("CMakeLists.txt"): an executable named image built
/// from the files of the empty group and one static library per named group, linked to it, with
/// the defines of the service level, the tool chain and the platform, the platform's include and
/// library folders and libraries. The text is written by visitPlatform, with the tool chain given
/// by setToolChain; visitProject writes nothing.
///
/// Paths are written in generic form between double quotes, with a backslash before every
/// backslash, double quote and dollar sign inside them, so that any path reads back unchanged.
class CMakeGenerator : public lumutil::gen::FileGenerator, public GenericVisitor, public ProjectVisitor {
public:
    /// The file `name` in `subfolder` of `base`; the project lists the registrations of `session`.
    CMakeGenerator(const std::filesystem::path& base, const std::filesystem::path& subfolder,
                   const std::filesystem::path& name, std::shared_ptr<session::CMakeSession> session,
                   int serviceLevel);
    ~CMakeGenerator() override;

    /// The tool chain whose defines the project gets; none after construction.
    void setToolChain(std::shared_ptr<build::ToolChain> toolChain) { toolChain_ = std::move(toolChain); }
    const std::shared_ptr<build::ToolChain>& toolChain() const { return toolChain_; }

    /// A path as a CMake quoted argument.
    static std::string quoted(const std::string& path);

    void visitCodeTemplate(const std::shared_ptr<CodeTemplate>& codeTemplate) override;
    /// Registers the platform's headers and sources (empty group, without file) and writes the whole
    /// text. Every generated file is written before it is listed; a file that
    /// cannot be written throws util::Exception naming it.
    void visitPlatform(const std::shared_ptr<build::Platform>& platform) override;
    void visitType(const std::shared_ptr<model::Type>& type) override;
    void visitVariable(const std::shared_ptr<model::Variable>& variable) override;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

private:
    std::shared_ptr<build::ToolChain> toolChain_;
    std::shared_ptr<session::CMakeSession> session_;
    int serviceLevel_;
};

} // namespace gen
} // namespace lumgen
