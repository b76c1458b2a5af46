/*
 * Collects the distinct unit types of a program's graph and registers their code templates in the
 * inline session. visitModel drives the graph walk, which fills unitTypes_ through visitSDFGraph,
 * and then registers the templates. unitTypes_ is never cleared, so running one generator over a
 * second program registers the first program's types again as well.
 */
#include <engine/gen/session/CodegenSession.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/SDFInlineGenerator.h>
#include <engine/sdf/gen/session/InlineSession.h>

#include <algorithm>

namespace lumgen {
namespace sdf {
namespace gen {

SDFInlineGenerator::SDFInlineGenerator(std::shared_ptr<lumgen::gen::session::CodegenSession> session)
    : session_(std::move(session)) {}

SDFInlineGenerator::~SDFInlineGenerator() = default;

void SDFInlineGenerator::visitModel(const std::shared_ptr<Model>& model) {
    // Dispatches to visitSDFGraph, which must fill unitTypes_ before the loop below.
    model->getSDFGraph()->acceptGenerator(*this);
    auto& inlineSession = session_->inlineSession();
    for (const auto& unitType : unitTypes_)
        for (const auto& [role, codeTemplate] : unitType->getCodeTemplates())
            inlineSession.addTemplate(unitType, role, codeTemplate);
}

void SDFInlineGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) {
    // Units without a specialisation or unit type are skipped; the linear find keeps the types in
    // first-seen vertex order.
    for (SDFGraph::Vertex vertex : graph->getGraph().vertices()) {
        const auto& specialization = graph->getActor(vertex)->getActorTypeSpecialization();
        const auto& unitType = specialization ? specialization->getActorType() : nullptr;
        if (unitType && std::find(unitTypes_.begin(), unitTypes_.end(), unitType) == unitTypes_.end())
            unitTypes_.push_back(unitType);
    }
}

void SDFInlineGenerator::visitActor(const std::shared_ptr<Actor>&) {}
void SDFInlineGenerator::visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>&) {}
void SDFInlineGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) {}

} // namespace gen
} // namespace sdf
} // namespace lumgen
