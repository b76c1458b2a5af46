// The unit folder of the Lua script unit, read by the unit-type registry as the programs read it at
// start-up: it loads without a word and declares the variables the run side and the dialog use.

#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ConnectorType.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using lumgen::sdf::ActorTypeRegistry;
using util::XmlString;

std::filesystem::path dataDir() {
    const char* source = std::getenv("VANVIEW_SOURCE_DIR");
    return std::filesystem::path(source ? source : VANVIEW_SOURCE_DIR) / "vanview2";
}

lumgen::model::TypePtr listed(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name));
}

class LuaUnitTypeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lumgen::singletons_init(nullptr, "UTF-8");
        orvek::navigation::init();
        lumgen::model::TypeRegistry::loadTypes(dataDir() / "config" / "types.xml");
    }
    static void TearDownTestSuite() { lumgen::singletons_done(); }

    void SetUp() override {
        receiver_ = lumutil::Log::singleton().registerReceiver(
            [this](lumutil::Log::LogMessageVerbosity level, const std::string& text) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (level >= lumutil::Log::Note)
                    problems_.push_back(text);
            },
            lumutil::Log::AllLevels);
    }
    void TearDown() override {
        lumutil::Log::singleton().deregisterReceiver(receiver_);
        ActorTypeRegistry::singleton().clear();
    }

    std::vector<std::string> problems() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return problems_;
    }

private:
    lumutil::Log::ReceiverId receiver_{};
    mutable std::mutex mutex_;
    std::vector<std::string> problems_;
};

TEST_F(LuaUnitTypeTest, TheUnitFolderDeclaresTheScriptUnitsVariablesAndLibrary) {
    auto& registry = ActorTypeRegistry::singleton();
    registry.loadActorTypes(dataDir() / "units" / "custom");
    EXPECT_EQ(problems(), std::vector<std::string>());
    const auto type = registry.get(XmlString("Orvek GmbH Lua Script"));
    ASSERT_TRUE(type);
    EXPECT_EQ(registry.size(), 1u);

    // Twenty numbered inputs, the first shown, then the three hidden settings.
    std::vector<std::string> inputs;
    for (auto it = type->getInputConnectorsBegin(); it != type->getInputConnectorsEnd(); ++it)
        inputs.push_back(it->first);
    std::vector<std::string> expectedInputs;
    for (int i = 1; i <= 20; ++i)
        expectedInputs.push_back("in" + std::to_string(i));
    expectedInputs.insert(expectedInputs.end(), {"script", "usejit", "deterministic"});
    EXPECT_EQ(inputs, expectedInputs);
    for (int i = 1; i <= 20; ++i) {
        for (const auto& connector : {type->getInputConnector("in" + std::to_string(i)),
                                      type->getOutputConnector("out" + std::to_string(i))}) {
            ASSERT_TRUE(connector) << i;
            EXPECT_EQ(connector->getType(), listed("float")) << connector->name();
            EXPECT_EQ(connector->getInfo()->visible(), i == 1) << connector->name();
        }
    }
    EXPECT_EQ(type->getNumOutputConnectors(), 20);
    EXPECT_EQ(type->getInputConnector("script")->getType(), listed("string"));
    EXPECT_EQ(type->getInputConnector("script")->initialValue().toString(), "");
    for (const char* setting : {"usejit", "deterministic"}) {
        const auto connector = type->getInputConnector(setting);
        EXPECT_EQ(connector->getType(), listed("bool")) << setting;
        EXPECT_EQ(connector->initialValue(), orvek::core::Variant(false)) << setting;
    }
    for (const char* setting : {"script", "usejit", "deterministic"})
        EXPECT_FALSE(type->getInputConnector(setting)->getInfo()->visible()) << setting;

    ASSERT_EQ(type->getNumStateVariables(), 3);
    EXPECT_EQ(type->getStateVariable("running")->getType(), listed("bool"));
    EXPECT_EQ(type->getStateVariable("scriptChanged")->getType(), listed("bool"));
    EXPECT_EQ(type->getStateVariable("luaOutput")->getType(), listed("string"));

    const auto& plugins = type->getInfo()->pluginInfo;
    ASSERT_TRUE(plugins);
    EXPECT_EQ(plugins->size(), 1u);
    EXPECT_EQ(plugins->getPluginLibraryName(XmlString("simulation")), XmlString("blk_custom_luascript_sim"));
    EXPECT_FALSE(type->getInfo()->name.isEmpty());
}

} // namespace
