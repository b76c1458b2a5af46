/*
 * Turns each sub-device's events into inputs of the robot device, under fixed keys or keys
 * numbered by the value's index. The gripper, the encoder input and the NorthStar sensor also turn
 * outputs of the robot device into commands in the write pass. Every event writes all of its
 * values again, equal or not. IndexedKeys grows its list of keys on demand, while the digital
 * output states and the distance sensors use nine keys made in advance and drop any further
 * values.
 */
#include "SimpleSensors.h"

#include <algorithm>
#include <cstdint>

namespace vantro {

using orvek::core::Variant;
namespace api2 = orvek::vantro::api2;

// Makes every missing key up to and including the index, so a first call with index 3 on an empty
// cache makes the keys for 0, 1, 2 and 3. The returned reference stays valid only until a later
// call grows the vector, so callers use it at once.
const std::string& IndexedKeys::operator[](std::size_t index) {
    while (keys_.size() <= index)
        keys_.push_back(key(prefix_, keys_.size()));
    return keys_[index];
}

void MyAnalogInput::valuesChangedEvent(const float* values, unsigned int size) {
    // Every value gets published, with no upper bound; keys are made as higher indices first
    // appear.
    for (unsigned int i = 0; i < size; ++i)
        writeInput(keys_[i].c_str(), Variant(values[i]));
}

void MyBumper::bumperEvent(bool hasContact) { writeInput("bumper", Variant(hasContact)); }

void MyDigitalInput::valuesChangedEvent(const int* values, unsigned int size) {
    for (unsigned int i = 0; i < size; ++i)
        writeInput(keys_[i].c_str(), Variant(values[i]));
}

void MyDigitalOutputArray::valuesChangedEvent(const int* values, unsigned int size) {
    // Capped at the nine keys made in advance: with twelve values, only the first nine are
    // published; with five, only five are.
    const std::size_t count = std::min<std::size_t>(size, keys_.size());
    for (std::size_t i = 0; i < count; ++i)
        writeInput(keys_[i].c_str(), Variant(values[i] > 0));
}

void MyDistanceSensorArray::voltagesChangedEvent(const float* voltages, unsigned int size) {
    const std::size_t count = std::min<std::size_t>(size, keys_.size());
    for (std::size_t i = 0; i < count; ++i)
        writeInput(keys_[i].c_str(), Variant(voltages[i]));
}

void MyElectricalGripper::gripperStateEvent(int state) {
    if (state == api2::ElectricalGripper::IsOpened) {
        writeInput("gripper_isOpened", Variant(true));
        writeInput("gripper_isClosed", Variant(false));
    } else if (state == api2::ElectricalGripper::IsClosed) {
        writeInput("gripper_isClosed", Variant(true));
        writeInput("gripper_isOpened", Variant(false));
    } else {
        writeInput("gripper_isClosed", Variant(false));
        writeInput("gripper_isOpened", Variant(false));
    }
}

void MyElectricalGripper::write() {
    if (readOutput("gripper_open").toBool())
        ElectricalGripper::open();
    else
        ElectricalGripper::close();
}

void MyEncoderInput::readingsEvent(int velocity, int position) {
    writeInput("encoderinput_velocity", Variant(velocity));
    writeInput("encoderinput_position", Variant(position));
}

void MyEncoderInput::write() {
    if (readOutput("encoderinput_resetPosition").toBool())
        resetPosition(0);
}

void MyGyroscope::gyroscopeDataEvent(float angle, float rate) {
    writeInput("gyro_angle", Variant(angle));
    writeInput("gyro_rate", Variant(rate));
}

void MyGyroscopeExt::gyroscopeDataEvent(float angle, float rate) {
    writeInput("gyro_ext_angle", Variant(angle));
    writeInput("gyro_ext_rate", Variant(rate));
}

void MyNorthStar::readingsEvent(const api2::NorthStarReadings& readings) {
    writeInput("nstar_sequenceNo", Variant(readings.sequenceNumber));
    writeInput("nstar_roomId", Variant(readings.roomId));
    writeInput("nstar_numSpotsVisible", Variant(readings.numSpotsVisible));
    writeInput("nstar_posX", Variant(readings.posX));
    writeInput("nstar_posY", Variant(readings.posY));
    writeInput("nstar_posTheta", Variant(readings.posTheta));
    writeInput("nstar_magSpot0", Variant(readings.magSpot0));
    writeInput("nstar_magSpot1", Variant(readings.magSpot1));
}

void MyNorthStar::write() {
    // The conversion keeps only the low eight bits: 258 becomes 2 and -1 becomes 255.
    const auto roomId = static_cast<std::uint8_t>(readOutput("nstar_setRoomId").toInt());
    setRoomId(roomId);
    setCeilingCal(readOutput("nstar_ceilingCal").toFloat());
}

// The sequence number gets dropped; only the pose is published.
void MyOdometry::readingsEvent(double x, double y, double phi, unsigned int) {
    writeInput("odometry_x", Variant(x));
    writeInput("odometry_y", Variant(y));
    writeInput("odometry_phi", Variant(phi));
}

} // namespace vantro
