#pragma once

// The robot device ("Orvek GmbH Vantro"): one robot reached over the network through the robot API.

#include "Arm.h"
#include "Camera.h"
#include "DriveAndPower.h"
#include "Fleet.h"
#include "Keys.h"
#include "LaserRangeFinder.h"
#include "Motors.h"
#include "MyCom.h"
#include "Power.h"
#include "SimpleSensors.h"

#include <plugin/simulation/Device.h>

#include <orvek/vantro/api2/Api2.h>

#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vantro {

/// The messages the robot device posts to its editor widget (`postMessage`).
enum Message : int {
    ConnectingStep = 0,        ///< int 0, 1, 2: one tick of a pending connection attempt (every 500 ms)
    ErrorMessage = 1000,       ///< text: a connection error
    ConnectionState = 1005,    ///< int: 3 connected, -1 not
    ConnectionQuality = 1013,  ///< float: the connection's quality, 0 when there is no connection
};

/// The robot device: owns the connection to one robot (`MyCom`) and one sub-device per component of the robot,
/// all built on the device's delegate, so that every value they read or write is a value of this device instance.
///
/// Connection: `open` connects to the address in the configuration variable "ipAddress" ("host:port", or a host
/// for the robot's usual port), without waiting. Success reports `connected` to the engine and moves the address
/// to the front of "ipAddressHistory"; a failed attempt or a lost link reports `disconnected` (the library follows
/// every error with its closed callback), so whoever waits for "connected or failed" is always answered. `close`
/// stops the motors and the power output at once and closes the link 100 ms later. The connection state (3
/// connected, -1 not) is posted with every change; while it is not 3 the write pass sends nothing.
///
/// Run cycle (on the execution thread): `start` hands the pumping of the robot's events from the owner thread to
/// the read pass and switches on the cameras and laser scanners whose usage counters units raised; `read` pumps
/// every event, so the sub-devices publish the robot's readings, then clears the per-cycle usage counters and
/// set-points and publishes the connection; `write` sends what the units used in this cycle; `stop` stops the
/// drive and the power output, switches the cameras and scanners off and gives the pumping back.
///
/// Threads: the device object, its connection and both timers belong to the thread that built it (the owner,
/// which runs a Qt event loop: the editor's GUI thread or the interpreter's main thread); construction, `open`,
/// `close`, the timer and every slot run there. The connection's signals arrive directly when the owner pumps and
/// queued when the read pass pumps; the power button's always queued. `start`, `stop`, `read` and `write` run on
/// the execution thread. The two values both sides use, the connection state and the running flag, are atomic;
/// nothing else is shared without the robot API's own locks.
class Vantro : public QObject, public plugin::simulation::Device {
    Q_OBJECT
public:
    Vantro(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent);
    /// Closes the link at once (no delay), then destroys the sub-devices.
    ~Vantro() override;

    /// Switches the cameras off and, unless connected, starts connecting to "ipAddress" (one leading and one
    /// trailing blank removed). An empty address is reported as a disconnection at once; an address the robot API
    /// refuses is posted as message 1000 and reported as a disconnection too.
    void open() override;
    /// Posts the connection state -1, stops the motors and the power output, and closes the link 100 ms later.
    void close() override;
    void start() override;
    void stop() override;
    void read() override;
    void write() override;
    /// Answers a direct command (a SimulationDirectExecRole in `command`) of the device's editor pages: the
    /// connection state, the arm's torque, power lines and stored positions, a charger's error, the fleet's job
    /// list. Anything else, such as the program upload's "GET_HTTP_ADDRESS", is answered with the address of the
    /// robot's program upload: the host part of the robot's address (empty without an address), followed by ":" and
    /// the port when the robot named one other than its web server's (Com::uploadPort). Runs on the caller's thread,
    /// also during a run; throws nothing.
    orvek::core::Variant simulationDirectExec(const orvek::core::Variant& command,
                                              const orvek::core::Variant& argument) override;
    /// Whether the robot API's connection is up.
    bool isConnected() const override;

    /// Empties the un-numbered camera inputs while a run goes on.
    void clearCameraInputs();
    /// Stores the connection state and posts it (message 1005).
    void setConnectionState(int state);
    /// 3 while connected, -1 otherwise.
    int connectionState() const { return connectionState_; }
    bool running() const { return running_; }

    /// The connection and the sub-devices, for the tests of the passes.
    MyCom& com() { return com_; }
    MyMotor& motors() { return motor_; }
    MyOmniDrive& omniDrive() { return omniDrive_; }
    const std::vector<std::unique_ptr<MyCamera>>& cameras() const { return cameras_; }
    const std::vector<std::unique_ptr<MyLaserRangeFinder>>& laserRangeFinders() const { return laserRangeFinders_; }
    const std::vector<std::unique_ptr<MyCharger>>& chargers() const { return chargers_; }
    MyGrappler& grappler() { return grappler_; }
    MyProboa& proboa() { return proboa_; }
    MyFactory4& factory4() { return factory4_; }
    MyKordanCharger& kordanCharger() { return kordanCharger_; }
    bool connectTimerActive() const { return connectTimer_.isActive(); }

protected:
    /// The delayed disconnection of `close`.
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_connectTimer_timeout();
    void on_com_error(QString errorString);
    void on_com_connected();
    void on_com_disconnected();
    void on_com_connectionQuality(float quality);
    void on_com_log(QString message, int level);
    void on_power_button_pressed();

private:
    /// The connection state as `Com::isConnected` has it now.
    void updateConnectionState();
    /// What the owner does when the connection is gone (or has no address): stop connecting, post the state and
    /// quality 0, clear "connectedToSimulator", tell the engine, forget the fleet's connection.
    void reportDisconnection();
    /// Sets the state variable "connectedToSimulator" (through which the dialog offers the simulated camera's
    /// largest size), written only when it changes.
    void setConnectedToSimulator(bool simulator);
    /// Posts one of the device's messages to its editor widget.
    void post(Message message, const orvek::core::Variant& value);
    /// Reads a per-cycle usage counter (unsigned).
    bool counted(const char* counter) const;

    std::atomic<int> connectionState_{-1};
    std::atomic<bool> running_{false};
    QTimer connectTimer_;
    int disconnectTimerId_ = -1;

    MyCom com_;
    MyAnalogInput analogInput_;
    MyDigitalInput digitalInput_;
    MyMotor motor_;
    MyMotorDebug motorDebug_;
    MyDistanceSensorArray distanceSensors_;
    MyBumper bumper_;
    MyGrappler grappler_;
    MyOdometry odometry_;
    MyNorthStar northStar_;
    MyDigitalOutputArray digitalOutputArray_;
    std::array<orvek::vantro::api2::DigitalOutput, 8> digitalOutputs_;
    MyRelayArray relayArray_;
    std::array<orvek::vantro::api2::Relay, 2> relays_;
    MyEncoderInput encoderInput_;
    MyPowerOutput powerOutput_;
    MyElectricalGripper electricalGripper_;
    MyPowerManagement powerManagement_;
    MyProboa proboa_;
    MyPowerButton powerButton_;
    MyBattery battery_;
    orvek::vantro::api2::Shutdown shutdown_;
    MyOmniDrive omniDrive_;
    MyGyroscope gyroscope_;
    MyGyroscopeExt gyroscopeExt_;
    MyFactory4 factory4_;
    MyKordanCharger kordanCharger_;
    orvek::vantro::api2::UploadProgram uploadProgram_;
    std::vector<std::unique_ptr<MyCamera>> cameras_;
    std::vector<std::unique_ptr<MyLaserRangeFinder>> laserRangeFinders_;
    std::vector<std::unique_ptr<MyCharger>> chargers_;

    // Keys of the run cycle, formed once.
    const std::array<std::string, 8> doutCounters_ = keys<8>("numDout");
    const std::array<std::string, 8> douts_ = keys<8>("dout");
    const std::array<std::string, 2> relayCounters_ = keys<2>("numRelay");
    const std::array<std::string, 2> relayOutputs_ = keys<2>("relay");
    std::vector<std::string> cameraCounters_;
    std::vector<std::string> laserCounters_;
};

} // namespace vantro
