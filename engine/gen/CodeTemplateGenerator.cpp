#include <engine/gen/CodeTemplateGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/sdf/ActorTypeSpecialization.h>

namespace lumgen {

CodeTemplateGenerator::CodeTemplateGenerator(std::shared_ptr<lumutil::gen::GeneratedFile> file,
                                             std::shared_ptr<sdf::ActorTypeSpecialization> specialization,
                                             std::shared_ptr<gen::session::CodegenSession> session)
    : lumutil::gen::FileGenerator(std::move(file)), specialization_(std::move(specialization)),
      session_(std::move(session)) {}

CodeTemplateGenerator::~CodeTemplateGenerator() = default;

void CodeTemplateGenerator::visitCodeTemplate(const std::shared_ptr<CodeTemplate>&) {}
void CodeTemplateGenerator::visitPlatform(const std::shared_ptr<gen::build::Platform>&) {}
void CodeTemplateGenerator::visitType(const std::shared_ptr<model::Type>&) {}
void CodeTemplateGenerator::visitVariable(const std::shared_ptr<model::Variable>&) {}

} // namespace lumgen
