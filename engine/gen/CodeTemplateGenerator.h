#pragma once

#include <engine/gen/GenericVisitor.h>

#include <lumutil/gen/GeneratedFile.h>

#include <memory>

namespace lumgen {

namespace gen {
namespace session {
class CodegenSession;
} // namespace session
} // namespace gen
namespace sdf {
class ActorTypeSpecialization;
} // namespace sdf

/// Writes a code template into an existing file, for a unit-type specialisation or, with none, for
/// a platform. So far a template writes nothing: the file holds what the framework writes for it.
class CodeTemplateGenerator : public lumutil::gen::FileGenerator, public gen::GenericVisitor {
public:
    CodeTemplateGenerator(std::shared_ptr<lumutil::gen::GeneratedFile> file,
                          std::shared_ptr<sdf::ActorTypeSpecialization> specialization,
                          std::shared_ptr<gen::session::CodegenSession> session);
    ~CodeTemplateGenerator() override;

    const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization() const { return specialization_; }
    const std::shared_ptr<gen::session::CodegenSession>& session() const { return session_; }

    void visitCodeTemplate(const std::shared_ptr<CodeTemplate>& codeTemplate) override;
    void visitPlatform(const std::shared_ptr<gen::build::Platform>& platform) override;
    void visitType(const std::shared_ptr<model::Type>& type) override;
    void visitVariable(const std::shared_ptr<model::Variable>& variable) override;

private:
    std::shared_ptr<sdf::ActorTypeSpecialization> specialization_;
    std::shared_ptr<gen::session::CodegenSession> session_;
};

} // namespace lumgen
