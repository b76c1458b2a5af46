/*
 * Temporarily overrides configuration variables of device instances, chosen by their type id, and
 * later puts them back. The constructor matches each typed instance against the fixed table and
 * records the old value before writing the new one. restore replays the records last first. It
 * runs from the destructor, and from the constructor when a write throws. It empties the list, so
 * the values are never written back twice.
 */
#include <app/robottasks/RobotLocalValues.h>
#include <app/robottasks/Robot.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>

#include <QDebug>

#include <exception>

namespace vanview::uploader {

namespace {

struct RobotLocalValue {
    const char* type;
    const char* variable;
    const char* value;
};

const RobotLocalValue robotLocalValues[] = {
    {robot::vantroType, "ipAddress", "127.0.0.1"},
    {robot::joystickType, "name", "/dev/input/js0"},
    {robot::localCameraType, "selectedCamera", "/dev/video1"},
};

} // namespace

RobotLocalValues::RobotLocalValues(const QList<Instance>& instances) {
    try {
        for (const Instance& instance : instances) {
            if (!instance || !instance->deviceType())
                continue;
            const std::string type = instance->deviceType()->getXmlId().toStdString();
            for (const RobotLocalValue& local : robotLocalValues) {
                if (type != local.type)
                    continue;
                // The old value is recorded before the write, so if the write throws, restore
                // still puts this variable back.
                changed_.push_back({instance, local.variable, instance->readConfigVariable(local.variable)});
                instance->writeConfigVariable(local.variable, orvek::core::variant::Variant(std::string(local.value)));
            }
        }
    } catch (...) {
        restore(); // a constructor that throws runs no destructor
        throw;
    }
}

RobotLocalValues::~RobotLocalValues() { restore(); }

void RobotLocalValues::restore() {
    // Undoes the changes in the reverse of the order the constructor made them. A write that fails
    // is only warned about, and the remaining values are still restored.
    for (auto it = changed_.rbegin(); it != changed_.rend(); ++it) {
        try {
            it->instance->writeConfigVariable(it->variable.c_str(), it->previous);
        } catch (const std::exception& error) {
            qWarning() << "Cannot restore" << it->variable.c_str() << ":" << error.what();
        }
    }
    changed_.clear();
}

} // namespace vanview::uploader
