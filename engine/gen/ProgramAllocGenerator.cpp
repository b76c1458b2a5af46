/*
 * Walks the program tree from the project's program reference. It puts each program met into the
 * session's program set and numbers steps and schedule unit nodes in the state session of the
 * program that contains them. current_ tracks that state session: enter swaps in the entered
 * program's session for its visit and restores the previous one afterwards, so numbers go to the
 * innermost enclosing program. Other generators, such as InterfaceAllocGenerator, filter by the
 * program set filled here.
 */
#include <engine/gen/ProgramAllocGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/StateSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>

namespace lumgen {
namespace gen {

ProgramAllocGenerator::ProgramAllocGenerator(std::shared_ptr<session::CodegenSession> session)
    : session_(std::move(session)) {}

ProgramAllocGenerator::~ProgramAllocGenerator() = default;

void ProgramAllocGenerator::enter(const std::shared_ptr<model::Program>& program) {
    if (!program)
        return;
    // The outer program's state session is saved so it is current again once the nested program's
    // visit returns.
    const auto previous = current_;
    current_ = session_->subprogramSession().getStateSession(program.get());
    if (const auto chart = std::dynamic_pointer_cast<sfc::Model>(program))
        chart->acceptGenerator(*this);
    else if (const auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program))
        dataFlow->acceptGenerator(*this);
    else if (const auto unit = std::dynamic_pointer_cast<sdf::Actor>(program))
        unit->acceptGenerator(*this);
    else if (const auto parallel = std::dynamic_pointer_cast<sfc::SFCParallel>(program))
        parallel->acceptGenerator(*this);
    current_ = previous;
}

void ProgramAllocGenerator::walk(const std::shared_ptr<sfc::SFCItem>& first) {
    for (auto item = first; item; item = item->getNext()) {
        // Items that are programs themselves, such as parallel branchings, are entered, so their
        // own state session is current while their branches are walked; other items are visited in
        // the current session.
        if (const auto program = std::dynamic_pointer_cast<model::Program>(item))
            enter(program);
        else
            item->acceptGenerator(*this);
    }
}

void ProgramAllocGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    // The state session of no program holds the project's program reference, numbered before that
    // program is entered.
    current_ = session_->subprogramSession().getStateSession(nullptr);
    // The cast selects the ProgramRef overload of getNumber for the project.
    current_->getNumber(static_cast<const model::ProgramRef*>(project.get()));
    enter(project->getProgramRef());
}

void ProgramAllocGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

void ProgramAllocGenerator::visitModel(const std::shared_ptr<sfc::Model>& chart) {
    session_->programSet().insert(chart);
    walk(chart->getRootItem());
}

void ProgramAllocGenerator::visitSimple(const std::shared_ptr<sfc::SFCSimple>& step) {
    // The step is numbered in the enclosing program's state session before its data-flow program
    // is entered with its own session.
    if (current_)
        current_->getNumber(static_cast<const sfc::SFCItem*>(step.get()));
    enter(step->getSDFModel());
}

void ProgramAllocGenerator::visitTransition(const std::shared_ptr<sfc::SFCTransition>&) {}
void ProgramAllocGenerator::visitJump(const std::shared_ptr<sfc::SFCJump>&) {}

void ProgramAllocGenerator::visitParallel(const std::shared_ptr<sfc::SFCParallel>& parallel) {
    session_->programSet().insert(parallel);
    for (auto it = parallel->getStartItemsBegin(); it != parallel->getStartItemsEnd(); ++it)
        walk(*it);
}

void ProgramAllocGenerator::visitAlternative(const std::shared_ptr<sfc::SFCAlternative>& alternative) {
    // Alternative branchings are not put into the program set; only their branches are walked.
    for (auto it = alternative->getStartItemsBegin(); it != alternative->getStartItemsEnd(); ++it)
        walk(*it);
}

void ProgramAllocGenerator::visitActor(const std::shared_ptr<sdf::Actor>& actor) {
    // A unit is only added to the set; nothing inside it is walked.
    session_->programSet().insert(actor);
}

void ProgramAllocGenerator::visitActorTypeSpecialization(const std::shared_ptr<sdf::ActorTypeSpecialization>&) {}

void ProgramAllocGenerator::visitModel(const std::shared_ptr<sdf::Model>& model) {
    session_->programSet().insert(model);
    // The graph is not visited, so units are reached only through the schedule, and a unit that is
    // not in the schedule does not enter the set.
    if (const auto& schedule = model->getSchedule())
        schedule->acceptGenerator(*this);
}

void ProgramAllocGenerator::visitSDFGraph(const std::shared_ptr<sdf::SDFGraph>&) {}

void ProgramAllocGenerator::visitSDFScheduleNode(const std::shared_ptr<sdf::SDFScheduleNode>& node) {
    if (node->isActorNode()) {
        // The schedule node is numbered in the data-flow program's session; the unit is then
        // entered with a state session of its own.
        if (current_)
            current_->getNumber(node.get());
        enter(node->getActor());
        return;
    }
    for (const auto& child : node->getChildren())
        child->acceptGenerator(*this);
}

} // namespace gen
} // namespace lumgen
