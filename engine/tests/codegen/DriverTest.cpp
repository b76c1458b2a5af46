// The driver of a generation run: the tree (platform templates, the files of the data-flow programs
// and of the unit-type specialisations in use, global, web page and configuration files), the CMake
// project, the order of failure, the remote session left in the project and the clean-up.

#include "Codegen.h"

#include <engine/gen/CMakeGenerator.h>
#include <engine/gen/CleanupGenerator.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/model/Exceptions.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <lumutil/Exception.h>
#include <lumutil/gen/c/CInclude.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using lumgen::gen::StandardGenerator;
using lumgen::gen::build::Platform;
using lumgen::gen::build::ToolChain;
using lumgen::test::codegenFixtures;
using lumgen::test::fixtureProject;
using lumgen::test::LogCapture;
using lumgen::test::readText;
using lumgen::test::ScratchFolder;
using util::XmlString;
namespace fs = std::filesystem;

namespace {

// Adds the config ARCH=x86 and defines that the generated CMake project shows as -DTARGET=x86 and,
// where the platform also sets SHARED, as -DSHARED=platform.
std::shared_ptr<ToolChain> testToolChain() {
    auto toolChain = lumgen::test::testToolChain();
    util::Config config;
    config.setVariable("ARCH", "x86");
    toolChain->setConfig(config);
    toolChain->setDefine("TARGET", "${ARCH}");
    toolChain->setDefine("SHARED", "toolchain");
    return toolChain;
}

// Folder of the template fixtures; main.xml produces an empty file and broken.xml cannot be read.
fs::path templates() { return codegenFixtures() / "templates"; }

/// A platform with one template named by its file and one by its destination.
std::shared_ptr<Platform> testPlatform(const char* id = "test-host") {
    // The directory "/platforms/test" is what the CMake project later lists among its include
    // directories.
    auto platform = Platform::create(XmlString(id), "/platforms/test");
    // With an empty destination the file is named after the template (x_main.c). The destination
    // boot/start.s ends up as x_start.s in the output root, without its folder.
    platform->addTemplate(templates() / "main.xml", fs::path());
    platform->addTemplate(templates() / "main.xml", "boot/start.s");
    return platform;
}

/// The generator of one run with the platform and tool chain set.
StandardGenerator generatorFor(const fs::path& folder, const std::shared_ptr<Platform>& platform,
                               lumgen::gen::ServiceLevel level = lumgen::gen::NoService,
                               const std::string& prefix = "x_") {
    // A fresh report set per run; the prefix, "x_" by default, goes in front of every generated
    // file name.
    StandardGenerator generator(folder, level, 1, lumgen::gen::report::ReportSet::create(), prefix);
    // A run needs both the platform and the tool chain; without either, acceptGenerator throws
    // before anything is written.
    generator.session()->setPlatform(platform);
    generator.session()->setToolChain(testToolChain());
    return generator;
}

/// The platform accepts the generator, then the project.
void generate(StandardGenerator& generator, const std::shared_ptr<lumgen::model::Project>& project) {
    // The platform's templates are generated before the project.
    generator.session()->platform()->acceptGenerator(generator);
    project->acceptGenerator(generator);
}

/// Every file below the folder, relative to it.
std::set<std::string> filesBelow(const fs::path& folder) {
    // A missing folder gives an empty set instead of reaching recursive_directory_iterator. Paths
    // are made relative and use forward slashes so they compare with the literals.
    std::set<std::string> files;
    if (fs::exists(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files.insert(entry.path().lexically_relative(folder).generic_string());
    return files;
}

// Works for anything with getIncludesBegin and getIncludesEnd: the project, a program or a
// unit-type specialisation.
template <class Object>
std::vector<std::string> includesOf(const Object& object) {
    std::vector<std::string> result;
    for (auto it = object.getIncludesBegin(); it != object.getIncludesEnd(); ++it)
        result.push_back((*it)->directive());
    return result;
}

// Casts each model of the project to sdf::Model; a model of another type would come back as null.
std::vector<std::shared_ptr<lumgen::sdf::Model>> dataFlowPrograms(const lumgen::model::Project& project) {
    std::vector<std::shared_ptr<lumgen::sdf::Model>> programs;
    for (auto it = project.getSDFModelsBegin(); it != project.getSDFModelsEnd(); ++it)
        programs.push_back(std::dynamic_pointer_cast<lumgen::sdf::Model>(lumgen::model::Project::sdfModelFromIterator(it)));
    return programs;
}

// Each test gets the board.tbp2 project fresh, with its include list emptied, a scratch output
// folder and a log capture.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        project = fixtureProject("board.tbp2");
        ASSERT_TRUE(project);
        project->clearIncludes();
    }

    std::shared_ptr<lumgen::model::Project> project;
    ScratchFolder out;
    LogCapture log;
};

} // namespace

// Generates the whole tree for the board project. The expected set holds 10 fixed files, plus 2
// programs × 2 unit types × 2 suffixes = 8 instance files, plus 4 unit files and 4 per-program sdf
// files, which makes 26.
TEST_F(Driver, TheTreeHoldsThePrefixedFilesOfTheProjectItsProgramsAndThePlatform) {
    const fs::path folder = out / "tree";
    StandardGenerator generator = generatorFor(folder, testPlatform());
    generate(generator, project);

    // Both programs that the chart runs use a reader and a writer of float variables.
    std::set<std::string> expected{"CMakeLists.txt", "report.xml",     "sdf/x_config.c", "sdf/x_config.h",
                                   "sdf/x_global.c", "sdf/x_global.h", "sfc/x_sfc.c",    "sfc/x_sfc.h",
                                   "x_main.c",       "x_start.s"};
    // Each specialisation name carries the prefix and ends in its type. It gets one instance pair
    // per program and one shared pair under units/primitive.
    for (const std::string unit : {"reader", "writer"}) {
        const std::string specialization = "x_orvek_gmbh_global_variable_" + unit + "_float";
        for (const std::string program : {"first", "second"})
            for (const char* suffix : {".c", ".h"})
                expected.insert("sdf/sdfmodel_" + program + "/" + specialization + "_sdfmodel_" + program +
                                "_instance" + suffix);
        expected.insert("units/primitive/" + specialization + ".c");
        expected.insert("units/primitive/" + specialization + ".h");
    }
    for (const std::string program : {"first", "second"}) {
        expected.insert("sdf/sdfmodel_" + program + "/x_sdf.c");
        expected.insert("sdf/sdfmodel_" + program + "/x_sdf.h");
    }
    // The sets must be equal, so an extra file fails the test as well as a missing one.
    EXPECT_EQ(filesBelow(folder), expected);
    // The include guard comes from the folder and the prefixed file name. The globals are declared
    // volatile float and are given their initial values 1 and 0 in the source.
    EXPECT_EQ(readText(folder / "sdf/x_global.h"),
              "#ifndef SDF_X_GLOBAL_H\n#define SDF_X_GLOBAL_H\n\n#include \"lm/stdtypes.h\"\n\n"
              "/* Global variables */\nextern volatile float x_global_a;\nextern volatile float x_global_b;\n\n"
              "#endif /* SDF_X_GLOBAL_H */\n");
    EXPECT_EQ(readText(folder / "sdf/x_global.c"), "#include \"sdf/x_global.h\"\n\n/* Global variables */\n"
                                                   "volatile float x_global_a = 1;\nvolatile float x_global_b = 0;\n");
    EXPECT_EQ(readText(folder / "sdf/x_config.c"),
              "#include \"sdf/x_config.h\"\n\n"
              "/* No global configuration since the model contains no internal state */\n\n"
              "/* Synchronized execution handle */\nlm_syncedExec_handle_t syncedExec_handle;\n\n"
              "/* Synchronization callback function pointer */\nlm_syncedExec_callback_t syncedExec_callback = 0;\n");
    // The main.xml template produces an empty file.
    EXPECT_EQ(readText(folder / "x_main.c"), "");
    // The project keeps the includes of its headers for the files generated from it.
    EXPECT_EQ(includesOf(*project),
              (std::vector<std::string>{"#include \"sdf/x_global.h\"", "#include \"sdf/x_config.h\""}));
    // The session holds the project that was generated.
    EXPECT_EQ(generator.session()->project(), project);

    // Without a prefix the files have the bare names.
    StandardGenerator plain = generatorFor(out / "plain", testPlatform(), lumgen::gen::NoService, "");
    // An empty prefix gives the bare file names.
    generate(plain, project);
    EXPECT_TRUE(fs::exists(out / "plain/sdf/global.h"));
    EXPECT_TRUE(fs::exists(out / "plain/main.c"));
}

// The platform adds its own files, paths and defines, and a library whose name holds a quote and a
// dollar sign. The output folder also contains quotes, so the test checks the escaping and the
// order of every CMake list.
TEST_F(Driver, TheCMakeProjectListsEveryFileOfTheRunAndThePlatform) {
    auto platform = testPlatform();
    platform->addHeader("/opt/board/board.h");
    platform->addSource("/opt/board/start.c");
    platform->addIncludePath("/opt/board/include");
    platform->addLibraryPath("/opt/board/lib");
    platform->addLibrary("/opt/board/lib/libl\"m$.a");
    platform->addLibrary("${LIBDIR}/libx.a");
    // The platform's SHARED wins over the tool chain's, PLAIN without a value becomes -DPLAIN, and
    // the definitions come out sorted by name.
    platform->setDefine("SHARED", "platform");
    platform->setDefine("PLAIN", "");
    util::Config config;
    config.setVariable("LIBDIR", "/opt/lib");
    // The platform config expands ${LIBDIR}/libx.a to /opt/lib/libx.a in target_link_libraries.
    platform->setConfig(config);

    const fs::path folder = out / "my \"tree\"";
    // The ServiceInterface level adds -DSERVICE_ENABLE.
    StandardGenerator generator = generatorFor(folder, platform, lumgen::gen::ServiceInterface);
    // An empty project gives only the config, global, main and start files.
    generate(generator, lumgen::model::Project::create());

    // Builds the expected quoted form of the folder with the generator's own quoting instead of
    // writing it by hand.
    const std::string quotedFolder = lumgen::gen::CMakeGenerator::quoted(folder.generic_string());
    EXPECT_EQ(readText(folder / "CMakeLists.txt"),
              "cmake_minimum_required(VERSION 2.6)\n\n"
              "set(\n  CMAKE_COLOR_MAKEFILE\n  OFF\n)\n\n"
              "project(\n  image\n  C\n)\n\n"
              "set(\n  HDRS\n  \"sdf/x_config.h\"\n  \"sdf/x_global.h\"\n  \"/opt/board/board.h\"\n)\n\n"
              "set(\n  SRCS\n  \"sdf/x_config.c\"\n  \"sdf/x_global.c\"\n  \"x_main.c\"\n  \"x_start.s\"\n"
              "  \"/opt/board/start.c\"\n)\n\n"
              "add_definitions(\n  -DPLAIN\n  -DSERVICE_ENABLE\n  -DSHARED=platform\n  -DTARGET=x86\n)\n\n"
              "include_directories(\n  \"/opt/board/include\"\n  " +
                  quotedFolder +
                  "\n  \"/platforms/test\"\n)\n\n"
                  "link_directories(\n  \"/opt/board/lib\"\n)\n\n"
                  "add_executable(\n  image\n  ${HDRS}\n  ${SRCS}\n)\n\n"
                  "target_link_libraries(\n  image\n  \"/opt/board/lib/libl\\\"m\\$.a\"\n  \"/opt/lib/libx.a\"\n)\n\n");
}

// Fills the program set as the program allocation would. Both programs use the same two unit
// types, so there are 2 × 2 = 4 unit files rather than 8.
TEST_F(Driver, SpecialisationsInUseGetOneHeaderAndSourceEachAndLoseTheirIncludesAfterTheRun) {
    const fs::path folder = out / "tree";
    StandardGenerator generator = generatorFor(folder, testPlatform());
    const auto programs = dataFlowPrograms(*project);
    ASSERT_EQ(programs.size(), 2u);
    // What the program allocation puts into the program set: both programs use the same reader and
    // writer unit types.
    for (const auto& program : programs)
        generator.session()->programSet().insert(program);
    generate(generator, project);

    std::set<std::string> unitFiles;
    // rfind with position 0 tests whether the path starts with the prefix.
    for (const std::string& file : filesBelow(folder))
        if (file.rfind("units/primitive/", 0) == 0)
            unitFiles.insert(file);
    ASSERT_EQ(unitFiles.size(), 4u) << ::testing::PrintToString(filesBelow(folder));
    // 18 is the length of "units/primitive/x_": 6 + 10 + 2 characters.
    for (const std::string& file : unitFiles)
        EXPECT_EQ(file.substr(0, 18), "units/primitive/x_") << file;

    const std::string cmake = readText(folder / "CMakeLists.txt");
    // The units library is built and linked into image only when units_SRCS is not empty.
    EXPECT_NE(cmake.find("set(\n  units_HDRS\n  \"units/primitive/x_"), std::string::npos) << cmake;
    EXPECT_NE(cmake.find("if (units_SRCS)\n  add_library(\n    units\n    STATIC\n    ${units_HDRS}\n"
                         "    ${units_SRCS}\n  )\n  set_target_properties(units PROPERTIES LINKER_LANGUAGE C)\n"
                         "endif (units_SRCS)\n\n"),
              std::string::npos)
        << cmake;
    EXPECT_NE(cmake.find("if (units_SRCS)\n  target_link_libraries(\n    image\n    units\n  )\nendif (units_SRCS)\n\n"),
              std::string::npos)
        << cmake;

    // The clean-up took the includes of the run off the programs and the specialisations.
    for (const auto& program : programs) {
        // After the run, the includes it added are gone from each program and from each vertex's
        // specialisation.
        EXPECT_TRUE(includesOf(*program).empty());
        for (auto vertex : program->getSDFGraph()->getGraph().vertices())
            EXPECT_TRUE(includesOf(*vertex->bundle.actor->getActorTypeSpecialization()).empty());
    }
}

// The clean-up removes includes from programs and specialisations but keeps the project's own.
TEST_F(Driver, TheCleanUpKeepsTheProjectsOwnIncludes) {
    const auto program = dataFlowPrograms(*project).front();
    // Uses the first vertex of the first program.
    const auto unit = program->getSDFGraph()->getGraph().vertices().begin();
    const auto& specialization = (*unit)->bundle.actor->getActorTypeSpecialization();
    program->addInclude(lumutil::gen::c::CInclude::create("a.h"));
    specialization->addInclude(lumutil::gen::c::CInclude::create("b.h"));
    project->addInclude(lumutil::gen::c::CInclude::create("c.h"));

    lumgen::CleanupGenerator cleanup;
    project->acceptGenerator(cleanup);
    EXPECT_TRUE(includesOf(*program).empty());
    EXPECT_TRUE(includesOf(*specialization).empty());
    EXPECT_EQ(includesOf(*project), std::vector<std::string>{"#include \"c.h\""});
}

// Only the platform with webPagePlatformId gets web page files, and their settings come from the
// project's first board device.
TEST_F(Driver, TheBoardGetsItsWebPageFromItsFirstBoardDevice) {
    const fs::path folder = out / "tree";
    StandardGenerator generator = generatorFor(folder, testPlatform(StandardGenerator::webPagePlatformId));
    generate(generator, project);

    // Quotes, backslashes and newlines in the settings are escaped as C string characters, so each
    // value stays inside its #define.
    EXPECT_EQ(readText(folder / "sdf/x_webpage.h"),
              "#ifndef SDF_X_WEBPAGE_H\n#define SDF_X_WEBPAGE_H\n\n#include \"lm/stdtypes.h\"\n\n"
              "/* Web page */\nenum\n{\nWLAN_WPA2=0\n,WLAN_WPA\n,WLAN_NO_WPA\n};\n\n"
              "#define WLAN_ENABLED 1\n"
              "#define WLAN_USE_DHCP 0\n"
              "#define WLAN_IP_ADDRESS \"192.168.4.2\"\n"
              "#define WLAN_NETMASK \"255.255.255.0\"\n"
              "#define WLAN_SSID \"lab \\\"net\\\"\"\n"
              "#define WLAN_PSK \"k\\\\ey\\n#define X\"\n"
              "#define WLAN_WPA_MODE UNDEFINED\n"
              "\n#endif /* SDF_X_WEBPAGE_H */\n");
    EXPECT_EQ(readText(folder / "sdf/x_webpage.c"),
              "#include \"sdf/x_webpage.h\"\n#include \"sdf/x_global.h\"\n#include \"string.h\"\n\n"
              "extern int sprintf(char *out, const char *format, ...);\n"
              "\n"
              "/* Web page */\n"
              "const char webpage_header[] = \"<!DOCTYPE HTML PUBLIC \\\"-//W3C//DTD HTML 4.01//EN\\\"\"\n"
              "\"\\\"http://www.w3.org/TR/html4/strict.dtd\\\">\"\n"
              "\"<html>\"\n\"<head>\"\n\"<title>LumKit Mini</title>\"\n\"</head>\"\n\"<body>\";\n"
              "\n"
              "const char webpage_footer[] = \"</body>\"\n\"</html>\";\n"
              "\n"
              "#define webpage_size 1024\n"
              "char webpage[webpage_size];\n"
              "\n"
              "const char* page( void )\n{\n"
              "  memset( webpage, 0, webpage_size);\n"
              "  sprintf( webpage, \"%s\\n%s\", webpage_header, webpage_footer );\n"
              "  \n"
              "  return webpage;\n}\n");
    // The web page source is listed in the CMake sources. The project's includes gain its header
    // between the global and config headers.
    EXPECT_NE(readText(folder / "CMakeLists.txt").find("  \"sdf/x_webpage.c\"\n"), std::string::npos);
    EXPECT_EQ(includesOf(*project),
              (std::vector<std::string>{"#include \"sdf/x_global.h\"", "#include \"sdf/x_webpage.h\"",
                                        "#include \"sdf/x_config.h\""}));
}

// Without a board device, wireless is disabled, the texts are empty and the WPA mode is WLAN_WPA2.
TEST_F(Driver, AProjectWithoutBoardDeviceGetsTheDefaultWirelessSettings) {
    const fs::path folder = out / "tree";
    StandardGenerator generator = generatorFor(folder, testPlatform(StandardGenerator::webPagePlatformId));
    generate(generator, lumgen::model::Project::create());
    const std::string header = readText(folder / "sdf/x_webpage.h");
    EXPECT_NE(header.find("#define WLAN_ENABLED 0\n#define WLAN_USE_DHCP 0\n#define WLAN_IP_ADDRESS \"\"\n"
                          "#define WLAN_NETMASK \"\"\n#define WLAN_SSID \"\"\n#define WLAN_PSK \"\"\n"
                          "#define WLAN_WPA_MODE WLAN_WPA2\n"),
              std::string::npos)
        << header;
}

// Unreadable templates get numbered names: x_template, then x_template2 and x_template3. Named
// ones keep only the file name of their destination with the prefix added, and a destination
// without an extension stays so (x_bare).
TEST_F(Driver, PlatformTemplatesAreNamedByDestinationFileOrNumber) {
    auto platform = Platform::create(XmlString("test-host"), "/p");
    for (int i = 0; i < 3; ++i)
        platform->addTemplate(templates() / "broken.xml", fs::path()); // unreadable: no name
    platform->addTemplate(templates() / "main.xml", fs::path());
    platform->addTemplate(templates() / "main.xml", "one/hooks.h");
    platform->addTemplate(templates() / "main.xml", "two/hooks.c");
    platform->addTemplate(templates() / "main.xml", "bare");
    StandardGenerator generator = generatorFor(out.path(), platform);
    platform->acceptGenerator(generator);
    generator = generatorFor(out / "other", platform); // releases the first run's files
    EXPECT_EQ(filesBelow(out.path()),
              (std::set<std::string>{"keep", "x_template.c", "x_template2.c", "x_template3.c", "x_main.c",
                                     "x_hooks.h", "x_hooks.c", "x_bare"}));
    // Counts the errors naming broken.xml: one for each of the 3 unreadable templates.
    std::size_t parseErrors = 0;
    for (const auto& entry : log.entries())
        parseErrors += entry.first == lumutil::Log::Error && entry.second.find("broken.xml") != std::string::npos;
    EXPECT_EQ(parseErrors, 3u);

    // Two destinations with one stem and extension: the second throws, the first keeps its file.
    auto twice = Platform::create(XmlString("test-host"), "/p");
    twice->addTemplate(templates() / "main.xml", "a/start.c");
    twice->addTemplate(templates() / "main.xml", "b/start.c");
    StandardGenerator failing = generatorFor(out / "twice", twice);
    try {
        twice->acceptGenerator(failing);
        FAIL() << "no exception";
    } catch (const lumgen::DuplicateCodeTemplateNameException& error) {
        EXPECT_STREQ(error.what(), "Code template destination name \"start.c\" used more than once!");
    }
    // Reassigning releases the failed run's files before the folder is listed.
    failing = generatorFor(out / "other", twice);
    EXPECT_EQ(filesBelow(out / "twice"), std::set<std::string>{"x_start.c"});
}

// Both checks fail before any writing, so neither output folder is created.
TEST_F(Driver, TheRunNeedsAPlatformAndAToolChainBeforeItWritesAnything) {
    StandardGenerator noPlatform(out / "a", lumgen::gen::NoService, 1, nullptr, "");
    noPlatform.session()->setToolChain(testToolChain());
    EXPECT_THROW(project->acceptGenerator(noPlatform), util::Exception);

    StandardGenerator noToolChain(out / "b", lumgen::gen::NoService, 1, nullptr, "");
    noToolChain.session()->setPlatform(testPlatform());
    EXPECT_THROW(project->acceptGenerator(noToolChain), util::Exception);
    EXPECT_FALSE(fs::exists(out / "a"));
    EXPECT_FALSE(fs::exists(out / "b"));
}

// A file named sdf blocks the sdf folder. The error names that path, and the CMake project and
// report, which are written after the generated files, are never written.
TEST_F(Driver, AFileThatCannotBeWrittenStopsTheRunBeforeTheCMakeProjectAndTheReport) {
    const fs::path folder = out / "tree";
    fs::create_directories(folder);
    std::ofstream(folder / "sdf") << "a file where the folder should be";
    StandardGenerator generator = generatorFor(folder, testPlatform());
    try {
        generate(generator, project);
        FAIL() << "no exception";
    } catch (const util::Exception& error) {
        EXPECT_NE(std::string(error.what()).find((folder / "sdf").string()), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(folder / "CMakeLists.txt"));
    EXPECT_FALSE(fs::exists(folder / "report.xml"));
}

// Each level writes to its own numbered folder. Only Debugging leaves the run's remote and
// subprogram sessions in the project; the other levels clear the session set before the run.
TEST_F(Driver, OnlyTheDebuggingLevelLeavesTheRunsRemoteSessionInTheProject) {
    for (const auto level : {lumgen::gen::NoService, lumgen::gen::ServiceInterface, lumgen::gen::Debugging}) {
        project->setRemoteSession(std::make_shared<lumgen::gen::session::RemoteSession>(1));
        StandardGenerator generator = generatorFor(out / std::to_string(level), testPlatform(), level);
        generate(generator, project);
        if (level == lumgen::gen::Debugging) {
            EXPECT_EQ(project->remoteSession(), generator.session()->remoteSessionPtr());
            EXPECT_EQ(project->remoteSession()->subprogramSession(), generator.session()->subprogramSessionPtr());
        } else {
            EXPECT_FALSE(project->remoteSession()) << level;
        }
        const std::string cmake = readText(out / std::to_string(level) / "CMakeLists.txt");
        // -DSERVICE_ENABLE appears only at ServiceInterface, and -DDEBUG_ENABLE only at Debugging.
        EXPECT_EQ(cmake.find("-DSERVICE_ENABLE") != std::string::npos, level == lumgen::gen::ServiceInterface);
        EXPECT_EQ(cmake.find("-DDEBUG_ENABLE") != std::string::npos, level == lumgen::gen::Debugging);
    }
    // Clears the remote session that the Debugging run left in the project.
    project->setRemoteSession(nullptr);
}
