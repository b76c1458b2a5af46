/*
 * Writes a data-flow program's C code. The two port generators write port definitions to "sdf.c"
 * and declarations to "sdf.h"; SDFGenerator writes every file of the program and decides their
 * order. PortAllocImplementationGenerator runs the allocation, and that fills the session's port
 * mapping. portsOf reads the same mapping, so the prototype generator must run after the
 * implementation generator to see the same ports. SDFGenerator writes the instance files of each
 * specialisation first and adds their headers to the model's includes. It then appends ports,
 * declarations and functions to one shared "sdf.c" and "sdf.h".
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/session/CMakeSession.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Type.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/Port.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/ActorGenerators.h>
#include <engine/sdf/gen/ActorTypeGenerators.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/LoopGenerators.h>
#include <engine/sdf/gen/PortAllocationGenerator.h>
#include <engine/sdf/gen/SDFGenerator.h>
#include <engine/sdf/gen/StartStopGenerators.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <lumutil/Log.h>
#include <lumutil/gen/c/CInclude.h>

#include <algorithm>
#include <vector>

namespace lumgen {
namespace sdf {

using lumgen::gen::session::CodegenSession;
using lumutil::gen::c::CHeaderFile;
using lumutil::gen::c::CInclude;
using lumutil::gen::c::CSourceFile;

namespace {

/// The program's ports, each once: per unit in vertex order the ports of its inputs, then of its
/// outputs, in declaration order; connectors without a port of their own are passed over.
std::vector<std::shared_ptr<Port>> portsOf(CodegenSession& session, const SDFGraph& graph) {
    // Deduplicates by pointer with a linear search. A port shared by a connector's several edges,
    // or through a service default, is listed once, at the first connector met in this order.
    std::vector<std::shared_ptr<Port>> ports;
    const auto collect = [&](const Actor::ConnectorContainer::const_iterator begin,
                             const Actor::ConnectorContainer::const_iterator end) {
        for (auto it = begin; it != end; ++it)
            if (auto port = session.portMapping().findPort(*it->second))
                if (std::find(ports.begin(), ports.end(), port) == ports.end())
                    ports.push_back(std::move(port));
    };
    for (SDFGraph::Vertex vertex : graph.getGraph().vertices()) {
        const auto unit = graph.getActor(vertex);
        collect(unit->getInConnectorsBegin(), unit->getInConnectorsEnd());
        collect(unit->getOutConnectorsBegin(), unit->getOutConnectorsEnd());
    }
    return ports;
}

// Throws rather than write a declaration without a type; cTypeName receives the file so it can add
// whatever includes the type needs.
std::string portType(CodegenSession& session, const Port& port, lumutil::gen::c::CIncludeCollector& file) {
    if (!port.getType())
        throw util::Exception("A port of the program has no type!");
    return lumgen::gen::cTypeName(session, *port.getType(), file);
}

} // namespace

// ---- ports ----

void PortAllocImplementationGenerator::visitModel(const std::shared_ptr<Model>& model) {
    CodegenSession& session = run();
    // The allocation writes into the session's port mapping, so its ports outlive this call for
    // portsOf here and for the prototype generator.
    gen::PortAllocationGenerator allocation(session.portMappingPtr(), session.serviceLevel());
    // Dispatches to the allocation's visitModel; an inconsistent schedule throws here, before any
    // text reaches the file.
    model->acceptGenerator(allocation);

    auto& out = sourceFile();
    // These include the instance headers that SDFGenerator added to the model before running this
    // generator.
    for (auto it = model->getIncludesBegin(); it != model->getIncludesEnd(); ++it)
        out.addInclude(*it);
    out << "/* Allocation of port ring buffers */" << '\n';
    for (const auto& port : portsOf(session, *model->getSDFGraph())) {
        out << portType(session, *port, out) << " " << session.prefix()
            << port->getIdentifier(session.serializationIds());
        // One slot gives a scalar variable and more slots give an array; a buffer size of 1 never
        // gets brackets.
        const bool array = port->getBufferSize() > 1;
        if (array)
            out << " [" << port->getBufferSize() << "]";
        const bool text = port->getType()->getXmlId(false) == util::XmlString("string");
        // Strings and empty values get no initializer. For an array, "{ v }" sets only the first
        // slot, and C zero-initialises the rest.
        const std::string value = port->value.isEmpty() || text ? std::string() : lumgen::gen::cValueText(port->value);
        if (!value.empty())
            out << " = " << (array ? "{ " + value + " }" : value);
        out << ";" << '\n';
    }
    out << '\n';
}

void PortAllocPrototypeGenerator::visitModel(const std::shared_ptr<Model>& model) {
    // The graph's acceptGenerator calls back visitSDFGraph, where the declarations are written.
    model->getSDFGraph()->acceptGenerator(*this);
}

void PortAllocPrototypeGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) {
    CodegenSession& session = run();
    auto& out = sourceFile();
    out << "/* Allocation of port ring buffers */" << '\n';
    // Uses the same portsOf order as the definitions, so each declaration matches a definition;
    // "[]" declares the array without repeating its size.
    for (const auto& port : portsOf(session, *graph))
        out << "extern " << portType(session, *port, out) << " " << session.prefix()
            << port->getIdentifier(session.serializationIds()) << (port->getBufferSize() > 1 ? "[]" : "") << ";"
            << '\n';
    out << '\n';
}

// ---- the program's files ----

namespace gen {

SDFGenerator::SDFGenerator(const std::filesystem::path& root,
                           std::shared_ptr<lumgen::gen::session::CMakeSession> cmake,
                           std::shared_ptr<CodegenSession> session)
    : lumutil::gen::PathGenerator(root), cmake_(std::move(cmake)), session_(std::move(session)) {}

SDFGenerator::~SDFGenerator() = default;

void SDFGenerator::visitModel(const std::shared_ptr<Model>& model) {
    CodegenSession& session = *session_;
    // An empty program is only noted, and generation goes on to write its files.
    if (model->isEmpty())
        lumutil::Log::singleton() << lumutil::Log::Note << "Code generation: SDF model \""
                                  << model->getName().toStdString() << "\" is empty." << '\n';
    const std::string m = programIdentifier(session, *model);
    const std::string& p = session.prefix();
    // Relative to the generator's root path; every file of the program goes in this folder and is
    // registered with CMake under m.
    const std::filesystem::path folder = lumgen::gen::StandardGenerator::sdfCodeFolderName / m;

    // The instance files of each specialisation the program uses.
    const auto& specializations = *session.getSpecializationSession(model.get());
    for (auto it = specializations.begin(); it != specializations.end(); ++it) {
        const auto& specialization = session::ActorTypeSpecializationSession::specializationFromIterator(it);
        const std::string n = instanceIdentifier(session, *specialization, *model);

        const auto header = CHeaderFile::create(path(), folder, p + n + "_instance.h");
        ActorPrototypeGenerator prototype(header, session_);
        // The generator sees the program before the specialisation is accepted.
        prototype.visitModel(model);
        cmake_->addHeader(m, header);
        specialization->acceptGenerator(prototype);
        // The header goes to the specialisation and to the model; the model's includes are copied
        // later into "sdf.c" by the port and start/stop generators.
        specialization->addInclude(CInclude::create(header));
        model->addInclude(CInclude::create(header));

        const auto source = CSourceFile::create(path(), folder, p + n + "_instance.c");
        ActorImplementationGenerator implementation(source, session_);
        implementation.visitModel(model);
        cmake_->addSource(m, source);
        specialization->acceptGenerator(implementation);
        source->addInclude(CInclude::create(header));

        // Writes no file here; it only needs the session and the program.
        ActorConfigurationGenerator configuration(session_, model);
        specialization->acceptGenerator(configuration);
    }

    // The ports.
    const auto source = CSourceFile::create(path(), folder, p + "sdf.c");
    PortAllocImplementationGenerator ports(source, session_);
    cmake_->addSource(m, source);
    // Any allocation exception leaves the generation here, after the instance files are written.
    model->acceptGenerator(ports);

    const auto header = CHeaderFile::create(path(), folder, p + "sdf.h");
    PortAllocPrototypeGenerator portDeclarations(header, session_);
    cmake_->addHeader(m, header);
    model->acceptGenerator(portDeclarations);
    model->addInclude(CInclude::create(header));

    // The functions: prototypes, local-scope functions written in place, start, step and stop.
    LoopPrototypeGenerator loopPrototype(header, session_);
    model->acceptGenerator(loopPrototype);
    // Local-scope functions are written before start, step and stop, so their definitions come
    // earlier in "sdf.c" than those functions.
    ActorTypeImplementationGenerator localScope(source, session_);
    for (auto it = specializations.begin(); it != specializations.end(); ++it)
        localScope.writeLocalScope(session::ActorTypeSpecializationSession::specializationFromIterator(it),
                                   ActorType::Local, true);
    StartImplementationGenerator start(source, session_);
    model->acceptGenerator(start);
    LoopImplementationGenerator loop(source, session_);
    model->acceptGenerator(loop);
    StopImplementationGenerator stop(source, session_);
    model->acceptGenerator(stop);
}

// Only visitModel does work; the other visits are no-ops.
void SDFGenerator::visitActor(const std::shared_ptr<Actor>&) {}
void SDFGenerator::visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>&) {}
void SDFGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>&) {}
void SDFGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) {}

} // namespace gen
} // namespace sdf
} // namespace lumgen
