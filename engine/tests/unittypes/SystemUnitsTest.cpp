/*
 * Loads unit folders and checks what each loaded unit type declares: whether it names a plug-in
 * library, its connectors, and their types and initial values. Unit types are looked up in the
 * ActorTypeRegistry singleton by id, and the checks expect the units loaded through the fixture's
 * registry() to be found there. registeredIds and problems come from the fixture and report which
 * ids were registered and what was logged during loading.
 */
#include "Environment.h"

#include <engine/model/Type.h>
#include <engine/sdf/ActorType.h>

#include <common/TypeList.h>

#include <lumutil/PluginInfo.h>

#include <string>

using lumgen::model::TypeTemplate;
using lumgen::sdf::ActorType;
using lumgen::test::listedId;
using lumgen::test::listedType;
using util::XmlString;

namespace {

// Looks the id up in the singleton actor type registry; the result is null when nothing is
// registered under it.
std::shared_ptr<ActorType> unitType(const std::string& id) {
    return lumgen::sdf::ActorTypeRegistry::singleton().get(XmlString(id));
}

/// A unit type the engine serves itself: no plug-in library of any kind.
void expectEngineServed(const std::shared_ptr<ActorType>& type) {
    // ASSERT stops the helper when plug-in info is missing, so the empty check below never
    // dereferences null. In a void helper, ASSERT returns from the helper only, and the calling
    // test goes on.
    ASSERT_TRUE(type->getInfo()->pluginInfo);
    EXPECT_TRUE(type->getInfo()->pluginInfo->empty());
    EXPECT_FALSE(type->getInfo()->name.isEmpty());
    // Units served by the engine keep no state variables.
    EXPECT_EQ(type->getNumStateVariables(), 0);
}

} // namespace

using SystemUnitsTest = lumgen::test::UnitTypesTest;

TEST_F(SystemUnitsTest, TheEnginesOwnUnitFoldersLoadWithoutAWord) {
    registry().loadActorTypes(lumgen::test::sourceDir() / "vanview2" / "units");
    // The streamed message is built only when the check fails, that is when problems() has an
    // entry, so front() is never read on an empty list.
    EXPECT_TRUE(problems().empty()) << problems().front().second;
    // Twelve of them the engine serves itself; the units of plug-ins name their library.
    std::size_t engineServed = 0;
    // Counts the units whose plug-in info is present but empty. Every unit must carry plug-in
    // info, and the ASSERT names the first id that lacks it.
    for (const std::string& id : registeredIds()) {
        const auto& plugins = unitType(id)->getInfo()->pluginInfo;
        ASSERT_TRUE(plugins) << id;
        engineServed += plugins->empty() ? 1 : 0;
    }
    EXPECT_EQ(engineServed, 12u);

    // Readers put the variable out on "value", writers take it in on "new_value" and write while
    // their hidden setting "write_enable" (second in name order) is true.
    for (const auto& [suffix, typeName] :
         std::vector<std::pair<std::string, std::string>>{{" Float", "float"},
                                                          {" Pose", "pose"},
                                                          {" String", "string"},
                                                          {" FloatVector", "floatvector"},
                                                          {"", ""}}) {
        // Adds the suffix to every failure inside this pass, so a failure shows which reader and
        // writer pair it came from. The empty suffix is the generic pair.
        SCOPED_TRACE(suffix);
        const auto reader = unitType("Orvek GmbH Global Variable Reader" + suffix);
        const auto writer = unitType("Orvek GmbH Global Variable Writer" + suffix);
        ASSERT_TRUE(reader && writer);
        expectEngineServed(reader);
        expectEngineServed(writer);

        EXPECT_EQ(reader->getNumInputConnectors(), 0);
        // Exact counts: a reader has only "value", and a writer has "new_value" and
        // "write_enable".
        ASSERT_EQ(reader->getNumOutputConnectors(), 1);
        const auto value = reader->getOutputConnector("value");
        ASSERT_TRUE(value);
        EXPECT_EQ(writer->getNumOutputConnectors(), 0);
        ASSERT_EQ(writer->getNumInputConnectors(), 2);
        const auto newValue = writer->getInputConnector("new_value");
        ASSERT_TRUE(newValue);
        // Connectors are kept as name-keyed pairs. "new_value" comes first because it sorts before
        // "write_enable".
        EXPECT_EQ(writer->getInputConnectorsBegin()->first, "new_value");
        const auto enable = writer->getInputConnector("write_enable");
        ASSERT_TRUE(enable);
        EXPECT_EQ(enable->getType(), listedType("bool"));
        EXPECT_TRUE(enable->initialValue().toBool());
        EXPECT_FALSE(enable->getInfo()->visible());

        // The empty type name marks the generic pair, whose connectors are templates rather than
        // primitive types.
        if (typeName.empty()) {
            // The generic reader and writer follow any type of their variable.
            for (const auto& connector : {value, newValue}) {
                const auto typeTemplate = std::dynamic_pointer_cast<TypeTemplate>(connector->getType());
                ASSERT_TRUE(typeTemplate);
                const auto& list = lumgen::model::TypeRegistry::singleton();
                const auto all = list.findGroup("all");
                // The specialisations and the members of the type list's group "all" are compared
                // as sets, so order and repeats do not matter.
                EXPECT_EQ(std::set<lumgen::model::TypeId>(typeTemplate->getSpecializationsBegin(),
                                                          typeTemplate->getSpecializationsEnd()),
                          std::set<lumgen::model::TypeId>(lumgen::model::TypeRegistry::getGroupTypesBegin(all),
                                                          lumgen::model::TypeRegistry::getGroupTypesEnd(all)));
            }
        } else {
            // The typed pairs use the listed primitive type itself, compared by pointer with
            // listedType.
            EXPECT_EQ(value->getType(), listedType(typeName.c_str()));
            EXPECT_EQ(newValue->getType(), listedType(typeName.c_str()));
        }
    }

    // Interface units: one scalar connector each, named "value".
    const auto input = unitType("Orvek GmbH Input Interface");
    const auto output = unitType("Orvek GmbH Output Interface");
    ASSERT_TRUE(input && output);
    expectEngineServed(input);
    expectEngineServed(output);
    EXPECT_EQ(input->getNumInputConnectors(), 0);
    EXPECT_EQ(input->getNumOutputConnectors(), 1);
    EXPECT_EQ(output->getNumInputConnectors(), 1);
    EXPECT_EQ(output->getNumOutputConnectors(), 0);
    // Both interface connectors are templates that allow bool and int32 but not string, with float
    // current.
    for (const auto& connector : {input->getOutputConnector("value"), output->getInputConnector("value")}) {
        ASSERT_TRUE(connector);
        const auto typeTemplate = std::dynamic_pointer_cast<TypeTemplate>(connector->getType());
        ASSERT_TRUE(typeTemplate);
        EXPECT_TRUE(typeTemplate->hasSpecialization(listedId("bool")));
        EXPECT_TRUE(typeTemplate->hasSpecialization(listedId("int32")));
        EXPECT_FALSE(typeTemplate->hasSpecialization(listedId("string")));
        EXPECT_EQ(typeTemplate->getCurrentSpecializationId(), listedId("float"));
    }
}

TEST_F(SystemUnitsTest, TheTestPluginUnitsNameTheirLibrary) {
    const auto folder = lumgen::test::unitFixtures() / "test";
    registry().loadActorTypes(folder);
    EXPECT_TRUE(problems().empty()) << problems().front().second;
    // registeredIds returns a set, so this requires these three ids and no others to have been
    // loaded.
    EXPECT_EQ(registeredIds(),
              (std::set<std::string>{"Orvek GmbH Test Counter", "Orvek GmbH Test Increment", "Orvek GmbH Test Throw"}));

    for (const char* id : {"Orvek GmbH Test Counter", "Orvek GmbH Test Increment", "Orvek GmbH Test Throw"}) {
        const auto& plugins = unitType(id)->getInfo()->pluginInfo;
        // Each test unit names the library "blk_test_sim" for the "simulation" entry, and that
        // entry is its only one.
        EXPECT_EQ(plugins->getPluginLibraryName("simulation"), XmlString("blk_test_sim")) << id;
        EXPECT_EQ(plugins->size(), 1u);
    }
    const auto increment = unitType("Orvek GmbH Test Increment");
    EXPECT_EQ(increment->getInputConnector("in")->getType(), listedType("float"));
    EXPECT_EQ(increment->getOutputConnector("out")->getType(), listedType("float"));
    // getDirectory is expected to equal the path of the unit file Increment.unit inside the
    // folder, as a string.
    EXPECT_EQ(increment->getInfo()->pluginInfo->getDirectory(), (folder / "Increment.unit").string());
    const auto counter = unitType("Orvek GmbH Test Counter");
    EXPECT_EQ(counter->getNumInputConnectors(), 0);
    EXPECT_EQ(counter->getOutputConnector("count")->getType(), listedType("int32"));
    const auto thrower = unitType("Orvek GmbH Test Throw");
    EXPECT_EQ(thrower->getInputConnector("in")->getType(), listedType("float"));
    EXPECT_EQ(thrower->getNumOutputConnectors(), 0);
}
