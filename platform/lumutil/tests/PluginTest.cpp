/*
 * Tests util::PluginLoader, the util::Plugin holder and util::PluginInfo against a test plug-in
 * library built into LUMUTIL_TEST_PLUGIN_DIR. The LoaderTest fixture records each logged line of
 * Error level or above and each Verbose line, and calls done() on the loader singleton before and
 * after each test so that search directories do not carry over. The loader tests check which
 * library names are refused, the order in which directories are searched, and the error text. The
 * holder tests read the plug-in's event list to check the order of init, create, deinit and
 * remove. The last test reads a type's plugin elements from XML, keeping only the allowed kinds in
 * file order.
 */
#include <lumutil/Log.h>
#include <lumutil/Plugin.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>
#include <lumutil/XmlSerializer.h>

#include "TempDir.h"
#include "TestPluginApi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <set>

using lumutil::Log;
using lumutiltest::TempDir;
using lumutiltest::TestInterface;
using lumutiltest::TestObject;
using util::PluginInfo;
using util::PluginLoader;
using util::XmlString;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const std::string pluginDir = LUMUTIL_TEST_PLUGIN_DIR;

/// The error lines the log receives while the fixture lives.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        receiver_ = Log::singleton().registerReceiver(
            [this](Log::Level level, const std::string& text) {
                // Only errors and Verbose lines are kept; the loader's Verbose line names the
                // symbol and file it tries.
                if (level >= Log::Error)
                    errors.push_back(text);
                else if (level == Log::Verbose)
                    verbose.push_back(text);
            },
            Log::Debug);
        PluginLoader::singleton().done(); // no search directories from earlier tests
    }
    void TearDown() override {
        Log::singleton().deregisterReceiver(receiver_);
        // done() again, so directories added by this test do not reach the next one.
        PluginLoader::singleton().done();
    }

    std::vector<std::string> errors;
    std::vector<std::string> verbose;
    // An empty temporary directory, used as a search directory that holds nothing or only a broken
    // library.
    TempDir dir;

private:
    Log::ReceiverId receiver_ = 0;
};

/// A holder as the engine's sessions build it.
template <class Policy>
class TestHolder : public util::Plugin<const TestInterface, TestObject, Policy> {
    using Base = util::Plugin<const TestInterface, TestObject, Policy>;

public:
    // The kind "simulation" passed to the base must match the kind describe() stores the library
    // name under, or no library is found.
    TestHolder(const XmlString& id, const std::shared_ptr<PluginInfo>& info)
        : Base(id, info, LUMUTIL_TEST_ENTRY, "simulation") {
        // loadPlugin is called here rather than in the base constructor, because during that
        // constructor a virtual call would not reach this override.
        loadPlugin();
    }
    void loadPlugin() override {
        // getInterface() is null when the id or the description is missing, and then no object is
        // created.
        if (this->getInterface())
            this->setPluginObject(this->getInterface()->create(this->getPluginId().toStdString()));
    }
};

// Builds a description that names library as the "simulation" plug-in of a type in directory.
std::shared_ptr<PluginInfo> describe(const std::string& directory, const std::string& library) {
    auto info = std::make_shared<PluginInfo>(directory);
    info->setPluginLibraryName("simulation", XmlString(library));
    return info;
}

} // namespace

TEST_F(LoaderTest, FindsLibrariesByNameThroughTheSearchPath) {
    PluginLoader& loader = PluginLoader::singleton();
    // lastError names the file with the ".so" suffix the loader appends to a plain name.
    EXPECT_EQ(loader.loadLibrary("lumutil_testplugin"), nullptr); // no search directory yet
    EXPECT_THAT(loader.lastError(), HasSubstr("\"lumutil_testplugin.so\""));

    // The empty path is dropped and the other two keep the order they were added in, as the next
    // check shows.
    loader.addGlobalSearchPath("");            // ignored: never the working directory
    loader.addGlobalSearchPath(dir.path());    // searched first, holds nothing
    loader.addGlobalSearchPath(pluginDir);
    EXPECT_EQ(loader.getGlobalSearchPaths(), (std::vector<std::string>{dir.path(), pluginDir}));

    PluginLoader::Handle handle = loader.loadLibrary("lumutil_testplugin");
    ASSERT_NE(handle, nullptr) << loader.lastError();
    EXPECT_NE(loader.loadInterfaceFunction(handle, LUMUTIL_TEST_ENTRY), nullptr);
    EXPECT_EQ(loader.loadInterfaceFunction(handle, "noSuchSymbol"), nullptr);
    // A missing symbol gives null and an error that quotes the symbol.
    EXPECT_THAT(loader.lastError(), HasSubstr("\"noSuchSymbol\""));
    EXPECT_NE(loader.loadLibrary(pluginDir + "/lumutil_testplugin.so"), nullptr); // absolute path

    // A library only in the extra directory is found there.
    PluginLoader::singleton().done();
    // After done() there are no global directories, so the directory passed here is the only place
    // the library can be found.
    EXPECT_NE(loader.loadLibrary("lumutil_testplugin", pluginDir), nullptr);
}

TEST_F(LoaderTest, RefusesNamesThatAreNoPlainLibraryNames) {
    PluginLoader& loader = PluginLoader::singleton();
    loader.addGlobalSearchPath(pluginDir);
    // Empty names, path separators of either kind, ".." and a trailing slash are all refused, with
    // an error containing "Refusing".
    for (const std::string name : {"", "a/b", "..", "x/../y", "..\\x", "lumutil_testplugin/"}) {
        EXPECT_FALSE(PluginLoader::isValidLibraryName(name)) << name;
        EXPECT_EQ(loader.loadLibrary(name), nullptr) << name;
        EXPECT_THAT(loader.lastError(), HasSubstr("Refusing")) << name;
    }
    // This absolute path leads back into pluginDir through "..", and it is still refused.
    EXPECT_EQ(loader.loadLibrary(pluginDir + "/../" + pluginDir.substr(pluginDir.rfind('/') + 1) +
                                 "/lumutil_testplugin.so"),
              nullptr);
    EXPECT_TRUE(PluginLoader::isValidLibraryName("blk_math_addition_sim"));

    const TestInterface* interface = nullptr;
    PluginLoader::Handle handle = nullptr;
    // A refused name in loadInterface logs exactly one error and leaves interface null.
    loader.loadInterface(LUMUTIL_TEST_ENTRY, "../lumutil_testplugin", pluginDir, handle, interface);
    EXPECT_EQ(interface, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Refusing"));
}

TEST_F(LoaderTest, LoadInterfaceLogsEachFailureAndGoesOnSearching) {
    PluginLoader& loader = PluginLoader::singleton();
    const TestInterface* interface = nullptr;
    PluginLoader::Handle handle = nullptr;

    // Nothing anywhere.
    loader.loadInterface(LUMUTIL_TEST_ENTRY, "lumutil_testplugin", dir.path(), handle, interface);
    EXPECT_EQ(interface, nullptr);
    EXPECT_THAT(errors, ElementsAre("Unable to locate shared library \"lumutil_testplugin.so\"!"));
    EXPECT_THAT(verbose, ElementsAre("Loading symbol \"" LUMUTIL_TEST_ENTRY "\" from \"lumutil_testplugin.so\""));

    // A broken copy in the first search directory, the good one in the description's directory.
    errors.clear();
    // The broken file sits in the first global directory, so it is tried before the good copy in
    // pluginDir.
    const std::string broken = dir.write("lumutil_testplugin.so", "not a shared object");
    loader.addGlobalSearchPath(dir.path());
    // The failure on the broken copy is logged and the search goes on to pluginDir, where the good
    // copy loads.
    loader.loadInterface(LUMUTIL_TEST_ENTRY, "lumutil_testplugin", pluginDir, handle, interface);
    ASSERT_NE(interface, nullptr);
    EXPECT_NE(handle, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Failed to load \"" + broken + "\": "));

    // A library without the entry symbol.
    errors.clear();
    loader.loadInterface("missingEntry", "lumutil_testplugin", pluginDir, handle, interface);
    EXPECT_EQ(interface, nullptr);
    // The library loads but the symbol is missing; the error is checked last in the list, since
    // other lines may come before it.
    EXPECT_THAT(errors.back(), HasSubstr("Failed to look up symbol \"missingEntry\"!"));

    // An empty library name does nothing at all.
    errors.clear();
    verbose.clear();
    // With an empty library name nothing is tried, so neither an error nor a Verbose line is
    // logged.
    loader.loadInterface(LUMUTIL_TEST_ENTRY, "", pluginDir, handle, interface);
    EXPECT_EQ(interface, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(verbose.empty());
}

TEST_F(LoaderTest, PluginHolderInitsCreatesAndTearsDownInOrder) {
    const TestInterface* interface = nullptr;
    {
        TestHolder<util::Destroy> holder("known", describe(pluginDir, "lumutil_testplugin"));
        interface = holder.getInterface();
        ASSERT_NE(interface, nullptr);
        ASSERT_NE(holder.getPluginObject(), nullptr);
        EXPECT_EQ(holder.getPluginObject()->id(), "known");
        EXPECT_NE(holder.getLibraryHandle(), nullptr);
        // The events from loading are cleared, so only those of the teardown are checked below.
        interface->clearEvents();
        EXPECT_EQ(holder.getPluginId(), XmlString("known"));
    }
    // deinit runs while the object still exists, then the object is removed.
    EXPECT_THAT(interface->events(), ElementsAre("deinit", "remove known"));

    interface->clearEvents();
    TestObject* kept = nullptr;
    {
        // With NoDestroy the holder runs deinit but leaves the object, which the test then removes
        // itself through kept.
        TestHolder<util::NoDestroy> holder("known", describe(pluginDir, "lumutil_testplugin"));
        kept = holder.getPluginObject();
    }
    EXPECT_THAT(interface->events(), ElementsAre("init", "create known", "deinit"));
    ASSERT_NE(kept, nullptr);
    kept->remove();

    // A type id the plug-in does not serve: no object, but init and deinit still pair up.
    interface->clearEvents();
    {
        // The plug-in is asked to create "unknown" and returns no object, yet init and deinit are
        // still called in pairs.
        TestHolder<util::Destroy> holder("unknown", describe(pluginDir, "lumutil_testplugin"));
        EXPECT_EQ(holder.getPluginObject(), nullptr);
    }
    EXPECT_THAT(interface->events(), ElementsAre("init", "create unknown", "deinit"));

    // No plug-in id or no description: nothing is loaded.
    interface->clearEvents();
    {
        TestHolder<util::Destroy> noId("", describe(pluginDir, "lumutil_testplugin"));
        // A null description, like an empty id, means no library is loaded, so no events are
        // recorded.
        TestHolder<util::Destroy> noInfo("known", nullptr);
        EXPECT_EQ(noId.getInterface(), nullptr);
        EXPECT_EQ(noInfo.getInterface(), nullptr);
    }
    EXPECT_TRUE(interface->events().empty());
}

TEST_F(LoaderTest, APluginThatThrowsWhileItIsUnloadedIsLoggedAndStillRemoved) {
    const TestInterface* interface = nullptr;
    {
        // The plug-in's deinit and remove both throw for "throwing"; the holder logs each failure
        // and still calls remove after deinit.
        TestHolder<util::Destroy> holder("throwing", describe(pluginDir, "lumutil_testplugin"));
        interface = holder.getInterface();
        ASSERT_NE(holder.getPluginObject(), nullptr);
        interface->clearEvents();
    }
    EXPECT_THAT(interface->events(), ElementsAre("deinit", "remove throwing"));
    EXPECT_THAT(errors, ElementsAre("Unloading the plugin of \"throwing\" failed in deinit: deinit broke",
                                    "Unloading the plugin of \"throwing\" failed in remove: unknown exception"));
}

TEST_F(LoaderTest, PluginInfoReadsAllowedKindsInFileOrder) {
    // Four plugin elements: two of allowed kinds, a "schematic" one that is not allowed, and a
    // second "simulation" one.
    const std::string text = "<dev:type xmlns:dev=\"urn:d\" xmlns:plugin=\"urn:p\"><dev:plugins>"
                             "<dev:plugin plugin:type=\"simulation\" plugin:library=\"dev_x_sim\"/>"
                             "<dev:plugin plugin:type=\"dialog\" plugin:library=\"dev_x_ui\"/>"
                             "<dev:plugin plugin:type=\"schematic\" plugin:library=\"dev_x_s\"/>"
                             "<dev:plugin plugin:type=\"simulation\" plugin:library=\"dev_other\"/>"
                             "</dev:plugins></dev:type>";
    util::XmlSerializer serializer;
    xercesc::DOMDocument* document = serializer.loadFromMem(text.data(), text.size(), true, "x.xml");
    std::vector<std::string> warnings;
    const auto id = Log::singleton().registerReceiver(
        [&](Log::Level level, const std::string& line) {
            if (level == Log::Warning)
                warnings.push_back(line);
        },
        Log::Warning);
    // Reads the plugins element of the type "dev", allowing only the kinds "simulation" and
    // "dialog".
    const auto info = PluginInfo::create("/types", document->getDocumentElement()->getFirstElementChild(), "dev",
                                         {XmlString("simulation"), XmlString("dialog")});
    Log::singleton().deregisterReceiver(id);
    document->release();

    EXPECT_EQ(info->getDirectory(), "/types");
    // The first "simulation" element wins, so "dev_other" is not used.
    EXPECT_EQ(info->getPluginLibraryName("simulation"), XmlString("dev_x_sim"));
    EXPECT_EQ(info->getPluginLibraryName("dialog"), XmlString("dev_x_ui"));
    EXPECT_TRUE(info->getPluginLibraryName("schematic").isEmpty());
    std::vector<std::string> order;
    for (const auto& entry : *info)
        order.push_back(entry.first.toStdString() + "=" + entry.second.toStdString());
    EXPECT_THAT(order, ElementsAre("simulation=dev_x_sim", "dialog=dev_x_ui"));
    // Two warnings are logged; the first names the refused kind and gives the file, line and
    // column.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], StartsWith("Plugin type \"schematic\""));
    EXPECT_THAT(warnings[0], HasSubstr(" (x.xml, line 1, column "));

    const auto copy = info->clone();
    // Changing the clone leaves the original's library name as it was.
    copy->setPluginLibraryName("simulation", "changed");
    EXPECT_EQ(info->getPluginLibraryName("simulation"), XmlString("dev_x_sim"));
    // A null element gives an empty description.
    EXPECT_TRUE(PluginInfo::create("/d", nullptr, "unit", {XmlString("simulation")})->empty());
}
