#pragma once

#include <engine/gen/ProjectVisitor.h>

#include <lumutil/gen/c/CFile.h>

#include <memory>
#include <utility>

namespace lumgen {
namespace gen {

namespace session {
class CodegenSession;
} // namespace session

/// Base of the generators that write one C file of a generation run from the project (global
/// variables, web page, configuration): the file's generator and a project visitor holding the
/// run's session. Both visits do nothing here; a generator overrides visitProject to write its file.
template <class FileGenerator, class File>
class ProjectFileGenerator : public FileGenerator, public ProjectVisitor {
public:
    ProjectFileGenerator(std::shared_ptr<File> file, std::shared_ptr<session::CodegenSession> session)
        : FileGenerator(std::move(file)), session_(std::move(session)) {}

    const std::shared_ptr<session::CodegenSession>& session() const { return session_; }

    void visitProject(const std::shared_ptr<model::Project>&) override {}
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) override {}

private:
    std::shared_ptr<session::CodegenSession> session_;
};

using ProjectHeaderGenerator = ProjectFileGenerator<lumutil::gen::c::CHeaderFileGenerator, lumutil::gen::c::CHeaderFile>;
using ProjectSourceGenerator = ProjectFileGenerator<lumutil::gen::c::CSourceFileGenerator, lumutil::gen::c::CSourceFile>;

} // namespace gen
} // namespace lumgen
