/*
 * Converts between the drive's port units (mm/s, degrees, rpm) and the robot device's metres and
 * radians. DriveGeometry is read afresh at each step of the two kinematic units, so a changed
 * "rb", "rw" or "gear" input takes effect at once. Omnidrive and OmnidriveInverse are exact
 * inverses of the same three-wheel matrix. The device units (DriveSystem, Motor, Odometry,
 * EncoderInput, MotorDebug) write set-points to the device and report its readings, most of them
 * only when a reading changed.
 */
#include "DriveUnits.h"

#include <orvek/core/MotorDebugData.h>

#include <cmath>

namespace vantro::units {

namespace {

/// 2π in single precision, widened.
constexpr double twoPi = static_cast<double>(6.2831854820251465f);

}  // namespace

void DriveGeometry::read(const plugin::simulation::DataCallback& unit) {
    rb = unit.readInput("rb").toFloat();
    rw = unit.readInput("rw").toFloat();
    gear = unit.readInput("gear").toFloat();
}

// With gear 16 and rw 0.04: 16 × 60 ÷ (0.04 × 6.2832) ≈ 3819.7 rpm per m/s of wheel surface speed.
double DriveGeometry::rpmPerMetrePerSecond() const { return gear * 60 / (rw * twoPi); }

void Omnidrive::step() {
    geometry_.read(*this);
    const float omega = readInput("omega").toFloat() * pi / 180.0f;
    const float vx = readInput("vx").toFloat() * 0.001f;
    const float vy = readInput("vy").toFloat() * 0.001f;

    // The wheel surface speed that turning alone asks for. At 90 degrees per second and rb 0.132,
    // w = 1.5708 × 0.132 ≈ 0.2073 m/s, so with no translation all three motors get about 0.2073 ×
    // 3819.7 ≈ 792 rpm.
    const double w = omega * geometry_.rb;
    const double k = geometry_.rpmPerMetrePerSecond();
    // c is √3 ÷ 2. Wheels 1 and 3 take ∓c of vx, and wheel 2 takes none of it.
    static const double c = std::sqrt(3.0) * 0.5;
    writeOutput("m1", Variant(static_cast<float>((vx * -c + vy * 0.5 + w) * k)));
    writeOutput("m2", Variant(static_cast<float>((vx * 0.0 - vy * 1.0 + w) * k)));
    writeOutput("m3", Variant(static_cast<float>((vx * c + vy * 0.5 + w) * k)));
}

void OmnidriveInverse::step() {
    geometry_.read(*this);
    const float m1 = readInput("m1").toFloat();
    const float m2 = readInput("m2").toFloat();
    const float m3 = readInput("m3").toFloat();

    const double k = geometry_.rpmPerMetrePerSecond();
    // m3 − m1 cancels vy and w and leaves √3 × vx × k, which gives vx on the next line.
    const double d = static_cast<double>(m3) - m1;
    const float vx = static_cast<float>(d / std::sqrt(3.0) / k);
    // d ÷ 2 + m1 is (vy ÷ 2 + w) × k. Taking away m2 = (w − vy) × k leaves 1.5 × vy × k, and the
    // factor ⅔ turns that into vy.
    const float vy = static_cast<float>(((d * 0.5 + m1) - m2) * 0.6666666666666666 / k);
    // m2 ÷ k is w − vy, so adding vy gives w. Dividing by rb gives omega in rad/s.
    const float omega = static_cast<float>((m2 / k + vy) / geometry_.rb);
    writeOutput("vx", Variant(vx * 1000.0f));
    writeOutput("vy", Variant(vy * 1000.0f));
    writeOutput("omega", Variant(omega * 180.0f / pi));
}

void DriveSystem::step() {
    raiseCounter("numDriveSystems");
    const float vx = readInput("vx_set").toFloat();
    const float vy = readInput("vy_set").toFloat();
    const float omega = readInput("omega_set").toFloat();
    // The robot's own factors: 0.0174 and 57.296, not π ÷ 180 and 180 ÷ π.
    writeDeviceOutput("vx_set", Variant(vx / 1000.0f));
    writeDeviceOutput("vy_set", Variant(vy / 1000.0f));
    writeDeviceOutput("omega_set", Variant(omega * 0.0174));

    // The measured velocity is read back and written in every step, not only when it changed.
    writeOutput("vx", Variant(deviceInput("vx_current").toFloat() * 1000.0f));
    writeOutput("vy", Variant(deviceInput("vy_current").toFloat() * 1000.0f));
    writeOutput("omega", Variant(deviceInput("omega_current").toFloat() * 57.296));
}

Motor::Motor(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), number_(address()),
      position_(key("motor", number_, "_position")), velocity_(key("motor", number_, "_velocity")),
      current_(key("motor", number_, "_current")), resetPosition_(key("motor", number_, "_resetPosition")),
      setVelocity_(key("motor", number_, "_setVelocity")), brake_(key("motor", number_, "_brake")) {}

void Motor::start() { lastVelocity_ = lastPosition_ = lastCurrent_ = 0.0f; }

// The reset flag goes to the device in every step. While it is set, the reported position is 0
// whatever the device still reads.
void Motor::step() {
    const float setVelocity = readInput("setvel").toFloat();
    const bool resetPosition = readInput("resetpos").toBool();
    writeDeviceOutput(resetPosition_, Variant(resetPosition));
    const float position = resetPosition ? 0.0f : deviceInput(position_).toFloat();
    const bool brake = readInput("brake").toBool();
    const float velocity = deviceInput(velocity_).toFloat();
    const float current = deviceInput(current_).toFloat();
    writeDeviceOutput(setVelocity_, Variant(brake ? 0.0f : setVelocity));
    writeDeviceOutput(brake_, Variant(brake));

    // Each value is compared in device units against its member, so a reading equal to the last
    // one writes nothing.
    writeChanged("actualvel", velocity, lastVelocity_);
    writeChanged("actualpos", position, lastPosition_);
    writeChanged("current", current, lastCurrent_);
}

void Odometry::start() {
    x_ = y_ = phi_ = 0.0f;
    set_ = false;
}

void Odometry::step() {
    float x = deviceInput("odometry_x").toFloat();
    float y = deviceInput("odometry_y").toFloat();
    float phi = deviceInput("odometry_phi").toFloat();

    const bool set = readInput("set").toBool();
    // Only a rising edge sends the pose. The pose just sent replaces the device reading for this
    // step, so it is reported without waiting for the device.
    if (set && !set_) {
        x = static_cast<float>(readInput("x_in").toFloat() * 0.001);
        y = static_cast<float>(readInput("y_in").toFloat() * 0.001);
        phi = readInput("phi_in").toFloat() * pi / 180.0f;
        writeDeviceOutput("odometry_set", Variant(true));
        writeDeviceOutput("odometry_set_x", Variant(x));
        writeDeviceOutput("odometry_set_y", Variant(y));
        writeDeviceOutput("odometry_set_phi", Variant(phi));
    }
    // Stored in every step, so holding "set" true sends the pose once.
    set_ = set;

    // The comparison uses metres and radians; the conversion to mm and degrees happens only when
    // an output is written.
    if (x != x_) {
        x_ = x;
        writeOutput("x", Variant(x * 1000.0f));
    }
    if (y != y_) {
        y_ = y;
        writeOutput("y", Variant(y * 1000.0f));
    }
    if (phi != phi_) {
        phi_ = phi;
        writeOutput("phi", Variant(phi * 180.0f / pi));
    }
}

void EncoderInput::step() {
    writeChanged("velocity", deviceInput("encoderinput_velocity").toFloat(), velocity_);
    writeChanged("position", deviceInput("encoderinput_position").toFloat(), position_);
    // The reset input goes to the device unchanged in every step.
    writeDeviceOutput("encoderinput_resetPosition", readInput("resetPosition"));
}

void MotorDebug::step() {
    raiseCounter("numMotorDebug");
    const int motor = deviceInput("motor_debug_motor").toInt();
    const Variant times = deviceInput("motor_debug_times");
    const Variant speeds = deviceInput("motor_debug_speeds");
    const Variant speedSetPoints = deviceInput("motor_debug_speed_setpoints");
    const Variant currents = deviceInput("motor_debug_currents");
    const Variant controlPoints = deviceInput("motor_debug_control_points");

    // A new trace is recognised by the id of the times array, not by its contents. The other four
    // arrays read in this step are packed with it.
    if (times.getId() != last_) {
        using Floats = orvek::core::Vector<float>;
        orvek::core::MotorDebugData data;
        data.motor = motor;
        data.times = times.value<orvek::core::Vector<std::uint32_t>>();
        data.speedSetPoints = speedSetPoints.value<Floats>();
        data.speeds = speeds.value<Floats>();
        data.currents = currents.value<Floats>();
        data.controlPoints = controlPoints.value<Floats>();
        writeOutput("data", Variant(std::move(data)));
        last_ = times.getId();
    }

    // The unit's state variable "motor" is forwarded in every step, whether or not a new trace
    // arrived.
    writeDeviceState("motor_debug_motor_set", readStateVariable("motor"));
}

}  // namespace vantro::units
