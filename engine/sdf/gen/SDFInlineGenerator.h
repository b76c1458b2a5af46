#pragma once

#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/gen/Generator.h>

#include <memory>
#include <vector>

namespace lumgen {
namespace gen {
namespace session {
class CodegenSession;
} // namespace session
} // namespace gen

namespace sdf {

class ActorType;

namespace gen {

/// Registers the code templates of the unit types that one data-flow program uses in the session's
/// inline session: the program's graph is walked for the unit types of its units' specialisations
/// (each once), then each of their templates is registered with its role, in role order.
class SDFInlineGenerator : public lumutil::gen::Generator, public SDFVisitor {
public:
    explicit SDFInlineGenerator(std::shared_ptr<lumgen::gen::session::CodegenSession> session);
    ~SDFInlineGenerator() override;

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

private:
    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
    std::vector<std::shared_ptr<ActorType>> unitTypes_;
};

} // namespace gen
} // namespace sdf
} // namespace lumgen
