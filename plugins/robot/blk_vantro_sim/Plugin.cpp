// The run-side library of the robot units ("Orvek GmbH Vantro ..."): one unit class per type id, compared in the
// order of this table. "Connection2" is a second id of the connection unit.

#include "ArmUnits.h"
#include "DriveUnits.h"
#include "FleetUnits.h"
#include "IoUnits.h"
#include "LaserUnits.h"
#include "NorthStar.h"
#include "SensorPowerUnits.h"
#include "SensorReaders.h"
#include "TrunkArmUnits.h"

#include <unitframe/UnitPlugin.h>

namespace {

using unitframe::make;
using namespace vantro::units;

// The plugin type the framework loads. It hands UnitPlugin a library name and a table that pairs
// each unit type id with make<T>, the factory for unit class T. GyroscopeReader itself has no
// entry, because its constructor also needs the two device keys, which Gyroscope and GyroscopeExt
// supply. The laser units, distance sensor, analog input and camera take their device number from
// their own "address" state variable, not from the id.
struct PluginSimulationInterface : unitframe::UnitPlugin {
    // To add a unit type, include its header above and add a row here; one class may appear under
    // several ids.
    PluginSimulationInterface()
        : UnitPlugin("Vantro Hardware",
                     {{"Orvek GmbH Vantro ADC", make<AnalogInput>},
                      {"Orvek GmbH Vantro Bumper", make<Bumper>},
                      {"Orvek GmbH Vantro Camera", make<Camera>},
                      {"Orvek GmbH Vantro Digital Input", make<DigitalInput>},
                      {"Orvek GmbH Vantro Digital Output", make<DigitalOutput>},
                      {"Orvek GmbH Vantro Digital Output Reader", make<DigitalOutputReader>},
                      {"Orvek GmbH Vantro Digital Output Array", make<DigitalOutputArray>},
                      {"Orvek GmbH Vantro Digital Output Array Reader", make<DigitalOutputArrayReader>},
                      {"Orvek GmbH Vantro Distance Sensor", make<DistanceSensor>},
                      {"Orvek GmbH Vantro Encoder Input", make<EncoderInput>},
                      {"Orvek GmbH Vantro Gripper", make<Gripper>},
                      {"Orvek GmbH Vantro Motor", make<Motor>},
                      {"Orvek GmbH Vantro Motor Debug", make<MotorDebug>},
                      {"Orvek GmbH Vantro Northstar", make<NorthStar>},
                      {"Orvek GmbH Vantro Odometry", make<Odometry>},
                      {"Orvek GmbH Vantro Drive System", make<DriveSystem>},
                      {"Orvek GmbH Vantro Omnidrive", make<Omnidrive>},
                      {"Orvek GmbH Vantro Omnidrive Inverse", make<OmnidriveInverse>},
                      {"Orvek GmbH Vantro Power Management", make<PowerManagement>},
                      {"Orvek GmbH Vantro Battery", make<Battery>},
                      {"Orvek GmbH Vantro Power Output", make<PowerOutput>},
                      {"Orvek GmbH Vantro Relay", make<Relay>},
                      {"Orvek GmbH Vantro Relay Reader", make<RelayReader>},
                      {"Orvek GmbH Vantro Shutdown", make<Shutdown>},
                      {"Orvek GmbH Vantro Connection", make<Connection>},
                      {"Orvek GmbH Vantro Connection2", make<Connection>},
                      {"Orvek GmbH Vantro Gyroscope", make<Gyroscope>},
                      {"Orvek GmbH Vantro Gyroscope Ext", make<GyroscopeExt>},
                      {"Orvek GmbH Vantro Arm Axes Count", make<AxesCount>},
                      {"Orvek GmbH Vantro Arm Axis Reader", make<AxisReader>},
                      {"Orvek GmbH Vantro Arm Axis Writer", make<AxisWriter>},
                      {"Orvek GmbH Vantro Arm Position Selector", make<PositionSelector>},
                      {"Orvek GmbH Vantro Laser Rangefinder", make<LaserRangeFinder>},
                      {"Orvek GmbH Vantro Laser Rangefinder Analysis", make<LaserRangeFinderAnalysis>},
                      {"Orvek GmbH Vantro Laser Rangefinder Info", make<LaserRangeFinderInfo>},
                      {"Orvek GmbH Vantro Tolvar Bellows Reader", make<ProboaReader>},
                      {"Orvek GmbH Vantro Tolvar Bellows Writer", make<ProboaWriter>},
                      {"Orvek GmbH Vantro Tolvar Segment XY", make<ProboaXY>},
                      {"Orvek GmbH Vantro Tolvar Gripper Opener", make<ProboaGripperOpener>},
                      {"Orvek GmbH Vantro Tolvar Gripper Rotate", make<ProboaGripperRotate>},
                      {"Orvek GmbH Vantro Tolvar String Potis", make<ProboaStringPotis>},
                      {"Orvek GmbH Vantro Tolvar AIN", make<ProboaAIN>},
                      {"Orvek GmbH Vantro Tolvar DIN", make<ProboaDIN>},
                      {"Orvek GmbH Vantro Tolvar DOUT", make<ProboaDOUT>},
                      {"Orvek GmbH Vantro SmartSoft GotoPosition", make<GotoPosition>},
                      {"Orvek GmbH Vantro SmartSoft DockTo", make<DockTo>},
                      {"Orvek GmbH Vantro SmartSoft Undock", make<Undock>},
                      {"Orvek GmbH Vantro SmartSoft GripperClose", make<GripperClose>},
                      {"Orvek GmbH Vantro SmartSoft GripperOpen", make<GripperOpen>},
                      {"Orvek GmbH Vantro SmartSoft BatteryChargerDocking", make<BatteryChargerDocking>},
                      {"Orvek GmbH Vantro SmartSoft BatteryChargerUndocking", make<BatteryChargerUndocking>},
                      {"Orvek GmbH Vantro SmartSoft State", make<FactoryState>},
                      {"Orvek GmbH Vantro SmartSoft Abort Job", make<AbortJob>},
                      {"Orvek GmbH Vantro SmartSoft Clear Error", make<ClearError>},
                      {"Orvek GmbH Vantro Kordan Battery", make<KordanBattery>}}) {}
};

}  // namespace

// Declares PluginSimulationInterface, through the framework's macro, as the plugin this library
// provides.
PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
