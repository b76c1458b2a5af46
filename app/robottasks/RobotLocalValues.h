#pragma once

#include <orvek/core/variant/Variant.h>

#include <QList>

#include <memory>
#include <string>
#include <vector>

namespace lumgen::device::model {
class DeviceInstance;
} // namespace lumgen::device::model

namespace vanview::uploader {

/// Points a project's devices at the robot's own resources for as long as it lives, so that a copy of the
/// project made meanwhile runs on the robot: a robot device's "ipAddress" becomes "127.0.0.1", a
/// joystick's "name" "/dev/input/js0", a local camera's "selectedCamera" "/dev/video1". The destructor
/// puts every value it changed back, also when the copy failed with an exception, so the project on the
/// PC keeps its configuration. The values are written on the engine instances directly: nothing goes on
/// the project's undo stack.
///
/// Threads: GUI thread, as the project.
class RobotLocalValues {
public:
    using Instance = std::shared_ptr<lumgen::device::model::DeviceInstance>;

    /// Changes the values of the instances of the three types; instances without type are left alone. When
    /// a write throws, the values changed so far are restored and the exception passes on.
    explicit RobotLocalValues(const QList<Instance>& instances);
    /// Restores every changed value, in reverse order.
    ~RobotLocalValues();
    RobotLocalValues(const RobotLocalValues&) = delete;
    RobotLocalValues& operator=(const RobotLocalValues&) = delete;

private:
    /// Writes the remembered values back and forgets them; a value that cannot be written is warned about.
    void restore();

    struct Changed {
        Instance instance;
        std::string variable;
        orvek::core::variant::Variant previous;
    };
    std::vector<Changed> changed_;
};

} // namespace vanview::uploader
