/*
 * Starts, stops and steps the units of a data-flow program through an execution session. The start
 * and stop generators share UnitPassGenerator: a model passes the generator to its graph, the
 * graph hands it to each of its units, and each unit is started or stopped through the session.
 * After the pass, the start generator also tells the session to forget its last deadline. The step
 * generator runs a whole cycle through the session when it visits a model, and steps units when it
 * walks schedule nodes.
 */
#include <engine/sdf/sim/SimulationGenerators.h>

#include <engine/model/Program.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/sim/session/ExecutionSession.h>

#include <utility>
#include <vector>

namespace lumgen {
namespace sdf {
namespace sim {

using lumgen::model::Program;

// ---- start and stop ----

UnitPassGenerator::UnitPassGenerator(std::shared_ptr<session::ExecutionSession> session)
    : session_(std::move(session)) {}

UnitPassGenerator::~UnitPassGenerator() = default;

void UnitPassGenerator::visitModel(const std::shared_ptr<Model>& model) {
    if (model && model->getSDFGraph())
        model->getSDFGraph()->acceptGenerator(*this);
}

void UnitPassGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) {
    if (!graph)
        return;
    // The lock stays empty when the graph has no model, so the units are then visited without the
    // program's lock.
    Program::ScopedLock lock;
    if (Model* program = graph->getModel())
        program->getSharedLock(lock, 1);
    // The units are gathered first, as shared pointers, and only then visited; the program's lock
    // stays held through both loops.
    std::vector<std::shared_ptr<Actor>> actors;
    actors.reserve(graph->getGraph().numVertices());
    for (SDFGraph::Vertex vertex : graph->getGraph().vertices())
        actors.push_back(graph->getActor(vertex));
    for (const auto& actor : actors)
        actor->acceptGenerator(*this);
}

void UnitPassGenerator::visitActor(const std::shared_ptr<Actor>& actor) {
    if (!actor || !session_)
        return;
    Program::ScopedLock lock;
    // The unit's shared lock is held while the subclass starts or stops it.
    actor->getSharedLock(lock, 1);
    apply(*session_, *actor);
}

void UnitPassGenerator::visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>&) {}
void UnitPassGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) {}

SimulationStartGenerator::SimulationStartGenerator(std::shared_ptr<session::ExecutionSession> session)
    : UnitPassGenerator(std::move(session)) {}

SimulationStartGenerator::~SimulationStartGenerator() = default;

void SimulationStartGenerator::visitModel(const std::shared_ptr<Model>& model) {
    UnitPassGenerator::visitModel(model);
    // This runs after every unit has been started.
    if (session_)
        session_->forgetLastDeadline();
}

void SimulationStartGenerator::apply(session::ExecutionSession& session, const Actor& actor) {
    session.startUnit(actor);
}

SimulationStopGenerator::SimulationStopGenerator(std::shared_ptr<session::ExecutionSession> session)
    : UnitPassGenerator(std::move(session)) {}

SimulationStopGenerator::~SimulationStopGenerator() = default;

void SimulationStopGenerator::apply(session::ExecutionSession& session, const Actor& actor) {
    session.stopUnit(actor);
}

// ---- one cycle ----

SimulationStepGenerator::SimulationStepGenerator(std::shared_ptr<session::ExecutionSession> session,
                                                 const util::XTime& cycleTime)
    : session_(std::move(session)), cycleTime_(cycleTime) {}

SimulationStepGenerator::~SimulationStepGenerator() = default;

// The model is not used: the session runs the cycle with the stored cycle time.
void SimulationStepGenerator::runCycle(const std::shared_ptr<Model>&, bool readDevices, bool writeDevices) {
    if (session_)
        session_->runCycle(readDevices, writeDevices, cycleTime_);
}

void SimulationStepGenerator::visitModel(const std::shared_ptr<Model>& model) { runCycle(model, true, true); }

void SimulationStepGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) {
    if (!node)
        return;
    if (node->isActorNode()) {
        // A count of zero steps nothing. A list node with count 2 and children A and B visits A,
        // B, A, B.
        for (std::uint32_t remaining = node->getCount(); remaining != 0; --remaining)
            node->getActor()->acceptGenerator(*this);
        return;
    }
    for (std::uint32_t remaining = node->getCount(); remaining != 0; --remaining)
        for (const auto& child : node->getChildren())
            child->acceptGenerator(*this);
}

void SimulationStepGenerator::visitActor(const std::shared_ptr<Actor>& actor) {
    if (actor && session_)
        session_->stepUnit(*actor);
}

void SimulationStepGenerator::visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>&) {}
// The graph is not walked here: only the model and schedule nodes drive stepping.
void SimulationStepGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>&) {}

} // namespace sim
} // namespace sdf
} // namespace lumgen
