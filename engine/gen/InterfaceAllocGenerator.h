#pragma once

#include <engine/gen/ProjectVisitor.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/sdf/gen/SDFVisitor.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/gen/Generator.h>

#include <memory>
#include <vector>

namespace lumgen {
namespace sfc {
class SFCComplex;
class SFCItem;
} // namespace sfc

namespace gen {

/// Collects the named inputs and outputs of data-flow programs: the units of the input and output
/// interface types ("Orvek GmbH Input Interface", "Orvek GmbH Output Interface"). An input
/// interface registers its first output connector, an output interface its first input connector
/// (first in name order), under the unit's name in its program's session of the map given for that
/// kind; a kind whose map is absent is not collected. Units of one name in one program share the
/// entry; two of one name with different types throw InterfaceTypeMismatchException, which ends
/// the run.
///
/// In a generation run the maps are the session's, and the project is visited: the charts and then
/// the data-flow programs of the project that are in the session's program set, in the project's
/// order. A data-flow program may also accept the generator directly (without session).
class InterfaceAllocGenerator : public lumutil::gen::Generator,
                                public ProjectVisitor,
                                public sfc::gen::SFCVisitor,
                                public sdf::gen::SDFVisitor {
public:
    using InterfaceMap = session::CodegenSession::InterfaceMap;

    /// The maps are the caller's and must outlive the generator; either may be null.
    InterfaceAllocGenerator(std::shared_ptr<session::CodegenSession> session, InterfaceMap* inputs,
                            InterfaceMap* outputs);
    ~InterfaceAllocGenerator() override;

    /// Lets every branch of the branching item accept the generator, each from its first item along
    /// the next links, branches in order.
    virtual void walkBranches(sfc::SFCComplex& branching);

    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

    /// From the chart's initial step on, every item of the root sequence accepts the generator; a
    /// chart without a step logs "Unable to determine initial SFC state!" as an error.
    void visitModel(const std::shared_ptr<sfc::Model>& chart) override;
    void visitSimple(const std::shared_ptr<sfc::SFCSimple>& step) override;
    void visitTransition(const std::shared_ptr<sfc::SFCTransition>& transition) override;
    void visitJump(const std::shared_ptr<sfc::SFCJump>& jump) override;
    void visitParallel(const std::shared_ptr<sfc::SFCParallel>& parallel) override;
    void visitAlternative(const std::shared_ptr<sfc::SFCAlternative>& alternative) override;

    void visitActor(const std::shared_ptr<sdf::Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization) override;
    /// The program's graph accepts the generator with the program on top of the program stack.
    void visitModel(const std::shared_ptr<sdf::Model>& model) override;
    /// Every unit of the graph accepts the generator, in the graph's order.
    void visitSDFGraph(const std::shared_ptr<sdf::SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<sdf::SDFScheduleNode>& node) override;

private:
    void walk(const std::shared_ptr<sfc::SFCItem>& first);

    std::shared_ptr<session::CodegenSession> session_;
    InterfaceMap* inputs_;
    InterfaceMap* outputs_;
    std::vector<const model::Program*> programs_;
};

} // namespace gen
} // namespace lumgen
