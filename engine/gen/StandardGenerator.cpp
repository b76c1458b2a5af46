#include <engine/gen/CMakeGenerator.h>
#include <engine/gen/CleanupGenerator.h>
#include <engine/gen/CodeTemplateGenerator.h>
#include <engine/gen/Exceptions.h>
#include <engine/gen/GlobalConfigurationGenerators.h>
#include <engine/gen/GlobalVariableGenerators.h>
#include <engine/gen/InlineGenerators.h>
#include <engine/gen/InterfaceAllocGenerator.h>
#include <engine/gen/ProgramAllocGenerator.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/WebPageGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/report/ReportGenerator.h>
#include <engine/gen/session/CMakeSession.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/CodeTemplate.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/ActiveActorTypeSpecializationGenerator.h>
#include <engine/sdf/gen/ActorTypeGenerators.h>
#include <engine/sdf/gen/SDFGenerator.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/gen/SFCGenerator.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/gen/GeneratedFile.h>
#include <lumutil/gen/c/CFile.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace lumgen {
namespace gen {

namespace fs = std::filesystem;

using lumutil::gen::c::CHeaderFile;
using lumutil::gen::c::CInclude;
using lumutil::gen::c::CSourceFile;
using sdf::gen::session::ActorTypeSpecializationSession;

const fs::path StandardGenerator::primitiveActorCodeFolderName = "units/primitive";
const fs::path StandardGenerator::composedActorCodeFolderName = "units/composed";
const fs::path StandardGenerator::sdfCodeFolderName = "sdf";
const fs::path StandardGenerator::sfcCodeFolderName = "sfc";
const fs::path StandardGenerator::cmakeListsFileName = "CMakeLists.txt";
const fs::path StandardGenerator::reportFileName = "report.xml";
const char* const StandardGenerator::webPagePlatformId = "st-cortex-m3-LumkitMini";

StandardGenerator::StandardGenerator(fs::path outputFolder, ServiceLevel serviceLevel, std::uint16_t addressUnit,
                                     std::shared_ptr<report::ReportSet> reports, const std::string& prefix)
    : lumutil::gen::PathGenerator(outputFolder), cmakeSession_(session::CMakeSession::create()),
      session_(std::make_shared<session::CodegenSession>(std::move(outputFolder), serviceLevel, addressUnit,
                                                         std::move(reports), prefix)) {}

StandardGenerator::StandardGenerator(const StandardGenerator& other) = default;
StandardGenerator& StandardGenerator::operator=(const StandardGenerator& other) = default;
StandardGenerator::~StandardGenerator() = default;

void StandardGenerator::visitCodeTemplate(const std::shared_ptr<CodeTemplate>&) {}
void StandardGenerator::visitType(const std::shared_ptr<model::Type>&) {}
void StandardGenerator::visitVariable(const std::shared_ptr<model::Variable>&) {}
void StandardGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

// ---- platform templates ----

void StandardGenerator::visitPlatform(const std::shared_ptr<build::Platform>& platform) {
    std::set<std::string> chosen;
    for (const auto& [source, destination] : platform->templates()) {
        const std::shared_ptr<CodeTemplate> codeTemplate = CodeTemplate::create(source);

        std::string base = "template";
        std::string extension = ".c";
        bool numbered = false;
        if (!destination.empty()) {
            base = destination.stem().string();
            extension = destination.extension().string();
        } else if (!codeTemplate->getName().empty()) {
            base = codeTemplate->getName().stem().string();
        } else {
            numbered = true;
        }

        std::string name = base + extension;
        if (chosen.count(name) != 0) {
            if (!numbered)
                throw DuplicateCodeTemplateNameException(name);
            // Only as many numbers can be taken as names have been chosen, so a free one comes soon.
            bool found = false;
            for (std::uint64_t number = 2; number <= std::numeric_limits<std::uint32_t>::max(); ++number) {
                name = base + std::to_string(number) + extension;
                if (chosen.count(name) == 0) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                lumutil::Log::singleton() << lumutil::Log::Error
                                          << "Unable to generate unique filename for code template " << source.string()
                                          << '\n';
                continue;
            }
        }
        chosen.insert(name);

        const auto file = CSourceFile::create(path(), fs::path(), session_->prefix() + name);
        CodeTemplateGenerator generator(file, nullptr, session_);
        cmakeSession_->addSource(std::string(), file);
        codeTemplate->acceptGenerator(generator);
    }
}

// ---- the project ----

namespace {

/// The data-flow programs of the project that the run generates, in the project's order.
std::vector<std::shared_ptr<sdf::Model>> generatedPrograms(const model::Project& project,
                                                           const session::ProgramSet& programs) {
    std::vector<std::shared_ptr<sdf::Model>> result;
    for (auto it = project.getSDFModelsBegin(); it != project.getSDFModelsEnd(); ++it) {
        const auto program = std::dynamic_pointer_cast<sdf::Model>(model::Project::sdfModelFromIterator(it));
        if (program && programs.contains(program.get()))
            result.push_back(program);
    }
    return result;
}

/// Whether one of the unit type's code templates has code for the tool chain.
bool hasCode(const sdf::ActorType& type, const session::CodegenSession& run) {
    for (const auto& entry : type.getCodeTemplates()) {
        if (!entry.second || !entry.second->getElement())
            continue;
        try {
            entry.second->selectVariant(run.toolChain().get(), nullptr, run.serializationIds());
            return true;
        } catch (const CodeTemplateSpecializationNotFound&) {
        }
    }
    return false;
}

/// Throws UnitWithoutCodeException for the first unit of the program (in the graph's order) whose
/// type has no code for the run's tool chain: the generated program would silently lack it.
void requireUnitCode(const sdf::Model& program, const session::CodegenSession& run) {
    const auto& graph = program.getSDFGraph();
    if (!graph)
        return;
    for (sdf::SDFGraph::Vertex vertex : graph->getGraph().vertices()) {
        const auto unit = graph->getActor(vertex);
        const auto& specialization = unit ? unit->getActorTypeSpecialization() : nullptr;
        const auto& type = specialization ? specialization->getActorType() : nullptr;
        if (type && !hasCode(*type, run))
            throw UnitWithoutCodeException(type->getXmlId().toStdString(), unit->getName().toStdString(),
                                           program.getName().toStdString(),
                                           run.toolChain()->getXmlId().toStdString());
    }
}

/// Throws ProgramNotScheduledException, with the engine's reason, for a program with units whose
/// schedule is missing (the rates have no solution, or a cycle lacks delay) or does not fit its rates
/// any more: its generated step would do nothing, or read ports before anything was written to them.
/// A program without units is generated as it is.
void requireSchedule(const std::shared_ptr<sdf::Model>& program) {
    if (const std::string reason = program->scheduleFailure(); !reason.empty())
        throw ProgramNotScheduledException(program->getName().toStdString(), reason);
}

/// Drops every file registered in the session, so that none is written.
void discardFiles(const session::CMakeSession& files) {
    for (const auto& variable : files.variables())
        for (const auto& entry : variable.second)
            if (entry.file)
                entry.file->discard();
}

} // namespace

template <class HeaderGenerator, class SourceGenerator>
StandardGenerator::ProjectFiles StandardGenerator::writeProjectFiles(const std::shared_ptr<model::Project>& project,
                                                                     const std::string& stem) {
    // The header step: register the header, let the project accept its generator, and make later
    // files of the project include the header.
    const auto header = CHeaderFile::create(path(), sdfCodeFolderName, session_->prefix() + stem + ".h");
    HeaderGenerator headerGenerator(header, session_);
    cmakeSession_->addHeader(std::string(), header);
    project->acceptGenerator(headerGenerator);
    project->addInclude(CInclude::create(header));
    header->addInclude(CInclude::create("lm/stdtypes.h"));

    // The source step: register the source and let the project accept its generator.
    const auto source = CSourceFile::create(path(), sdfCodeFolderName, session_->prefix() + stem + ".c");
    SourceGenerator sourceGenerator(source, session_);
    cmakeSession_->addSource(std::string(), source);
    project->acceptGenerator(sourceGenerator);
    source->addInclude(CInclude::create(header));
    return {header, source};
}

void StandardGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    session::CodegenSession& run = *session_;
    if (!run.platform())
        throw util::Exception("No target platform has been chosen for the code generation!");
    if (!run.toolChain())
        throw util::Exception("No tool chain has been chosen for the code generation!");
    const std::string& prefix = run.prefix();

    // 1. The project of the run, without the remote session of an earlier one.
    project->setRemoteSession(nullptr);
    run.setProject(project);

    // 2. Program allocation, inline registration and the allocation of interfaces and global
    //    variables fill the program set and the tables of the session.
    {
        ProgramAllocGenerator allocation(session_);
        project->acceptGenerator(allocation);
        InlineGenerator inlining(session_);
        project->acceptGenerator(inlining);
        InterfaceAllocGenerator interfaces(session_, &run.inputInterfaces(), &run.outputInterfaces());
        project->acceptGenerator(interfaces);
        GlobalVariableAllocGenerator globals(session_);
        project->acceptGenerator(globals);
    }

    // 3. Every generated data-flow program must have a schedule that fits its rates and code for the
    //    tool chain for each of its units; otherwise the run ends before any file of the tree is
    //    written, those of the platform's templates included. Then the unit-type specialisations that
    //    each of them uses.
    const auto programs = generatedPrograms(*project, run.programSet());
    try {
        for (const auto& program : programs) {
            requireSchedule(program);
            requireUnitCode(*program, run);
        }
    } catch (...) {
        discardFiles(*cmakeSession_);
        throw;
    }
    for (const auto& program : programs) {
        sdf::ActiveActorTypeSpecializationGenerator collector(run.getSpecializationSession(program.get()));
        program->acceptGenerator(collector);
    }

    // 4. One merged set of them; each gets the include of its unit-type header.
    std::map<ActorTypeSpecializationSession::Key, std::shared_ptr<sdf::ActorTypeSpecialization>> merged;
    for (const auto& program : programs) {
        const ActorTypeSpecializationSession& used = *run.getSpecializationSession(program.get());
        for (auto it = used.begin(); it != used.end(); ++it) {
            const auto& specialization = ActorTypeSpecializationSession::specializationFromIterator(it);
            merged.emplace(ActorTypeSpecializationSession::keyOf(*specialization), specialization);
            const std::string& identifier = specialization->getIdentifier(run.serializationIds(), nullptr);
            specialization->addInclude(
                CInclude::create((primitiveActorCodeFolderName / (prefix + identifier + ".h")).generic_string()));
        }
    }

    // 5. Inline evaluation: which code templates go in place and which into functions.
    {
        InlineEvaluationGenerator evaluation(session_);
        project->acceptGenerator(evaluation);
    }

    // 6. One C program per generated data-flow program.
    for (const auto& program : programs) {
        sdf::gen::SDFGenerator generator(path(), cmakeSession_, session_);
        program->acceptGenerator(generator);
    }

    // 7. One header and one source per specialisation in use.
    for (const auto& entry : merged) {
        const auto& specialization = entry.second;
        const std::string& identifier = specialization->getIdentifier(run.serializationIds(), nullptr);
        const auto header = CHeaderFile::create(path(), primitiveActorCodeFolderName, prefix + identifier + ".h");
        sdf::ActorTypePrototypeGenerator prototype(header, session_);
        cmakeSession_->addHeader("units", header);
        specialization->acceptGenerator(prototype);
        specialization->addInclude(CInclude::create(header));

        const auto source = CSourceFile::create(path(), primitiveActorCodeFolderName, prefix + identifier + ".c");
        sdf::ActorTypeImplementationGenerator implementation(source, session_);
        cmakeSession_->addSource("units", source);
        specialization->acceptGenerator(implementation);
    }

    // 8. The sequence charts that the project runs.
    for (auto it = project->getSFCModelsBegin(); it != project->getSFCModelsEnd(); ++it) {
        const auto chart = std::dynamic_pointer_cast<sfc::Model>(model::Project::sfcModelFromIterator(it));
        if (chart && run.programSet().contains(chart.get())) {
            sfc::gen::SFCGenerator generator(path(), cmakeSession_, session_);
            chart->acceptGenerator(generator);
        }
    }

    // 9. Global variables.
    const auto global = writeProjectFiles<GlobalVariablePrototypeGenerator, GlobalVariableImplementationGenerator>(
        project, "global");

    // 10. The web page of the board.
    if (run.platform()->getXmlId() == util::XmlString(webPagePlatformId)) {
        const auto webPage =
            writeProjectFiles<WebPagePrototypeGenerator, WebPageImplementationGenerator>(project, "webpage");
        webPage.second->addInclude(CInclude::create(global.first));
        webPage.second->addInclude(CInclude::create("string.h"));
    }

    // 11. The configuration.
    writeProjectFiles<GlobalConfigurationPrototypeGenerator, GlobalConfigurationImplementationGenerator>(project,
                                                                                                        "config");

    // 12. The CMake project, written by the platform's visit with the run's tool chain.
    {
        CMakeGenerator cmake(path(), fs::path(), cmakeListsFileName, cmakeSession_, run.serviceLevel());
        cmake.setToolChain(run.toolChain());
        try {
            cmake.visitProject(project);
            run.platform()->acceptGenerator(cmake);
            cmake.file().write(false);
        } catch (...) {
            cmake.file().discard(); // no project that lists only a part of the tree
            throw;
        }
    }

    // 13. The report.
    {
        report::ReportGenerator report(path() / reportFileName, session_);
        try {
            report.visitProject(project);
        } catch (...) {
            report.discard();
            throw;
        }
        report.save();
    }

    // 14. The includes that this run attached to the data-flow programs and specialisations go.
    CleanupGenerator cleanup;
    project->acceptGenerator(cleanup);

    // 15. At the debugging level the project keeps the run's remote session with its state numbers.
    if (run.serviceLevel() == Debugging) {
        run.remoteSession().setSubprogramSession(run.subprogramSessionPtr());
        project->setRemoteSession(run.remoteSessionPtr());
    }
}

} // namespace gen
} // namespace lumgen
