/*
 * Simulation units that connect a robot device to the unit graph through its records, keys and
 * configuration. AxesCount copies the number of axes found. AxisReader copies its axis's position,
 * speed, error and limits whenever a record's sequence number changes. AxisWriter sends its axis's
 * set points on input change and a zero speed on stop. PositionSelector turns a name or a 1-based
 * index into a stored position, checks it against the axis limits, and reports whether the
 * readings lie within each axis's delta of it. The axis number is read from the state variable
 * "address" once, at construction.
 */
#include "ArmUnits.h"

#include <orvek/vantro/api2/GrapplerReadings.h>

#include <cmath>

namespace vantro::units {

using orvek::vantro::api2::GrapplerReadings;
using orvek::vantro::api2::QtGrapplerReadings;

namespace {

/// The record of the device input: a default record (no axes, sequence number 0) when it holds none.
QtGrapplerReadings recordOf(const Variant& value) { return value.value<QtGrapplerReadings>(); }

}  // namespace

void AxesCount::step() { writeChanged("num_axes", deviceInput("num_axes_found").toInt(), last_); }

AxisReader::AxisReader(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), axis_(readStateVariable("address").toUInt()) {}

void AxisReader::step() {
    const QtGrapplerReadings readings = recordOf(deviceInput("manipulator_readings"));
    const QtGrapplerReadings limits = recordOf(deviceInput("manipulator_limits"));
    // The sequence number is stored before the range check, so a new record for an axis outside
    // the range is skipped once rather than on every cycle.
    if (readings->sequenceNumber != readings_) {
        readings_ = readings->sequenceNumber;
        // An axis beyond the servos found, or beyond the record's arrays, gets no outputs at all.
        if (axis_ >= readings->numServosFound || axis_ >= GrapplerReadings::numAxes)
            return;
        writeOutput("currentPosition", Variant(readings->positions[axis_]));
        writeOutput("currentSpeed", Variant(readings->speeds[axis_]));
        writeOutput("error", Variant(readings->errors[axis_]));
    }
    // Limits have their own record and sequence number, so they are written independently of the
    // readings.
    if (limits->sequenceNumber != limits_) {
        limits_ = limits->sequenceNumber;
        if (axis_ < limits->numServosFound && axis_ < GrapplerReadings::numAxes) {
            writeOutput("cwLimit", Variant(limits->cwAxesLimits[axis_]));
            writeOutput("ccwLimit", Variant(limits->ccwAxesLimits[axis_]));
        }
    }
}

AxisWriter::AxisWriter(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange), axis_(readStateVariable("address").toUInt()),
      positionKey_(key("axis", axis_, "_setpos")), speedKey_(key("axis", axis_, "_setspeed")) {}

void AxisWriter::step() {
    float position = readInput("position_set_point").toFloat();
    float speed = readInput("speed_set_point").toFloat();
    // A negative set point is sent as 0: for example, a position of -5 is sent as 0.
    if (position < 0.0f)
        position = 0.0f;
    if (speed < 0.0f)
        speed = 0.0f;
    writeDeviceOutput(positionKey_, Variant(position));
    writeDeviceOutput(speedKey_, Variant(speed));
}

// Only the speed is zeroed; the last position set point stays on the device.
void AxisWriter::stop() { writeDeviceOutput(speedKey_, Variant(0)); }

PositionSelector::PositionSelector(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {
    // The per-axis delta input names are built once here, for all maxAxes axes, and are looked up
    // by index in step.
    for (unsigned int i = 0; i < maxAxes; ++i)
        deltas_[i] = key("axis", i, "_delta");
}

void PositionSelector::start() {
    // A default record has sequence number 0, so it is never treated as new after a start.
    readings_ = 0;
    // Resetting both ids makes any input carrying another id count as a change on the first step.
    name_ = index_ = orvek::core::variant::Id::null;
}

// Gives the first stored position whose configured name matches, or -1 if none matches.
int PositionSelector::positionNamed(const std::string& name) const {
    // The count is read again before each further position.
    for (int m = 0; m < deviceConfig("num_pos").toInt(); ++m)
        if (deviceConfig(key("pos", m, "_name")).toString() == name)
            return m;
    return -1;
}

bool PositionSelector::checkable(unsigned int axes, unsigned int recordAxes) const {
    // Each axis takes two floats in the target, with the position at the even index. For example,
    // 3 axes need a target of at least 6 floats and a record reporting at least 3 servos.
    return axes != 0 && axes <= maxAxes && target_.size() >= 2 * static_cast<std::size_t>(axes) && recordAxes >= axes;
}

void PositionSelector::step() {
    const Variant name = readInput("name");
    const Variant index = readInput("index");
    // The inputs' ids are compared rather than their values, so this block runs only when an input
    // is replaced.
    if (name.getId() != name_ || index.getId() != index_) {
        name_ = name.getId();
        index_ = index.getId();

        const std::string text = name.toString();
        int selection = -1;
        // A non-empty name wins over the index. The index is 1-based: index 3 selects position 2,
        // and 0 or below selects none (-1).
        if (!text.empty())
            selection = positionNamed(text);
        else if (index.toInt() > 0)
            selection = index.toInt() - 1;
        writeDeviceOutput("select_pos", Variant(selection));

        const QtGrapplerReadings limits = recordOf(deviceInput("manipulator_limits"));
        // No choice names no stored position: its target is empty.
        target_ = selection < 0 ? orvek::core::Vector<float>()
                                : deviceConfig(key("pos", selection)).value<orvek::core::Vector<float>>();
        const unsigned int axes = deviceInput("num_axes_found").toUInt();
        bool breached = false;
        if (checkable(axes, limits->numServosFound)) {
            // A target position breaches when it lies below the clockwise limit or above the
            // counter-clockwise limit. The loop stops at the first breach.
            for (unsigned int i = 0; i < axes && !breached; ++i) {
                const float position = target_[2 * i];
                breached = limits->cwAxesLimits[i] > position || position > limits->ccwAxesLimits[i];
            }
        }
        // Reports false whenever the check cannot be made, for example when the target is empty.
        writeOutput("limits_breached", Variant(breached));
    }

    const QtGrapplerReadings readings = recordOf(deviceInput("manipulator_readings"));
    if (readings->sequenceNumber == readings_)
        return;
    readings_ = readings->sequenceNumber;
    const unsigned int axes = deviceInput("num_axes_found").toUInt();
    // Starts true and stays true when the check cannot be made, so an empty target counts as
    // reached.
    bool reached = true;
    if (checkable(axes, readings->numServosFound)) {
        for (unsigned int i = 0; i < axes && reached; ++i) {
            const float delta = readInput(deltas_[i].c_str()).toFloat();
            const auto difference = static_cast<float>(
                std::fabs(static_cast<double>(readings->positions[i]) - static_cast<double>(target_[2 * i])));
            // An axis is reached when its distance to the target is at most its delta. The first
            // axis outside its delta ends the loop.
            reached = !(difference > delta);
        }
    }
    writeOutput("position_reached", Variant(reached));
}

// Clears the device's selection so that no stored position remains chosen after the run.
void PositionSelector::stop() { writeDeviceOutput("select_pos", Variant(-1)); }

}  // namespace vantro::units
