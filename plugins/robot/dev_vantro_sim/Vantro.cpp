// The robot device: construction, the connection and the messages about it.

#include "Vantro.h"

#include <orvek/core/StringList.h>

#include <QTimerEvent>

#include <utility>

namespace vantro {

using orvek::core::StringList;
using orvek::core::Variant;
namespace api2 = orvek::vantro::api2;

namespace {

/// The step that a pending connection attempt shows, shared by every robot device of the process (only owner
/// threads touch it).
std::atomic<int> connectingStep{0};

// The name of the state variable that tells whether the robot reached is the simulated one.
const char* const simulatorKey = "connectedToSimulator";

} // namespace

// All sub-devices share this device's delegate. The loops below make one camera, laser scanner and
// charger per count the robot API reports, and then everything gets bound to the one connection.
Vantro::Vantro(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent)
    : QObject(), Device(delegate, parent), connectTimer_(this), analogInput_(delegate), digitalInput_(delegate),
      motor_(delegate), motorDebug_(delegate), distanceSensors_(delegate), bumper_(delegate), grappler_(delegate),
      odometry_(delegate), northStar_(delegate), digitalOutputArray_(delegate), relayArray_(delegate),
      encoderInput_(delegate), powerOutput_(delegate), electricalGripper_(delegate), powerManagement_(delegate),
      proboa_(delegate), powerButton_(delegate), battery_(delegate), omniDrive_(delegate), gyroscope_(delegate),
      gyroscopeExt_(delegate), factory4_(delegate), kordanCharger_(delegate) {
    for (unsigned int n = 0; n < api2::Camera::numCameras(); ++n) {
        cameras_.push_back(std::make_unique<MyCamera>(delegate));
        // The counter key at index n belongs to cameras_[n]; `start` pairs them by index, as it
        // does for the laser scanners.
        cameraCounters_.push_back(key("numCameras", n));
    }
    for (unsigned int n = 0; n < api2::LaserRangeFinder::numLaserRangeFinders(); ++n) {
        laserRangeFinders_.push_back(std::make_unique<MyLaserRangeFinder>(delegate));
        laserCounters_.push_back(key("numLaserRangeFinders", n));
    }
    for (unsigned int n = 0; n < api2::Charger::numChargers(); ++n)
        chargers_.push_back(std::make_unique<MyCharger>(delegate));

    const api2::ComId id = com_.id();
    analogInput_.setComId(id);
    digitalInput_.setComId(id);
    motor_.setComId(id);
    motorDebug_.setComId(id);
    distanceSensors_.setComId(id);
    bumper_.setComId(id);
    grappler_.setComId(id);
    odometry_.setComId(id);
    northStar_.setComId(id);
    digitalOutputArray_.setComId(id);
    for (unsigned int n = 0; n < digitalOutputs_.size(); ++n) {
        // Each digital output and relay gets its number before it is bound.
        digitalOutputs_[n].setOutputNumber(n);
        digitalOutputs_[n].setComId(id);
    }
    relayArray_.setComId(id);
    for (unsigned int n = 0; n < relays_.size(); ++n) {
        relays_[n].setRelayNumber(n);
        relays_[n].setComId(id);
    }
    encoderInput_.setComId(id);
    powerOutput_.setComId(id);
    electricalGripper_.setComId(id);
    powerManagement_.setComId(id);
    proboa_.setComId(id);
    powerButton_.setComId(id);
    battery_.setComId(id);
    shutdown_.setComId(id);
    omniDrive_.setComId(id);
    gyroscope_.setComId(id);
    gyroscopeExt_.setComId(id);
    factory4_.setComId(id);
    kordanCharger_.setComId(id);
    uploadProgram_.setComId(id);
    for (auto& camera : cameras_) {
        camera->setComId(id);
        // Cameras and scanners start switched off; only `start` gives them a number.
        camera->setCameraNumber(-1);
    }
    for (auto& scanner : laserRangeFinders_) {
        scanner->setComId(id);
        scanner->setLaserRangeFinderNumber(-1);
    }
    for (unsigned int n = 0; n < chargers_.size(); ++n) {
        // The charger's number is set here once, and the charger's state-variable keys are formed
        // from it.
        chargers_[n]->setChargerNumber(static_cast<int>(n));
        chargers_[n]->setComId(id);
    }

    connectTimer_.setInterval(500);
    // The timer repeats every 500 ms until a connection callback or a disconnection stops it,
    // posting one connecting step per tick.
    connectTimer_.setSingleShot(false);
    QObject::connect(&connectTimer_, &QTimer::timeout, this, &Vantro::on_connectTimer_timeout);

    QObject::connect(&com_, &MyCom::error, this, &Vantro::on_com_error);
    QObject::connect(&com_, &MyCom::connected, this, &Vantro::on_com_connected);
    QObject::connect(&com_, &MyCom::disconnected, this, &Vantro::on_com_disconnected);
    QObject::connect(&com_, &MyCom::connectionQuality, this, &Vantro::on_com_connectionQuality);
    QObject::connect(&com_, &MyCom::log, this, &Vantro::on_com_log);
    // The queued connection makes a press handled on the owner thread, even when the read pass
    // pumped it on the execution thread.
    QObject::connect(&powerButton_, &MyPowerButton::powerButtonPressed, this, &Vantro::on_power_button_pressed,
                     Qt::QueuedConnection);

    // Pumping on the owner thread begins only now, after every sub-device is bound and every
    // signal is connected.
    com_.setTimerEnabled(true);
}

Vantro::~Vantro() {
    // The link is closed before the cameras, scanners and chargers are destroyed.
    com_.disconnectFromServer();
    cameras_.clear();
    laserRangeFinders_.clear();
    chargers_.clear();
}

void Vantro::open() {
    // The cameras are switched off even when the call returns early because the robot is already
    // connected.
    for (auto& camera : cameras_)
        camera->setCameraNumber(-1);
    if (com_.isConnected())
        return;

    std::string address = readConfigVariable("ipAddress").toString();
    if (!address.empty() && address.front() == ' ')
        address.erase(0, 1);
    if (!address.empty() && address.back() == ' ')
        address.pop_back();

    const bool noAddress = address.empty();
    // With an empty address, waiters are answered at once; the connection attempt is still handed
    // to the connection below.
    if (noAddress)
        reportDisconnection();

    com_.setAddress(address);
    try {
        com_.connectToServer(false);
    } catch (const api2::VantroException& refused) {
        post(ErrorMessage, Variant(std::string(refused.what())));
        // The attempt has ended before it began: whoever waits for it learns so now (an empty address was
        // reported above already).
        if (!noAddress)
            reportDisconnection();
        return;
    }
    // The connecting ticks start only once the attempt was accepted.
    connectTimer_.start();
}

void Vantro::close() {
    connectTimer_.stop();
    // The current state is posted first, then -1 is forced. A second `close` before the timer
    // fires does not start another timer.
    updateConnectionState();
    setConnectionState(-1);
    if (disconnectTimerId_ < 0)
        disconnectTimerId_ = startTimer(100, Qt::CoarseTimer);
    // Zero set-points reach the robot while the link is still up.
    motor_.stop();
    powerOutput_.stop();
}

void Vantro::timerEvent(QTimerEvent* event) {
    // Other timers and a timer already handled are ignored.
    if (event->timerId() != disconnectTimerId_ || disconnectTimerId_ < 0)
        return;
    killTimer(disconnectTimerId_);
    disconnectTimerId_ = -1;
    com_.disconnectFromServer();
    clearCameraInputs();
}

bool Vantro::isConnected() const { return com_.isConnected(); }

void Vantro::setConnectionState(int state) {
    connectionState_ = state;
    post(ConnectionState, Variant(state));
}

void Vantro::updateConnectionState() { setConnectionState(com_.isConnected() ? 3 : -1); }

void Vantro::setConnectedToSimulator(bool simulator) {
    if (readStateVariable(simulatorKey).toBool() != simulator)
        writeStateVariable(simulatorKey, Variant(simulator));
}

void Vantro::reportDisconnection() {
    connectTimer_.stop();
    updateConnectionState();
    setConnectedToSimulator(false);
    disconnected();
    post(ConnectionQuality, Variant(0.0f));
    factory4_.resetConnection();
}

void Vantro::on_connectTimer_timeout() {
    // The step is shared by all robot devices and cycles 0, 1, 2, 0: each tick posts the current
    // step and advances it.
    const int step = connectingStep;
    post(ConnectingStep, Variant(step));
    connectingStep = (step + 1) % 3;
}

void Vantro::on_com_error(QString errorString) {
    // The disconnection itself gets reported later, through the disconnected signal that follows
    // every error.
    connectTimer_.stop();
    updateConnectionState();
    post(ErrorMessage, Variant(errorString.toStdString()));
    clearCameraInputs();
}

void Vantro::on_com_connected() {
    connectTimer_.stop();
    updateConnectionState();
    // The simulated robot offers what a real one does not (the camera's largest size); it says so when it greets.
    setConnectedToSimulator(com_.isSimulator());
    connected();

    const std::string address = com_.address();
    // The current address goes first, then the stored entries without it: stored ["b","a","c"]
    // with address "a" gives ["a","b","c"]. When the stored value is no list, the history is just
    // the address.
    StringList history;
    history.push_back(address);
    const Variant stored = readConfigVariable("ipAddressHistory");
    if (const auto* previous = stored.get<StringList>())
        for (const std::string& entry : *previous)
            if (entry != address)
                history.push_back(entry);
    writeConfigVariable("ipAddressHistory", Variant(std::move(history)));

    // The fleet's connection clock starts only after the engine has been told of the connection.
    factory4_.startConnectionClock();
}

void Vantro::on_com_disconnected() { reportDisconnection(); }

void Vantro::on_com_connectionQuality(float quality) {
    // A quality that arrives after the link is gone is posted as 0.
    post(ConnectionQuality, Variant(com_.isConnected() ? quality : 0.0f));
}

void Vantro::on_com_log(QString, int) {}

// A press of the robot's power button gets handled like a `close` from the engine.
void Vantro::on_power_button_pressed() { close(); }

void Vantro::post(Message message, const Variant& value) {
    // The message number is passed on as the data role, so the values in Message are the roles the
    // editor widget sees.
    postMessage(static_cast<plugin::plugin::DataRole>(message), value);
}

} // namespace vantro
