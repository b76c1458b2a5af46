/*
 * Handles inline code in two steps. InlineGenerator lets each data-flow program of the program set
 * register the code templates it uses in the session's inline session. InlineEvaluationGenerator
 * then sets, per unit type and role, the in-place and separate bits of each entry's mask from the
 * templates' inline-allowed attributes. The evaluation has to run after registration, because it
 * only sees entries that are already in the inline session.
 */
#include <engine/gen/InlineGenerators.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/sdf/CodeTemplate.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/gen/SDFInlineGenerator.h>
#include <engine/sdf/gen/session/InlineSession.h>

#include <lumutil/Exception.h>

#include <map>

namespace lumgen {
namespace gen {

using sdf::gen::session::InlineSession;

InlineGenerator::InlineGenerator(std::shared_ptr<session::CodegenSession> session) : session_(std::move(session)) {}
InlineGenerator::~InlineGenerator() = default;

void InlineGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    // Programs of other kinds in the set are skipped, and each data-flow program gets a fresh
    // inline generator.
    for (const auto& program : session_->programSet())
        if (const auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program)) {
            sdf::gen::SDFInlineGenerator generator(session_);
            dataFlow->acceptGenerator(generator);
        }
}

void InlineGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

InlineEvaluationGenerator::InlineEvaluationGenerator(std::shared_ptr<session::CodegenSession> session)
    : session_(std::move(session)) {}
InlineEvaluationGenerator::~InlineEvaluationGenerator() = default;

void InlineEvaluationGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    for (auto& unitType : session_->inlineSession()) {
        InlineSession::Roles& roles = unitType.second;
        // Roles 1 to 4 start as allowed, so a role for which the unit type has no entry counts as
        // allowed; a role 0 entry is recorded here but never read.
        std::map<int, bool> allowed{{1, true}, {2, true}, {3, true}, {4, true}};
        for (const auto& [role, entry] : roles) {
            if (!entry.codeTemplate) {
                allowed[role] = true;
                continue;
            }
            const auto& attributes =
                entry.codeTemplate->readAttributes(session_->toolChain().get(), session_->serializationIds());
            // The default is false, so a template without the attribute is not inlined.
            allowed[role] = attributes.getBooleanValue("inline-allowed", false);
        }

        // Example: only step is allowed, start and stop are not. Then anyFunction is true and
        // allFunctions is false, so an allowed local template gets InPlace together with Separate.
        const bool anyFunction = allowed[2] || allowed[3] || allowed[4];
        const bool allFunctions = allowed[2] && allowed[3] && allowed[4];
        for (auto& [role, entry] : roles) {
            int usage = 0;
            switch (role) {
            case 0:
                break;
            case 1:
                if (!allowed[1] || !anyFunction)
                    usage = InlineSession::Separate;
                else
                    usage = InlineSession::InPlace | (allFunctions ? 0 : InlineSession::Separate);
                break;
            case 2:
            case 3:
            case 4:
                usage = allowed[role] ? InlineSession::InPlace : InlineSession::Separate;
                break;
            default:
                throw util::Exception("Inline evaluation generator: Unknown code template role!");
            }
            // Only the two usage bits are replaced; every other bit of the mask keeps its value.
            entry.mask = (entry.mask & ~(InlineSession::InPlace | InlineSession::Separate)) | usage;
        }
    }
}

void InlineEvaluationGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

} // namespace gen
} // namespace lumgen
