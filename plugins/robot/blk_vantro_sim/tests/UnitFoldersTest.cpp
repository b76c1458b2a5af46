// The robot unit folders and the robot's device-type file, read by the engine's registries as the programs read them
// at start-up: every type the plug-in serves has its folder, loads without a word, declares the ports and state
// variables its run side uses with their types, names its libraries, and is offered by the robot device in the
// order of the plug-in's table.

#include <plugintest/InstalledTypes.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A type id suffix with its declared "name:type" inputs, outputs and state variables, and whether it has a dialog.
struct Folder {
    // Appended to "Orvek GmbH Vantro " to form the unit type id.
    const char* suffix;
    // Each of these three holds space-separated "name:type" words in any order, and the empty
    // string means none are declared.
    const char* inputs;
    const char* outputs;
    const char* state;
    // True only when the folder must name "blk_vantro_ui" as its dialog library.
    bool dialog;
};

// Row order matters: the robot device must offer the types in exactly this order, and the count of
// rows is checked against 55.
const Folder folders[] = {
    {"ADC", "", "value:float", "address:int", false},
    {"Bumper", "", "value:bool", "", false},
    {"Camera", "", "image:image", "address:int", true},
    {"Digital Input", "", "value:bool", "address:int", false},
    {"Digital Output", "value:bool", "", "address:int", false},
    {"Digital Output Reader", "", "status:bool", "address:int", false},
    {"Digital Output Array", "value:int", "", "", false},
    {"Digital Output Array Reader", "", "status:int", "address:int", false},
    {"Distance Sensor", "", "heading:float value:float", "address:int", false},
    {"Encoder Input", "resetPosition:bool", "velocity:float position:float", "", false},
    {"Gripper", "open:bool", "opened:bool closed:bool", "", false},
    {"Motor",
     "setvel:float resetpos:bool brake:bool accel:int kp:int ki:int kd:int "
     "useControllerDefaults:bool resetOnStart:bool",
     "actualvel:float actualpos:float current:float", "address:int", true},
    {"Motor Debug", "", "data:motordebugdata", "motor:int", true},
    {"Northstar", "set:bool originX:float originY:float originPhi:float roomId:int ceilingCal:float",
     "spots:int x:float y:float phi:float", "sequenceNo:int currentRoom:int magSpot0:int magSpot1:int", true},
    {"Odometry", "set:bool x_in:float y_in:float phi_in:float", "x:float y:float phi:float", "", false},
    {"Drive System", "vx_set:float vy_set:float omega_set:float", "vx:float vy:float omega:double", "", false},
    {"Omnidrive", "rb:float rw:float gear:float vx:float vy:float omega:float", "m1:float m2:float m3:float", "", true},
    {"Omnidrive Inverse", "rb:float rw:float gear:float m1:float m2:float m3:float", "vx:float vy:float omega:float",
     "", true},
    {"Power Management", "", "current:float voltage:float", "", false},
    {"Battery", "",
     "ext_power:bool num_chargers:int batteryType:int batteryLow:bool "
     "batteryLowShutdownCounter:int",
     "", false},
    {"Power Output", "setpoint:float", "current:float", "", false},
    {"Relay", "value:bool", "", "address:int", false},
    {"Relay Reader", "", "status:bool", "address:int", false},
    {"Shutdown", "shutdown:bool", "", "", false},
    {"Connection", "", "quality:float connected:bool", "", false},
    {"Connection2", "", "quality:float connected:bool", "", false},
    {"Gyroscope", "", "angle:float rate:float", "", false},
    {"Gyroscope Ext", "", "angle:float rate:float", "", false},
    {"Arm Axes Count", "", "num_axes:int", "", false},
    {"Arm Axis Reader", "", "currentPosition:float currentSpeed:float error:int cwLimit:float ccwLimit:float",
     "address:uint", false},
    {"Arm Axis Writer", "position_set_point:float speed_set_point:float", "", "address:uint", false},
    {"Arm Position Selector",
     "name:string index:int axis0_delta:float axis1_delta:float axis2_delta:float "
     "axis3_delta:float axis4_delta:float axis5_delta:float axis6_delta:float axis7_delta:float "
     "axis8_delta:float",
     "limits_breached:bool position_reached:bool", "", true},
    {"Laser Rangefinder", "glare_intensity:int", "scan:laserscan", "address:int", true},
    {"Laser Rangefinder Analysis", "rangedata:laserscan angle:float opening_angle:float", "distance:float", "", true},
    {"Laser Rangefinder Info", "",
     "seq:uint stamp:uint frame_id:string angle_min:float angle_max:float angle_increment:float "
     "time_increment:float scan_time:float range_min:float range_max:float num_ranges:int num_intensities:int",
     "address:int", false},
    {"Tolvar Bellows Reader", "", "value:float", "address:int", false},
    {"Tolvar Bellows Writer", "value:float", "", "address:int", false},
    {"Tolvar Segment XY", "x:float y:float", "b0:float b1:float b2:float", "", false},
    {"Tolvar Gripper Opener", "open:bool close:bool", "rel1:bool rel2:bool", "", false},
    {"Tolvar Gripper Rotate", "rotate:float", "b7:float b8:float", "", false},
    {"Tolvar String Potis", "", "poti1:float poti2:float poti3:float poti4:float poti5:float poti6:float", "", false},
    {"Tolvar AIN", "", "value:float", "devinputname:string", false},
    {"Tolvar DIN", "", "value:bool", "devinputname:string", false},
    {"Tolvar DOUT", "value:bool", "", "devoutputname:string", false},
    {"SmartSoft GotoPosition", "VantroID:int PositionID:int", "progress:int error:bool finished:bool jobid:uint", "",
     false},
    {"SmartSoft DockTo", "VantroID:int BeltID:int", "progress:int error:bool finished:bool", "", false},
    {"SmartSoft Undock", "VantroID:int", "progress:int error:bool finished:bool", "", false},
    {"SmartSoft GripperClose", "VantroID:int", "progress:int error:bool finished:bool", "", false},
    {"SmartSoft GripperOpen", "VantroID:int", "progress:int objectingripper:bool finished:bool", "", false},
    {"SmartSoft BatteryChargerDocking", "VantroID:int", "progress:int error:bool finished:bool", "", false},
    {"SmartSoft BatteryChargerUndocking", "VantroID:int", "progress:int error:bool finished:bool", "", false},
    {"SmartSoft State", "VantroID:int", "idle:bool busy:bool error:bool", "", false},
    {"SmartSoft Abort Job", "VantroID:int AbortJob:bool", "", "", false},
    {"SmartSoft Clear Error", "VantroID:int ClearError:bool", "", "", false},
    {"Kordan Battery", "", "voltage:float capacity:float loading:bool connected:bool", "number:int", false},
};

/// The declarations as "name:type", in name order.
std::string shown(const plugintest::Declared& declared) {
    // The loop relies on Declared iterating by name, which is also how sorted() puts table words
    // in order. In each entry, first is the type and second the default value.
    std::string text;
    for (const auto& [name, typeAndValue] : declared)
        text += (text.empty() ? "" : " ") + name + ":" + typeAndValue.first;
    return text;
}

/// The "name:type" words in name order.
std::string sorted(const char* words) {
    std::istringstream in(words);
    // The words are parsed into the same Declared type, so both sides of each comparison are
    // formatted by shown().
    plugintest::Declared declared;
    for (std::string word; in >> word;)
        declared[word.substr(0, word.find(':'))] = {word.substr(word.find(':') + 1), ""};
    return shown(declared);
}

class UnitFoldersTest : public plugintest::InstalledTypesTest {
protected:
    // Both registries are loaded before each test. The unit types are needed for the folder
    // checks, and the devices for offeredBy.
    void SetUp() override {
        loadUnits();
        loadDevices();
    }
};

TEST_F(UnitFoldersTest, EveryRobotUnitTypeLoadsWithoutAWordAndDeclaresWhatItsRunSideUses) {
    // An empty problems list is what "loads without a word" means: loading reported nothing.
    EXPECT_EQ(problems(), std::vector<std::string>());
    // Adding a unit type to the plug-in without adding a row here fails this count.
    EXPECT_EQ(std::size(folders), 55u);
    for (const Folder& folder : folders) {
        const std::string id = std::string("Orvek GmbH Vantro ") + folder.suffix;
        SCOPED_TRACE(id);
        const auto type = unitType(id.c_str());
        // ASSERT returns from the whole test, so a missing type stops the checks of all later
        // rows.
        ASSERT_TRUE(type);
        EXPECT_EQ(library(id.c_str()), "blk_vantro_sim");
        // Without a dialog, the folder must name no dialog library at all, not just a different
        // one.
        EXPECT_EQ(library(id.c_str(), "dialog"), folder.dialog ? "blk_vantro_ui" : "");
        // Declared order and table order may differ, since both sides are sorted by name.
        EXPECT_EQ(shown(plugintest::inputsOf(type)), sorted(folder.inputs));
        EXPECT_EQ(shown(plugintest::outputsOf(type)), sorted(folder.outputs));
        EXPECT_EQ(shown(plugintest::stateOf(type)), sorted(folder.state));
    }
}

TEST_F(UnitFoldersTest, TheRobotOffersEveryRobotUnitInTheOrderOfThePlugInsTable) {
    std::vector<std::string> expected;
    for (const Folder& folder : folders)
        expected.push_back(std::string("Orvek GmbH Vantro ") + folder.suffix);
    // Comparing vectors checks the order and the count of offered types as well as their
    // membership.
    EXPECT_EQ(offeredBy("Orvek GmbH Vantro"), expected);
}

// Defaults are compared as the declared text. Only the Omnidrive's three geometry inputs are
// checked.
TEST_F(UnitFoldersTest, ParametersHaveTheDefaultsOfTheRobot) {
    const auto omnidrive = unitType("Orvek GmbH Vantro Omnidrive");
    ASSERT_TRUE(omnidrive);
    const plugintest::Declared inputs = plugintest::inputsOf(omnidrive);
    EXPECT_EQ(inputs.at("rb").second, "0.132");
    EXPECT_EQ(inputs.at("rw").second, "0.04");
    EXPECT_EQ(inputs.at("gear").second, "16");
}

}  // namespace
