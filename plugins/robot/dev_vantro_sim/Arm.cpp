/*
 * Turns the servo arm's and the trunk arm's robot events into device inputs, and their outputs
 * into robot commands. The servo arm keeps its latest readings and limits under `mutex_`.
 * `storeCurrentPosition`, which runs on another thread, copies them from there and hands them to
 * `store`, which appends a list of (position, speed) pairs to the configuration that `write` can
 * later replay. The trunk arm compares each output's version stamp with the one it last sent, and
 * `start` resets those stamps so the first pass of a run sends everything.
 */
#include "Arm.h"

#include <orvek/core/Vector.h>

#include <algorithm>

namespace vantro {

using orvek::core::Variant;
using orvek::core::Vector;
namespace api2 = orvek::vantro::api2;

// ---- servo arm ----

void MyGrappler::servoLimitsEvent(const api2::GrapplerReadings& readings) {
    const api2::QtGrapplerReadings limits(readings);
    {
        // The lock covers only the copy; `writeInput` runs after it is released, so the mutex is
        // never held while a device value is written.
        std::lock_guard<std::mutex> lock(mutex_);
        latestLimits_ = limits;
    }
    writeInput("manipulator_limits", Variant(limits));
    writeInput("num_axes_found", Variant(static_cast<unsigned int>(readings.numServosFound)));
}

void MyGrappler::readingsEvent(const api2::GrapplerReadings& readings) {
    const api2::QtGrapplerReadings latest(readings);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latestReadings_ = latest;
    }
    writeInput("manipulator_readings", Variant(latest));
}

void MyGrappler::storePositionEvent(const api2::GrapplerReadings& readings) { store(readings); }

void MyGrappler::storeCurrentPosition() {
    // Copied under the lock so that the execution thread's `readingsEvent` cannot replace it
    // mid-copy; `store` then touches the configuration without the lock.
    api2::QtGrapplerReadings latest;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latest = latestReadings_;
    }
    store(*latest);
}

void MyGrappler::store(const api2::GrapplerReadings& record) {
    const int n = readConfigVariable("num_pos").toInt();
    const int max = readConfigVariable("num_pos_max").toInt();
    // Example: with "num_pos" 3 and "num_pos_max" 5, 3 + 1 < 5, so position 3 is written and the
    // count becomes 4; at 4 the check 5 >= 5 refuses, so at most max - 1 positions exist. A
    // negative count also refuses.
    if (n < 0 || n + 1 >= max)
        return;
    // A record names at most its 16 axes, whatever number of servos it reports.
    const std::size_t axes = std::min<std::size_t>(record.numServosFound, api2::GrapplerReadings::numAxes);
    // Interleaved as position of axis 0, speed, position of axis 1, speed and so on, the layout
    // that `write` reads back as pairs[2k] and pairs[2k + 1].
    std::vector<float> position;
    for (std::size_t axis = 0; axis < axes; ++axis) {
        position.push_back(record.positions[axis]);
        position.push_back(10.0f);
    }
    // The list is written before the count grows, so `write`, which only checks the selection
    // against "num_pos", finds the entry once the count includes it.
    writeConfigVariable(key("pos", static_cast<std::size_t>(n)).c_str(), Variant(Vector<float>(std::move(position))));
    writeConfigVariable("num_pos", Variant(n + 1));
}

// Publishes the limits from `info()` through the same path as a limits event, so the inputs hold
// them from the start of each run.
void MyGrappler::start() { servoLimitsEvent(info()); }

void MyGrappler::write() {
    const int selected = readOutput("select_pos").toInt();
    float positions[numSetPoints] = {};
    float speeds[numSetPoints] = {};
    // Any negative selection means live set points; a selection at or above "num_pos" skips both
    // branches and sends nine zero pairs.
    if (selected < 0) {
        for (std::size_t axis = 0; axis < numSetPoints; ++axis) {
            positions[axis] = readOutput(positionOutputs_[axis].c_str()).toFloat();
            speeds[axis] = readOutput(speedOutputs_[axis].c_str()).toFloat();
        }
    } else if (selected < readConfigVariable("num_pos").toInt()) {
        // The key string is rebuilt only when the selection changes, not in every pass.
        if (selected != selectedKeyOf_) {
            selectedKeyOf_ = selected;
            selectedKey_ = key("pos", static_cast<std::size_t>(selected));
        }
        const Variant stored = readConfigVariable(selectedKey_.c_str());
        const Vector<float> pairs = stored.value<Vector<float>>();
        // Stops at whichever ends first: a stored list of 6 floats fills axes 0 to 2 and leaves 3
        // to 8 at 0; from a list longer than 18 floats only the first nine pairs are read.
        for (std::size_t axis = 0; axis < numSetPoints && 2 * axis + 1 < pairs.size(); ++axis) {
            positions[axis] = pairs[2 * axis];
            speeds[axis] = pairs[2 * axis + 1];
        }
    }
    setAxes(positions, numSetPoints, speeds, numSetPoints);
}

// ---- trunk arm ----

namespace {

Vector<float> listOf(const float* values, unsigned int size) {
    // A null pointer or size 0 gives an empty list rather than reading from the pointer.
    return values && size > 0 ? Vector<float>(std::vector<float>(values, values + size)) : Vector<float>();
}

} // namespace

void MyProboa::readingsEvent(const float* values, unsigned int size) {
    writeInput("proboa_readings", Variant(listOf(values, size)));
}

void MyProboa::pressureSensorEvent(bool pressure) { writeInput("proboa_pressure_sensor", Variant(pressure)); }

void MyProboa::stringPotsEvent(const float* values, unsigned int size) {
    writeInput("proboa_string_potis", Variant(listOf(values, size)));
}

void MyProboa::foilPotEvent(float value) { writeInput("proboa_foil_poti", Variant(value)); }

void MyProboa::start() {
    // Stamps that no value carries: every output counts as changed in the next pass.
    for (auto& stamp : sentPressures_)
        stamp = orvek::core::variant::Id::next();
    for (auto& stamp : sentSwitches_)
        stamp = orvek::core::variant::Id::next();
}

void MyProboa::stop() {
    // Sent unconditionally, without the stamp check of `write`.
    const float zeros[numBellows] = {};
    setPressures(zeros);
    setCompressorsEnabled(false);
    setWaterDrainValve(false);
    setGripperValve1(false);
    setGripperValve2(false);
}

void MyProboa::write() {
    float pressures[numBellows] = {};
    bool changed = false;
    for (std::size_t i = 0; i < numBellows; ++i) {
        const Variant value = readOutput(pressureOutputs_[i].c_str());
        pressures[i] = value.toFloat();
        // A new stamp on any one bellows sends all eight pressures together, so the array holds
        // every current value, not just the changed one.
        if (value.getId() != sentPressures_[i]) {
            sentPressures_[i] = value.getId();
            changed = true;
        }
    }
    if (changed)
        setPressures(pressures);

    // Indexed like `Switch` and `sentSwitches_`: the order of these names must match the enum.
    const char* const outputs[] = {"proboa_compressors", "proboa_water_drain_valve", "proboa_gripper_valve1",
                                   "proboa_gripper_valve2"};
    for (std::size_t i = 0; i < sentSwitches_.size(); ++i) {
        const Variant value = readOutput(outputs[i]);
        if (value.getId() == sentSwitches_[i])
            continue;
        sentSwitches_[i] = value.getId();
        const bool on = value.toBool();
        switch (static_cast<Switch>(i)) {
        case Compressors: setCompressorsEnabled(on); break;
        case WaterDrainValve: setWaterDrainValve(on); break;
        case GripperValve1: setGripperValve1(on); break;
        case GripperValve2: setGripperValve2(on); break;
        }
    }
}

} // namespace vantro
