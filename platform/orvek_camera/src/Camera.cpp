/*
 * Joins the cameras of several backends into one numbered list and passes each operation to the
 * backend of the selected camera, always under the camera's mutex. takeList records, for each
 * listed name, its backend and its position in that backend's own list, and selectDevice maps a
 * list position back through that record. closeSelected is the one place that clears the selection
 * and the started flag. Default-constructed cameras copy the installed factory under its own mutex
 * and fall back to the standard backends when none is installed.
 */
#include <orvek/camera/Backends.h>
#include <orvek/camera/Camera.h>

#include <orvek/core/Exception.h>

#include <string>

namespace orvek::camera {

Backend::~Backend() = default;

std::string Format::toString() const
{
    if (!isValid()) {
        return std::string();
    }
    return std::to_string(width) + "x" + std::to_string(height) + " " + pixelFormat;
}

namespace {

std::mutex factoryMutex;
Camera::BackendFactory installedFactory;

Camera::Backends madeByFactory()
{
    Camera::BackendFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex);
        factory = installedFactory;
    }
    // The copied factory runs after the lock is released, so making backends never holds
    // factoryMutex.
    return factory ? factory() : Camera::standardBackends();
}

const char* const noCamera = "No camera selected.";

} // namespace

Camera::Camera() : backends_(madeByFactory()) {}

Camera::Camera(Backends backends) : backends_(std::move(backends)) {}

Camera::~Camera()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // closeSelected swallows close failures, so the destructor does not throw.
    closeSelected();
}

void Camera::setBackendFactory(BackendFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryMutex);
    installedFactory = std::move(factory);
}

Camera::Backends Camera::standardBackends()
{
    Backends backends;
    backends.push_back(makeV4l2Backend());
    backends.push_back(makeSequenceBackend(sequenceEntriesFromEnvironment()));
    return backends;
}

void Camera::closeSelected()
{
    if (selected_) {
        // A camera that fails to close is gone all the same; the destructor must not throw.
        try {
            selected_->close();
        } catch (const std::exception&) {
        }
    }
    // Cleared even when close threw, so a failed close still leaves nothing selected.
    selected_ = nullptr;
    started_ = false;
}

core::StringList Camera::getAvailableCameras()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return takeList();
}

core::StringList Camera::takeList()
{
    core::StringList names;
    // Rebuilt on every call, so positions always refer to the last list given out. Example:
    // backends listing ["a", "b"] and ["c"] give names a, b, c and entries (first, 0), (first, 1),
    // (second, 0); position 2 then opens position 0 of the second backend.
    listed_.clear();
    for (const auto& backend : backends_) {
        const core::StringList own = backend->cameras();
        for (std::size_t i = 0; i < own.size(); ++i) {
            names.append(own[i]);
            listed_.emplace_back(backend.get(), static_cast<int>(i));
        }
    }
    listTaken_ = true;
    return names;
}

void Camera::selectDevice(int index)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!listTaken_) {
        takeList();
    }
    // Runs before the range checks, so even a bad position leaves nothing selected afterwards.
    closeSelected();
    if (index < 0) {
        throw core::Exception("Camera not found.");
    }
    if (index >= static_cast<int>(listed_.size())) {
        throw core::Exception("Camera not found: the camera list has " + std::to_string(listed_.size())
                              + " entries, none at position " + std::to_string(index) + ".");
    }
    const auto [backend, position] = listed_[static_cast<std::size_t>(index)];
    backend->open(position);
    // Set only after open succeeds, so a throwing open leaves selected_ null.
    selected_ = backend;
}

void Camera::start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!selected_) {
        throw core::Exception(noCamera);
    }
    // A second start is a no-op; started_ is set only after the backend's start returns.
    if (!started_) {
        selected_->start();
        started_ = true;
    }
}

void Camera::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (selected_ && started_) {
        // Cleared before the backend call, so a throwing stop still counts as stopped.
        started_ = false;
        selected_->stop();
    }
}

bool Camera::isStarted() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

core::Vector<Format> Camera::getAvailableFormats(bool all)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return selected_ ? selected_->formats(all) : core::Vector<Format>();
}

void Camera::setFormat(int id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!selected_) {
        throw core::Exception(noCamera);
    }
    selected_->setFormat(id);
}

Format Camera::getCurrentFormat()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return selected_ ? selected_->currentFormat() : Format();
}

core::image::Image Camera::getSample()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The backend is not asked for a picture unless capture was started through this camera.
    if (!selected_ || !started_) {
        return core::image::Image();
    }
    return selected_->sample();
}

} // namespace orvek::camera
