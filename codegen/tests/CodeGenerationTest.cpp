// How vanview4_codegen runs a generation: the main program of a project and the platform and tool
// chain taken from the registries.

#include "CodeGeneration.h"

#include <engine/gen/build/PlatformRegistry.h>
#include <engine/gen/build/ToolChainRegistry.h>
#include <engine/model/Project.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace lumlab::codegen;
using lumgen::gen::build::PlatformRegistry;
using lumgen::gen::build::ToolChainRegistry;
namespace fs = std::filesystem;

namespace {

// The root of the source tree: the VANVIEW_SOURCE_DIR environment variable when it is set, else
// the LUMGEN_SOURCE_DIR value built into the test; types.xml and the code-generation fixtures are
// found under it.
fs::path sourceDir() {
    const char* dir = std::getenv("VANVIEW_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(LUMGEN_SOURCE_DIR);
}

// Sets up the engine once for the whole test program, so every test sees the same loaded types,
// platforms and tool chains.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The singletons come first; the type registry and the platform and tool chain registries
        // are loaded after them.
        lumgen::singletons_init(nullptr, "UTF-8");
        lumgen::model::TypeRegistry::loadTypes(sourceDir() / "vanview2" / "config" / "types.xml");
        const fs::path fixtures = sourceDir() / "engine" / "tests" / "fixtures" / "codegen";
        PlatformRegistry::singleton().loadPlatforms(fixtures / "platforms");
        ToolChainRegistry::loadToolChains(fixtures / "toolchains");
    }
    // Undoes SetUp in reverse order, so the singletons are torn down last.
    void TearDown() override {
        PlatformRegistry::singleton().done();
        ToolChainRegistry::init();
        lumgen::singletons_done();
    }
};

// Registered during static initialization; gtest owns the environment and calls SetUp before the
// first test.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

/// The exit code and message of the SettingsError that generating with the choices throws; 0 and
/// the empty text when it throws none.
std::pair<int, std::string> refusal(const RunChoices& choices) {
    // The folder name carries the process id, so two test processes running at once do not write
    // into the same output folder.
    const fs::path folder = fs::temp_directory_path() / ("codegen_test_" + std::to_string(::getpid()));
    RunChoices inFolder = choices;
    inFolder.output = folder;
    std::pair<int, std::string> result{0, ""};
    try {
        // An empty project, address unit 1 and no report set. Only SettingsError is caught; any
        // other exception reaches the test.
        generate(lumgen::model::Project::create(), inFolder, 1, nullptr);
    } catch (const SettingsError& error) {
        result = {error.exitCode(), error.what()};
    }
    fs::remove_all(folder);
    return result;
}

} // namespace

// The test traces mainProgram. An empty project gives nullptr. With two data-flow programs it
// gives the first added. Once a chart is added, the first chart wins over both of them.
TEST(CodeGeneration, TheMainProgramIsTheFirstChartElseTheFirstDataFlowProgram) {
    const auto project = lumgen::model::Project::create();
    EXPECT_EQ(mainProgram(*project), nullptr);
    const auto first = lumgen::sdf::Model::create(project.get(), util::XmlString("first"));
    project->addSDFModel(first);
    project->addSDFModel(lumgen::sdf::Model::create(project.get(), util::XmlString("second")));
    EXPECT_EQ(mainProgram(*project), first);
    const auto chart = lumgen::sfc::Model::create(project.get());
    project->addSFCModel(chart);
    project->addSFCModel(lumgen::sfc::Model::create(project.get()));
    EXPECT_EQ(mainProgram(*project), chart);
}

TEST(CodeGeneration, ThePlatformAndToolChainMustBeKnownAndFitTogether) {
    RunChoices choices;
    choices.platform = "nope";
    EXPECT_EQ(refusal(choices), std::make_pair(2, std::string("Unknown platform \"nope\"!")));
    choices.platform = "test-host";
    choices.toolChain = "nope";
    EXPECT_EQ(refusal(choices), std::make_pair(2, std::string("Unknown tool chain \"nope\"!")));
    choices.toolChain = "test-cross";
    EXPECT_EQ(refusal(choices),
              std::make_pair(2, std::string("The tool chain \"test-cross\" does not build for the platform "
                                            "\"test-host\"!")));
    choices.platform = "twin"; // lists only "first", which no tool chain file defines
    choices.toolChain = "";
    EXPECT_EQ(refusal(choices),
              std::make_pair(2, std::string("The platform \"twin\" names no known tool chain!")));

    // Without a tool chain of its own the run takes the platform's first known one and makes it current.
    choices.platform = "test-host";
    // Exit code 0 means generate threw no SettingsError, so the platform and tool chain checks
    // passed.
    EXPECT_EQ(refusal(choices).first, 0);
    ASSERT_TRUE(ToolChainRegistry::getCurrent());
    // test-gcc is expected as the first tool chain of test-host that the fixture files define.
    EXPECT_EQ(ToolChainRegistry::getCurrent()->getXmlId(), util::XmlString("test-gcc"));
}
