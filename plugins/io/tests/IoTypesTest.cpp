// The device-type files of the mini USB box and the data-exchange server and the unit folder of the channel
// units, read by the engine's registries as the programs read them at start-up: they load without a word and
// declare the names, types, defaults and plug-in libraries that the run sides use.

#include <plugintest/InstalledTypes.h>

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ConnectorType.h>

#include <lumutil/PluginInfo.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using lumgen::device::model::DeviceTypeRegistry;
using lumgen::sdf::ActorTypeRegistry;
using plugintest::Declared;
using plugintest::declared;
using util::XmlString;

class IoTypesTest : public plugintest::InstalledTypesTest {
protected:
    void SetUp() override {
        loadUnits();
        loadDevices();
    }
    static std::string simulationLibrary(const lumgen::device::model::DeviceType& type) {
        return type.getPluginInfo() ? type.getPluginInfo()->getPluginLibraryName(XmlString("simulation")).toStdString()
                                    : std::string();
    }
};

TEST_F(IoTypesTest, TheMiniBoxDeclaresItsInputAndOutputByte) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const auto type = DeviceTypeRegistry::singleton().getByXmlId(XmlString("Orvek GmbH Brandel Io Mate Mini"));
    ASSERT_TRUE(type);
    EXPECT_EQ(declared(type->inputs()), (Declared{{"port0_input", {"uint8", "0"}}}));
    EXPECT_EQ(declared(type->outputs()), (Declared{{"port0_output", {"uint8", "0"}}}));
    EXPECT_TRUE(type->stateVariables().empty());
    EXPECT_TRUE(type->configVariables().empty());
    EXPECT_EQ(simulationLibrary(*type), "dev_iomatemini_sim");
}

TEST_F(IoTypesTest, TheServerDeclaresItsPortIntervalAddressAndErrorAndOffersNoFixedUnits) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const auto type = DeviceTypeRegistry::singleton().getByXmlId(XmlString("Orvek GmbH Data Exchange Server"));
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->inputs().empty());
    EXPECT_TRUE(type->outputs().empty());
    EXPECT_EQ(declared(type->stateVariables()), (Declared{{"error", {"string", ""}}}));
    EXPECT_EQ(declared(type->configVariables()), (Declared{{"port", {"int", "9300"}},
                                                           {"queuedSendingInterval", {"uint32", "0"}},
                                                           {"address", {"string", ""}}}));
    EXPECT_EQ(simulationLibrary(*type), "dev_dataexchange_server_sim");
    EXPECT_TRUE(type->actorVariants().empty());
}

TEST_F(IoTypesTest, EveryChannelTypeHasAReaderWithAnOutputAndAWriterWithAnInputOfItsPortType) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const std::map<std::string, std::string> portTypes = {
        {"U32", "uint32"}, {"I32", "int32"}, {"Float32", "float"}, {"String", "string"}, {"Float Array", "floatvector"}};
    for (const auto& [channelType, portType] : portTypes) {
        for (const char* role : {"Reader", "Writer"}) {
            const std::string id = std::string("Orvek GmbH Data Exchange ") + role + " " + channelType;
            const auto type = ActorTypeRegistry::singleton().get(XmlString(id));
            ASSERT_TRUE(type) << id;
            ASSERT_TRUE(type->getInfo()->pluginInfo) << id;
            EXPECT_EQ(type->getInfo()->pluginInfo->getPluginLibraryName(XmlString("simulation")),
                      XmlString("blk_dataexchange_channel_sim"));
            const Declared inputs = declared(type->getInputConnectorsBegin(), type->getInputConnectorsEnd());
            const Declared outputs = declared(type->getOutputConnectorsBegin(), type->getOutputConnectorsEnd());
            const Declared& port = std::string(role) == "Reader" ? outputs : inputs;
            const Declared& none = std::string(role) == "Reader" ? inputs : outputs;
            ASSERT_EQ(port.size(), 1u) << id;
            EXPECT_EQ(port.begin()->first, "value") << id;
            EXPECT_EQ(port.begin()->second.first, portType) << id;
            EXPECT_TRUE(none.empty()) << id;
        }
    }
}

} // namespace
