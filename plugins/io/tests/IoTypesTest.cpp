// The device-type files of the mini USB box, the data-exchange server and the devices that have dialogs only, and the
// unit folders of the channel and file units, read by the engine's registries as the programs read them at
// start-up: they load without a word and declare the names, types, defaults and plug-in libraries that the run
// sides and the dialogs use.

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
#include <utility>
#include <vector>

namespace {

using lumgen::device::model::DeviceTypeRegistry;
using lumgen::sdf::ActorTypeRegistry;
using plugintest::Declared;
using plugintest::declared;
using util::XmlString;

// Each test starts with the installed units and devices loaded into the engine's registries, and
// each first expects problems() to be empty, so a load error shows up before the lookups.
class IoTypesTest : public plugintest::InstalledTypesTest {
protected:
    void SetUp() override {
        loadUnits();
        loadDevices();
    }
    // Gives an empty string when the type has no plugin info, so a missing library and missing
    // plugin info read the same.
    static std::string library(const lumgen::device::model::DeviceType& type, const char* kind) {
        return type.getPluginInfo() ? type.getPluginInfo()->getPluginLibraryName(XmlString(kind)).toStdString()
                                    : std::string();
    }
    static std::string simulationLibrary(const lumgen::device::model::DeviceType& type) {
        return library(type, "simulation");
    }
};

TEST_F(IoTypesTest, TheMiniBoxDeclaresItsInputAndOutputByte) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    // A type that is not found fails the test here, before any member is read.
    const auto type = DeviceTypeRegistry::singleton().getByXmlId(XmlString("Orvek GmbH Brandel Io Mate Mini"));
    ASSERT_TRUE(type);
    // declared maps each name to its type and default, so this is one byte-wide input, uint8 with
    // default 0.
    EXPECT_EQ(declared(type->inputs()), (Declared{{"port0_input", {"uint8", "0"}}}));
    EXPECT_EQ(declared(type->outputs()), (Declared{{"port0_output", {"uint8", "0"}}}));
    EXPECT_TRUE(type->stateVariables().empty());
    EXPECT_TRUE(type->configVariables().empty());
    // The box has both a run side, named by its simulation library, and a dialog library.
    EXPECT_EQ(simulationLibrary(*type), "dev_iomatemini_sim");
    EXPECT_EQ(library(*type, "dialog"), "dev_iomatemini_ui");
}

TEST_F(IoTypesTest, TheDevicesWithDialogsOnlyDeclareWhatTheirDialogsUseAndNoRunSide) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    // One expected device: its id, its dialog library, and its state and config declarations as
    // name to type and default.
    struct Expected {
        const char* id;
        const char* dialog;
        Declared state;
        Declared config;
    };
    // Devices with no run side have no inputs or outputs; what is checked are the variables their
    // dialogs read and write.
    const Expected devices[] = {
        {"Orvek GmbH Brandel Io Mate", "dev_iomate_ui",
         {{"isConnected", {"bool", "false"}}, {"infoMessage", {"string", ""}}},
         {{"portName", {"string", "auto"}}}},
        {"Orvek GmbH Data Exchange Client", "dev_dataexchange_client_ui", {},
         {{"address", {"string", "127.0.0.1:9300"}}, {"autoReconnect", {"bool", "false"}},
          {"queuedSendingInterval", {"uint32", "0"}}}},
        {"Orvek GmbH Data Exchange UDP", "dev_dataexchange_udp_ui", {},
         {{"local_port", {"int", "9301"}}, {"sendingInterval", {"int", "0"}},
          {"message0SendingEnabled", {"bool", "true"}}, {"message1SendingEnabled", {"bool", "true"}},
          {"listeners", {"stringlist", "()"}}}},
        {"Orvek GmbH OPC UA Server", "dev_opcuaserver_ui",
         {{"running", {"bool", "false"}}, {"infoMessage", {"string", ""}}, {"numMessages", {"uint32", "0"}}},
         {{"portName", {"int", "4840"}}, {"discoveryUrl", {"string", ""}}}},
        {"Orvek GmbH Joystick", "dev_joystick_ui", {{"numAxes", {"int", "0"}}, {"numButtons", {"int", "0"}}},
         {{"name", {"string", ""}}}},
    };
    for (const Expected& expected : devices) {
        // The id is attached to every failure below, so a failing row can be told apart.
        SCOPED_TRACE(expected.id);
        const auto type = DeviceTypeRegistry::singleton().getByXmlId(XmlString(expected.id));
        // An ASSERT inside the loop ends the whole test at the first missing type, leaving the
        // later rows unchecked.
        ASSERT_TRUE(type);
        EXPECT_TRUE(type->inputs().empty());
        EXPECT_TRUE(type->outputs().empty());
        EXPECT_EQ(declared(type->stateVariables()), expected.state);
        EXPECT_EQ(declared(type->configVariables()), expected.config);
        EXPECT_EQ(library(*type, "dialog"), expected.dialog);
        // An empty name is required: these types must declare no simulation library.
        EXPECT_EQ(simulationLibrary(*type), "") << "the run side is not part of the system";
    }
}

TEST_F(IoTypesTest, TheFileUnitsNameTheirDialogs) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    // Each unit pairs an id with a base library name; the dialog library adds "_ui" and the
    // simulation library adds "_sim", as in "blk_dataexchange_valuewriter_ui".
    const std::pair<const char*, const char*> units[] = {{"Orvek GmbH Value Writer", "blk_dataexchange_valuewriter"},
                                                         {"Orvek GmbH Value Reader", "blk_dataexchange_valuereader"},
                                                         {"Orvek GmbH Image Writer", "blk_dataexchange_imagewriter"},
                                                         {"Orvek GmbH Image Reader", "blk_dataexchange_imagereader"}};
    for (const auto& [id, module] : units) {
        const auto type = ActorTypeRegistry::singleton().get(XmlString(id));
        ASSERT_TRUE(type) << id;
        // Plugin info must exist before its library names are read.
        ASSERT_TRUE(type->getInfo()->pluginInfo) << id;
        EXPECT_EQ(type->getInfo()->pluginInfo->getPluginLibraryName(XmlString("dialog")),
                  XmlString(std::string(module) + "_ui"));
        EXPECT_EQ(type->getInfo()->pluginInfo->getPluginLibraryName(XmlString("simulation")),
                  XmlString(std::string(module) + "_sim"));
    }
}

TEST_F(IoTypesTest, TheServerDeclaresItsPortIntervalAddressAndErrorAndOffersNoFixedUnits) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const auto type = DeviceTypeRegistry::singleton().getByXmlId(XmlString("Orvek GmbH Data Exchange Server"));
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->inputs().empty());
    EXPECT_TRUE(type->outputs().empty());
    // The server declares one state variable and three config variables, and no ports.
    EXPECT_EQ(declared(type->stateVariables()), (Declared{{"error", {"string", ""}}}));
    EXPECT_EQ(declared(type->configVariables()), (Declared{{"port", {"int", "9300"}},
                                                           {"queuedSendingInterval", {"uint32", "0"}},
                                                           {"address", {"string", ""}}}));
    EXPECT_EQ(simulationLibrary(*type), "dev_dataexchange_server_sim");
    // An empty variant list means the server brings no fixed units of its own.
    EXPECT_TRUE(type->actorVariants().empty());
}

TEST_F(IoTypesTest, EveryChannelTypeHasAReaderWithAnOutputAndAWriterWithAnInputOfItsPortType) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    // Channel type name to the connector type its port must have, for example "Float Array" to
    // "floatvector".
    const std::map<std::string, std::string> portTypes = {
        {"U32", "uint32"}, {"I32", "int32"}, {"Float32", "float"}, {"String", "string"}, {"Float Array", "floatvector"}};
    for (const auto& [channelType, portType] : portTypes) {
        for (const char* role : {"Reader", "Writer"}) {
            // The id is the shared prefix, then the role, then the channel type, so five types and
            // two roles give ten units.
            const std::string id = std::string("Orvek GmbH Data Exchange ") + role + " " + channelType;
            const auto type = ActorTypeRegistry::singleton().get(XmlString(id));
            ASSERT_TRUE(type) << id;
            ASSERT_TRUE(type->getInfo()->pluginInfo) << id;
            // All ten units share one simulation library.
            EXPECT_EQ(type->getInfo()->pluginInfo->getPluginLibraryName(XmlString("simulation")),
                      XmlString("blk_dataexchange_channel_sim"));
            const Declared inputs = declared(type->getInputConnectorsBegin(), type->getInputConnectorsEnd());
            const Declared outputs = declared(type->getOutputConnectorsBegin(), type->getOutputConnectorsEnd());
            // A reader's port is its output and a writer's is its input; the other direction must
            // stay empty.
            const Declared& port = std::string(role) == "Reader" ? outputs : inputs;
            const Declared& none = std::string(role) == "Reader" ? inputs : outputs;
            ASSERT_EQ(port.size(), 1u) << id;
            // The one port is named "value", and the first of its declared pair must match the
            // type in the table.
            EXPECT_EQ(port.begin()->first, "value") << id;
            EXPECT_EQ(port.begin()->second.first, portType) << id;
            EXPECT_TRUE(none.empty()) << id;
        }
    }
}

} // namespace
