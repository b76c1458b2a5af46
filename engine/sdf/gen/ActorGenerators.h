#pragma once

// The state of the units of one data-flow program: per unit-type specialisation one array of state
// records, declared in the instance header, defined in the instance source, and the initial values
// of its elements recorded for the configuration files.

#include <engine/sdf/gen/SDFFileGenerator.h>

#include <lumutil/gen/Generator.h>

namespace lumgen {
namespace sdf {

/// Declares the specialisation's state array of the program in the instance header:
/// "extern P state_S_t P state_m_instance_S[c];" for a unit type with state and c units of it.
/// The program comes with visitModel.
class ActorPrototypeGenerator : public SDFHeaderGenerator {
public:
    using SDFHeaderGenerator::SDFHeaderGenerator;
    void visitModel(const std::shared_ptr<Model>& model) override { program_ = model; }
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;

private:
    std::shared_ptr<Model> program_;
};

/// Defines the specialisation's state array of the program in the instance source, or says that
/// the unit type has no state variables. The program comes with visitModel.
class ActorImplementationGenerator : public SDFSourceGenerator {
public:
    using SDFSourceGenerator::SDFSourceGenerator;
    void visitModel(const std::shared_ptr<Model>& model) override { program_ = model; }
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;

private:
    std::shared_ptr<Model> program_;
};

/// Records, in the program's configuration session, the specialisation's includes and the
/// configuration set "state_" S with the state variables of each of its units by instance index
/// (a unit type without state adds no set).
class ActorConfigurationGenerator : public lumutil::gen::Generator, public gen::SDFVisitor {
public:
    ActorConfigurationGenerator(std::shared_ptr<lumgen::gen::session::CodegenSession> session,
                                std::shared_ptr<Model> program);
    ~ActorConfigurationGenerator() override;

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

private:
    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
    std::shared_ptr<Model> program_;
};

} // namespace sdf
} // namespace lumgen
