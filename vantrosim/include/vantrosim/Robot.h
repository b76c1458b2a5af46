#pragma once

#include <vantrosim/World.h>

#include <orvek/vantro/api2/GrapplerReadings.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace vantrosim {

/// The simulated robot's state: every component's set-points and readings. Fields are plain data, so tests can set
/// any reading through `Simulator::modifyRobot`; `step` moves the world on.
///
/// Units: m, m/s, rad, rad/s in the world; motor speeds in rpm of the motor shaft; positions in encoder ticks
/// (2000 per motor revolution); currents in A; voltages in V; the arm in degrees and degrees per second; pressures
/// in bar.
struct Robot {
    // Body and drive
    double radius = 0.2;   ///< body radius, m
    double rb = 0.132;     ///< centre to wheel, m
    double rw = 0.04;      ///< wheel radius, m
    double gear = 16;      ///< motor turns per wheel turn
    double maxAcceleration = 20000; ///< rpm/s of each motor
    double maxSpeed = 6000;         ///< rpm
    Pose pose;                      ///< true pose in the world
    bool bumper = false;

    struct Motor {
        float setPoint = 0;  ///< rpm
        float velocity = 0;  ///< rpm
        double position = 0; ///< ticks
        float current = 0;   ///< A
    };
    std::array<Motor, 3> motors;

    Pose odometry;                  ///< as counted from the wheels since the last set
    unsigned int odometrySequence = 0;
    double gyroAngle = 0;           ///< rad
    double gyroRate = 0;            ///< rad/s
    double gyroExtOffset = 0.01;    ///< the external gyroscope's mounting error, rad

    // Inputs and outputs
    std::array<int, 8> digitalOutputs{};
    /// The digital inputs; while `digitalInputsFollowOutputs` is true (a test plug), input n reads output n.
    std::array<int, 8> digitalInputs{};
    bool digitalInputsFollowOutputs = true;
    std::array<float, 8> analogInputs{};
    std::array<int, 2> relays{};
    float powerOutput = 0;          ///< percent
    float powerOutputLoad = 1.2f;   ///< A at 100 percent
    double encoderVelocity = 0;     ///< ticks/s, set by tests
    double encoderPosition = 0;

    // Gripper
    int gripperState = 1;           ///< 1 opened, 2 closed, 3 moving
    int gripperTarget = 1;
    double gripperMoveLeft = 0;     ///< s until the movement ends
    double gripperMoveTime = 0.5;   ///< s per movement

    // Power
    double batteryVoltage = 24.5;
    double baseCurrent = 0.6;       ///< A drawn at rest
    bool externalPower = false;
    std::string batteryType = "NiMH";
    double lowVoltage = 21.0;
    double lowSeconds = 0;          ///< s the battery has been low
    int lowShutdownStart = 60;      ///< the counter's start value, s

    struct Charger {
        int stateNumber = 0;
        std::string state = "idle";
        std::string error;
        float chargingCurrent = 0;
        float temperature1 = 25;
        float temperature2 = 25;
        unsigned int major = 1;
        unsigned int minor = 4;
        unsigned int patch = 12;
    };
    std::vector<Charger> chargers;

    // NorthStar
    unsigned int northStarRoom = 0;  ///< the room the sensor looks for (set by the client)
    float ceilingCal = 2.5f;
    unsigned int northStarSequence = 0;

    // Arm
    orvek::vantro::api2::GrapplerReadings arm;
    std::array<float, 16> armTargets{};
    std::array<float, 16> armSpeeds{};
    std::array<bool, 16> armPower{};
    bool armTorque = true;
    unsigned int armSequence = 0;

    // Trunk arm
    std::array<float, 8> bellows{};
    std::array<float, 8> bellowsSetPoints{};
    bool compressors = false;
    bool waterDrainValve = false;
    bool gripperValve1 = false;
    bool gripperValve2 = false;
    double tankPressure = 0;

    // Motor debugging
    int debugMotor = -1;             ///< the motor being recorded, -1 none
    std::vector<unsigned int> debugTimes;
    std::vector<float> debugSetPoints, debugSpeeds, debugCurrents, debugControls;

    // Fleet
    struct FleetRobot {
        int id = 0;
        std::string state = "idle";
    };
    struct Job {
        unsigned int id = 0;
        int robot = 0;
        std::string command;
        std::string state;
    };
    std::vector<FleetRobot> fleet;
    /// The jobs pushed, at most `maxJobs`, each command at most `maxJobCommandBytes` long (further ones are refused):
    /// the job list is sent whole every second, in one frame.
    std::vector<Job> jobs;
    static constexpr std::size_t maxJobs = 1000;
    static constexpr std::size_t maxJobCommandBytes = 1024;

    /// A robot at the world's start pose with `chargers` chargers and the world's arm.
    Robot(const World& world, unsigned int chargers);

    /// Moves the world on by `dt` s: motors follow their set-points, the robot moves unless it would enter an
    /// obstacle (then it stops in contact and the bumper closes), odometry and gyroscopes count, the battery drains
    /// or charges, gripper, arm and trunk arm move. Gives true when the bumper changed.
    bool step(const World& world, double dt);

    /// Sets the three motor set-points for a velocity in the robot's frame (vx, vy in m/s, omega in rad/s).
    void setVelocity(double vx, double vy, double omega);
    /// The robot's velocity in its own frame from the actual motor velocities.
    void velocity(double& vx, double& vy, double& omega) const;
    /// The current drawn from the battery, A.
    double current() const;
    /// The low-battery shutdown counter: -1 while the battery is not low, else the seconds left (not below 0).
    int lowShutdownCounter() const;
};

} // namespace vantrosim
