#pragma once

// The cyclic step function of a data-flow program: its prototypes in "sdf.h" and its definition,
// which walks the program's looped schedule, in "sdf.c".

#include <engine/sdf/gen/SDFFileGenerator.h>

#include <string>
#include <vector>

namespace lumgen {
namespace sdf {

/// Declares the program's start, step and stop functions in the program's header.
class LoopPrototypeGenerator : public SDFHeaderGenerator {
public:
    using SDFHeaderGenerator::SDFHeaderGenerator;
    void visitModel(const std::shared_ptr<Model>& model) override;
};

/// Writes the program's step function P "step_" m: the deadline reset, the schedule as nested
/// for-loops (a node repeated more than once opens a loop whose variable "i_<depth>_<position>" is
/// declared at the start of the function), per unit visit the copy of a global-variable reader or
/// writer or the unit's step (its step template in place or a call of its unit type's step
/// function, whose kind it records), and the wait for the deadline. At the debugging level each
/// unit is bracketed by the debug state calls of its schedule node.
class LoopImplementationGenerator : public SDFSourceGenerator {
public:
    using SDFSourceGenerator::SDFSourceGenerator;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;
    void visitActor(const std::shared_ptr<Actor>& actor) override;

    /// The loop variables that the schedule's walk opens, in the order of their loops.
    static std::vector<std::string> loopVariables(const SDFScheduleNode& root);

private:
    void writeReader(const Actor& unit);
    void writeWriter(const Actor& unit);
    void writeUnit(const std::shared_ptr<Actor>& unit);

    int depth_ = 0;
    std::vector<int> counters_{0};
    std::shared_ptr<SDFGraph> graph_;
    std::shared_ptr<SDFScheduleNode> node_;
};

} // namespace sdf
} // namespace lumgen
