// Units for the robot's whole-program tests, offered by the robot device of a fixture project as its own unit
// variants: they reach the robot device's values by a name in their state, as the robot units do by theirs.
//
// "Orvek GmbH E2E Robot Reader": every cycle, output "value" (float) = the device input named by state "key".
// "Orvek GmbH E2E Robot Writer": every cycle, raises the device's usage counter named by state "counter" (none
//   when empty) and writes input "value" (float) to the device output named by state "key".
//
// And stand-ins of three robot units for the robot example, used while the robot units themselves are not in the
// data folder: "Orvek GmbH Vantro Distance Sensor", "... Drive System" and "... Odometry", with their ports and
// conversions.

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <cstring>
#include <string>

namespace {

using orvek::core::Variant;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

void raise(plugin::simulation::DeviceCallback& device, const char* counter);

class Reader : public Unit {
public:
    explicit Reader(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle), key_(readStateVariable("key").toString()) {}

    void step() override {
        if (auto* device = getDeviceCallback())
            writeOutput("value", Variant(device->readInput(key_.c_str()).toFloat()));
    }

private:
    const std::string key_;
};

class Writer : public Unit {
public:
    explicit Writer(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle), key_(readStateVariable("key").toString()),
          counter_(readStateVariable("counter").toString()) {}

    void step() override {
        auto* device = getDeviceCallback();
        if (!device)
            return;
        if (!counter_.empty())
            raise(*device, counter_.c_str());
        device->writeOutput(key_.c_str(), Variant(readInput("value").toFloat()));
    }

private:
    const std::string key_;
    const std::string counter_;
};

/// Raises a usage counter of the device by one, as the robot units do.
void raise(plugin::simulation::DeviceCallback& device, const char* counter) {
    device.writeStateVariable(counter, Variant(device.readStateVariable(counter).toUInt() + 1));
}

/// One distance sensor: "heading" (degrees) at the start, then "value" (its voltage) when it changes.
class DistanceSensor : public Unit {
public:
    explicit DistanceSensor(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle), address_(readStateVariable("address").toInt()),
          key_("distance" + std::to_string(address_)) {}

    void start() override {
        writeOutput("heading", Variant(static_cast<float>(address_ * 40)));
        last_ = 0;
    }
    void step() override {
        auto* device = getDeviceCallback();
        const float value = device ? device->readInput(key_.c_str()).toFloat() : 0.0f;
        if (value != last_) {
            writeOutput("value", Variant(value));
            last_ = value;
        }
    }

private:
    const int address_;
    const std::string key_;
    float last_ = 0;
};

/// The robot's velocity: set-points in mm/s and degrees per second to the device in m/s and rad/s, the measured
/// velocity back.
class DriveSystem : public Unit {
public:
    explicit DriveSystem(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void step() override {
        auto* device = getDeviceCallback();
        if (!device)
            return;
        raise(*device, "numDriveSystems");
        device->writeOutput("vx_set", Variant(readInput("vx_set").toFloat() / 1000));
        device->writeOutput("vy_set", Variant(readInput("vy_set").toFloat() / 1000));
        device->writeOutput("omega_set", Variant(readInput("omega_set").toFloat() * 0.0174));
        writeOutput("vx", Variant(device->readInput("vx_current").toFloat() * 1000));
        writeOutput("vy", Variant(device->readInput("vy_current").toFloat() * 1000));
        writeOutput("omega", Variant(device->readInput("omega_current").toFloat() * 57.296));
    }
};

/// The counted pose in mm and degrees, each written when it changes.
class Odometry : public Unit {
public:
    explicit Odometry(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void start() override { x_ = y_ = phi_ = 0; }
    void step() override {
        auto* device = getDeviceCallback();
        if (!device)
            return;
        const float x = device->readInput("odometry_x").toFloat();
        const float y = device->readInput("odometry_y").toFloat();
        const float phi = device->readInput("odometry_phi").toFloat();
        if (x != x_)
            writeOutput("x", Variant((x_ = x) * 1000));
        if (y != y_)
            writeOutput("y", Variant((y_ = y) * 1000));
        if (phi != phi_)
            writeOutput("phi", Variant((phi_ = phi) * 180 / 3.1415927f));
    }

private:
    float x_ = 0, y_ = 0, phi_ = 0;
};

bool is(const char* typeId, const char* served) { return typeId && std::strcmp(typeId, served) == 0; }

class RobotUnitsInterface : public plugin::simulation::Interface {
public:
    RobotUnitsInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "blk_e2e_robot_sim", "not specified", -1, -1, -1, -1)) {}

    Unit* loadUnit(const char* typeId, UnitDelegate& delegate) const override {
        if (is(typeId, "Orvek GmbH E2E Robot Reader"))
            return new Reader(delegate);
        if (is(typeId, "Orvek GmbH E2E Robot Writer"))
            return new Writer(delegate);
        if (is(typeId, "Orvek GmbH Vantro Distance Sensor"))
            return new DistanceSensor(delegate);
        if (is(typeId, "Orvek GmbH Vantro Drive System"))
            return new DriveSystem(delegate);
        if (is(typeId, "Orvek GmbH Vantro Odometry"))
            return new Odometry(delegate);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(RobotUnitsInterface)
