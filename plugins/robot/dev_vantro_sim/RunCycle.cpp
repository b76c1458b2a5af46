// The robot device's passes during a run: start, read, write and stop, with the usage counters through which the
// robot units say, cycle by cycle, which actuators they drive.

#include "Vantro.h"

#include <orvek/core/ByteArray.h>
#include <orvek/core/image/Image.h>

namespace vantro {

using orvek::core::Variant;

namespace {

/// The per-cycle usage counters besides the digital outputs' and the relays'.
const char* const doutArrayCounter = "numDoutArray";
const char* const gripperCounter = "numGrippers";
const char* const driveCounter = "numDriveSystems";
const char* const motorDebugCounter = "numMotorDebug";

// These outputs are set back to 0.0f in every read pass, so a set-point that no unit writes again
// in the cycle reaches the write pass as standstill.
const char* const setPointOutputs[] = {"motor0_setVelocity", "motor1_setVelocity", "motor2_setVelocity",
                                       "poweroutput_setValue"};

} // namespace

// A counter counts as raised when its unsigned value is non-zero. The units raise it during the
// cycle, and the next read pass sets it back to 0.
bool Vantro::counted(const char* counter) const { return readStateVariable(counter).toUInt() != 0; }

void Vantro::start() {
    // Turning the timer off ends the owner thread's pumping, so from here on only the read pass
    // pumps events.
    com_.setTimerEnabled(false);
    grappler_.start();
    proboa_.start();
    factory4_.start();
    kordanCharger_.start();
    running_ = true;
    for (std::size_t n = 0; n < cameras_.size(); ++n)
        cameras_[n]->setCameraNumber(counted(cameraCounters_[n].c_str()) ? static_cast<int>(n) : -1);
    for (std::size_t n = 0; n < laserRangeFinders_.size(); ++n)
        laserRangeFinders_[n]->setLaserRangeFinderNumber(counted(laserCounters_[n].c_str()) ? static_cast<int>(n) : -1);
}

void Vantro::stop() {
    // The drive and the power output are stopped first. The timer gets re-enabled only at the very
    // end, so the owner thread takes pumping back only after the run-side state is cleared.
    motor_.stop();
    powerOutput_.stop();
    for (auto& camera : cameras_)
        camera->setCameraNumber(-1);
    for (auto& scanner : laserRangeFinders_)
        scanner->setLaserRangeFinderNumber(-1);
    proboa_.stop();
    kordanCharger_.stop();
    running_ = false;
    com_.setTimerEnabled(true);
}

void Vantro::read() {
    // Pumping comes first, so the sub-devices publish this cycle's readings. The counters are
    // reset afterwards, so only units that raise them again before the write pass get their
    // actuators driven.
    com_.processEvents();

    // The counters are unsigned, as the units raise them; the set-points float, as the units write them.
    const Variant noUse(0u);
    for (const std::string& counter : doutCounters_)
        writeStateVariable(counter.c_str(), noUse);
    writeStateVariable(doutArrayCounter, noUse);
    for (const std::string& counter : relayCounters_)
        writeStateVariable(counter.c_str(), noUse);
    writeStateVariable(gripperCounter, noUse);
    writeStateVariable(driveCounter, noUse);
    writeStateVariable(motorDebugCounter, noUse);

    const bool linked = com_.isConnected();
    // When there is no link, the quality is published as 0 rather than the connection's last
    // value.
    writeInput("connection_quality", Variant(linked ? com_.quality() : 0.0f));
    writeInput("connection_connected", Variant(linked));

    // The omni drive gets the motors' actual velocities, as just pumped, for its own
    // current-velocity estimate.
    omniDrive_.updateCurrentVelocity(motor_.actualVelocities());

    const Variant standstill(0.0f);
    for (const char* output : setPointOutputs)
        writeOutput(output, standstill);

    factory4_.read();
}

void Vantro::write() {
    // Nothing gets sent unless the connection state is 3; `close` sets -1 at once, which silences
    // this pass while the link still lingers.
    if (connectionState_ != 3)
        return;

    const bool driveDisabled = readConfigVariable("disableDriveSystem").toBool();
    // The omni drive writes only when the drive is enabled and some unit raised its counter.
    // Otherwise the motors get set-points directly, told whether the drive is disabled.
    if (!driveDisabled && counted(driveCounter))
        omniDrive_.write();
    else
        motor_.writeSetPoints(driveDisabled);

    encoderInput_.write();
    for (auto& camera : cameras_)
        camera->write();
    grappler_.write();
    proboa_.write();
    northStar_.write();
    factory4_.write();

    // The gripper and the power output exclude each other: a raised gripper counter means the
    // power output gets no write in that cycle.
    if (counted(gripperCounter))
        electricalGripper_.write();
    else
        powerOutput_.write();

    // Only the outputs whose counter was raised get sent, each true when its output value is
    // non-zero.
    for (std::size_t n = 0; n < digitalOutputs_.size(); ++n)
        if (counted(doutCounters_[n].c_str()))
            digitalOutputs_[n].setValue(readOutput(douts_[n].c_str()).toUInt() != 0);

    if (counted(doutArrayCounter)) {
        const unsigned int bits = readOutput("doutArray").toUInt();
        int values[8];
        // Bit n sets output n: bits 5 (binary 101) gives {1,0,1,0,0,0,0,0}, and bits above the
        // eighth are ignored.
        for (unsigned int n = 0; n < 8; ++n)
            values[n] = (bits >> n) & 1u ? 1 : 0;
        digitalOutputArray_.setValues(values, 8);
    }

    for (std::size_t n = 0; n < relays_.size(); ++n)
        if (counted(relayCounters_[n].c_str()))
            relays_[n].setValue(readOutput(relayOutputs_[n].c_str()).toUInt() != 0);

    // The shutdown gets sent again in every write pass while the output stays true.
    if (readOutput("shutdown").toBool())
        shutdown_.shutdown();

    if (readOutput("odometry_set").toBool()) {
        // The flag is cleared before the pose is read, so each raise of "odometry_set" sets the
        // odometry once.
        writeOutput("odometry_set", Variant(false));
        const float x = readOutput("odometry_set_x").toFloat();
        const float y = readOutput("odometry_set_y").toFloat();
        const float phi = readOutput("odometry_set_phi").toFloat();
        odometry_.set(x, y, phi, 1);
    }

    if (counted(motorDebugCounter))
        motorDebug_.startDebug(readStateVariable("motor_debug_motor_set").toInt());
}

void Vantro::clearCameraInputs() {
    // Device inputs exist only during a run, so outside one there is nothing to clear.
    if (!running_)
        return;
    writeInput("cameraImage", Variant(orvek::core::image::Image()));
    writeInput("cameraData", Variant(orvek::core::ByteArray()));
    writeInput("cameraDataSize", Variant(0));
    writeInput("cameraFrequency", Variant(0));
}

} // namespace vantro
