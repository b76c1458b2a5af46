/*
 * Reader units that copy device inputs to outputs on change: an analog input keyed by address, the
 * bumper, the battery state and a camera picture. Battery turns the battery type text into a
 * number. Camera raises its camera counter once at construction and forwards the device's picture
 * value itself whenever its version stamp changes.
 */
#include "SensorReaders.h"

namespace vantro::units {

AnalogInput::AnalogInput(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), key_(key("ain", address())) {}

void AnalogInput::step() { writeChanged("value", deviceInput(key_).toFloat(), last_); }

void Bumper::step() { writeChanged("value", deviceInput("bumper").toBool(), last_); }

void Battery::start() {
    externalPower_ = false;
    chargers_ = 0;
    type_.clear();
    low_ = false;
    shutdownCounter_ = 0;
}

int Battery::typeNumber(const std::string& type) {
    // Exact, case-sensitive matches: "Pb" gives 0, "NiMH" gives 1, and any other text, including
    // the empty one, gives -1.
    if (type == "Pb")
        return 0;
    if (type == "NiMH")
        return 1;
    return -1;
}

void Battery::step() {
    const bool externalPower = deviceInput("ext_power").toBool();
    const int chargers = deviceInput("num_chargers").toInt();
    const std::string type = deviceInput("batteryType").toString();
    const bool low = deviceInput("batteryLow").toBool();
    const int shutdownCounter = deviceInput("batteryLowShutdownCounter").toInt();

    writeChanged("ext_power", externalPower, externalPower_);
    writeChanged("num_chargers", chargers, chargers_);
    // Compared as text: two different unknown texts both write -1.
    if (type != type_) {
        // type_ is cleared by start(), so an empty type text on the first step writes nothing.
        writeOutput("batteryType", Variant(typeNumber(type)));
        type_ = type;
    }
    writeChanged("batteryLow", low, low_);
    writeChanged("batteryLowShutdownCounter", shutdownCounter, shutdownCounter_);
}

Camera::Camera(UnitDelegate& delegate)
    : RobotUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle), address_(address()),
      pictureKey_(key("cameraImage", address_)), last_(freshStamp()) {
    raiseCounter(key("numCameras", address_));
}

void Camera::step() {
    const Variant picture = deviceInput(pictureKey_);
    if (picture.getId() == last_)
        return;
    last_ = picture.getId();
    writeOutput("image", picture);
}

}  // namespace vantro::units
