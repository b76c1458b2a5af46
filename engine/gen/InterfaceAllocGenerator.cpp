/*
 * Walks the project's charts and data-flow programs to find interface units, and registers their
 * connectors in per-program interface sessions of the input and output maps that the caller owns.
 * Charts are walked along their item sequences and branches, but the chart visits of this class
 * add no entries. Each data-flow program pushes itself on a program stack while the units of its
 * graph are visited. visitActor files each interface unit under the program on top of that stack.
 */
#include <engine/gen/InterfaceAllocGenerator.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>

#include <lumutil/Log.h>

namespace lumgen {
namespace gen {

namespace {

// These are the XML ids of the two interface unit types; each unit's registry type is compared
// against them.
const util::XmlString inputInterfaceType("Orvek GmbH Input Interface");
const util::XmlString outputInterfaceType("Orvek GmbH Output Interface");

// Returns the program's interface session, creating it on first use: map[] inserts an empty
// pointer for a new program, which is then filled.
session::InterfaceSession& sessionOf(InterfaceAllocGenerator::InterfaceMap& map, const model::Program* program) {
    auto& entry = map[program];
    if (!entry)
        entry = std::make_shared<session::InterfaceSession>();
    return *entry;
}

} // namespace

InterfaceAllocGenerator::InterfaceAllocGenerator(std::shared_ptr<session::CodegenSession> session,
                                                 InterfaceMap* inputs, InterfaceMap* outputs)
    : session_(std::move(session)), inputs_(inputs), outputs_(outputs) {}

InterfaceAllocGenerator::~InterfaceAllocGenerator() = default;

void InterfaceAllocGenerator::walkBranches(sfc::SFCComplex& branching) {
    for (auto it = branching.getStartItemsBegin(); it != branching.getStartItemsEnd(); ++it)
        walk(*it);
}

void InterfaceAllocGenerator::walk(const std::shared_ptr<sfc::SFCItem>& first) {
    for (auto item = first; item; item = item->getNext())
        item->acceptGenerator(*this);
}

void InterfaceAllocGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    // Without a session every program counts as generated; with one, only programs in the program
    // set do, so ProgramAllocGenerator must have filled the set first.
    const session::ProgramSet* programs = session_ ? &session_->programSet() : nullptr;
    const auto generated = [programs](const model::Program* program) {
        return !programs || programs->contains(program);
    };
    for (auto it = project->getSFCModelsBegin(); it != project->getSFCModelsEnd(); ++it) {
        // A chart entry that is not an sfc::Model is skipped; the same holds for data-flow entries
        // below.
        const auto chart = std::dynamic_pointer_cast<sfc::Model>(model::Project::sfcModelFromIterator(it));
        if (chart && generated(chart.get()))
            chart->acceptGenerator(*this);
    }
    for (auto it = project->getSDFModelsBegin(); it != project->getSDFModelsEnd(); ++it) {
        const auto program = std::dynamic_pointer_cast<sdf::Model>(model::Project::sdfModelFromIterator(it));
        if (program && generated(program.get()))
            program->acceptGenerator(*this);
    }
}

void InterfaceAllocGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

void InterfaceAllocGenerator::visitModel(const std::shared_ptr<sfc::Model>& chart) {
    const auto initial = chart->getInitialState();
    // The error is logged and the visit returns without throwing, so the walk goes on with the
    // next chart.
    if (!initial) {
        lumutil::Log::singleton() << lumutil::Log::Error << "Unable to determine initial SFC state!" << '\n';
        return;
    }
    walk(initial);
}

void InterfaceAllocGenerator::visitSimple(const std::shared_ptr<sfc::SFCSimple>&) {}
void InterfaceAllocGenerator::visitTransition(const std::shared_ptr<sfc::SFCTransition>&) {}
void InterfaceAllocGenerator::visitJump(const std::shared_ptr<sfc::SFCJump>&) {}
void InterfaceAllocGenerator::visitParallel(const std::shared_ptr<sfc::SFCParallel>& parallel) {
    walkBranches(*parallel);
}
void InterfaceAllocGenerator::visitAlternative(const std::shared_ptr<sfc::SFCAlternative>& alternative) {
    walkBranches(*alternative);
}

void InterfaceAllocGenerator::visitModel(const std::shared_ptr<sdf::Model>& model) {
    const auto& graph = model->getSDFGraph();
    if (!graph)
        return;
    // The program is pushed before its graph is visited and popped on both the normal and the
    // exception path, so the stack is left as it was and no unit is filed under a finished
    // program.
    programs_.push_back(model.get());
    try {
        graph->acceptGenerator(*this);
    } catch (...) {
        programs_.pop_back();
        throw;
    }
    programs_.pop_back();
}

void InterfaceAllocGenerator::visitSDFGraph(const std::shared_ptr<sdf::SDFGraph>& graph) {
    // Vertices that carry no unit are skipped.
    for (sdf::SDFGraph::Vertex vertex : graph->getGraph().vertices())
        if (const auto unit = graph->getActor(vertex))
            unit->acceptGenerator(*this);
}

void InterfaceAllocGenerator::visitActor(const std::shared_ptr<sdf::Actor>& actor) {
    // A unit visited outside any data-flow program is ignored, as is a unit whose type id the
    // registry does not know.
    if (programs_.empty())
        return;
    const auto type = sdf::ActorTypeRegistry::singleton().getType(actor->getTypeId());
    if (!type)
        return;
    const model::Program* program = programs_.back();
    const std::string name = actor->getName().toStdString();
    // The input check comes first and the else-if excludes the output check, so a unit is filed as
    // at most one kind; a null map turns its kind off.
    if (inputs_ && type->getXmlId() == inputInterfaceType) {
        // Only the first connector in sorted order is registered; a unit without out connectors
        // adds nothing.
        const auto first = actor->getOutConnectorsSortedBegin();
        if (first != actor->getOutConnectorsSortedEnd())
            sessionOf(*inputs_, program).addInterfaceVariable(name, first->second, false);
    } else if (outputs_ && type->getXmlId() == outputInterfaceType) {
        const auto first = actor->getInConnectorsSortedBegin();
        if (first != actor->getInConnectorsSortedEnd())
            sessionOf(*outputs_, program).addInterfaceVariable(name, first->second, false);
    }
}

void InterfaceAllocGenerator::visitActorTypeSpecialization(const std::shared_ptr<sdf::ActorTypeSpecialization>&) {}
void InterfaceAllocGenerator::visitSDFScheduleNode(const std::shared_ptr<sdf::SDFScheduleNode>&) {}

} // namespace gen
} // namespace lumgen
