#pragma once

#include <engine/gen/ProjectVisitor.h>
#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/gen/Generator.h>

namespace lumgen {

/// Removes the includes that a generation run attached to the sequence charts and data-flow programs
/// of a project and to the unit-type specialisations of their units, so that the next run starts
/// clean; the
/// project's own includes stay. Handed to a project, it visits each data-flow program; a program
/// visits its graph. Keeps no state.
class CleanupGenerator : public lumutil::gen::Generator, public gen::ProjectVisitor, public sdf::gen::SDFVisitor {
public:
    CleanupGenerator();
    CleanupGenerator(const CleanupGenerator&) = default;
    CleanupGenerator& operator=(const CleanupGenerator&) = default;
    ~CleanupGenerator() override;

    /// Clears the includes of each sequence chart and lets each data-flow program of the project
    /// accept the generator.
    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;
    /// Lets the program's graph accept the generator, then clears the program's includes.
    void visitModel(const std::shared_ptr<sdf::Model>& model) override;
    /// Clears the includes of the specialisation of every unit of the graph.
    void visitSDFGraph(const std::shared_ptr<sdf::SDFGraph>& graph) override;
    void visitActor(const std::shared_ptr<sdf::Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization) override;
    void visitSDFScheduleNode(const std::shared_ptr<sdf::SDFScheduleNode>& node) override;
};

} // namespace lumgen
