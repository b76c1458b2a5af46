/*
 * Simulates one robot: its three-motor drive, odometry, battery, chargers, gripper, arm and
 * pneumatics. The constructor sets the initial state from the world. setVelocity turns a body
 * velocity into motor set points, and velocity turns the motors' actual speeds back into one.
 * step, called once per simulated interval dt, ramps the motors and moves the pose unless an
 * obstacle blocks it. It then derives every other reading from the motion that really happened and
 * returns whether the bumper changed.
 */
#include <vantrosim/Robot.h>

#include <algorithm>
#include <cmath>

namespace vantrosim {

namespace {

constexpr double ticksPerRevolution = 2000;
constexpr double contactTolerance = 0.002; // m: closer than this counts as touching
constexpr double sqrt3 = 1.7320508075688772;

// Motor shaft rpm per m/s at the wheel rim.
double rpmPerMetre(const Robot& robot)
{
    // A rim speed of 1 m/s is 1/(2π·rw) wheel turns per second; times 60 and the gear ratio gives
    // shaft rpm. With gear 10 and rw 0.05 m, that is about 1910 rpm per m/s.
    return robot.gear * 60.0 / (robot.rw * 2.0 * M_PI);
}

double approach(double value, double target, double maxStep)
{
    // Moves at most maxStep toward target: from 0 toward 5 with step 2 gives 2, and toward 1 gives
    // 1.
    return value + std::clamp(target - value, -maxStep, maxStep);
}

} // namespace

Robot::Robot(const World& world, unsigned int numChargers) : pose(world.start()), chargers(numChargers)
{
    for (unsigned int i = 0; i < numChargers; ++i) {
        chargers[i].patch = 12 + i;
    }
    arm.numServosFound = world.armAxes();
    arm.isValid = true;
    for (unsigned int axis = 0; axis < world.armAxes(); ++axis) {
        arm.errors[axis] = 0;
        arm.channels[axis] = 0;
        arm.ids[axis] = static_cast<int>(axis) + 1;
        arm.cwAxesLimits[axis] = -150;
        arm.ccwAxesLimits[axis] = 150;
        armPower[axis] = true;
        armSpeeds[axis] = 30;
    }
    northStarRoom = 0;
    ceilingCal = static_cast<float>(world.ceiling());
    fleet = {{1, "idle"}, {2, "idle"}, {3, "idle"}};
}

void Robot::setVelocity(double vx, double vy, double omega)
{
    const double k = rpmPerMetre(*this);
    // Each motor's rpm mixes the body velocity by its wheel's direction, with rb·omega the same
    // for all three. velocity below inverts exactly these three rows: m2−m0 is √3·k·vx, and the vy
    // sum works out to 1.5·k·vy.
    motors[0].setPoint = static_cast<float>(k * (-sqrt3 / 2 * vx + 0.5 * vy + rb * omega));
    motors[1].setPoint = static_cast<float>(k * (-vy + rb * omega));
    motors[2].setPoint = static_cast<float>(k * (sqrt3 / 2 * vx + 0.5 * vy + rb * omega));
}

void Robot::velocity(double& vx, double& vy, double& omega) const
{
    // The inverse of setVelocity, as the robot's clients compute it from the motor velocities.
    const double k = rpmPerMetre(*this);
    const double m0 = motors[0].velocity;
    const double m1 = motors[1].velocity;
    const double m2 = motors[2].velocity;
    vx = (m2 - m0) / sqrt3 / k;
    vy = ((m2 - m0) * 0.5 + m0 - m1) * (2.0 / 3.0) / k;
    omega = (m1 / k + vy) / rb;
}

double Robot::current() const
{
    double sum = baseCurrent + std::fabs(powerOutput) / 100.0 * powerOutputLoad;
    for (const Motor& motor : motors) {
        sum += motor.current;
    }
    return sum;
}

int Robot::lowShutdownCounter() const
{
    if (batteryVoltage >= lowVoltage) {
        return -1;
    }
    // With lowShutdownStart 30 and 12.7 s spent below lowVoltage, this reports 18, and it never
    // goes below 0. A result of -1 means the voltage is not low.
    return std::max(0, lowShutdownStart - static_cast<int>(lowSeconds));
}

bool Robot::step(const World& world, double dt)
{
    for (Motor& motor : motors) {
        // Each motor ramps by at most maxAcceleration·dt per step and never beyond ±maxSpeed.
        const double next = approach(motor.velocity, motor.setPoint, maxAcceleration * dt);
        motor.velocity = static_cast<float>(std::clamp(next, -maxSpeed, maxSpeed));
    }
    double vx, vy, omega;
    velocity(vx, vy, omega);

    // Move, unless the body would enter an obstacle: then only as far as it is free, and the wheels slip no further.
    const double c = std::cos(pose.phi);
    const double s = std::sin(pose.phi);
    const double dx = (vx * c - vy * s) * dt;
    const double dy = (vx * s + vy * c) * dt;
    const double before = world.clearance(pose.x, pose.y) - radius;
    auto free = [&](double t) {
        const double after = world.clearance(pose.x + t * dx, pose.y + t * dy) - radius;
        return after >= 0 || after >= before; // a robot placed inside may always move out
    };
    double fraction = 1;
    // This runs only when the full step is blocked. Twenty halvings pin the free fraction to
    // within 2^-20 of the step, and lo always stays on the free side.
    if ((dx != 0 || dy != 0) && !free(1)) {
        double lo = 0;
        double hi = 1;
        for (int i = 0; i < 20; ++i) {
            const double mid = (lo + hi) / 2;
            (free(mid) ? lo : hi) = mid;
        }
        fraction = lo;
    }
    pose.x += fraction * dx;
    pose.y += fraction * dy;
    pose.phi = std::remainder(pose.phi + omega * dt, 2 * M_PI);
    if (fraction < 1) {
        // Blocked: the motors turn only as fast as the robot really moves.
        const std::array<float, 3> wanted = {motors[0].setPoint, motors[1].setPoint, motors[2].setPoint};
        // The motors are set to the reduced translation with full rotation and take that as their
        // speed, then get back the commanded set points. The gap between the two raises the
        // current computed below, and scaling vx and vy makes odometry follow the real motion.
        setVelocity(fraction * vx, fraction * vy, omega);
        for (std::size_t i = 0; i < motors.size(); ++i) {
            motors[i].velocity = motors[i].setPoint;
            motors[i].setPoint = wanted[i];
        }
        vx *= fraction;
        vy *= fraction;
    }
    const bool wasTouching = bumper;
    // Touching means being within contactTolerance, 2 mm, of an obstacle's surface.
    bumper = world.clearance(pose.x, pose.y) - radius <= contactTolerance;

    for (Motor& motor : motors) {
        // Encoder ticks: 600 rpm for 0.01 s is 0.1 turn, or 200 ticks.
        motor.position += motor.velocity / 60.0 * ticksPerRevolution * dt;
        // Strain saturates once set point and speed differ by 1000 rpm, adding at most 0.8 to the
        // current.
        const double strain = std::min(1.0, std::fabs(motor.setPoint - motor.velocity) / 1000.0);
        motor.current = static_cast<float>(0.15 + 0.00015 * std::fabs(motor.velocity) + 0.8 * strain);
    }

    const double oc = std::cos(odometry.phi);
    const double os = std::sin(odometry.phi);
    odometry.x += (vx * oc - vy * os) * dt;
    odometry.y += (vx * os + vy * oc) * dt;
    odometry.phi = std::remainder(odometry.phi + omega * dt, 2 * M_PI);
    gyroAngle += omega * dt;
    gyroRate = omega;

    if (debugMotor >= 0 && debugMotor < static_cast<int>(motors.size())) {
        const Motor& motor = motors[static_cast<std::size_t>(debugMotor)];
        // Times are in ms, starting from 0 at the first sample, with each dt·1000 truncated.
        const unsigned int time = debugTimes.empty() ? 0 : debugTimes.back() + static_cast<unsigned int>(dt * 1000);
        debugTimes.push_back(time);
        debugSetPoints.push_back(motor.setPoint);
        debugSpeeds.push_back(motor.velocity);
        debugCurrents.push_back(motor.current);
        debugControls.push_back(static_cast<float>(std::clamp((motor.setPoint - motor.velocity) / 10.0, -100.0,
                                                              100.0)));
    }

    if (externalPower) {
        // Charging adds 0.002 V per second up to 26 V. Running on battery drains in proportion to
        // current(), down to 18 V.
        batteryVoltage = std::min(26.0, batteryVoltage + 0.002 * dt);
    } else {
        batteryVoltage = std::max(18.0, batteryVoltage - 4.9e-4 * current() * dt);
    }
    // Counts seconds spent below lowVoltage and resets as soon as the voltage recovers;
    // lowShutdownCounter counts down from this.
    lowSeconds = batteryVoltage < lowVoltage ? lowSeconds + dt : 0;
    for (Charger& charger : chargers) {
        if (!charger.error.empty()) {
            charger.stateNumber = 3;
            // The text the robot's chargers report in this state; the device dialog shows the error text only then.
            charger.state = "Error";
            charger.chargingCurrent = 0;
        } else if (externalPower && batteryVoltage < 26.0) {
            charger.stateNumber = 1;
            charger.state = "charging";
            charger.chargingCurrent = 1.5f;
        } else if (externalPower) {
            charger.stateNumber = 2;
            charger.state = "full";
            charger.chargingCurrent = 0.1f;
        } else {
            charger.stateNumber = 0;
            charger.state = "idle";
            charger.chargingCurrent = 0;
        }
        charger.temperature1 = 25.0f + 4.0f * charger.chargingCurrent;
        charger.temperature2 = 24.5f + 4.0f * charger.chargingCurrent;
    }

    if (gripperMoveLeft > 0) {
        gripperMoveLeft -= dt;
        if (gripperMoveLeft <= 0) {
            gripperState = gripperTarget;
        }
    }

    // At most 16 axes are stepped. std::clamp needs each cw limit not above its ccw limit. An
    // unpowered axis keeps its position, so its speed reads 0.
    for (unsigned int axis = 0; axis < arm.numServosFound && axis < 16; ++axis) {
        const float before = arm.positions[axis];
        if (armTorque && armPower[axis]) {
            const double speed = armSpeeds[axis] > 0 ? armSpeeds[axis] : 60.0;
            const double target = std::clamp<double>(armTargets[axis], arm.cwAxesLimits[axis],
                                                     arm.ccwAxesLimits[axis]);
            arm.positions[axis] = static_cast<float>(approach(before, target, speed * dt));
        }
        arm.speeds[axis] = static_cast<float>((arm.positions[axis] - before) / dt);
    }

    if (compressors) {
        tankPressure = std::min(6.0, tankPressure + 1.0 * dt);
    }
    if (waterDrainValve) {
        tankPressure = std::max(0.0, tankPressure - 0.5 * dt);
    }
    for (std::size_t i = 0; i < bellows.size(); ++i) {
        // Bellows fill only up to the tank's pressure; they always vent.
        const double target = std::min<double>(bellowsSetPoints[i], std::max<double>(bellows[i], tankPressure));
        // A bellows rises toward its set point only up to the tank's pressure, unless it is
        // already above it, and falls freely. Each step covers min(1, 5·dt) of the gap, which is
        // 5% at dt 0.01.
        bellows[i] = static_cast<float>(bellows[i] + (target - bellows[i]) * std::min(1.0, 5.0 * dt));
    }

    encoderPosition += encoderVelocity * dt;
    return bumper != wasTouching;
}

} // namespace vantrosim
