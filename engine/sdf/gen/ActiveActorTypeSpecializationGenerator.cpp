/*
 * Records the units of one data-flow program in its specialisation session. Only visitModel does
 * any work: it walks the program's graph and passes each vertex's unit to the session's record, in
 * vertex order. The other visits are empty, so calling them changes nothing.
 */
#include <engine/sdf/gen/ActiveActorTypeSpecializationGenerator.h>

#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>

namespace lumgen {
namespace sdf {

ActiveActorTypeSpecializationGenerator::ActiveActorTypeSpecializationGenerator(
    std::shared_ptr<gen::session::ActorTypeSpecializationSession> session)
    : session_(std::move(session)) {}

ActiveActorTypeSpecializationGenerator::~ActiveActorTypeSpecializationGenerator() = default;

void ActiveActorTypeSpecializationGenerator::visitModel(const std::shared_ptr<Model>& model) {
    // Units come from the graph's vertex bundles rather than from visitActor, which is empty here.
    // A program whose graph has no vertices records nothing.
    for (SDFGraph::Vertex vertex : model->getSDFGraph()->getGraph().vertices())
        session_->record(vertex->bundle.actor);
}

void ActiveActorTypeSpecializationGenerator::visitActor(const std::shared_ptr<Actor>&) {}
void ActiveActorTypeSpecializationGenerator::visitActorTypeSpecialization(
    const std::shared_ptr<ActorTypeSpecialization>&) {}
void ActiveActorTypeSpecializationGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>&) {}
void ActiveActorTypeSpecializationGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) {}

} // namespace sdf
} // namespace lumgen
