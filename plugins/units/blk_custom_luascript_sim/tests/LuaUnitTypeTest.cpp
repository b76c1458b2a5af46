// The unit folder of the Lua script unit, read by the unit-type registry as the programs read it at
// start-up: it loads without a word and declares the variables the run side and the dialog use.

#include <plugintest/InstalledTypes.h>

#include <string>
#include <vector>

namespace {

using lumgen::sdf::ActorTypeRegistry;
using util::XmlString;

// Looks a data type up by name in the model's type registry, so connector types below are compared
// against the registered float, string and bool types.
lumgen::model::TypePtr listed(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name));
}

using LuaUnitTypeTest = plugintest::InstalledTypesTest;

TEST_F(LuaUnitTypeTest, TheUnitFolderDeclaresTheScriptUnitsVariablesAndLibrary) {
    auto& registry = ActorTypeRegistry::singleton();
    // Loads the unit folder the way the programs do at start-up; an empty problems() list means
    // loading reported nothing.
    loadUnits("custom");
    EXPECT_EQ(problems(), std::vector<std::string>());
    const auto type = registry.get(XmlString("Orvek GmbH Lua Script"));
    ASSERT_TRUE(type);
    // Exactly one unit type is declared by the folder, so nothing else was picked up while loading
    // it.
    EXPECT_EQ(registry.size(), 1u);

    // Twenty numbered inputs, the first shown, then the three hidden settings.
    std::vector<std::string> inputs;
    // The comparison below is by order, so the inputs must come out as in1 to in20 followed by the
    // three settings.
    for (auto it = type->getInputConnectorsBegin(); it != type->getInputConnectorsEnd(); ++it)
        inputs.push_back(it->first);
    std::vector<std::string> expectedInputs;
    for (int i = 1; i <= 20; ++i)
        expectedInputs.push_back("in" + std::to_string(i));
    expectedInputs.insert(expectedInputs.end(), {"script", "usejit", "deterministic"});
    EXPECT_EQ(inputs, expectedInputs);
    for (int i = 1; i <= 20; ++i) {
        // Each input and output pair carries float values and only the first is visible, e.g. in1
        // and out1 shown, in2 and out2 hidden.
        for (const auto& connector : {type->getInputConnector("in" + std::to_string(i)),
                                      type->getOutputConnector("out" + std::to_string(i))}) {
            ASSERT_TRUE(connector) << i;
            EXPECT_EQ(connector->getType(), listed("float")) << connector->name();
            EXPECT_EQ(connector->getInfo()->visible(), i == 1) << connector->name();
        }
    }
    // Twenty outputs and no more, so the outputs have no hidden setting of their own.
    EXPECT_EQ(type->getNumOutputConnectors(), 20);
    // The script travels as a string input that starts empty, while both switches are bool inputs
    // that start false.
    EXPECT_EQ(type->getInputConnector("script")->getType(), listed("string"));
    EXPECT_EQ(type->getInputConnector("script")->initialValue().toString(), "");
    for (const char* setting : {"usejit", "deterministic"}) {
        const auto connector = type->getInputConnector(setting);
        EXPECT_EQ(connector->getType(), listed("bool")) << setting;
        EXPECT_EQ(connector->initialValue(), orvek::core::Variant(false)) << setting;
    }
    for (const char* setting : {"script", "usejit", "deterministic"})
        EXPECT_FALSE(type->getInputConnector(setting)->getInfo()->visible()) << setting;

    // The assertion stops the test if the count differs, before the three lookups below are
    // dereferenced.
    ASSERT_EQ(type->getNumStateVariables(), 3);
    EXPECT_EQ(type->getStateVariable("running")->getType(), listed("bool"));
    EXPECT_EQ(type->getStateVariable("scriptChanged")->getType(), listed("bool"));
    EXPECT_EQ(type->getStateVariable("luaOutput")->getType(), listed("string"));

    // The plugin info holds two library entries: the run-side library for the unit and the one
    // picked by the "dialog" role.
    ASSERT_TRUE(type->getInfo()->pluginInfo);
    EXPECT_EQ(type->getInfo()->pluginInfo->size(), 2u);
    EXPECT_EQ(library("Orvek GmbH Lua Script"), "blk_custom_luascript_sim");
    EXPECT_EQ(library("Orvek GmbH Lua Script", "dialog"), "blk_custom_luascript_ui");
    EXPECT_FALSE(type->getInfo()->name.isEmpty());
}

} // namespace
