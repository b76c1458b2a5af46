#pragma once

// The start and stop functions of a data-flow program in its "sdf.c".

#include <engine/sdf/gen/SDFFileGenerator.h>

#include <string>
#include <vector>

namespace lumgen {
namespace sdf {

/// Writes one function of the program, "void P <name>_m (<parameters>) { ... }", that visits the
/// program's units in vertex order: per unit (separated by an empty line) the copy of its initial
/// state from the configuration (where the function copies state), then its template of the
/// function's role, in place or as a call of the unit type's function (whose kind it records).
class SingleImplementationGenerator : public SDFSourceGenerator {
public:
    using SDFSourceGenerator::SDFSourceGenerator;
    ~SingleImplementationGenerator() override;

    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitActor(const std::shared_ptr<Actor>& actor) override;

    /// The function's name ("start", "stop").
    virtual std::string name() const = 0;
    /// Its parameter text.
    virtual std::string parameters() const = 0;
    /// Whether units' state is copied from the configuration.
    virtual bool copiesState() const = 0;

protected:
    /// Sets the first-unit flag and lets every unit of the graph, in vertex order, accept the
    /// generator, after adding its specialisation's includes to the file.
    void walkUnits(SDFGraph& graph);
    /// Writes one unit (see the class).
    void writeUnit(const std::shared_ptr<Actor>& actor);

    std::shared_ptr<Model> program_;
    std::shared_ptr<SDFGraph> graph_;
    bool firstUnit_ = true;
};

/// "void P start_m (lm_alarm_tick_t mu)": a static deadline, the units in vertex order (state
/// copied, start templates), then the synchronised execution initialised with the alarm, mu and the
/// deadline.
class StartImplementationGenerator : public SingleImplementationGenerator {
public:
    using SingleImplementationGenerator::SingleImplementationGenerator;
    std::string name() const override { return "start"; }
    std::string parameters() const override { return "lm_alarm_tick_t mu"; }
    bool copiesState() const override { return true; }
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
};

/// "void P stop_m (void)": the deadline released, then the units' stop templates in reverse vertex
/// order.
class StopImplementationGenerator : public SingleImplementationGenerator {
public:
    using SingleImplementationGenerator::SingleImplementationGenerator;
    std::string name() const override { return "stop"; }
    std::string parameters() const override { return "void"; }
    bool copiesState() const override { return false; }
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    /// Collects the unit while the graph is walked.
    void visitActor(const std::shared_ptr<Actor>& actor) override;

private:
    std::vector<std::shared_ptr<Actor>> units_;
};

} // namespace sdf
} // namespace lumgen
