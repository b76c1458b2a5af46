/*
 * Small units that copy single device values to outputs, or single inputs to device outputs. Most
 * readers remember the last value they wrote and write only on change. Gyroscope and GyroscopeExt
 * only choose the device keys for the shared GyroscopeReader step. PowerOutput and Gripper raise
 * their usage counter before passing their set-point on. KordanBattery picks one pack out of four
 * device vectors, gated by the version stamp of the voltages vector.
 */
#include "SensorPowerUnits.h"

#include <orvek/core/Vector.h>

namespace vantro::units {

void Connection::start() {
    quality_ = 0.0f;
    connected_ = false;
}

void Connection::step() {
    writeChanged("quality", deviceInput("connection_quality").toFloat(), quality_);
    writeChanged("connected", deviceInput("connection_connected").toBool(), connected_);
}

DistanceSensor::DistanceSensor(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), address_(address()),
      key_(key("distance", address_)) {}

void DistanceSensor::start() {
    // The sensors are 40 degrees apart, sensor 0 looking ahead.
    writeOutput("heading", Variant(static_cast<float>(address_ * 40)));
    // Reset so that the first step writes the value unless it is 0.
    last_ = 0.0f;
}

void DistanceSensor::step() { writeChanged("value", deviceInput(key_).toFloat(), last_); }

void GyroscopeReader::step() {
    const float angle = deviceInput(angleKey_).toFloat();
    const float rate = deviceInput(rateKey_).toFloat();
    // Compared in radians before conversion, and a change in either writes both: 1.5708 rad
    // becomes 90 degrees.
    if (angle == angle_ && rate == rate_)
        return;
    angle_ = angle;
    rate_ = rate;
    writeOutput("angle", Variant(angle * 180.0f / pi));
    writeOutput("rate", Variant(rate * 180.0f / pi));
}

void PowerManagement::step() {
    writeChanged("current", deviceInput("power_current").toFloat(), current_);
    writeChanged("voltage", deviceInput("power_voltage").toFloat(), voltage_);
}

void PowerOutput::step() {
    // Raised every step, so the counter grows by one per step for each unit.
    raiseCounter("numPowerOutputs");
    writeChanged("current", deviceInput("poweroutput_current").toFloat(), current_);
    writeDeviceOutput("poweroutput_setValue", readInput("setpoint"));
}

void Gripper::step() {
    raiseCounter("numGrippers");
    writeChanged("opened", deviceInput("gripper_isOpened").toBool(), opened_);
    writeChanged("closed", deviceInput("gripper_isClosed").toBool(), closed_);
    writeDeviceOutput("gripper_open", readInput("open"));
}

void Shutdown::step() { writeDeviceOutput("shutdown", readInput("shutdown")); }

KordanBattery::KordanBattery(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), number_(readStateVariable("number").toInt()),
      last_(freshStamp()) {}

void KordanBattery::step() {
    const Variant voltagesValue = deviceInput("kordan_voltages");
    // Only the voltages' stamp gates the step: a change in the other three vectors shows only when
    // voltages next get a new stamp. freshStamp() in the constructor makes the first step run.
    if (voltagesValue.getId() == last_)
        return;
    using Floats = orvek::core::Vector<float>;
    using Flags = orvek::core::Vector<bool>;
    const Floats voltages = voltagesValue.value<Floats>();
    const Floats capacities = deviceInput("kordan_capacities").value<Floats>();
    const Flags loading = deviceInput("kordan_accu_loading").value<Flags>();
    const Flags connected = deviceInput("kordan_accu_connected").value<Flags>();
    const auto pack = static_cast<std::size_t>(number_);
    if (number_ >= 0 && pack < voltages.size() && pack < capacities.size() && pack < loading.size() &&
        pack < connected.size()) {
        writeOutput("voltage", Variant(voltages[pack]));
        writeOutput("capacity", Variant(capacities[pack]));
        writeOutput("loading", Variant(static_cast<bool>(loading[pack])));
        writeOutput("connected", Variant(static_cast<bool>(connected[pack])));
    } else {
        // The fallback as floats, the type of the outputs.
        writeOutput("voltage", Variant(0.0f));
        writeOutput("capacity", Variant(0.0f));
        writeOutput("loading", Variant(false));
        writeOutput("connected", Variant(false));
    }
    // Updated on both branches, so a missing pack writes the fallback once per new voltages value.
    last_ = voltagesValue.getId();
}

}  // namespace vantro::units
