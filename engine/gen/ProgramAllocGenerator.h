#pragma once

#include <engine/gen/ProjectVisitor.h>
#include <engine/sdf/gen/SDFVisitor.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace model {
class Program;
} // namespace model
namespace sfc {
class SFCItem;
} // namespace sfc

namespace gen {
namespace session {
class CodegenSession;
class StateSession;
} // namespace session

/// The first generator of a run: walks the tree of programs that the project runs, from the
/// project's program reference down through sequence charts, parallel branchings, steps, data-flow
/// programs and their schedules' units, and
/// - puts every program met (charts, parallel branchings, data-flow programs, units) into the
///   session's program set, in the order of first visit;
/// - numbers, in the state session of the program that holds them, the project's program reference
///   (in the state session of no program), the steps of charts and the unit nodes of schedules,
///   each program's items from 1 on.
/// A program met again is walked again, which changes nothing; a program of no known kind is
/// passed over.
class ProgramAllocGenerator : public lumutil::gen::Generator,
                              public ProjectVisitor,
                              public sdf::gen::SDFVisitor,
                              public sfc::gen::SFCVisitor {
public:
    explicit ProgramAllocGenerator(std::shared_ptr<session::CodegenSession> session);
    ~ProgramAllocGenerator() override;

    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

    /// A sequence chart: into the program set; its root sequence walked.
    void visitModel(const std::shared_ptr<sfc::Model>& chart) override;
    /// A step: numbered; its data-flow program entered.
    void visitSimple(const std::shared_ptr<sfc::SFCSimple>& step) override;
    void visitTransition(const std::shared_ptr<sfc::SFCTransition>& transition) override;
    void visitJump(const std::shared_ptr<sfc::SFCJump>& jump) override;
    /// A parallel branching: into the program set; its branches walked.
    void visitParallel(const std::shared_ptr<sfc::SFCParallel>& parallel) override;
    /// An alternative branching: its branches walked.
    void visitAlternative(const std::shared_ptr<sfc::SFCAlternative>& alternative) override;

    void visitActor(const std::shared_ptr<sdf::Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization) override;
    /// A data-flow program: into the program set; its schedule walked.
    void visitModel(const std::shared_ptr<sdf::Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<sdf::SDFGraph>& graph) override;
    /// A unit node is numbered and its unit entered; a list node's children are visited in order.
    void visitSDFScheduleNode(const std::shared_ptr<sdf::SDFScheduleNode>& node) override;

private:
    /// Makes the program's state session current, lets the program accept the generator as the
    /// first of chart, data-flow program, unit and parallel branching that it is, and restores the
    /// previous state session. An empty pointer is passed over.
    void enter(const std::shared_ptr<model::Program>& program);
    /// The items of a sequence from the item on, along the next links.
    void walk(const std::shared_ptr<sfc::SFCItem>& first);

    std::shared_ptr<session::CodegenSession> session_;
    std::shared_ptr<session::StateSession> current_;
};

} // namespace gen
} // namespace lumgen
