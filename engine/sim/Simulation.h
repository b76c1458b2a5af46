#pragma once

#include <engine/sim/Execution.h>

#include <lumutil/XTime.h>

#include <memory>

namespace lumgen {
namespace model {
class Program;
} // namespace model

namespace sim {

/// The run of one main program of a project with a cycle time.
class Simulation : public Execution {
public:
    /// The project and its observer part as for Execution; the main program and the cycle time.
    Simulation(ProjectPtr project, lumgen::observer::Observer* projectObserver,
               std::shared_ptr<model::Program> program, const util::XTime& cycleTime);

    template <class P, IfProject<P> = 0>
    Simulation(const std::shared_ptr<P>& project, std::shared_ptr<model::Program> program,
               const util::XTime& cycleTime)
        : Simulation(project, project.get(), std::move(program), cycleTime) {}

    ~Simulation() override;

    /// The run body.
    void operator()() override;

    const std::shared_ptr<model::Program>& getProgram() const { return program_; }
    const util::XTime& getCycleTime() const { return cycleTime_; }

private:
    std::shared_ptr<model::Program> program_;
    util::XTime cycleTime_;
};

} // namespace sim
} // namespace lumgen
