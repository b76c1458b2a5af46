/*
 * Walks a project and strips generation-time includes in a fixed order. Sequence charts are
 * cleared directly in visitProject. Each data-flow program is sent back through acceptGenerator so
 * that visitModel runs, and that method clears the units' specialisations via the graph before
 * clearing the program itself. Vertices without a unit or without a specialisation are skipped,
 * and the remaining visit methods do nothing.
 */
#include <engine/gen/CleanupGenerator.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sfc/Model.h>

namespace lumgen {

CleanupGenerator::CleanupGenerator() = default;
CleanupGenerator::~CleanupGenerator() = default;

void CleanupGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    // Entries that are not an sfc::Model after the cast are skipped without error.
    for (auto it = project->getSFCModelsBegin(); it != project->getSFCModelsEnd(); ++it)
        if (const auto chart = std::dynamic_pointer_cast<sfc::Model>(model::Project::sfcModelFromIterator(it)))
            chart->clearIncludes();
    for (auto it = project->getSDFModelsBegin(); it != project->getSDFModelsEnd(); ++it)
        if (const auto program = std::dynamic_pointer_cast<sdf::Model>(model::Project::sdfModelFromIterator(it)))
            program->acceptGenerator(*this);
}

void CleanupGenerator::visitModel(const std::shared_ptr<sdf::Model>& model) {
    model->getSDFGraph()->acceptGenerator(*this);
    model->clearIncludes();
}

void CleanupGenerator::visitSDFGraph(const std::shared_ptr<sdf::SDFGraph>& graph) {
    // Specialisations are reached here directly rather than through visitActor, which is empty.
    for (sdf::SDFGraph::Vertex vertex : graph->getGraph().vertices())
        if (const auto& actor = vertex->bundle.actor)
            if (const auto& specialization = actor->getActorTypeSpecialization())
                specialization->clearIncludes();
}

void CleanupGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}
void CleanupGenerator::visitActor(const std::shared_ptr<sdf::Actor>&) {}
void CleanupGenerator::visitActorTypeSpecialization(const std::shared_ptr<sdf::ActorTypeSpecialization>&) {}
void CleanupGenerator::visitSDFScheduleNode(const std::shared_ptr<sdf::SDFScheduleNode>&) {}

} // namespace lumgen
