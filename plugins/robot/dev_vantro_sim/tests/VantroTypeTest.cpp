// The robot's device-type file read by the engine's registries as the programs read it at start-up: it loads
// without a word, names the run-side library and the picture, and declares every value that the robot device reads
// or writes, in the kind it uses and with the type of the values it writes. The device's names are taken from a
// run against the simulated robot in which every actuator is counted and every reading arrives, so a value the
// device comes to use without a declaration (which a run would log as a warning) fails here.

#include "RobotFixture.h"

#include <Vantro.h>

#include <vantro/SimulationDirectExecRole.h>

#include <common/LogCapture.h>

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/PluginInfo.h>

#include <orvek/core/variant/Serializer.h>

#include <QVariantMap>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using namespace vantrotest;
using lumgen::device::model::DeviceType;
using lumgen::device::model::DeviceTypeRegistry;
using util::XmlString;

std::filesystem::path dataDir() {
    const char* source = std::getenv("VANVIEW_SOURCE_DIR");
    return std::filesystem::path(source ? source : VANVIEW_SOURCE_DIR) / "vanview2";
}

class VantroTypeTest : public RobotTest {
protected:
    static void SetUpTestSuite() {
        lumgen::singletons_init(nullptr, "UTF-8");
        lumgen::model::TypeRegistry::loadTypes(dataDir() / "config" / "types.xml");
        // The robot units that the device type offers.
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(dataDir() / "units" / "robot");
    }
    static void TearDownTestSuite() { lumgen::singletons_done(); }

    void SetUp() override {
        RobotTest::SetUp();
        DeviceTypeRegistry::singleton().loadDeviceTypes(dataDir() / "devices" / "robot");
        type_ = DeviceTypeRegistry::singleton().getByXmlId(XmlString("Orvek GmbH Vantro"));
    }
    void TearDown() override {
        DeviceTypeRegistry::singleton().init();
        RobotTest::TearDown();
    }

    /// The declared type of a variable of that kind ("input", "output", "state", "config"); empty when undeclared.
    std::string declared(const std::string& kind, const std::string& name) const {
        const std::map<std::string, const DeviceType::VariableTypeContainer*> kinds = {
            {"input", &type_->inputs()},
            {"output", &type_->outputs()},
            {"state", &type_->stateVariables()},
            {"config", &type_->configVariables()}};
        const auto container = kinds.find(kind);
        if (container == kinds.end())
            return std::string();
        for (const auto& [declaredName, variable] : *container->second)
            if (declaredName == name)
                return variable->getType()->getXmlId(false).toStdString();
        return std::string();
    }

    lumgen::test::LogCapture log_;
    std::shared_ptr<DeviceType> type_;
};

TEST_F(VantroTypeTest, TheFileLoadsWithoutAWordAndNamesItsLibraryAndPicture) {
    for (const auto& [level, text] : log_.entries())
        EXPECT_LT(level, lumutil::Log::Note) << text;
    ASSERT_TRUE(type_);
    EXPECT_TRUE(type_->isTopLevel());
    ASSERT_TRUE(type_->getPluginInfo());
    EXPECT_EQ(type_->getPluginInfo()->getPluginLibraryName(XmlString("simulation")), XmlString("dev_vantro_sim"));
    EXPECT_EQ(type_->guiInfo().displayName, XmlString("Vantro"));
    EXPECT_TRUE(std::filesystem::is_regular_file(type_->getDirectory() / type_->guiInfo().iconFile));

    // The values of the configuration that a new device starts with.
    const std::map<std::string, std::pair<std::string, std::string>> configuration = {
        {"ipAddress", {"string", "127.0.0.1"}},
        {"ipAddressHistory", {"stringlist", "()"}},
        {"disableDriveSystem", {"bool", "false"}},
        {"camera0_resolution", {"uintvector", "(320 240)"}},
        {"num_pos", {"int", "0"}},
        {"num_pos_max", {"int", "20"}}};
    for (const auto& [name, expected] : configuration) {
        EXPECT_EQ(declared("config", name), expected.first) << name;
        const auto& variable = type_->configVariables().at(name);
        ASSERT_TRUE(variable) << name;
        EXPECT_EQ(variable->initialValue().toString(), expected.second) << name;
    }
}

TEST_F(VantroTypeTest, EveryValueTheDeviceUsesIsDeclaredWithTheTypeOfWhatItWrites) {
    ASSERT_TRUE(type_);
    values_.setConfig("ipAddress", Variant(address()));
    vantro::Vantro device(delegate_, nullptr);
    device.open();
    ASSERT_TRUE(waitFor([&] { return device.connectionState() == 3; }));

    // The camera and the laser scanner in use, a fleet command waiting, room for a stored arm position.
    values_.setState("numCameras0", Variant(1u));
    values_.setState("numLaserRangeFinders0", Variant(1u));
    values_.setOutput("smartsoft_pushcommand", Variant(QVariantMap{{"COMMAND", "EndTask"}, {"ROBOTID", 1}}));
    values_.setConfig("num_pos", Variant(0));
    values_.setConfig("num_pos_max", Variant(20));
    device.start();
    simulator_->modifyRobot([](vantrosim::Robot& robot) { robot.northStarRoom = 1; });
    const char* counters[] = {"numDout0", "numDout1", "numDout2", "numDout3", "numDout4", "numDout5", "numDout6",
                              "numDout7", "numDoutArray", "numRelay0", "numRelay1", "numMotorDebug"};
    // Two rounds: the drive through the motors and the power output, then the omnidirectional drive and the
    // gripper; each read brings what the robot reported meanwhile, the motor trace among it.
    for (int round = 0; round < 2; ++round) {
        device.read();
        for (const char* counter : counters)
            values_.setState(counter, Variant(1u));
        values_.setState("numDriveSystems", Variant(static_cast<unsigned int>(round)));
        values_.setState("numGrippers", Variant(static_cast<unsigned int>(round)));
        values_.setOutput("odometry_set", Variant(true));
        device.write();
        keepProcessing(std::chrono::milliseconds(1200));
    }
    device.read();
    device.simulationDirectExec(Variant(vantro::SimulationDirectExecRole_StorePosition), Variant());
    // A link lost during the run empties the camera inputs.
    simulator_->dropClient();
    ASSERT_TRUE(waitFor([&] {
        device.read();
        return values_.count("disconnected") == 1;
    }));
    device.stop();

    for (const char* written : {"input motor_debug_times", "input nstar_magSpot1", "input cameraImage0",
                                "input cameraFrequency0", "input scan0", "input manipulator_readings",
                                "input manipulator_limits", "input power_voltage", "input kordan_voltages",
                                "state charger0_state", "state smartsoft_joblist", "state smartsoft_idle",
                                "config pos0"})
        EXPECT_GT(values_.count(written), 0u) << written;
    std::size_t checked = 0;
    for (const std::string& used : values_.namesUsed()) {
        const std::string kind = used.substr(0, used.find(' '));
        const std::string name = used.substr(used.find(' ') + 1);
        const std::string typeName = declared(kind, name);
        EXPECT_FALSE(typeName.empty()) << used << " is not declared";
        const Variant value = kind == "input"    ? values_.input(name)
                              : kind == "output" ? values_.output(name)
                              : kind == "state"  ? values_.stateValue(name)
                                                 : values_.configValue(name);
        // Only what the device wrote itself has the type it chose.
        if (values_.count(used) == 0 || typeName.empty())
            continue;
        EXPECT_TRUE(orvek::core::variant::Serializer::singleton().holdsType(value, typeName))
            << used << " is declared " << typeName << " but holds " << value.typeName();
        ++checked;
    }
    EXPECT_GT(checked, 100u);
}

} // namespace
