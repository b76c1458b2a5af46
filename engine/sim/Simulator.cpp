/*
 * Runs a project's main program when the simulator visits the project. A data-flow program takes
 * its session from the run's session, is started once and then cycled, with the run's wait point
 * between cycles. A sequence chart goes to a chart stepper that reports through this simulator,
 * and ProgramFinished follows however the chart ends. Announcements carry the main program as
 * payload.
 */
#include <engine/sim/Simulator.h>

#include <engine/model/ProjectProgram.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/sim/SimulationGenerators.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/sim/Simulator.h>
#include <engine/sim/ExecutionState.h>
#include <engine/sim/ExecutionTerminatedException.h>
#include <engine/sim/session/ExecutionSession.h>

#include <thread>
#include <utility>

namespace lumgen {
namespace sim {

using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

Simulator::Simulator(ExecutionState& state, std::shared_ptr<session::ExecutionSession> session,
                     std::shared_ptr<model::Program> program, const util::XTime& cycleTime)
    : state_(state), session_(std::move(session)), program_(std::move(program)), cycleTime_(cycleTime) {}

Simulator::~Simulator() = default;

void Simulator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

void Simulator::visitProject(const std::shared_ptr<model::Project>&) {
    if (!program_ || !session_)
        return;
    if (auto* dataFlow = dynamic_cast<sdf::Model*>(program_.get())) {
        // An empty result from getPtr ends the visit without running anything.
        if (const auto program = dataFlow->getPtr())
            runDataFlowProgram(program);
        return;
    }
    if (auto* chart = dynamic_cast<sfc::Model*>(program_.get()))
        runSequenceChart(*chart);
}

void Simulator::announce(roles::DataRole role) { notify(role, this, Variant(program_)); }

void Simulator::runDataFlowProgram(const std::shared_ptr<sdf::Model>& program) {
    // A main program that is not among the project's programs gets its session now.
    auto session = session_->getSDFSession(program);
    if (!session)
        session = session_->createSDFSession(program);
    announce(roles::ProgramStarted);
    sdf::sim::SimulationStartGenerator start(session);
    program->acceptGenerator(start);
    for (;;) {
        sdf::sim::SimulationStepGenerator cycle(session, cycleTime_);
        program->acceptGenerator(cycle);
        try {
            // The wait point returns at once while running, blocks while suspended and throws once
            // terminated; this catch is the only place where the units are stopped.
            state_.wait();
        } catch (const ExecutionTerminatedException&) {
            sdf::sim::SimulationStopGenerator stop(session);
            program->acceptGenerator(stop);
            throw;
        }
        // Yielding after each cycle gives other threads a turn, since a running program never
        // blocks inside the loop.
        std::this_thread::yield();
    }
}

void Simulator::runSequenceChart(sfc::Model& chart) {
    sfc::sim::Simulator stepper(&state_, session_);
    // The run's observers hear the stepper's steps through this simulator.
    stepper.addAsChildObservable(this);
    // The guard removes the stepper as a child on every exit, including the exception the chart
    // throws at its end.
    struct Detach {
        sfc::sim::Simulator& stepper;
        Simulator& owner;
        ~Detach() { stepper.removeAsChildObservable(&owner); }
    } detach{stepper, *this};

    announce(roles::ProgramStarted);
    try {
        chart.acceptGenerator(stepper);
    } catch (...) {
        announce(roles::ProgramFinished);
        throw;
    }
    announce(roles::ProgramFinished);
}

} // namespace sim
} // namespace lumgen
