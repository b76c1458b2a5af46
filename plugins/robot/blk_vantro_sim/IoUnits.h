#pragma once

// The units of the robot's digital inputs, digital outputs and relays. All are stepped every cycle. The readers
// write their output only when it changed; the writers raise their usage counter and write their device output in
// every cycle, so that the device sends the output in its write pass.

#include "RobotUnit.h"

#include <string>

namespace vantro::units {

/// A reader of one boolean device input: "din", "doutstatus" or "relaystatus" + "address", written to the
/// output "value" or "status".
class BoolReader : public RobotUnit {
public:
    BoolReader(UnitDelegate& delegate, const char* prefix, const char* output);
    void start() override { last_ = false; }
    void step() override;

private:
    const std::string key_;
    const char* const output_;
    bool last_ = false;
};

/// "value" (bool) = the device input "din" + "address".
class DigitalInput : public BoolReader {
public:
    explicit DigitalInput(UnitDelegate& delegate) : BoolReader(delegate, "din", "value") {}
};

/// "status" (bool) = the device input "doutstatus" + "address", the state of a digital output.
class DigitalOutputReader : public BoolReader {
public:
    explicit DigitalOutputReader(UnitDelegate& delegate) : BoolReader(delegate, "doutstatus", "status") {}
};

/// "status" (bool) = the device input "relaystatus" + "address", the state of a relay.
class RelayReader : public BoolReader {
public:
    explicit RelayReader(UnitDelegate& delegate) : BoolReader(delegate, "relaystatus", "status") {}
};

/// "status" (int) = the states of digital outputs 0 to 7 as bits ("doutstatus" + i true sets bit i).
class DigitalOutputArrayReader : public RobotUnit {
public:
    explicit DigitalOutputArrayReader(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { last_ = 0; }
    void step() override;

private:
    int last_ = 0;
};

/// Digital output "address": raises "numDout" + address and writes "value" as a bool to "dout" + address.
class DigitalOutput : public RobotUnit {
public:
    explicit DigitalOutput(UnitDelegate& delegate);
    void step() override;

private:
    const int address_;
    const std::string key_;
    const std::string counter_;
};

/// All eight digital outputs: raises "numDoutArray" and writes "value" as an int to "doutArray".
class DigitalOutputArray : public RobotUnit {
public:
    explicit DigitalOutputArray(UnitDelegate& delegate)
        : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void step() override;
};

/// Relay "address": raises "numRelay" + address and passes "value" on to "relay" + address unchanged.
class Relay : public RobotUnit {
public:
    explicit Relay(UnitDelegate& delegate);
    void step() override;

private:
    const int address_;
    const std::string key_;
    const std::string counter_;
};

}  // namespace vantro::units
