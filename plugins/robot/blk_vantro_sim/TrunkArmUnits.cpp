/*
 * Implements the trunk arm units: the constructors read a device value name or an address once,
 * and each step either copies a device input to a unit output, copies a unit input to a device
 * output, or computes outputs from the unit's inputs. Readers run every cycle; writers and the
 * computing units run only when an input has a new value.
 */
#include "TrunkArmUnits.h"

#include <orvek/core/Vector.h>

#include <algorithm>
#include <cmath>

namespace vantro::units {

using Floats = orvek::core::Vector<float>;

ProboaInput::ProboaInput(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle),
      name_(readStateVariable("devinputname").toString()) {}

void ProboaInput::step() { writeOutput("value", deviceInput(name_)); }

ProboaDOUT::ProboaDOUT(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange),
      name_(readStateVariable("devoutputname").toString()) {}

void ProboaDOUT::step() { writeDeviceOutput(name_, readInput("value")); }

ProboaReader::ProboaReader(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), index_(address()) {}

void ProboaReader::step() {
    const Floats readings = deviceInput("proboa_readings").value<Floats>();
    // An address outside the vector, negative or too large, yields 0 instead of reading out of
    // range.
    const float value = index_ >= 0 && static_cast<std::size_t>(index_) < readings.size() ? readings[index_] : 0.0f;
    writeOutput("value", Variant(value));
}

ProboaWriter::ProboaWriter(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_OnInputChange), key_(key("proboa_b", address())) {}

void ProboaWriter::step() { writeDeviceOutput(key_, readInput("value")); }

void ProboaStringPotis::step() {
    static const char* const outputs[] = {"poti1", "poti2", "poti3", "poti4", "poti5", "poti6"};
    const Floats potis = deviceInput("proboa_string_potis").value<Floats>();
    for (std::size_t k = 0; k < 6; ++k)
        writeOutput(outputs[k], k < potis.size() ? Variant(potis[k]) : Variant(0));
}

void ProboaXY::step() {
    float x = readInput("x").toFloat();
    float y = readInput("y").toFloat();
    const float length = std::sqrt(x * x + y * y);
    // Only bends longer than 1 are scaled back onto the circle, so (3, 4) becomes (0.6, 0.8);
    // shorter ones are kept as given.
    if (length > 1.0f) {
        x /= length;
        y /= length;
    }
    // Six anchors on the unit circle at 90, 30, -30, -90, -150 and 150 degrees.
    static const float s = std::sqrt(3.0f) * 0.5f;
    const float anchors[6][2] = {{0.0f, 1.0f}, {s, 0.5f}, {s, -0.5f}, {0.0f, -1.0f}, {-s, -0.5f}, {-s, 0.5f}};
    float near[6];
    for (int a = 0; a < 6; ++a) {
        const float dy = anchors[a][1] - y;
        const float dx = anchors[a][0] - x;
        // Nearness is 1 minus the distance, floored at 0. At the centre every anchor is 1 away, so
        // all six are 0. At (0, 1), anchor 0 gives 1, anchors 1 and 5 are exactly 1 away and give
        // 0, so b1 = b2 = 1 and b0 = 0.
        near[a] = std::max(0.0f, 1.0f - 1.0f * std::sqrt(dy * dy + dx * dx));
    }
    // Each bellows takes three neighbouring anchors, and each anchor is shared by two bellows.
    writeOutput("b0", Variant((near[2] + near[3]) + near[4]));
    writeOutput("b1", Variant((near[4] + near[5]) + near[0]));
    writeOutput("b2", Variant((near[0] + near[1]) + near[2]));
}

void ProboaGripperOpener::step() {
    const bool open = readInput("open").toBool();
    const bool close = readInput("close").toBool();
    // Open wins: rel1 is true only for close without open.
    writeOutput("rel1", Variant(!open && close));
    writeOutput("rel2", Variant(!open));
}

void ProboaGripperRotate::step() {
    const float rotate = readInput("rotate").toFloat();
    // The sign chooses the bellows: a rotation of -0.4 gives b7 = 0.4 and b8 = 0.
    writeOutput("b7", Variant(rotate < 0.0f ? -rotate : 0.0f));
    writeOutput("b8", Variant(rotate > 0.0f ? rotate : 0.0f));
}

}  // namespace vantro::units
