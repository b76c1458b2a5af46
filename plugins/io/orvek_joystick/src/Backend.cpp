/*
 * Maps axis kinds to fields of the joystick record and keeps the process-wide backend factory.
 * create copies the installed factory under the mutex and calls it outside the lock, so a factory
 * that itself calls setFactory does not deadlock; with none installed, create makes the evdev
 * backend.
 */
#include <orvek/joystick/Backend.h>

#include <mutex>

namespace orvek::joystick {

BackendDevice::~BackendDevice() = default;

int recordField(AxisKind kind, bool& sliderSeen) {
    switch (kind) {
    case AxisKind::X: return 0;
    case AxisKind::Y: return 1;
    case AxisKind::Z: return 2;
    case AxisKind::RotationX: return 3;
    case AxisKind::RotationY: return 4;
    case AxisKind::RotationZ: return 5;
    case AxisKind::Slider:
        // sliderSeen lives in the caller, which clears it for each record, so only the first
        // slider met takes field 6.
        if (!sliderSeen) {
            sliderSeen = true;
            return 6;
        }
        return 7;
    default:
        return -1;
    }
}

Backend::~Backend() = default;

namespace {

std::mutex factoryMutex;
Backend::Factory installedFactory;

} // namespace

std::unique_ptr<Backend> Backend::create() {
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex);
        factory = installedFactory;
    }
    return factory ? factory() : makeEvdevBackend();
}

void Backend::setFactory(Factory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex);
    installedFactory = std::move(factory);
}

} // namespace orvek::joystick
