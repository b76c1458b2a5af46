// Platform and tool-chain descriptions: reading every element, resolving paths, walking folders,
// and going on past broken files with messages that name file, line and reason.

#include "Codegen.h"

#include <engine/gen/GenericVisitor.h>
#include <engine/gen/build/PlatformRegistry.h>
#include <engine/gen/build/ToolChainRegistry.h>
#include <engine/model/Exceptions.h>
#include <engine/model/TypeRegistry.h>

#include <lumutil/Exception.h>
#include <lumutil/gen/c/CInclude.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using lumgen::gen::build::Platform;
using lumgen::gen::build::PlatformRegistry;
using lumgen::gen::build::ToolChain;
using lumgen::gen::build::ToolChainRegistry;
using lumgen::test::AnnouncedIds;
using lumgen::test::codegenFixtures;
using lumgen::test::LogCapture;
using lumgen::test::logged;
using lumutil::Log;
using util::XmlString;
namespace fs = std::filesystem;

namespace {

// Root folders of the platform and tool-chain description fixtures; each test appends the
// subfolder or file it needs.
fs::path platforms() { return codegenFixtures() / "platforms"; }
fs::path toolChains() { return codegenFixtures() / "toolchains"; }

// Collects the XML id of every registered platform into a sorted set, so a comparison ignores the
// order in which the registry iterates.
std::set<std::string> platformIds() {
    std::set<std::string> ids;
    const auto& registry = PlatformRegistry::singleton();
    for (auto it = registry.getByXmlIdBegin(); it != registry.getByXmlIdEnd(); ++it)
        ids.insert(PlatformRegistry::xmlIdFromIterator(it).toStdString());
    return ids;
}

// Does the same for the tool-chain registry; the announced list is what checks registration order.
std::set<std::string> toolChainIds() {
    std::set<std::string> ids;
    const auto& registry = ToolChainRegistry::singleton();
    for (auto it = registry.getByXmlIdBegin(); it != registry.getByXmlIdEnd(); ++it)
        ids.insert(ToolChainRegistry::xmlIdFromIterator(it).toStdString());
    return ids;
}

// Converts each text to std::string and keeps order and repeats, so a comparison also checks
// duplicates such as "test-cross" listed twice by the board platform.
std::vector<std::string> texts(const std::vector<XmlString>& list) {
    std::vector<std::string> result;
    for (const XmlString& text : list)
        result.push_back(text.toStdString());
    return result;
}

// Gives the directive text of each include in container order, for example "#include <stdint.h>".
std::vector<std::string> directives(const lumutil::gen::c::CIncludeContainer& includes) {
    std::vector<std::string> result;
    for (const auto& include : includes)
        result.push_back(include->directive());
    return result;
}

// Looks up a model type by its XML name and returns its id. The looked-up pointer is used
// directly, so the name must be a registered type.
lumgen::model::TypeId typeId(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name))->getId(true);
}

// Both registries are process-wide singletons. SetUp and TearDown reset them so that each test
// starts without platforms or tool chains, and announced records the ids that registrations report
// during the test.
class Registries : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture resets the platform registry with done() and the tool-chain registry with
        // init().
        PlatformRegistry::singleton().done();
        ToolChainRegistry::init();
        // The observer is registered after the reset, so announced.ids holds only ids added by the
        // test itself.
        PlatformRegistry::singleton().registerObserver(&announced);
        ToolChainRegistry::singleton().registerObserver(&announced);
    }
    void TearDown() override {
        // Deregisters before the fixture's AnnouncedIds member is destroyed, so the singletons
        // keep no observer that outlives the test.
        PlatformRegistry::singleton().deregisterObserver(&announced);
        ToolChainRegistry::singleton().deregisterObserver(&announced);
        PlatformRegistry::singleton().done();
        ToolChainRegistry::init();
    }

    // Captures the log messages, which the tests match with logged() or print on failure.
    LogCapture log;
    AnnouncedIds announced;
};

} // namespace

// Loads one file with the base path "runtime" mapped to /opt/runtime. Entries relative to the file
// become absolute under its canonical folder, runtime-based entries go under /opt/runtime, and
// absolute or ${LIBDIR} entries stay as written.
TEST_F(Registries, APlatformFileGivesEveryListWithItsPathsResolved) {
    // Registered before the load because the load resolves the paths. The same header reads
    // /opt/runtime/include/lm/board.h here and include/lm/board.h after the reset below.
    PlatformRegistry::singleton().addBasePath("runtime", "/opt/runtime");
    PlatformRegistry::singleton().loadPlatform(platforms() / "board" / "platform.xml");
    const auto platform = PlatformRegistry::singleton().getPlatform(XmlString("st-cortex-m3-LumkitMini"));
    // On failure the captured log is printed, so the reason the file was rejected is shown.
    ASSERT_TRUE(platform) << ::testing::PrintToString(log.texts());
    // The numeric id and the XML id both lead to the same platform object.
    EXPECT_EQ(PlatformRegistry::singleton().getPlatform(platform->getId()), platform);
    EXPECT_EQ(announced.ids, std::vector<std::string>{"st-cortex-m3-LumkitMini"});

    // The stored directory equals the canonical form of the fixture folder, and relative entries
    // are resolved against it.
    const fs::path folder = fs::canonical(platforms() / "board");
    EXPECT_EQ(platform->directory(), folder);
    // The tool-chain list keeps file order and repeats; supportsToolChain only tests whether an id
    // is in that list.
    EXPECT_EQ(texts(platform->toolChainIds()), (std::vector<std::string>{"test-cross", "test-gcc", "test-cross"}));
    EXPECT_TRUE(platform->supportsToolChain(XmlString("test-gcc")));
    EXPECT_FALSE(platform->supportsToolChain(XmlString("deep")));
    // Each template pairs a resolved source file with the destination written in the file.
    EXPECT_EQ(platform->templates(), (Platform::Templates{{folder / "templates/startup.xml", "startup.c"},
                                                          {"/opt/runtime/hooks.xml", "sub/hooks.h"}}));
    // ${LIBDIR} is not expanded at load time, so the entry is kept verbatim.
    EXPECT_EQ(platform->libraries(), (Platform::Paths{folder / "lib/liblm.a", "${LIBDIR}/libm.a"}));
    EXPECT_EQ(platform->sources(), Platform::Paths{folder / "src/start.c"});
    EXPECT_EQ(platform->headers(), Platform::Paths{"/opt/runtime/include/lm/board.h"});
    EXPECT_EQ(platform->libraryPaths(), Platform::Paths{folder / "lib"});
    EXPECT_EQ(platform->includePaths(), (Platform::Paths{"/opt/runtime/include", "/usr/include/board"}));
    // Clock frequencies keep their value and label pairs in file order.
    EXPECT_EQ(platform->clockFrequencies(),
              (Platform::ClockFrequencies{{XmlString("72000000"), XmlString("72 MHz (full speed)")},
                                          {XmlString("8000000"), XmlString("8 MHz")}}));
    // The last define is read although no white space follows it; a repeated name keeps its last value.
    EXPECT_EQ(platform->defines(),
              (Platform::Defines{{"BOARD", "2"}, {"LM_SHARED", "platform"}, {"NO_VALUE", ""}}));

    // Without the base path the runtime paths stay as written.
    PlatformRegistry::singleton().done();
    // done() drops the registered base path as well as the platform, so the same file loads again
    // under its id.
    PlatformRegistry::singleton().loadPlatform(platforms() / "board" / "platform.xml");
    EXPECT_EQ(PlatformRegistry::singleton().getPlatform(XmlString("st-cortex-m3-LumkitMini"))->headers(),
              Platform::Paths{"include/lm/board.h"});
}

// Scans the whole platform fixture tree. Broken files are logged and skipped. Of the two files
// with id "twin", the one registered first stays, which is the one listing the tool chain "first".
TEST_F(Registries, APlatformScanSkipsBrokenFilesAndKeepsTheFirstOfTwoIds) {
    PlatformRegistry::singleton().loadPlatforms(platforms());
    EXPECT_EQ(platformIds(), (std::set<std::string>{"st-cortex-m3-LumkitMini", "test-host", "twin"}));
    const auto twin = PlatformRegistry::singleton().getPlatform(XmlString("twin"));
    EXPECT_EQ(texts(twin->toolChainIds()), std::vector<std::string>{"first"});
    // Announcements follow registration order during the scan, and the rejected second "twin" is
    // not announced again.
    EXPECT_EQ(announced.ids, (std::vector<std::string>{"st-cortex-m3-LumkitMini", "twin", "test-host"}));

    const auto host = PlatformRegistry::singleton().getPlatform(XmlString("test-host"));
    // The host file has no clock or define entries; these come back as empty lists and the load
    // still succeeds.
    EXPECT_TRUE(host->clockFrequencies().empty());
    EXPECT_TRUE(host->defines().empty());

    const std::string broken = (platforms() / "broken").string();
    // A parse error quotes the file path and names the line and the element, pt:files here.
    EXPECT_TRUE(logged(log, Log::Error, {"\"" + broken + "/malformed/platform.xml\" at line 6", "pt:files"}))
        << ::testing::PrintToString(log.texts());
    // A missing required child element is reported with file, line and the element's qualified
    // name.
    EXPECT_TRUE(logged(log, Log::Error,
                       {"Error loading platform: ", broken + "/nopaths/platform.xml, line 3,",
                        "lacks the required child element <pt:paths>"}));
    EXPECT_TRUE(logged(log, Log::Error,
                       {"Error loading platform: ", broken + "/nofiles/platform.xml, line 4,",
                        "lacks the required child element <pt:headers>"}));
    // A duplicate id is a warning, not an error.
    EXPECT_TRUE(logged(log, Log::Warning, {"Could not register platform \"twin\" : duplicate ID."}));
    EXPECT_FALSE(PlatformRegistry::singleton().getPlatform(XmlString("case-platform")));

    // A missing folder and a file instead of a folder load nothing and say nothing.
    log.clear();
    // The log is cleared first, so the empty check below covers only these two calls: one on a
    // folder that does not exist and one on a regular file.
    PlatformRegistry::singleton().loadPlatforms(platforms() / "missing");
    PlatformRegistry::singleton().loadPlatforms(platforms() / "host" / "platform.xml");
    EXPECT_TRUE(log.entries().empty());
}

// acceptGenerator calls visitPlatform only when the generator is also a GenericVisitor. A plain
// Generator gets NoGenericVisitor.
TEST_F(Registries, APlatformHandsItselfOnlyToGenericVisitors) {
    // Implements all four visit methods; only visitPlatform records what it gets.
    struct Visitor : lumutil::gen::Generator, lumgen::gen::GenericVisitor {
        void visitCodeTemplate(const std::shared_ptr<lumgen::CodeTemplate>&) override {}
        void visitPlatform(const std::shared_ptr<Platform>& visited) override { platform = visited; }
        void visitType(const std::shared_ptr<lumgen::model::Type>&) override {}
        void visitVariable(const std::shared_ptr<lumgen::model::Variable>&) override {}
        std::shared_ptr<Platform> platform;
    } visitor;
    struct Other : lumutil::gen::Generator {
    } other;
    // Built in memory with id "p" and directory "/p"; no file is read.
    const auto platform = Platform::create(XmlString("p"), "/p");
    platform->acceptGenerator(visitor);
    EXPECT_EQ(visitor.platform, platform);
    EXPECT_THROW(platform->acceptGenerator(other), lumgen::gen::NoGenericVisitor);

    // A direct add succeeds once. A second add with the same numeric id but the XML id "q" fails
    // and leaves "q" unregistered. Unlike loading from a file, the direct add announces nothing to
    // the observer.
    EXPECT_TRUE(PlatformRegistry::singleton().addPlatform(platform->getId(), platform->getXmlId(), platform));
    EXPECT_FALSE(PlatformRegistry::singleton().addPlatform(platform->getId(), XmlString("q"), platform));
    EXPECT_FALSE(PlatformRegistry::singleton().getPlatform(XmlString("q")));
    EXPECT_TRUE(announced.ids.empty());
}

// Loads every tool-chain fixture and checks each element of the "test-gcc" tool chain.
TEST_F(Registries, AToolChainFileGivesEveryPartOfEachToolChain) {
    ToolChainRegistry::loadToolChains(toolChains());
    const auto gcc = ToolChainRegistry::getToolChain(XmlString("test-gcc"));
    ASSERT_TRUE(gcc) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(gcc->architecture(), XmlString("x86_64"));
    EXPECT_EQ(gcc->makefileGenerator(), XmlString("Unix Makefiles"));
    // A relative CMake tool-chain file is resolved against the canonical fixture folder, while the
    // absolute one of "test-cross" is kept as written.
    EXPECT_EQ(gcc->cmakeToolChainFile(), XmlString((fs::canonical(toolChains()) / "cmake/host.cmake").string()));
    EXPECT_EQ(gcc->makeCommand(), XmlString("make"));
    EXPECT_EQ(gcc->makeFlags(), XmlString("-s"));
    EXPECT_EQ(gcc->compilerCommand(), XmlString("gcc"));
    EXPECT_EQ(gcc->compilerFlags(), XmlString("-O2"));
    EXPECT_EQ(gcc->linkerCommand(), XmlString("gcc"));
    EXPECT_EQ(gcc->archiverCommand(), XmlString("ar"));
    EXPECT_EQ(gcc->archiverFlags(), XmlString("rcs"));
    EXPECT_EQ(texts(gcc->uploaders()), (std::vector<std::string>{"copy", "flash"}));
    EXPECT_EQ(texts(gcc->debuggers()), std::vector<std::string>{"gdb"});
    // Config variables and defines are stored unexpanded: the name and value of TARGET_${ARCH}
    // still hold ${ARCH}.
    EXPECT_EQ(gcc->getConfig().getVariable("ARCH"), "x86_64");
    EXPECT_EQ(gcc->configureEnvironment().values().getValue("CC"), "gcc");
    EXPECT_EQ(gcc->buildEnvironment().values().getValue("LANG"), "C");
    EXPECT_EQ(gcc->defines(), (ToolChain::Defines{{"LM_SHARED", "toolchain"},
                                                   {"SERVICE_ENABLE", "from-toolchain"},
                                                   {"TARGET_${ARCH}", "${ARCH}"}}));

    // A later map of a type replaces its name; unknown types are skipped; "User" is no include type.
    EXPECT_EQ(gcc->getCTypeName(typeId("int8")), "int8_t");
    // Only int8 and float are mapped here, which the size of 2 confirms.
    EXPECT_EQ(gcc->getCTypeName(typeId("float")), "float");
    EXPECT_EQ(gcc->typeNames().size(), 2u);
    // Includes keep file order and mix system and quoted forms. A mapped type without includes
    // gives an empty container, while an unmapped type such as double gives a null pointer.
    EXPECT_EQ(directives(*gcc->getCIncludes(typeId("int8"))),
              (std::vector<std::string>{"#include <stdint.h>", "#include \"lm/stdtypes.h\""}));
    EXPECT_TRUE(gcc->getCIncludes(typeId("float"))->empty());
    EXPECT_EQ(gcc->getCIncludes(typeId("double")), nullptr);

    // Optional elements that "test-cross" leaves out come back as empty texts, lists or
    // environments.
    const auto cross = ToolChainRegistry::getToolChain(XmlString("test-cross"));
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->makefileGenerator(), XmlString("Ninja"));
    EXPECT_EQ(cross->cmakeToolChainFile(), XmlString("/opt/cross/cross.cmake"));
    EXPECT_TRUE(cross->compilerFlags().isEmpty());
    EXPECT_TRUE(cross->uploaders().empty());
    EXPECT_TRUE(cross->configureEnvironment().isEmpty());
    EXPECT_TRUE(cross->defines().empty());
}

// The scan goes on after malformed or incomplete files. "partial-ok" is registered next to the
// valid tool chains, so an error later in a file does not remove what was already registered.
TEST_F(Registries, AToolChainScanGoesOnPastBrokenFilesAndKeepsWhatWasRead) {
    ToolChainRegistry::loadToolChains(toolChains());
    EXPECT_EQ(toolChainIds(), (std::set<std::string>{"deep", "partial-ok", "test-cross", "test-gcc"}));
    // Announcement order is registration order, unlike the sorted id set above.
    EXPECT_EQ(announced.ids, (std::vector<std::string>{"partial-ok", "test-gcc", "test-cross", "deep"}));

    const std::string broken = (toolChains() / "broken").string();
    // The malformed file's message starts with the loading prefix and quotes the path with its
    // line.
    EXPECT_TRUE(logged(log, Log::Error, {"Error loading tool chain: ", "\"" + broken + "/malformed.xml\" at line 4"}))
        << ::testing::PrintToString(log.texts());
    EXPECT_TRUE(logged(log, Log::Error,
                       {"Error loading tool chain: ", broken + "/partial.xml, line 13,",
                        "lacks the required child element <tc:ptmaps>"}));
    // A second file with the id "test-gcc" is only warned about, and its tool chain is dropped.
    EXPECT_TRUE(logged(log, Log::Warning, {"Could not register toolchain \"test-gcc\" : duplicate ID."}));
    // The first tool chain of that id stays.
    EXPECT_EQ(ToolChainRegistry::getToolChain(XmlString("test-gcc"))->compilerCommand(), XmlString("gcc"));
}

// The current tool chain is stored as an id and looked up on each getCurrent, so it disappears and
// comes back with the registration.
TEST_F(Registries, TheCurrentToolChainIsRememberedByIdAndGoneWhileUnregistered) {
    ToolChainRegistry::loadToolChains(toolChains());
    EXPECT_FALSE(ToolChainRegistry::getCurrent());
    ToolChainRegistry::setCurrent(XmlString("test-gcc"));
    const auto gcc = ToolChainRegistry::getCurrent();
    ASSERT_TRUE(gcc);
    EXPECT_EQ(gcc->getXmlId(), XmlString("test-gcc"));

    // An unknown id is accepted, but getCurrent then gives null. Setting the numeric id works like
    // the XML id.
    ToolChainRegistry::setCurrent(XmlString("no-such"));
    EXPECT_FALSE(ToolChainRegistry::getCurrent());
    ToolChainRegistry::setCurrent(gcc->getId());
    EXPECT_EQ(ToolChainRegistry::getCurrent(), gcc);

    // init() empties the registry but keeps the remembered id, so adding the same tool chain again
    // makes it current once more.
    ToolChainRegistry::init();
    EXPECT_FALSE(ToolChainRegistry::getCurrent());
    ToolChainRegistry::singleton().add(gcc->getId(), gcc->getXmlId(), gcc);
    EXPECT_EQ(ToolChainRegistry::getCurrent(), gcc);
}

// Loads the project's own platform and tool-chain descriptions. Every tool chain a platform names
// must exist and map every registered type to a C name. Every source, header and template source
// must exist on disk.
TEST_F(Registries, TheSystemsPlatformsAndToolChainsLoadAndMapEveryType) {
    const fs::path data = lumgen::test::sourceDir() / "vanview2";
    ToolChainRegistry::loadToolChains(data / "toolchains");
    PlatformRegistry::singleton().loadPlatforms(data / "platforms");
    // Any error or warning fails the test, and the printed log shows which one.
    EXPECT_FALSE(logged(log, Log::Error, {""}) || logged(log, Log::Warning, {""}))
        << ::testing::PrintToString(log.texts());

    const auto host = PlatformRegistry::singleton().getPlatform(XmlString("host-linux"));
    const auto board = PlatformRegistry::singleton().getPlatform(XmlString("st-cortex-m3-LumkitMini"));
    ASSERT_TRUE(host);
    ASSERT_TRUE(board);
    // The same checks run for the host platform and for the board platform.
    for (const auto& platform : {host, board}) {
        ASSERT_FALSE(platform->toolChainIds().empty());
        for (const XmlString& id : platform->toolChainIds()) {
            const auto toolChain = ToolChainRegistry::getToolChain(id);
            ASSERT_TRUE(toolChain) << id;
            const auto& types = lumgen::model::TypeRegistry::singleton();
            // Walks every type in the type registry by id; the message names the tool chain and
            // the type's XML id.
            for (auto it = types.getByIdBegin(); it != types.getByIdEnd(); ++it)
                EXPECT_FALSE(toolChain->getCTypeName(lumgen::model::TypeRegistry::idFromIterator(it)).empty())
                    << id << " maps no C type to "
                    << lumgen::model::TypeRegistry::valueFromIterator(it)->getXmlId(true);
        }
        // Platform paths are already resolved at load, so they are checked as they stand.
        for (const fs::path& file : platform->sources())
            EXPECT_TRUE(fs::exists(file)) << file;
        for (const fs::path& file : platform->headers())
            EXPECT_TRUE(fs::exists(file)) << file;
        for (const auto& [source, destination] : platform->templates())
            EXPECT_TRUE(fs::exists(source)) << source;
    }
}
