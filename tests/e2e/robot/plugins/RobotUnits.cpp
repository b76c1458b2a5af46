// Units for the robot's whole-program tests, offered by the robot device of a fixture project as its own unit
// variants: they reach the robot device's values by a name in their state, as the robot units do by theirs.
//
// "Orvek GmbH E2E Robot Reader": every cycle, output "value" (float) = the device input named by state "key".
// "Orvek GmbH E2E Robot Writer": every cycle, raises the device's usage counter named by state "counter" (none
//   when empty) and writes input "value" (float) to the device output named by state "key".
//
// And stand-ins of five robot units for the robot examples, used while the robot units themselves are not in the
// data folder: "Orvek GmbH Vantro Distance Sensor", "... Drive System", "... Odometry", "... Laser Rangefinder" and
// "... Laser Rangefinder Analysis", with their ports and conversions.

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/LaserScanMessage.h>

#include <algorithm>
#include <cmath>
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

/// The scans of one laser scanner, passed on when a new one comes; switches its scanner on for the run.
class LaserRangeFinder : public Unit {
public:
    explicit LaserRangeFinder(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle),
          key_("scan" + std::to_string(readStateVariable("address").toInt())) {
        if (auto* device = getDeviceCallback())
            raise(*device, ("numLaserRangeFinders" + std::to_string(readStateVariable("address").toInt())).c_str());
    }

    void start() override { seq_ = 0; }
    void step() override {
        auto* device = getDeviceCallback();
        if (!device)
            return;
        const Variant scan = device->readInput(key_.c_str());
        const auto* message = scan.get<orvek::core::LaserScanMessage>();
        if (message && message->seq != seq_) {
            seq_ = message->seq;
            writeOutput("scan", Variant(*message));
        }
    }

private:
    const std::string key_;
    std::uint32_t seq_ = 0;
};

/// The nearest valid range of a scan within "opening_angle" degrees around "angle" degrees (0: straight ahead), or
/// 0 while there is no scan or the window holds fewer than two ranges.
class LaserRangeFinderAnalysis : public Unit {
public:
    explicit LaserRangeFinderAnalysis(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void step() override {
        const orvek::core::LaserScanMessage scan = readInput("rangedata").value<orvek::core::LaserScanMessage>();
        const float middle = readInput("angle").toFloat() * 3.1415927f / 180;
        const float half = readInput("opening_angle").toFloat() * 3.1415927f / 360;
        float distance = 0;
        if (!scan.ranges.empty() && scan.angle_increment > 0) {
            const int first = std::max(0, static_cast<int>(std::ceil(
                                              (std::max(middle - half, scan.angle_min) - scan.angle_min) /
                                              scan.angle_increment)));
            const int last = std::min(static_cast<int>(scan.ranges.size()) - 1,
                                      static_cast<int>(std::floor((std::min(middle + half, scan.angle_max) -
                                                                   scan.angle_min) / scan.angle_increment)));
            if (last - first >= 1) {
                distance = scan.range_max;
                for (int i = first; i <= last; ++i)
                    if (scan.ranges[static_cast<std::size_t>(i)] < distance &&
                        scan.ranges[static_cast<std::size_t>(i)] > scan.range_min)
                        distance = scan.ranges[static_cast<std::size_t>(i)];
            }
        }
        writeOutput("distance", Variant(distance));
    }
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
        if (is(typeId, "Orvek GmbH Vantro Laser Rangefinder"))
            return new LaserRangeFinder(delegate);
        if (is(typeId, "Orvek GmbH Vantro Laser Rangefinder Analysis"))
            return new LaserRangeFinderAnalysis(delegate);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(RobotUnitsInterface)
