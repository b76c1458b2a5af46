#pragma once

#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/gen/c/CFile.h>

#include <memory>
#include <utility>

namespace lumgen {
namespace gen {
namespace session {
class CodegenSession;
} // namespace session
} // namespace gen

namespace sdf {

/// Base of the generators that write one C file of the data-flow code generation: a file generator
/// and a data-flow visitor holding the run's session. Its visits do nothing; each generator
/// overrides those it acts in.
template <class FileGenerator, class File>
class SDFFileGenerator : public FileGenerator, public gen::SDFVisitor {
public:
    SDFFileGenerator(std::shared_ptr<File> file, std::shared_ptr<lumgen::gen::session::CodegenSession> session)
        : FileGenerator(std::move(file)), session_(std::move(session)) {}

    const std::shared_ptr<lumgen::gen::session::CodegenSession>& session() const { return session_; }

    void visitActor(const std::shared_ptr<Actor>&) override {}
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>&) override {}
    void visitModel(const std::shared_ptr<Model>&) override {}
    void visitSDFGraph(const std::shared_ptr<SDFGraph>&) override {}
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) override {}

protected:
    lumgen::gen::session::CodegenSession& run() const { return *session_; }

private:
    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
};

using SDFHeaderGenerator = SDFFileGenerator<lumutil::gen::c::CHeaderFileGenerator, lumutil::gen::c::CHeaderFile>;
using SDFSourceGenerator = SDFFileGenerator<lumutil::gen::c::CSourceFileGenerator, lumutil::gen::c::CSourceFile>;

} // namespace sdf
} // namespace lumgen
