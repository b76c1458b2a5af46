#include <engine/sdf/gen/ActiveActorTypeSpecializationGenerator.h>

#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>

namespace lumgen {
namespace sdf {

// ---- the collector ----

namespace gen {
namespace session {

std::shared_ptr<ActorTypeSpecializationSession> ActorTypeSpecializationSession::create() {
    return std::shared_ptr<ActorTypeSpecializationSession>(new ActorTypeSpecializationSession());
}

ActorTypeSpecializationSession::~ActorTypeSpecializationSession() = default;

ActorTypeSpecializationSession::Key ActorTypeSpecializationSession::keyOf(
    const ActorTypeSpecialization& specialization) {
    Key key;
    if (const auto& actorType = specialization.getActorType())
        key.first = actorType->getXmlId();
    if (const lumgen::model::TypeRegistry* types = specialization.getUnitTypes())
        for (auto it = types->getByXmlIdBegin(); it != types->getByXmlIdEnd(); ++it)
            if (const auto& type = lumgen::model::TypeRegistry::valueFromIterator(it))
                key.second.emplace_back(type->getXmlId(true), type->getXmlId(false));
    return key;
}

bool ActorTypeSpecializationSession::add(const SpecializationPtr& specialization) {
    return specialization && specializations_.emplace(keyOf(*specialization), specialization).second;
}

} // namespace session
} // namespace gen

// ---- the generator ----

ActiveActorTypeSpecializationGenerator::ActiveActorTypeSpecializationGenerator(
    std::shared_ptr<gen::session::ActorTypeSpecializationSession> session)
    : session_(std::move(session)) {}

ActiveActorTypeSpecializationGenerator::~ActiveActorTypeSpecializationGenerator() = default;

void ActiveActorTypeSpecializationGenerator::visitModel(const std::shared_ptr<Model>& model) {
    for (SDFGraph::Vertex vertex : model->getSDFGraph()->getGraph().vertices())
        session_->add(vertex->bundle.actor->getActorTypeSpecialization());
}

void ActiveActorTypeSpecializationGenerator::visitActor(const std::shared_ptr<Actor>&) {}
void ActiveActorTypeSpecializationGenerator::visitActorTypeSpecialization(
    const std::shared_ptr<ActorTypeSpecialization>&) {}
void ActiveActorTypeSpecializationGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>&) {}
void ActiveActorTypeSpecializationGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) {}

} // namespace sdf
} // namespace lumgen
