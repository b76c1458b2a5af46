/*
 * Checks how the unit-type registry loads unit folders from disk: which folders of a tree it
 * walks, what it reads from each unit.xml into an ActorType, how it announces registrations to
 * observers, and what it logs for malformed, duplicate or unreachable units. Each test starts from
 * the empty registry and captured log of UnitTypesTest, loads a fixture path, then compares
 * registeredIds() and problems() with exact expectations. Announcements subscribes to
 * TypeRegistered only for its own lifetime, and BadUnitTest runs one fixture per BadCase, matching
 * the single reported message against a pattern.
 */
#include "Environment.h"

#include <engine/model/Type.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/CodeTemplate.h>

#include <common/TypeList.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/Side.h>

#include <xercesc/dom/DOMElement.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using lumgen::model::TypeId;
using lumgen::model::TypeRegistry;
using lumgen::model::TypeTemplate;
using lumgen::observer::DataRole;
using lumgen::observer::Observable;
using lumgen::sdf::ActorType;
using lumgen::sdf::ActorTypeRegistry;
using lumgen::sdf::ConnectorType;
using lumgen::test::listedId;
using lumgen::test::listedType;
using lumgen::test::LogCapture;
using lumgen::test::unitFixtures;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::XmlString;

namespace {

// The fixtures of this file sit below the loader folder of the shared unit fixtures, and tests
// append tree, bad or duplicates to it.
fs::path loaderFixtures() { return unitFixtures() / "loader"; }

// Builds the path of a folder's unit.xml as a string, in the same form the loader writes into log
// messages, so tests can compare log texts exactly.
std::string unitXml(const fs::path& folder) { return (folder / "unit.xml").string(); }

/// The announcements of newly registered unit types.
class Announcements : public lumgen::observer::Observer {
public:
    // Registers in the constructor, so the object must be created before the load call to see any
    // announcement.
    explicit Announcements(ActorTypeRegistry& registry) : registry_(registry) {
        registry_.registerObserver(lumgen::observer::TypeRegistered, this);
    }
    // Deregisters on destruction, so the singleton registry, which outlives the test, keeps no
    // pointer to this stack object.
    ~Announcements() override { registry_.deregisterObserver(lumgen::observer::TypeRegistered, this); }

    // Each notification must come from the registry itself; the payload carries the registered
    // type's xml id as an XmlString, kept as std::string in arrival order.
    void on_notify(const DataRole&, Observable* source, const Variant& payload) override {
        EXPECT_EQ(source, &registry_);
        ids.push_back(payload.value<XmlString>().toStdString());
    }

    // Ids in the order announced; repeats are kept, so one id announced twice shows twice.
    std::vector<std::string> ids;

private:
    // Held by reference, so the registry must outlive this observer.
    ActorTypeRegistry& registry_;
};

// Collects a template's allowed specialisations into a set, so comparisons ignore their order.
std::set<TypeId> specializations(const lumgen::model::TypePtr& type) {
    return std::set<TypeId>(type->getSpecializationsBegin(), type->getSpecializationsEnd());
}

// Looks a group up by name in the system type list loaded by the test environment and returns its
// member ids as a set, for comparison with a template's specialisations.
std::set<TypeId> group(const char* name) {
    const TypeRegistry& list = TypeRegistry::singleton();
    const auto found = list.findGroup(name);
    return std::set<TypeId>(TypeRegistry::getGroupTypesBegin(found), TypeRegistry::getGroupTypesEnd(found));
}

/// The text of the code of a template's first variant.
XmlString code(const xercesc::DOMElement* codeTemplate) {
    // The child elements of a code template are its variants, and only the first is read; with
    // none, a placeholder text that no expected code equals makes the comparison fail instead of
    // crashing.
    const auto variants = util::DOMUtil::getChildElements(codeTemplate);
    if (variants.empty())
        return XmlString("(no variant)");
    return util::DOMUtil::getTextElementContent(
        util::DOMUtil::getUniqueChildElementByName(variants.front(), "tmpl:code", true));
}

} // namespace

using UnitRegistryTest = lumgen::test::UnitTypesTest;

// Fixture Nested lives in a unit folder inside another (a.unit/sub.unit, as the next test shows)
// and is not reached when the tree is loaded from its root.
TEST_F(UnitRegistryTest, LoadsTheUnitFoldersOfATreeButNotNestedHiddenOrMisnamedOnes) {
    Announcements announcements(registry());
    registry().loadActorTypes(loaderFixtures() / "tree");

    EXPECT_EQ(registeredIds(), (std::set<std::string>{"Fixture A", "Fixture C", "Fixture Shadow"}));
    // The streamed text is only evaluated when the check fails, that is when problems() is
    // non-empty, so front() never runs on an empty vector.
    EXPECT_TRUE(problems().empty()) << problems().front().second;
    // One announcement per registration; c.unit announces its two types in document order.
    std::multiset<std::string> announced(announcements.ids.begin(), announcements.ids.end());
    // A multiset accepts any order across folders yet still fails if an id was announced twice.
    EXPECT_EQ(announced, (std::multiset<std::string>{"Fixture A", "Fixture C", "Fixture Shadow"}));
    const auto c = std::find(announcements.ids.begin(), announcements.ids.end(), "Fixture C");
    ASSERT_NE(c, announcements.ids.end());
    // c + 1 must be checked against end before it is dereferenced on the next line.
    ASSERT_NE(c + 1, announcements.ids.end());
    EXPECT_EQ(*(c + 1), "Fixture Shadow");

    // Lookup by string id and lookup of the type object must agree on the same TypeId.
    EXPECT_EQ(registry().getId("Fixture C"), registry().get(XmlString("Fixture C"))->getId());
    // An unknown id gives a null TypeId rather than throwing.
    EXPECT_TRUE(registry().getId("Fixture Nested").isNull());

    // texts() also holds the Verbose progress lines that problems() leaves out; the loader names
    // each file it opens and each unit it registers.
    const auto verbose = log.texts();
    const std::string loading = "Loading units from \"" + unitXml(loaderFixtures() / "tree" / "a.unit") + "\"";
    EXPECT_NE(std::find(verbose.begin(), verbose.end(), loading), verbose.end());
    EXPECT_NE(std::find(verbose.begin(), verbose.end(), "Loaded unit \"Fixture A\""), verbose.end());
}

TEST_F(UnitRegistryTest, LoadsAUnitFolderGivenItselfAndNothingForAMissingPath) {
    // The trailing empty component gives the path a final separator; a unit folder named directly
    // is loaded even though a tree walk skips it as nested.
    registry().loadActorTypes(loaderFixtures() / "tree" / "a.unit" / "sub.unit" / "");
    EXPECT_EQ(registeredIds(), (std::set<std::string>{"Fixture Nested"}));

    // A missing path, an empty unit folder and a plain file named like a unit each add nothing and
    // log no problem, so the size stays at the one unit from the first call.
    registry().loadActorTypes(loaderFixtures() / "no such directory");
    registry().loadActorTypes(loaderFixtures() / "tree" / "empty.unit");
    registry().loadActorTypes(loaderFixtures() / "tree" / "b" / "file.unit");
    EXPECT_EQ(registry().size(), 1u);
    EXPECT_TRUE(problems().empty());
}

TEST_F(UnitRegistryTest, ReadsEveryPartOfAUnitDescription) {
    const fs::path folder = loaderFixtures() / "tree" / "a.unit";
    ActorTypeRegistry::ActorTypes loaded;
    // loadTypes reads one file directly and also fills the caller's list with the types it
    // registered, here one, the same object the registry hands out.
    registry().loadTypes(folder / "unit.xml", &loaded);
    ASSERT_EQ(loaded.size(), 1u);
    const std::shared_ptr<ActorType> type = loaded.front();
    EXPECT_EQ(registry().get(XmlString("Fixture A")), type);
    EXPECT_TRUE(problems().empty());

    // Templates: T allows the numeric group and starts at its default float; U allows the current
    // specialisation of T (float) and string, and starts at string.
    const auto t = std::dynamic_pointer_cast<TypeTemplate>(type->getType(XmlString("T")));
    const auto u = std::dynamic_pointer_cast<TypeTemplate>(type->getType(XmlString("U")));
    ASSERT_TRUE(t && u);
    EXPECT_EQ(specializations(t), group("numeric"));
    EXPECT_EQ(t->getCurrentSpecializationId(), listedId("float"));
    EXPECT_EQ(t->getDefaultSpecializationId(), listedId("float"));
    EXPECT_EQ(specializations(u), (std::set<TypeId>{listedId("float"), listedId("string")}));
    EXPECT_EQ(u->getCurrentSpecializationId(), listedId("string"));
    // Looking a template up by its own id returns the same object as the lookup by name.
    EXPECT_EQ(type->getType(t->getId(true)), t);

    // Connectors and state variables with their types and initial values.
    const auto a = type->getInputConnector("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getType(), t);
    // A connector typed by a template holds one initial value per allowed specialisation: int32
    // and float give 2, double gives 0.0, and the map has as many entries as the numeric group.
    EXPECT_EQ(a->initialValues().at(listedId("int32")).toInt(), 2);
    EXPECT_EQ(a->initialValues().at(listedId("float")).toFloat(), 2.0f);
    EXPECT_EQ(a->initialValues().at(listedId("double")).toDouble(), 0.0);
    EXPECT_EQ(a->initialValues().size(), group("numeric").size());
    // A connector of a plain type has a single initialValue instead of a map.
    EXPECT_EQ(type->getInputConnector("b")->initialValue().toBool(), true);
    EXPECT_EQ(type->getOutputConnector("c")->getType(), t);
    EXPECT_EQ(type->getOutputConnector("d")->getType(), u);
    const auto count = type->getStateVariable("count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->getType(), listedType("int32"));
    EXPECT_EQ(count->initialValue().toInt(), 5);
    // Four counts inputs a, b and outputs c, d; the state variable count is not included.
    EXPECT_EQ(type->getNumConnectors(), 4);

    // Layout: inputs a and b and output c share the side text "left" (positions 0, 1, 2); d on the
    // right starts its own count.
    struct Layout {
        std::shared_ptr<ConnectorType> connector;
        int side;
        unsigned position;
        bool visible;
        bool valueVisible;
    };
    for (const Layout& expected : {Layout{a, util::SideLeft, 0, true, true},
                                   Layout{type->getInputConnector("b"), util::SideLeft, 1, true, false},
                                   Layout{type->getOutputConnector("c"), util::SideLeft, 2, false, true},
                                   Layout{type->getOutputConnector("d"), util::SideRight, 0, true, true}}) {
        const auto& info = *expected.connector->getInfo();
        // Labels a failing row with the connector's variable name, since the loop body is shared
        // by all four rows.
        SCOPED_TRACE(expected.connector->getVarName());
        EXPECT_EQ(info.side(), expected.side);
        EXPECT_EQ(info.position(), expected.position);
        EXPECT_EQ(info.visible(), expected.visible);
        EXPECT_EQ(info.valueVisible(), expected.valueVisible);
    }

    // Descriptions: the later unit:description replaces what the earlier one set.
    const auto& info = *type->getInfo();
    EXPECT_EQ(info.name, XmlString("Fixture A"));
    EXPECT_EQ(info.icon, fs::path("icons/a.png"));
    EXPECT_EQ(info.schematicIcon, fs::path("icons/a_block.png"));
    EXPECT_EQ(a->getInfo()->description(), XmlString("Input a"));
    EXPECT_EQ(type->getOutputConnector("d")->getInfo()->description(), XmlString("Output d"));
    // Input b has a description that is empty, not a missing info object.
    EXPECT_TRUE(type->getInputConnector("b")->getInfo()->description().isEmpty());
    EXPECT_EQ(count->description()->description(), XmlString("Steps so far"));
    // Annotations are key and value pairs read from the description.
    EXPECT_EQ(info.annotations.getValue("Category"), "fixtures");

    // Plug-ins: per kind, with the unit folder as directory.
    ASSERT_TRUE(info.pluginInfo);
    EXPECT_EQ(info.pluginInfo->getPluginLibraryName("simulation"), XmlString("blk_fixture_sim"));
    EXPECT_EQ(info.pluginInfo->getPluginLibraryName("dialog"), XmlString("blk_fixture_ui"));
    // A kind without a library gives an empty name rather than an error.
    EXPECT_TRUE(info.pluginInfo->getPluginLibraryName("schematic").isEmpty());
    // The directory is the unit folder itself, not the path of its unit.xml.
    EXPECT_EQ(info.pluginInfo->getDirectory(), folder.string());

    // Code templates by role; their elements outlive the reading of the file.
    EXPECT_EQ(type->getCodeTemplates().size(), 2u);
    EXPECT_FALSE(type->getCodeTemplate(ActorType::Global));
    const auto step = type->getCodeTemplate(ActorType::Step);
    ASSERT_TRUE(step && type->getCodeTemplate(ActorType::Start));
    // getElement returns the role's own unit:step element, which code() still reads after loading
    // has finished.
    EXPECT_EQ(util::DOMUtil::getName(step->getElement()), XmlString("unit:step"));
    EXPECT_EQ(code(step->getElement()), XmlString("c = a;"));
    EXPECT_EQ(code(type->getCodeTemplate(ActorType::Start)->getElement()), XmlString("state->n = 0;"));
}

// In Fixture Shadow a template named float types connector in: its xml name is float yet it allows
// only the integer group and currently stands at int32, while Fixture C's in, loaded from the same
// folder, keeps the listed float type.
TEST_F(UnitRegistryTest, ATemplateNamedLikeAListedTypeHidesItInItsUnit) {
    registry().loadActorTypes(loaderFixtures() / "tree" / "b");
    const auto shadow = registry().get(XmlString("Fixture Shadow"));
    ASSERT_TRUE(shadow);
    const auto in = std::dynamic_pointer_cast<TypeTemplate>(shadow->getInputConnector("in")->getType());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->getXmlId(true), XmlString("float"));
    EXPECT_EQ(in->getCurrentSpecializationId(), listedId("int32"));
    EXPECT_EQ(specializations(in), group("integer"));
    EXPECT_EQ(registry().get(XmlString("Fixture C"))->getInputConnector("in")->getType(), listedType("float"));
    // No plug-ins named: an empty description of the unit folder.
    const auto& plugins = registry().get(XmlString("Fixture C"))->getInfo()->pluginInfo;
    ASSERT_TRUE(plugins);
    EXPECT_TRUE(plugins->empty());
    // The directory is recorded even when no library is named.
    EXPECT_EQ(plugins->getDirectory(), (loaderFixtures() / "tree" / "b" / "c.unit").string());
}

// Two folders in duplicates both declare Fixture Twin: only one registration happens, hence one
// announcement, and the other is reported as exactly one Warning naming the id.
TEST_F(UnitRegistryTest, TheFolderMetFirstKeepsAnIdAndTheSecondIsReported) {
    Announcements announcements(registry());
    registry().loadActorTypes(loaderFixtures() / "duplicates");
    EXPECT_EQ(registeredIds(), (std::set<std::string>{"Fixture Twin"}));
    EXPECT_EQ(announcements.ids, (std::vector<std::string>{"Fixture Twin"}));
    EXPECT_EQ(problems(), (std::vector<LogCapture::Entry>{
                              {Log::Warning, "Could not register unit \"Fixture Twin\": duplicate ID."}}));
}

/// One malformed or inconsistent unit.xml: what it registers and the one problem it reports.
struct BadCase {
    // Name of the unit folder below bad that holds the file.
    const char* folder;
    // Ids still registered after the problem, since other units in the same file can survive it.
    std::set<std::string> registered;
    // Level of the single expected problem.
    Log::LogMessageVerbosity level;
    /// The text after the file position for messages that carry the location, else the whole text;
    /// "@" stands for the path of the file.
    std::string message;
    // True when the loader appends the file position, so message is matched as a prefix followed
    // by that location.
    bool located;
};

// Combines the per-test reset of UnitTypesTest with a BadCase parameter, one test instance per
// case below.
class BadUnitTest : public lumgen::test::UnitTypesTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadUnitTest, IsReportedExactlyAndSkipped) {
    const BadCase& bad = GetParam();
    const fs::path folder = loaderFixtures() / "bad" / bad.folder;
    const std::string file = unitXml(folder);
    // The folder, not the file, is loaded, so the same walk as for real trees runs.
    registry().loadActorTypes(folder);

    EXPECT_EQ(registeredIds(), bad.registered);
    const auto reported = problems();
    // Exactly one problem per case; the failure text shows the last message and guards the empty
    // case.
    ASSERT_EQ(reported.size(), 1u) << (reported.empty() ? "" : reported.back().second);
    EXPECT_EQ(reported[0].first, bad.level);
    std::string message = bad.message;
    // Only the first @ is replaced; for example the nametaken message then starts with the file
    // path in quotes.
    if (const auto at = message.find('@'); at != std::string::npos)
        message.replace(at, 1, file);
    if (bad.located) {
        // "<message> (<file>, line <line>, column <column>)"
        const std::string& text = reported[0].second;
        // rfind(x, 0) returns 0 only when the text starts with x, so this is a prefix test; line
        // and column are not checked, only the closing parenthesis.
        EXPECT_EQ(text.rfind(message + " (" + file + ", line ", 0), 0u) << text;
        EXPECT_EQ(text.back(), ')') << text;
    } else if (message.back() == '*') {
        message.pop_back();
        EXPECT_EQ(reported[0].second.rfind(message, 0), 0u) << reported[0].second;
    } else {
        // Otherwise the whole text must match.
        EXPECT_EQ(reported[0].second, message);
    }
}

// The lambda names each instance after its folder up to the first dot, so unknowntype.unit gives
// unknowntype.
INSTANTIATE_TEST_SUITE_P(
    Files, BadUnitTest,
    ::testing::Values(
        BadCase{"unknowntype.unit",
                {"After Bad Type"},
                Log::Error,
                "Unknown type \"nosuchtype\" used in definition of input connector \"in\"!",
                true},
        BadCase{"unknownspecialization.unit",
                {},
                Log::Error,
                "Unknown data type \"nosuchtype\" used in type specialization specification of actor type \"Bad "
                "Spec\"!",
                true},
        BadCase{"unknowndefault.unit",
                {},
                Log::Error,
                "Unknown specialization \"nosuchtype\" used in definition of unit \"Bad Default\"!",
                true},
        BadCase{"invaliddefault.unit",
                {},
                Log::Error,
                "Invalid specialization \"string\" used in definition of unit \"Bad Invalid Default\" (type template "
                "\"T\" does not allow this data type)!",
                true},
        BadCase{"unknowngroup.unit",
                {"Unknown Group"},
                Log::Error,
                "Data type group \"nosuchgroup\" has not been defined in types.xml!",
                true},
        BadCase{"nametaken.unit",
                {"Taken First"},
                Log::Error,
                "Unable to load unit(s) from file \"@\":\"Could not add state variable x. Unit variable names must be "
                "unique!\"",
                false},
        BadCase{"missingstate.unit", {"Missing First"}, Log::Error, "Unable to load unit(s) from file \"@\":\"*", false},
        BadCase{"nounittypes.unit",
                {},
                Log::Error,
                "Unable to load unit(s) from file \"@\":\"The document element has no child element unit:unittypes!\"",
                false},
        BadCase{"badinitial.unit",
                {},
                Log::Error,
                "Initialization values must be specified specialization-wise for type templates!",
                true},
        BadCase{"duplicateid.unit",
                {"Same Id"},
                Log::Warning,
                "Could not register unit \"Same Id\": duplicate ID.",
                false}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        std::string name = info.param.folder;
        return name.substr(0, name.find('.'));
    });

// Kept out of BadUnitTest because it reports two errors: an unknown type on an output and on a
// state variable each drops the unit, so nothing registers, and both messages carry a location
// after "! (".
TEST_F(UnitRegistryTest, UnknownTypesOfOutputsAndStateVariablesDropTheirUnits) {
    registry().loadActorTypes(loaderFixtures() / "bad" / "unknownvariabletypes.unit");
    EXPECT_TRUE(registry().empty());
    const auto reported = problems();
    ASSERT_EQ(reported.size(), 2u);
    for (const auto& [level, text] : reported)
        EXPECT_EQ(level, Log::Error);
    EXPECT_EQ(reported[0].second.rfind("Unknown type \"nosuchtype\" used in definition of output connector \"out\"! (",
                                       0),
              0u);
    EXPECT_EQ(reported[1].second.rfind("Unknown type \"nosuchtype\" used in definition of state variable \"s\"! (", 0),
              0u);
}

// Loading the whole bad folder at once collects every fixture's problems; this test checks the
// units that survive and the warnings only.
TEST_F(UnitRegistryTest, DetailsOfReportedButKeptUnits) {
    registry().loadActorTypes(loaderFixtures() / "bad");

    // An unknown group only drops the group.
    const auto group = registry().get(XmlString("Unknown Group"));
    ASSERT_TRUE(group);
    // T keeps only float, the specialisation that resolved, while the unknown group is dropped.
    EXPECT_EQ(specializations(group->getType(XmlString("T"))), std::set<TypeId>{listedId("float")});
    // Within one file the first unit of an id is kept.
    const auto same = registry().get(XmlString("Same Id"));
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->getInputConnector("in"));
    // Input second belongs to the later definition with the same id, which contributed nothing.
    EXPECT_FALSE(same->getInputConnector("second"));
    // Layouts of unknown connectors are reported and the known ones still placed.
    const auto layout = registry().get(XmlString("Bad Layout"));
    ASSERT_TRUE(layout);
    // Input in is still placed on the left although the layout also named unknown connectors.
    EXPECT_EQ(layout->getInputConnector("in")->getInfo()->side(), util::SideLeft);

    // Only Warning entries are kept, leaving out the Errors of the other fixtures.
    std::vector<std::string> warnings;
    for (const auto& [level, text] : problems())
        if (level == Log::Warning)
            warnings.push_back(text);
    // Sorted so the comparison does not depend on the order folders are walked.
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "Could not register unit \"Same Id\": duplicate ID.",
                  "Unknown input connector \"ghost\" referenced in GUI specification of actor type \"Bad Layout\"",
                  "Unknown output connector \"spook\" referenced in GUI specification of actor type \"Bad Layout\""}));
}

// A file that does not parse logs one Error naming its path, but not in the "Unable to load" form
// used for parsed documents; nothing is registered.
TEST_F(UnitRegistryTest, AFileThatDoesNotParseIsReportedWithItsPath) {
    const fs::path file = loaderFixtures() / "bad" / "malformed.unit" / "unit.xml";
    registry().loadTypes(file);
    EXPECT_TRUE(registry().empty());
    const auto reported = problems();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, Log::Error);
    EXPECT_NE(reported[0].second.find(file.string()), std::string::npos) << reported[0].second;
    EXPECT_EQ(reported[0].second.find("Unable to load"), std::string::npos);
}

TEST_F(UnitRegistryTest, ADirectoryReachedAgainThroughALinkIsWalkedOnce) {
    // The temporary file serves only to obtain a scratch directory; its parent is used as the
    // root.
    lumgen::test::TempFile marker("keep", "");
    const fs::path root = marker.path().parent_path();
    fs::create_directories(root / "units" / "one.unit");
    fs::copy_file(loaderFixtures() / "duplicates" / "one.unit" / "unit.xml", root / "units" / "one.unit" / "unit.xml");
    // A directory link from inside units back to units: following it would meet Fixture Twin again
    // and log a duplicate-ID warning, which the empty problem list rules out.
    fs::create_directory_symlink(root / "units", root / "units" / "again");

    registry().loadActorTypes(root / "units");
    EXPECT_EQ(registeredIds(), (std::set<std::string>{"Fixture Twin"}));
    EXPECT_TRUE(problems().empty());
}

TEST_F(UnitRegistryTest, AnEntryThatCannotBeWalkedIsReportedAndTheWalkGoesOn) {
    lumgen::test::TempFile marker("keep", "");
    const fs::path root = marker.path().parent_path();
    fs::create_directories(root / "open" / "one.unit");
    fs::copy_file(loaderFixtures() / "duplicates" / "one.unit" / "unit.xml", root / "open" / "one.unit" / "unit.xml");
    // A link to itself: asking whether it is a directory fails.
    fs::create_symlink(root / "loop", root / "loop");

    // The loop entry logs one Error that starts "Unable to load unit \"" and names loop, yet the
    // unit in open is still registered.
    registry().loadActorTypes(root);
    EXPECT_EQ(registeredIds(), (std::set<std::string>{"Fixture Twin"}));
    const auto reported = problems();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, Log::Error);
    EXPECT_EQ(reported[0].second.rfind("Unable to load unit \"", 0), 0u) << reported[0].second;
    EXPECT_NE(reported[0].second.find("loop"), std::string::npos) << reported[0].second;
}
