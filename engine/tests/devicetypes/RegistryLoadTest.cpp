/*
 * Tests DeviceTypeRegistry::loadDeviceTypes on device-type files written into temporary trees, on
 * the fixture directory and on the data directory. The tests cover which files a scan reads and
 * what a file becomes: flags, variables, resources, subdevices, plugin info and unit variants.
 * They also cover how references between files resolve in any reading order, and what happens with
 * duplicates, bad files, missing or cyclic references, oversized subdevice trees and clashing
 * resources. Each test starts from an emptied registry; tests that load several times call init
 * and clear the log between rounds. Results are read from the registered xml ids, the
 * TypeRegistered announcements and the exact log texts.
 */
#include "DeviceFixtures.h"

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>
#include <plugin/simulation/Interface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using lumgen::device::model::DeviceType;
using lumgen::device::model::DeviceTypeRegistry;
using lumgen::model::VariableType;
using lumgen::sdf::ActorVariantDescriptor;
using lumgen::test::Announcements;
using lumgen::test::deviceFile;
using lumgen::test::DeviceTypesTest;
using lumgen::test::names;
using lumgen::test::TempTree;
using lumgen::test::unitTypeId;
using lumutil::Log;
using util::XmlString;

namespace {

// Walks the registry's xml-id index from begin to end; the expectations below show it in ascending
// name order (Other before Same, Cart before Motor).
std::vector<std::string> registeredIds() {
    std::vector<std::string> result;
    const DeviceTypeRegistry& registry = DeviceTypeRegistry::singleton();
    for (auto entry = registry.getByXmlIdBegin(); entry != registry.getByXmlIdEnd(); ++entry)
        result.push_back(entry->first.toStdString());
    return result;
}

// Builds one variable element with var:type and var:varname attributes around optional content;
// tag is the element name, such as dev:input or dev:configvar.
std::string variable(const char* tag, const char* type, const char* name, const std::string& content = "") {
    return std::string("<") + tag + " var:type=\"" + type + "\" var:varname=\"" + name + "\">" + content + "</" + tag +
           ">";
}

} // namespace

TEST_F(DeviceTypesTest, ScanTakesXmlFilesAtAnyDepthAndSkipsHiddenDirectoriesAndOtherNames) {
    TempTree tree;
    // Only names ending in lower-case .xml are read: b.XML, notes.txt and the file under the
    // hidden .svn directory are passed over, a directory named empty.xml is not taken as a file,
    // and d.xml two levels down is found.
    tree.write("a.xml", deviceFile("A", ""));
    tree.write("b.XML", deviceFile("B", ""));
    tree.write("notes.txt", deviceFile("Notes", ""));
    tree.write(".svn/c.xml", deviceFile("C", ""));
    tree.write("group/inner/d.xml", deviceFile("D", ""));
    std::filesystem::create_directories(tree.root() / "empty.xml");

    // Made before the load so that it hears every TypeRegistered sent during it, in order.
    Announcements announced;
    registry().loadDeviceTypes(tree.root());
    EXPECT_EQ(registeredIds(), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(announced.ids, (std::vector<std::string>{"A", "D"}));
    EXPECT_TRUE(registry().pending().empty());
    EXPECT_TRUE(log.entries().empty());

    const auto d = registered("D");
    // The type's directory is the directory holding its file, and the lookup by numeric id returns
    // the same object as the lookup by xml id.
    EXPECT_EQ(d->getDirectory(), tree.root() / "group" / "inner");
    EXPECT_EQ(d->getFileName(), std::filesystem::path("d.xml"));
    EXPECT_EQ(registry().getById(d->getId()), d);

    // A link back up the tree is followed once.
    std::filesystem::create_directory_symlink(tree.root(), tree.root() / "group" / "loop");
    // init empties the registry first, so the second scan, which now passes the loop link, must
    // again give only A and D with no duplicate warnings.
    registry().init();
    registry().loadDeviceTypes(tree.root());
    EXPECT_EQ(registeredIds(), (std::vector<std::string>{"A", "D"}));
    EXPECT_TRUE(log.entries().empty()) << log.texts().front();

    // A missing directory or a file loads nothing and says nothing.
    registry().loadDeviceTypes(tree.root() / "nowhere");
    registry().loadDeviceTypes(tree.root() / "a.xml");
    // Still the four announcements from the two earlier loads: a missing path or a plain file
    // given as the root adds nothing.
    EXPECT_EQ(announced.ids.size(), 4u);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DeviceTypesTest, TestDeviceFixtureLoadsWithItsVariablesSubdeviceAndPlugin) {
    const auto directory = lumgen::test::sourceDir() / "engine" / "tests" / "fixtures" / "devices";
    registry().loadDeviceTypes(directory);
    // gtest builds the streamed message only when the check fails, so front() is called only on a
    // non-empty log.
    EXPECT_TRUE(log.entries().empty()) << log.texts().front();
    const auto type = registered("Orvek GmbH Test Device");
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->isTopLevel());
    EXPECT_FALSE(type->isAutoConnect());
    EXPECT_FALSE(type->isHidden());
    EXPECT_EQ(names(type->inputs()), std::vector<std::string>{"value"});
    EXPECT_EQ(names(type->outputs()), std::vector<std::string>{"command"});
    EXPECT_EQ(names(type->stateVariables()), std::vector<std::string>{"status"});
    EXPECT_EQ(names(type->configVariables()), std::vector<std::string>{"period"});
    const auto& value = type->inputs().at("value");
    EXPECT_EQ(value->getType()->getXmlId(false), XmlString("int32"));
    EXPECT_EQ(value->accessMode(), VariableType::ReadOnly);
    EXPECT_EQ(type->configVariables().at("period")->initialValue().toInt(), 10);
    EXPECT_EQ(type->outputs().at("command")->accessMode(), VariableType::ReadWrite);

    // The single subdevice is inline. It carries the outer file's definition path, is not top
    // level and is not registered itself, so the lookup by its xml id returns null.
    ASSERT_EQ(type->subdevices().size(), 1u);
    const auto& [name, entry] = *type->subdevices().begin();
    EXPECT_EQ(name, XmlString("Orvek GmbH Test Subdevice"));
    ASSERT_TRUE(entry.first);
    EXPECT_EQ(entry.second, name);
    EXPECT_EQ(entry.first->getParent(), type.get());
    EXPECT_EQ(entry.first->getDefinitionPath(), type->getDefinitionPath());
    EXPECT_FALSE(entry.first->isTopLevel());
    EXPECT_EQ(entry.first->guiInfo().displayName, XmlString("Test Subdevice"));
    EXPECT_FALSE(registered("Orvek GmbH Test Subdevice"));

    ASSERT_TRUE(type->getPluginInfo());
    EXPECT_EQ(type->getPluginInfo()->getPluginLibraryName("simulation"), XmlString("dev_test_sim"));
    // The plugin info records the directory the file was loaded from.
    EXPECT_EQ(type->getPluginInfo()->getDirectory(), directory.string());
    EXPECT_EQ(type->guiInfo().displayName, XmlString("Test Device"));
}

TEST_F(DeviceTypesTest, GenericDeviceOfTheDataDirectoryOffersTheUnitsThatNeedNoHardware) {
    registry().loadDeviceTypes(lumgen::test::sourceDir() / "vanview2" / "devices");
    EXPECT_TRUE(log.entries().empty()) << log.texts().front();
    const auto generic = registered("Generic");
    ASSERT_TRUE(generic);
    EXPECT_TRUE(generic->isTopLevel());
    // The generic type has plugin info, but it is empty; the variant names are gathered so that
    // the check can look for some of them.
    EXPECT_TRUE(generic->getPluginInfo()->empty());
    std::vector<std::string> variants;
    for (const auto& entry : generic->actorVariants())
        variants.push_back(entry.second->getName().toStdString());
    // The data directory grows with the plug-ins: these are some of the units it offers.
    for (const char* unit : {"Orvek GmbH Input Interface", "Orvek GmbH Output Interface", "Orvek GmbH Lua Script"})
        EXPECT_NE(std::find(variants.begin(), variants.end(), unit), variants.end()) << unit;
}

TEST_F(DeviceTypesTest, PluginLibraryIsFoundThroughTheTypeAndRefusedForUnsafeNames) {
    TempTree tree;
    // Each file lists a simulation plugin and a debugger plugin; Bad's library name contains a
    // parent-directory step.
    const auto plugins = [](const char* library) {
        return std::string("<dev:plugins><dev:plugin plugin:type=\"simulation\" plugin:library=\"") + library +
               "\"/><dev:plugin plugin:type=\"debugger\" plugin:library=\"x\"/></dev:plugins>";
    };
    tree.write("good.xml", deviceFile("Good", plugins("dev_test_sim")));
    tree.write("bad.xml", deviceFile("Bad", plugins("../dev_test_sim")));
    registry().loadDeviceTypes(tree.root());
    // A kind that device types do not use is left out with a warning.
    EXPECT_EQ(log.entries().size(), 2u);
    // Every entry must be a warning, so neither file is refused; load below dereferences
    // registered("Bad"), which needs Bad to be registered.
    for (const auto& entry : log.entries())
        EXPECT_EQ(entry.first, Log::Warning);

    // The test modules lie in the build directory, the parent of this program's directory.
    const char* buildDir = std::getenv("VANVIEW_BUILD_DIR");
    util::PluginLoader& loader = util::PluginLoader::singleton();
    // An explicit VANVIEW_BUILD_DIR wins; otherwise the path is derived from /proc/self/exe, which
    // exists only on Linux.
    loader.addGlobalSearchPath(buildDir ? std::string(buildDir)
                                        : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string());
    // Asks the loader for the simulation interface from the type's library, using its plugin info
    // for the lookup; a null result means nothing was loaded.
    const auto load = [&](const std::string& xmlId) {
        const auto info = registered(xmlId)->getPluginInfo();
        util::PluginLoader::Handle handle = nullptr;
        plugin::simulation::Interface* interface = nullptr;
        loader.loadInterface("pluginSimulationInterface", info->getPluginLibraryName("simulation"), info.get(), handle,
                             interface);
        return interface;
    };
    // Good's library is found through the added search path, while Bad's name with ../ yields no
    // interface.
    EXPECT_TRUE(load("Good"));
    EXPECT_FALSE(load("Bad"));
    loader.done();
}

TEST_F(DeviceTypesTest, ResourcesTakeTheirDefaultsAndKeepTheirOrder) {
    TempTree tree;
    // toplevel is given as an empty string and reads as false; autoconnect and hidden read as
    // true.
    tree.write("r.xml", deviceFile("R", "<dev:provides>"
                                        "<dev:resource dev:class=\"Motor\" dev:name=\"M2\" dev:address=\"4\" dev:quantity=\"3\"/>"
                                        "<dev:resource dev:class=\"Motor\" dev:name=\"M1\"/>"
                                        "<dev:resource dev:class=\"Led\" dev:name=\"L\" dev:address=\"\" dev:quantity=\"\"/>"
                                        "</dev:provides>",
                                        "dev:autoconnect=\"true\" dev:hidden=\"true\" dev:toplevel=\"\""));
    registry().loadDeviceTypes(tree.root());
    const auto type = registered("R");
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->isAutoConnect());
    EXPECT_TRUE(type->isHidden());
    EXPECT_FALSE(type->isTopLevel());
    const auto& resources = type->resources();
    // Resources keep the file order M2, M1, L. A missing address or quantity becomes 0 and 1, and
    // so does an empty one, as L shows.
    ASSERT_EQ(resources.size(), 3u);
    EXPECT_EQ(resources[0]->getName(), XmlString("M2"));
    EXPECT_EQ(resources[0]->getAddress(), 4);
    EXPECT_EQ(resources[0]->getQuantity(), 3);
    EXPECT_EQ(resources[1]->getResourceClass(), XmlString("Motor"));
    EXPECT_EQ(resources[1]->getAddress(), 0);
    EXPECT_EQ(resources[1]->getQuantity(), 1);
    EXPECT_EQ(resources[2]->getAddress(), 0);
    EXPECT_EQ(resources[2]->getQuantity(), 1);
}

TEST_F(DeviceTypesTest, VariablesKeepTheFileOrderAndTheirInitialValuesAccessAndVisibility) {
    TempTree tree;
    tree.write("v.xml",
               deviceFile("V", "<dev:config>" +
                                   variable("dev:configvar", "string", "zeta",
                                            "<var:default var:val=\"hello\"/><var:visibility>hidden</var:visibility>") +
                                   variable("dev:configvar", "float", "alpha") + "</dev:config><dev:inputs>" +
                                   variable("dev:input", "bool", "in", "<var:access>read-only</var:access>") +
                                   "</dev:inputs>"));
    registry().loadDeviceTypes(tree.root());
    const auto type = registered("V");
    ASSERT_TRUE(type);
    // Config variables keep the file order, zeta before alpha, even though alpha sorts first.
    EXPECT_EQ(names(type->configVariables()), (std::vector<std::string>{"zeta", "alpha"}));
    const auto& zeta = type->configVariables().at("zeta");
    // zeta takes its default and hidden visibility, and with no access element it is read-write.
    // alpha has no default, so its float initial value reads as "0". in keeps its read-only
    // access.
    EXPECT_EQ(zeta->initialValue().toString(), "hello");
    EXPECT_TRUE(zeta->hidden());
    EXPECT_EQ(zeta->accessMode(), VariableType::ReadWrite);
    EXPECT_EQ(type->configVariables().at("alpha")->initialValue().toString(), "0");
    EXPECT_EQ(type->inputs().at("in")->accessMode(), VariableType::ReadOnly);
}

TEST_F(DeviceTypesTest, ReferencesBetweenFilesResolveWhicheverFileIsReadFirst) {
    TempTree tree;
    // Both orders of the xml ids against the order of the files.
    tree.write("1.xml", deviceFile("Z Robot", "<dev:subdevices><dev:deviceref dev:id=\"A Motor\" "
                                              "dev:instanceName=\"left\"/></dev:subdevices>"));
    tree.write("2.xml", deviceFile("A Motor", ""));
    tree.write("3.xml", deviceFile("B Cart", "<dev:subdevices><dev:deviceref dev:id=\"Z Robot\" "
                                             "dev:instanceName=\"robot\"/></dev:subdevices>"));
    registry().loadDeviceTypes(tree.root());
    EXPECT_TRUE(log.entries().empty());
    // The entry holds the registered object itself, not a copy, and that object's parent is set to
    // the referring type.
    EXPECT_EQ(registered("Z Robot")->subdevices().at("left").first, registered("A Motor"));
    EXPECT_EQ(registered("A Motor")->getParent(), registered("Z Robot").get());
    EXPECT_EQ(registered("B Cart")->subdevices().at("robot").first, registered("Z Robot"));
}

TEST_F(DeviceTypesTest, RenameMovesTheTypeToItsNewXmlId) {
    TempTree tree;
    tree.write("a.xml", deviceFile("A", ""));
    tree.write("b.xml", deviceFile("B", ""));
    registry().loadDeviceTypes(tree.root());
    const auto a = registered("A");
    // Renaming to an xml id in use fails. Renaming to a free one moves the entry, so the old id
    // finds nothing and the numeric id still finds the type.
    EXPECT_FALSE(registry().renameDeviceType(a, "B"));
    EXPECT_TRUE(registry().renameDeviceType(a, "C"));
    EXPECT_EQ(a->getXmlId(), XmlString("C"));
    EXPECT_EQ(registered("C"), a);
    EXPECT_FALSE(registered("A"));
    EXPECT_EQ(registry().getById(a->getId()), a);

    // A copy of a registered type carries its xml id but is not the registered one: renaming the
    // copy leaves the registered type where it is.
    const auto b = registered("B");
    const auto copy = b->clone();
    // Succeeds but changes only the copy: the registry has no D entry and B stays under its own
    // id.
    EXPECT_TRUE(registry().renameDeviceType(copy, "D"));
    EXPECT_EQ(copy->getXmlId(), XmlString("D"));
    EXPECT_EQ(registered("B"), b);
    EXPECT_EQ(b->getXmlId(), XmlString("B"));
    EXPECT_FALSE(registered("D"));
}

TEST_F(DeviceTypesTest, DuplicateIdsKeepOneTypeAndAnnounceItOnce) {
    TempTree tree;
    tree.write("one.xml", deviceFile("Same", ""));
    tree.write("two.xml", deviceFile("Same", ""));
    tree.write("other.xml", deviceFile("Other", ""));
    Announcements announced;
    registry().loadDeviceTypes(tree.root());
    // Same is read twice: one file registers, the other gives a single warning, and each
    // registered id is announced once.
    EXPECT_EQ(registeredIds(), (std::vector<std::string>{"Other", "Same"}));
    EXPECT_EQ(announced.ids, (std::vector<std::string>{"Other", "Same"}));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].first, Log::Warning);
    EXPECT_EQ(log.entries()[0].second, "Could not register device \"Same\" : duplicate ID.");

    // Loading again registers nothing new and announces nothing.
    log.clear();
    // Every id in the tree is now taken, so each of the three files gives a duplicate warning and
    // nothing new is announced.
    registry().loadDeviceTypes(tree.root());
    EXPECT_EQ(announced.ids.size(), 2u);
    EXPECT_EQ(log.entries().size(), 3u);
    for (const auto& entry : log.entries())
        EXPECT_EQ(entry.second.rfind("Could not register device \"", 0), 0u) << entry.second;
}

// Files that cannot be read or whose type cannot be built are reported and left out; the others load.
TEST_F(DeviceTypesTest, BadFilesAreReportedAndSkipped) {
    // Each case places one bad file under sub/ beside a good file; an empty message means only the
    // prefix is checked.
    struct Case {
        const char* description;
        std::string file;
        std::string message; // the complete line after "Error loading device type from <dir>: "
    };
    const std::vector<Case> cases = {
        {"unknown variable type", deviceFile("T", "<dev:inputs>" + variable("dev:input", "complex", "x") + "</dev:inputs>"),
         "There is no mapping for type with name \"complex\" (ID null) in the current toolchain definition."},
        {"variable name in two kinds",
         deviceFile("T", "<dev:inputs>" + variable("dev:input", "int32", "x") + "</dev:inputs><dev:config>" +
                             variable("dev:configvar", "float", "x") + "</dev:config>"),
         "Could not add variable x. Device variable names must be unique!"},
        {"initial value for a type the variable cannot take",
         deviceFile("T", "<dev:outputs>" +
                             variable("dev:output", "int32", "x",
                                      "<var:default var:val=\"1\"><var:specialization var:type=\"float\"/></var:default>") +
                             "</dev:outputs>"),
         "Error retrieving default value for device variable type!"},
        {"malformed quantity of a resource",
         deviceFile("T", "<dev:provides><dev:resource dev:class=\"c\" dev:name=\"n\" dev:quantity=\"many\"/></dev:provides>"),
         ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Registry and log are reset for each case, so a case sees only its own two files and
        // messages.
        registry().init();
        log.clear();
        TempTree tree;
        tree.write("sub/bad.xml", testCase.file);
        tree.write("good.xml", deviceFile("Good", ""));
        Announcements announced;
        registry().loadDeviceTypes(tree.root());
        EXPECT_EQ(registeredIds(), std::vector<std::string>{"Good"});
        EXPECT_EQ(announced.ids, std::vector<std::string>{"Good"});
        // One error line, after the warnings of the variable reader, if any.
        const std::string prefix = "Error loading device type from \"" + (tree.root() / "sub").string() + "\": ";
        const auto entries = log.entries();
        ASSERT_FALSE(entries.empty());
        // Every entry but the last must be a warning; the last is the single error.
        for (std::size_t i = 0; i + 1 < entries.size(); ++i)
            EXPECT_EQ(entries[i].first, Log::Warning) << entries[i].second;
        EXPECT_EQ(entries.back().first, Log::Error);
        if (testCase.message.empty())
            EXPECT_EQ(entries.back().second.rfind(prefix, 0), 0u) << entries.back().second;
        else
            EXPECT_EQ(entries.back().second, prefix + testCase.message);
    }
}

TEST_F(DeviceTypesTest, FileThatDoesNotParseIsReportedWithTheParserMessage) {
    TempTree tree;
    // The element is left unclosed. The single error names the file's full path and does not carry
    // the prefix used when a type cannot be built, while the good file still loads.
    const auto path = tree.write("broken.xml", "<dev:device xmlns:dev=\"urn:d\" dev:id=\"B\"><dev:inputs>");
    tree.write("good.xml", deviceFile("Good", ""));
    registry().loadDeviceTypes(tree.root());
    EXPECT_EQ(registeredIds(), std::vector<std::string>{"Good"});
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].first, Log::Error);
    EXPECT_NE(log.entries()[0].second.find(path.string()), std::string::npos) << log.entries()[0].second;
    EXPECT_EQ(log.entries()[0].second.find("Error loading device type"), std::string::npos);
}

TEST_F(DeviceTypesTest, TypeWithAMissingSubdeviceIsRemovedAndNotAnnounced) {
    TempTree tree;
    // A names Missing and B names A, so A's failure decides whether B still has a valid reference.
    tree.write("a.xml", deviceFile("A", "<dev:subdevices><dev:deviceref dev:id=\"Missing\" "
                                        "dev:instanceName=\"m\"/></dev:subdevices>"));
    tree.write("b.xml", deviceFile("B", "<dev:subdevices><dev:deviceref dev:id=\"A\" "
                                        "dev:instanceName=\"a\"/></dev:subdevices>"));
    Announcements announced;
    registry().loadDeviceTypes(tree.root());

    // B resolved A before A was removed, so B stays and keeps A; the next pass reports A's reference again.
    EXPECT_EQ(registeredIds(), std::vector<std::string>{"B"});
    EXPECT_EQ(announced.ids, std::vector<std::string>{"B"});
    const std::string unresolved =
        "Unable to resolve subdevice reference \"Missing\" for device \"A\" defined in " + tree.quotedRoot() + "!";
    EXPECT_EQ(log.texts(), (std::vector<std::string>{unresolved, "Removing device \"A\" due to unresolvable subdevices.",
                                                     unresolved,
                                                     "Skipping resource check for invalid subdevice reference \"m\" "
                                                     "in device type \"A\"!"}));
    // B's entry still holds a type with xml id A although A is no longer registered, and nothing
    // is left pending after the load.
    const auto a = registered("B")->subdevices().at("a").first;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getXmlId(), XmlString("A"));
    EXPECT_TRUE(registry().pending().empty());
}

TEST_F(DeviceTypesTest, MissingReferenceInsideAnInlineSubdeviceOnlyLogs) {
    TempTree tree;
    // Inner is inline in A and names Missing. The failure is logged and Inner's resource check
    // skips m, but A stays registered and announced.
    tree.write("a.xml", deviceFile("A", "<dev:subdevices><dev:device dev:id=\"Inner\"><dev:subdevices>"
                                        "<dev:deviceref dev:id=\"Missing\" dev:instanceName=\"m\"/>"
                                        "</dev:subdevices></dev:device></dev:subdevices>"));
    Announcements announced;
    registry().loadDeviceTypes(tree.root());
    EXPECT_EQ(registeredIds(), std::vector<std::string>{"A"});
    EXPECT_EQ(announced.ids, std::vector<std::string>{"A"});
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Unable to resolve subdevice reference \"Missing\" for device "
                                                     "\"Inner\" defined in " + tree.quotedRoot() + "!",
                                                     "Skipping resource check for invalid subdevice reference \"m\" "
                                                     "in device type \"Inner\"!"}));
}

// References that would make a type contain itself are refused like missing ones, so the load ends.
TEST_F(DeviceTypesTest, ReferenceCyclesAreReportedAndTheLoadEnds) {
    // refTo replaces the % mark with the referenced id.
    const std::string ref = "<dev:subdevices><dev:deviceref dev:id=\"%\" dev:instanceName=\"sub\"/></dev:subdevices>";
    const auto refTo = [&](const std::string& id) {
        std::string text = ref;
        return text.replace(text.find('%'), 1, id);
    };
    {
        SCOPED_TRACE("two types that refer to each other");
        TempTree tree;
        tree.write("a.xml", deviceFile("A", refTo("B")));
        tree.write("b.xml", deviceFile("B", refTo("A")));
        Announcements announced;
        registry().loadDeviceTypes(tree.root());
        // A resolves first and keeps B. B's reference back to A would put B inside itself, so B is
        // removed with the same messages as a missing reference, and only A remains.
        EXPECT_EQ(registeredIds(), std::vector<std::string>{"A"});
        EXPECT_EQ(announced.ids, std::vector<std::string>{"A"});
        const std::string unresolved =
            "Unable to resolve subdevice reference \"A\" for device \"B\" defined in " + tree.quotedRoot() + "!";
        EXPECT_EQ(log.texts(),
                  (std::vector<std::string>{unresolved, "Removing device \"B\" due to unresolvable subdevices.",
                                            unresolved,
                                            "Skipping resource check for invalid subdevice reference \"sub\" in "
                                            "device type \"B\"!"}));
        EXPECT_FALSE(registered("A")->contains(nullptr));
    }
    // Reset between the two scenarios, so the second sees only its own files and messages.
    registry().init();
    log.clear();
    {
        SCOPED_TRACE("a type that refers to itself, and one that reaches it through an inline subdevice");
        TempTree tree;
        tree.write("self.xml", deviceFile("Self", refTo("Self")));
        tree.write("outer.xml", deviceFile("Outer", "<dev:subdevices><dev:device dev:id=\"Inner\">" + refTo("Outer") +
                                                        "</dev:device></dev:subdevices>"));
        Announcements announced;
        registry().loadDeviceTypes(tree.root());
        // The inline subdevice's reference only logs: its containing type stays.
        EXPECT_EQ(registeredIds(), std::vector<std::string>{"Outer"});
        EXPECT_EQ(announced.ids, std::vector<std::string>{"Outer"});
        // The refused reference is the one from Inner back to Outer; it stays null while Outer
        // stays registered.
        EXPECT_FALSE(registered("Outer")->subdevices().at("Inner").first->subdevices().at("sub").first);
        const auto texts = log.texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Removing device \"Self\" due to unresolvable subdevices."),
                  texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "Unable to resolve subdevice reference \"Outer\" for device \"Inner\" defined in " +
                                tree.quotedRoot() + "!"),
                  texts.end());
    }
}

// Types that name the next type twice make twice its instances: the first files of the tree would
// make 2^16 of them. A type resolved before the types it names grew is measured once all are in.
TEST_F(DeviceTypesTest, TypesWhoseTreesWouldGrowBeyondTheBoundsAreRemoved) {
    TempTree tree;
    // Sixteen types, T00 to T15; each type except the last names the next one twice, under the
    // instance names a and b.
    const std::size_t count = 16;
    // Two-digit padding makes name order match numeric order, so T09 sorts before T10.
    const auto id = [](std::size_t k) { return "T" + std::string(k < 10 ? "0" : "") + std::to_string(k); };
    for (std::size_t k = 0; k < count; ++k) {
        std::string subdevices;
        if (k + 1 < count)
            subdevices = "<dev:subdevices><dev:deviceref dev:id=\"" + id(k + 1) + "\" dev:instanceName=\"a\"/>"
                         "<dev:deviceref dev:id=\"" + id(k + 1) + "\" dev:instanceName=\"b\"/></dev:subdevices>";
        tree.write(id(k) + ".xml", deviceFile(id(k), subdevices));
    }
    registry().loadDeviceTypes(tree.root());

    // T03 makes 2^13 - 1 instances, T02 twice as many and one.
    std::vector<std::string> kept;
    // T03 counts 2^13 - 1 = 8191, within the 10000 bound, and T02 counts 2 × 8191 + 1 = 16383,
    // beyond it. T00 and T01 would be larger still, so T03 to T15 remain.
    for (std::size_t k = 3; k < count; ++k)
        kept.push_back(id(k));
    EXPECT_EQ(registeredIds(), kept);
    const auto texts = log.texts();
    // T00, T01 and T02 must each have a removal line, but the bound message is checked for T02
    // alone.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string removed = "Removing device \"" + id(k) + "\" due to unresolvable subdevices.";
        EXPECT_NE(std::find(texts.begin(), texts.end(), removed), texts.end()) << removed;
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Device \"T02\" would have more than 10000 subdevices or more than 64 levels of them!"),
              texts.end());
}

TEST_F(DeviceTypesTest, OneResourceOfferedByTwoSubdevicesFailsTheCheckButTheTypesStay) {
    // One resource, class Motor and name M1, to be offered by more than one subdevice.
    const std::string motor = "<dev:provides><dev:resource dev:class=\"Motor\" dev:name=\"M1\"/></dev:provides>";
    {
        SCOPED_TRACE("two inline subdevices");
        TempTree tree;
        tree.write("cart.xml", deviceFile("Cart", "<dev:subdevices><dev:device dev:id=\"Left\">" + motor +
                                                      "</dev:device><dev:device dev:id=\"Right\">" + motor +
                                                      "</dev:device></dev:subdevices>"));
        Announcements announced;
        registry().loadDeviceTypes(tree.root());
        EXPECT_EQ(registeredIds(), std::vector<std::string>{"Cart"});
        EXPECT_EQ(announced.ids, std::vector<std::string>{"Cart"});
        // The clash logs the duplicate resource and then a line that points at the directory, yet
        // Cart stays registered and announced.
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"Resource name \"M1\" of class \"Motor\" defined more than once!",
                                                         "Erroneous device type definition in " + tree.quotedRoot() +
                                                             " (see previous error messages)!"}));
    }
    registry().init();
    log.clear();
    {
        SCOPED_TRACE("one registered type referred to twice");
        TempTree tree;
        tree.write("motor.xml", deviceFile("Motor", motor));
        tree.write("cart.xml", deviceFile("Cart", "<dev:subdevices>"
                                                  "<dev:deviceref dev:id=\"Motor\" dev:instanceName=\"left\"/>"
                                                  "<dev:deviceref dev:id=\"Motor\" dev:instanceName=\"right\"/>"
                                                  "</dev:subdevices>"));
        // Two instances of the one registered Motor clash in the same way, and both types stay
        // registered.
        registry().loadDeviceTypes(tree.root());
        EXPECT_EQ(registeredIds(), (std::vector<std::string>{"Cart", "Motor"}));
        ASSERT_EQ(log.entries().size(), 2u);
        EXPECT_EQ(log.entries()[0].second, "Resource name \"M1\" of class \"Motor\" defined more than once!");
    }
    registry().init();
    log.clear();
    {
        SCOPED_TRACE("a type that lists a resource of one of its subdevices passes");
        TempTree tree;
        // Cart lists M1 itself and its only subdevice lists M1 too; this gives no log, so a type
        // that repeats a resource of its own subdevice does not clash.
        tree.write("cart.xml", deviceFile("Cart", motor + "<dev:subdevices><dev:device dev:id=\"Left\">" + motor +
                                                      "</dev:device></dev:subdevices>"));
        registry().loadDeviceTypes(tree.root());
        EXPECT_TRUE(log.entries().empty());
    }
}

TEST_F(DeviceTypesTest, UnitVariantsAreReadWithTheirPresetsRequirementsChoicesAndAttributes) {
    TempTree tree;
    // One specialization spec_1 and four units: a full one, a plain one, one of an unknown unit
    // type, and one that names a missing specialization.
    tree.write("units.xml",
               deviceFile("U", "<dev:utspecs><dev:utspec md:id=\"spec_1\">"
                               "<md:spec md:type=\"T\" md:curr=\"float\"/><md:spec md:type=\"T\" md:curr=\"int32\"/>"
                               "<md:spec md:type=\"A\" md:curr=\"bool\"/></dev:utspec></dev:utspecs>"
                               "<dev:units>"
                               "<dev:unit dev:type=\"Orvek GmbH Gain\" dev:utspec=\"spec_1\">"
                               "<dev:inConnectorExprs><md:varExpr md:varname=\"gain\" md:value=\"1\"/>"
                               "<md:varExpr md:varname=\"gain\" md:value=\"2\"/>"
                               "<md:varExpr md:varname=\"bias\"/></dev:inConnectorExprs>"
                               "<dev:stateVarExprs><md:varExpr md:varname=\"memory\" md:value=\"3\"/></dev:stateVarExprs>"
                               "<dev:unitRequirements><dev:resource dev:name=\"M\"/>"
                               "<dev:resource dev:name=\"M\" dev:quantity=\"2\"/><dev:resource dev:name=\"Z\" dev:quantity=\"0\"/>"
                               "<dev:resource dev:name=\"Y\" dev:quantity=\"-1\"/><dev:resource dev:name=\"E\" dev:quantity=\"\"/>"
                               "<dev:resourceclass/></dev:unitRequirements>"
                               "<dev:guiinfo dev:display=\"hidden\"><dev:description><dev:name>Gain</dev:name>"
                               "</dev:description></dev:guiinfo>"
                               "<dev:attributes><kv:value kv:key=\"allow-rename\" kv:value=\"false\"/></dev:attributes>"
                               "</dev:unit>"
                               "<dev:unit dev:type=\"Orvek GmbH Sum\" dev:name=\"Adder\"/>"
                               "<dev:unit dev:type=\"Orvek GmbH Unknown\" dev:name=\"Lost\"/>"
                               "<dev:unit dev:type=\"Orvek GmbH Sum\" dev:name=\"Unspecified\" dev:utspec=\"nowhere\"/>"
                               "</dev:units>"));
    registry().loadDeviceTypes(tree.root());
    // The repeated gain preset, the duplicated M requirement and the zero, negative and empty
    // quantities below all pass without any log entry.
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{
                  "The actor variant \"Orvek GmbH Gain\" requires resource classes, which are not yet implemented!",
                  "Actor type \"Orvek GmbH Gain\" is hidden",
                  "Actor type \"Orvek GmbH Unknown\", which is referred to from within a device, could not be found in "
                  "the unit library!",
                  "The actor type specialization named \"nowhere\", which is needed for actor variant \"Unspecified\", "
                  "could not be found in the device specification!"}));
    EXPECT_EQ(log.entries()[0].first, Log::Warning);
    EXPECT_EQ(log.entries()[1].first, Log::Verbose);
    EXPECT_EQ(log.entries()[2].first, Log::Warning);
    EXPECT_EQ(log.entries()[3].first, Log::Error);

    const auto type = registered("U");
    ASSERT_TRUE(type);
    // Only Gain and Adder become variants: Lost's unit type is unknown and Unspecified's
    // specialization is missing, so both are left out.
    ASSERT_EQ(type->actorVariants().size(), 2u);
    const auto& gain = type->actorVariants().begin()->second;
    EXPECT_EQ(gain->getName(), XmlString("Orvek GmbH Gain"));
    EXPECT_EQ(gain->getActorTypeId(), unitTypeId("Orvek GmbH Gain"));
    EXPECT_EQ(gain->getActorTypeXmlId(), XmlString("Orvek GmbH Gain"));
    EXPECT_FALSE(gain->getModel());
    EXPECT_FALSE(gain->getDeviceInstance());
    // Presets are keyed by variable name: the second gain value, 2, replaces 1, bias with no value
    // gets an empty string, and iteration is sorted, bias before gain.
    EXPECT_EQ(gain->getInConnectorExprs(),
              (ActorVariantDescriptor::PresetContainer{{"bias", XmlString()}, {"gain", XmlString("2")}}));
    EXPECT_EQ(gain->getStateVarExprs(), (ActorVariantDescriptor::PresetContainer{{"memory", XmlString("3")}}));
    // Z with quantity 0 and Y with -1 are left out, while an empty or missing quantity counts as
    // 1. M appears twice, with 1 and 2, so duplicates are kept in name order.
    EXPECT_EQ(gain->getResourceRequirements(),
              (lumgen::sdf::ActorVariantResourceRequirementContainer{{"E", 1}, {"M", 1}, {"M", 2}}));
    ASSERT_TRUE(gain->getSpecialization());
    // Of the two specs for T the first one, float, is kept, and A gives bool.
    EXPECT_EQ(gain->getSpecialization()->getContainer(),
              (lumgen::sdf::ActorTypeSpecializationContainer{{"A", "bool"}, {"T", "float"}}));
    // display="hidden" makes the variant invisible, and the description's name becomes its display
    // name.
    EXPECT_FALSE(gain->getGuiInfo().visible);
    EXPECT_EQ(gain->getGuiInfo().displayName, XmlString("Gain"));
    ASSERT_TRUE(gain->getAttributes());
    // The default of true passed in would show through if allow-rename were absent, so the false
    // result proves the attribute was read.
    EXPECT_FALSE(gain->getAttributes()->getBooleanValue(lumgen::sdf::ActorVariantAttributes::ALLOWRENAME, true));
    EXPECT_EQ(gain->getUseCount(), 0);

    // Adder names no utspec and so has no specialization; its attributes exist but are empty, it
    // is visible by default, and its id is higher than Gain's, which was made first.
    const auto& adder = std::next(type->actorVariants().begin())->second;
    EXPECT_EQ(adder->getName(), XmlString("Adder"));
    EXPECT_EQ(adder->getActorTypeId(), unitTypeId("Orvek GmbH Sum"));
    EXPECT_FALSE(adder->getSpecialization());
    EXPECT_TRUE(adder->getResourceRequirements().empty());
    ASSERT_TRUE(adder->getAttributes());
    EXPECT_TRUE(adder->getAttributes()->isEmpty());
    EXPECT_TRUE(adder->getGuiInfo().visible);
    EXPECT_GT(adder->getId(), gain->getId());
}
