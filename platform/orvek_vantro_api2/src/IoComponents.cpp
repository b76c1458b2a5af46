// The input and output components: analogue and digital inputs and outputs, relays, bumper, distance sensors,
// gripper, encoder input and gyroscopes.

#include <orvek/vantro/api2/AnalogInputArray.h>
#include <orvek/vantro/api2/Bumper.h>
#include <orvek/vantro/api2/DigitalInputArray.h>
#include <orvek/vantro/api2/DigitalOutput.h>
#include <orvek/vantro/api2/DigitalOutputArray.h>
#include <orvek/vantro/api2/DistanceSensorArray.h>
#include <orvek/vantro/api2/ElectricalGripper.h>
#include <orvek/vantro/api2/EncoderInput.h>
#include <orvek/vantro/api2/Gyroscope.h>
#include <orvek/vantro/api2/GyroscopeExt.h>
#include <orvek/vantro/api2/Relay.h>
#include <orvek/vantro/api2/RelayArray.h>

#include "Components.h"

namespace orvek::vantro::api2 {

using detail::Event;
using detail::Kind;
using protocol::Type;
using protocol::Writer;

AnalogInputArray::AnalogInputArray() : ComObject(Kind::AnalogInputArray) {}
void AnalogInputArray::valuesChangedEvent(const float*, unsigned int) {}
void AnalogInputArray::handleEvent(const Event& event)
{
    // Passes the float pointer and count from deliverFloats to valuesChangedEvent unchanged.
    detail::deliverFloats(event, [this](const float* v, unsigned int n) { valuesChangedEvent(v, n); });
}

Bumper::Bumper() : ComObject(Kind::Bumper) {}
void Bumper::bumperEvent(bool) {}
void Bumper::handleEvent(const Event& event)
{
    // The single decoded bool becomes the contact argument of bumperEvent.
    detail::deliver<bool>(event, [this](bool contact) { bumperEvent(contact); });
}

DigitalInputArray::DigitalInputArray() : ComObject(Kind::DigitalInputArray) {}
void DigitalInputArray::valuesChangedEvent(const int*, unsigned int) {}
void DigitalInputArray::handleEvent(const Event& event)
{
    // Integer values and their count go unchanged to valuesChangedEvent.
    detail::deliverInts(event, [this](const int* v, unsigned int n) { valuesChangedEvent(v, n); });
}

DigitalOutput::DigitalOutput() : ComObject(Kind::DigitalOutput) {}
// Only stores the number. Nothing is sent until setValue, which writes the number into each frame,
// so changing it affects only later calls.
void DigitalOutput::setOutputNumber(unsigned int number)
{
    number_ = number;
}
unsigned int DigitalOutput::outputNumber() const
{
    return number_;
}
void DigitalOutput::setValue(bool on)
{
    Writer frame(Type::DigitalOutputSetValue);
    // The output number is written before the on/off state; the receiving side reads them in this
    // order.
    frame.u32(number_).boolean(on);
    send(frame);
}
// A single digital output ignores every incoming event.
void DigitalOutput::handleEvent(const Event&) {}

DigitalOutputArray::DigitalOutputArray() : ComObject(Kind::DigitalOutputArray) {}
// values and size go into one frame as given; this code does not check size against any output
// count.
void DigitalOutputArray::setValues(const int* values, unsigned int size)
{
    Writer frame(Type::DigitalOutputSetValues);
    frame.ints(values, size);
    send(frame);
}
void DigitalOutputArray::valuesChangedEvent(const int*, unsigned int) {}
void DigitalOutputArray::handleEvent(const Event& event)
{
    // Reported output states reach valuesChangedEvent in the same form that setValues sends them.
    detail::deliverInts(event, [this](const int* v, unsigned int n) { valuesChangedEvent(v, n); });
}

DistanceSensorArray::DistanceSensorArray() : ComObject(Kind::DistanceSensorArray) {}
void DistanceSensorArray::voltagesChangedEvent(const float*, unsigned int) {}
void DistanceSensorArray::distancesChangedEvent(const float*, unsigned int) {}
void DistanceSensorArray::handleEvent(const Event& event)
{
    // Only DistanceVoltages goes to voltagesChangedEvent. Every other event type, not just
    // Distances, is treated as distances.
    if (event.type == Type::DistanceVoltages) {
        detail::deliverFloats(event, [this](const float* v, unsigned int n) { voltagesChangedEvent(v, n); });
    } else {
        detail::deliverFloats(event, [this](const float* v, unsigned int n) { distancesChangedEvent(v, n); });
    }
}

ElectricalGripper::ElectricalGripper() : ComObject(Kind::ElectricalGripper) {}
void ElectricalGripper::open()
{
    // Open and close send frames with no payload that differ only in their type.
    Writer frame(Type::GripperOpen, 0);
    send(frame);
}
void ElectricalGripper::close()
{
    Writer frame(Type::GripperClose, 0);
    send(frame);
}
void ElectricalGripper::gripperStateEvent(int) {}
void ElectricalGripper::handleEvent(const Event& event)
{
    // One int is decoded and passed as the gripper state; this code gives no meaning to its
    // values.
    detail::deliver<int>(event, [this](int state) { gripperStateEvent(state); });
}

EncoderInput::EncoderInput() : ComObject(Kind::EncoderInput) {}
void EncoderInput::resetPosition(int position)
{
    Writer frame(Type::EncoderResetPosition);
    // The position is sent as a signed 32-bit value, so negative positions are allowed.
    frame.i32(position);
    send(frame);
}
void EncoderInput::readingsEvent(int, int) {}
void EncoderInput::handleEvent(const Event& event)
{
    // Two ints are decoded in order, velocity first and then position, which matches the argument
    // order of readingsEvent.
    detail::deliver<int, int>(event, [this](int velocity, int position) { readingsEvent(velocity, position); });
}

Gyroscope::Gyroscope() : ComObject(Kind::Gyroscope) {}
void Gyroscope::gyroscopeDataEvent(float, float) {}
void Gyroscope::handleEvent(const Event& event)
{
    // The two floats are taken as angle and then rate; swapping them on the sending side would
    // swap the arguments here.
    detail::deliver<float, float>(event, [this](float angle, float rate) { gyroscopeDataEvent(angle, rate); });
}

GyroscopeExt::GyroscopeExt() : ComObject(Kind::GyroscopeExt) {}
void GyroscopeExt::gyroscopeDataEvent(float, float) {}
void GyroscopeExt::handleEvent(const Event& event)
{
    // Handled exactly like Gyroscope; only the component kind differs.
    detail::deliver<float, float>(event, [this](float angle, float rate) { gyroscopeDataEvent(angle, rate); });
}

Relay::Relay() : ComObject(Kind::Relay) {}
void Relay::setRelayNumber(unsigned int number)
{
    // As with DigitalOutput, the number is only stored here and then written into each setValue
    // frame.
    number_ = number;
}
unsigned int Relay::relayNumber() const
{
    return number_;
}
void Relay::setValue(bool closed)
{
    Writer frame(Type::RelaySetValue);
    // Writes the relay number and then the closed state into the frame.
    frame.u32(number_).boolean(closed);
    send(frame);
}
void Relay::handleEvent(const Event&) {}

RelayArray::RelayArray() : ComObject(Kind::RelayArray) {}
void RelayArray::relayValuesEvent(const int*, unsigned int) {}
void RelayArray::handleEvent(const Event& event)
{
    // Relay states arrive as ints with their count, even though setValue sends a bool.
    detail::deliverInts(event, [this](const int* v, unsigned int n) { relayValuesEvent(v, n); });
}

} // namespace orvek::vantro::api2
