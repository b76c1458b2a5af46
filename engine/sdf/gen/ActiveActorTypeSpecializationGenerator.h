#pragma once

#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace sdf {

namespace gen {
namespace session {
class ActorTypeSpecializationSession;
} // namespace session
} // namespace gen

/// Records the units of a program with their specialisations: handed to a data-flow program's
/// acceptGenerator, it records every unit of the program's graph, in vertex order, in the
/// session (ActorTypeSpecializationSession::record). The other visits do nothing.
class ActiveActorTypeSpecializationGenerator : public lumutil::gen::Generator, public gen::SDFVisitor {
public:
    explicit ActiveActorTypeSpecializationGenerator(
        std::shared_ptr<gen::session::ActorTypeSpecializationSession> session);
    ~ActiveActorTypeSpecializationGenerator() override;

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

private:
    std::shared_ptr<gen::session::ActorTypeSpecializationSession> session_;
};

} // namespace sdf
} // namespace lumgen
