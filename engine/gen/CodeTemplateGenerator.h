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
/// a platform: the C text of the code variant that the run's tool chain and the specialisation
/// select, with its placeholders replaced (engine/gen/CodeTemplates.md). A template that accepts
/// the generator is written at the file's current indentation.
///
/// What a placeholder stands for comes from the session: a name bound in its template bindings
/// with an expression gives that expression; while the session's in-place flag is clear, a unit's
/// connectors and state stand for the parameters of the unit type's functions. Which names a
/// template may use depends on its role (global and local templates only types, the unit and the
/// prefix; start and stop templates also the state; step templates also the connectors).
class CodeTemplateGenerator : public lumutil::gen::FileGenerator, public gen::GenericVisitor {
public:
    CodeTemplateGenerator(std::shared_ptr<lumutil::gen::GeneratedFile> file,
                          std::shared_ptr<sdf::ActorTypeSpecialization> specialization,
                          std::shared_ptr<gen::session::CodegenSession> session);
    ~CodeTemplateGenerator() override;

    const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization() const { return specialization_; }
    const std::shared_ptr<gen::session::CodegenSession>& session() const { return session_; }

    /// Writes the template (a template without element writes nothing). Throws
    /// CodeTemplateSpecializationNotFound when no code variant fits, CodeTemplateUnknownName and
    /// CodeTemplateUnclosedName for placeholders it cannot replace, and UnmappedTypeException for a
    /// type without C name; what was written of the template before stays in the file.
    void visitCodeTemplate(const std::shared_ptr<CodeTemplate>& codeTemplate) override;
    void visitPlatform(const std::shared_ptr<gen::build::Platform>& platform) override;
    void visitType(const std::shared_ptr<model::Type>& type) override;
    void visitVariable(const std::shared_ptr<model::Variable>& variable) override;

private:
    std::shared_ptr<sdf::ActorTypeSpecialization> specialization_;
    std::shared_ptr<gen::session::CodegenSession> session_;
};

} // namespace lumgen
