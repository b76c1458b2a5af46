#pragma once

#include <orvek/camera/Backend.h>
#include <orvek/camera/Format.h>

#include <orvek/core/StringList.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace orvek::camera {

/// A camera attached to the computer: the cameras of all backends in one list, one of them selected, its formats,
/// capture start and stop, and its newest picture.
///
/// A default-constructed camera takes its backends from the process-wide factory: the V4L2 driver's cameras
/// (named by their device nodes, "/dev/video0", as sysfs lists them), then the picture sequences that the
/// environment variable VANVIEW_CAMERA_SEQUENCES names (folders of pictures or video files, separated by ":",
/// each named by its last path component). Tests install a factory of fake backends with setBackendFactory.
///
/// Failures are orvek::core::Exception. The camera "not found" is selectDevice with -1 or a position beyond the
/// list, which throws "Camera not found." and its variant.
///
/// Threads: every operation takes the camera's mutex for its whole length, so the execution thread's getSample and
/// an editor's format change or camera list never meet inside a backend. The backends are called only under that
/// mutex. The factory has a mutex of its own, taken only while a camera is made or a factory installed.
class Camera {
public:
    using Backends = std::vector<std::unique_ptr<Backend>>;
    using BackendFactory = std::function<Backends()>;

    /// A camera over the backends of the process-wide factory; nothing selected.
    Camera();
    /// A camera over the given backends; nothing selected.
    explicit Camera(Backends backends);
    /// Closes the selected camera (which stops its capture).
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    /// The names of the cameras of all backends, in backend order. selectDevice numbers the cameras of the last
    /// list given out.
    core::StringList getAvailableCameras();
    /// Selects and opens the camera at that position of the last list (the list is taken first when none was),
    /// after stopping and closing the one selected before. Throws "Camera not found." for a negative position, a
    /// message with the list's length for a position beyond it, and the backend's message when it cannot be
    /// opened; nothing is selected after a failure.
    void selectDevice(int index);
    /// Starts capture; throws "No camera selected." or the backend's failure.
    void start();
    /// Stops capture; nothing when it does not run.
    void stop();
    bool isStarted() const;
    /// The formats of the selected camera (empty when none is); `all` adds formats whose pixels cannot be turned
    /// into images.
    core::Vector<Format> getAvailableFormats(bool all);
    /// Switches the selected camera to the format of that number; throws "No camera selected." or the backend's
    /// failure.
    void setFormat(int id);
    /// The format in use; the invalid format when no camera is selected.
    Format getCurrentFormat();
    /// The newest picture; the empty image when there is none, capture does not run or no camera is selected.
    /// Throws the backend's failure.
    core::image::Image getSample();

    /// Installs the factory that default-constructed cameras take their backends from; an empty factory
    /// reinstalls the standard one.
    static void setBackendFactory(BackendFactory factory);
    /// The standard backends: V4L2, then the picture sequences of VANVIEW_CAMERA_SEQUENCES.
    static Backends standardBackends();

private:
    // Both with mutex_ held.
    core::StringList takeList();
    void closeSelected();

    mutable std::mutex mutex_;
    Backends backends_;
    /// For each entry of the last list given out: its backend and its position in that backend's list.
    std::vector<std::pair<Backend*, int>> listed_;
    bool listTaken_ = false;
    Backend* selected_ = nullptr;
    bool started_ = false;
};

} // namespace orvek::camera
