#pragma once

// The generators of the header and the source of one unit-type specialisation in use
// ("units/primitive"). So far they write nothing into their files: the files hold their guards and
// the includes that the driver adds.

#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/gen/c/CFile.h>

#include <memory>

namespace lumgen {
namespace gen {
namespace session {
class CodegenSession;
} // namespace session
} // namespace gen

namespace sdf {

/// Base of the two: a file generator and a data-flow visitor holding the run's session, whose
/// visits do nothing here.
template <class FileGenerator, class File>
class ActorTypeFileGenerator : public FileGenerator, public gen::SDFVisitor {
public:
    ActorTypeFileGenerator(std::shared_ptr<File> file, std::shared_ptr<lumgen::gen::session::CodegenSession> session)
        : FileGenerator(std::move(file)), session_(std::move(session)) {}

    const std::shared_ptr<lumgen::gen::session::CodegenSession>& session() const { return session_; }

    void visitActor(const std::shared_ptr<Actor>&) override {}
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>&) override {}
    void visitModel(const std::shared_ptr<Model>&) override {}
    void visitSDFGraph(const std::shared_ptr<SDFGraph>&) override {}
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) override {}

private:
    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
};

/// The declarations of a specialisation's functions and state.
class ActorTypePrototypeGenerator
    : public ActorTypeFileGenerator<lumutil::gen::c::CHeaderFileGenerator, lumutil::gen::c::CHeaderFile> {
public:
    using ActorTypeFileGenerator::ActorTypeFileGenerator;
};

/// The functions of a specialisation.
class ActorTypeImplementationGenerator
    : public ActorTypeFileGenerator<lumutil::gen::c::CSourceFileGenerator, lumutil::gen::c::CSourceFile> {
public:
    using ActorTypeFileGenerator::ActorTypeFileGenerator;
};

} // namespace sdf
} // namespace lumgen
