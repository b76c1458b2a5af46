/*
 * Maps the unit ports to device keys built once from the unit's address. The readers turn device
 * states into outputs that are written only when they change. The writers raise a usage counter
 * and write their device output in every step.
 */
#include "IoUnits.h"

namespace vantro::units {

namespace {

/// The device inputs of the eight digital output states.
const char* const outputStates[] = {"doutstatus0", "doutstatus1", "doutstatus2", "doutstatus3",
                                    "doutstatus4", "doutstatus5", "doutstatus6", "doutstatus7"};

}  // namespace

BoolReader::BoolReader(UnitDelegate& delegate, const char* prefix, const char* output)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), key_(key(prefix, address())), output_(output) {}

void BoolReader::step() { writeChanged(output_, deviceInput(key_).toBool(), last_); }

void DigitalOutputArrayReader::step() {
    // Each true "doutstatus" input i sets bit i. With outputs 0 and 2 on, the word is 5.
    int word = 0;
    for (int i = 0; i < 8; ++i)
        if (deviceInput(outputStates[i]).toBool())
            word |= 1 << i;
    writeChanged("status", word, last_);
}

DigitalOutput::DigitalOutput(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), address_(address()),
      key_(key("dout", address_)), counter_(key("numDout", address_)) {}

void DigitalOutput::step() {
    raiseCounter(counter_);
    // Converted to bool, while Relay below passes its value on as it is.
    writeDeviceOutput(key_, Variant(readInput("value").toBool()));
}

void DigitalOutputArray::step() {
    raiseCounter("numDoutArray");
    writeDeviceOutput("doutArray", Variant(readInput("value").toInt()));
}

Relay::Relay(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), address_(address()),
      key_(key("relay", address_)), counter_(key("numRelay", address_)) {}

void Relay::step() {
    raiseCounter(counter_);
    writeDeviceOutput(key_, readInput("value"));
}

}  // namespace vantro::units
