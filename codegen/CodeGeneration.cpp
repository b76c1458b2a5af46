/*
 * Turns a project into generated C code by looking up the platform and tool chain in their
 * registries and running the standard generator over the project. mainProgram picks the program
 * the project is set to refer to. generate checks the platform, settles the tool chain and makes
 * it current, and only then builds the generator, which first the platform and then the project
 * accept.
 */
#include "CodeGeneration.h"

#include <engine/gen/StandardGenerator.h>
#include <engine/gen/build/PlatformRegistry.h>
#include <engine/gen/build/ToolChainRegistry.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/model/Project.h>

namespace lumlab {
namespace codegen {

using lumgen::gen::build::PlatformRegistry;
using lumgen::gen::build::ToolChainRegistry;
using util::XmlString;

std::shared_ptr<lumgen::model::Program> mainProgram(const lumgen::model::Project& project) {
    // A sequence chart wins over a data-flow program, so a project holding both yields its first
    // sequence chart.
    if (project.getSFCModelsBegin() != project.getSFCModelsEnd())
        return lumgen::model::Project::sfcModelFromIterator(project.getSFCModelsBegin());
    if (project.getSDFModelsBegin() != project.getSDFModelsEnd())
        return lumgen::model::Project::sdfModelFromIterator(project.getSDFModelsBegin());
    return nullptr;
}

void generate(const std::shared_ptr<lumgen::model::Project>& project, const RunChoices& choices,
              std::uint16_t addressUnit, const std::shared_ptr<lumgen::gen::report::ReportSet>& reports) {
    const auto platform = PlatformRegistry::singleton().getPlatform(XmlString(choices.platform));
    if (!platform)
        throw SettingsError("Unknown platform \"" + choices.platform + "\"!", 2);

    std::shared_ptr<lumgen::gen::build::ToolChain> toolChain;
    if (!choices.toolChain.empty()) {
        toolChain = ToolChainRegistry::getToolChain(XmlString(choices.toolChain));
        if (!toolChain)
            throw SettingsError("Unknown tool chain \"" + choices.toolChain + "\"!", 2);
        // A platform that lists no tool chain ids accepts any registered tool chain; one that
        // lists some must support the chosen one.
        if (!platform->toolChainIds().empty() && !platform->supportsToolChain(toolChain->getXmlId()))
            throw SettingsError("The tool chain \"" + choices.toolChain + "\" does not build for the platform \"" +
                                    choices.platform + "\"!",
                                2);
    } else {
        // The assignment in the condition keeps the first listed id that the registry resolves and
        // skips ids it does not know.
        for (const XmlString& id : platform->toolChainIds())
            if ((toolChain = ToolChainRegistry::getToolChain(id)))
                break;
        if (!toolChain)
            throw SettingsError("The platform \"" + choices.platform + "\" names no known tool chain!", 2);
    }
    ToolChainRegistry::setCurrent(toolChain->getId());

    // For a project without programs this passes null.
    project->setProgramRef(mainProgram(*project));

    lumgen::gen::StandardGenerator generator(choices.output, static_cast<lumgen::gen::ServiceLevel>(choices.serviceLevel),
                                             addressUnit, reports, choices.prefix);
    generator.session()->setPlatform(platform);
    generator.session()->setToolChain(toolChain);
    platform->acceptGenerator(generator);
    project->acceptGenerator(generator);
}

} // namespace codegen
} // namespace lumlab
