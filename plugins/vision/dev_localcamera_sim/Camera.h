#pragma once

// The local camera device ("Orvek GmbH Local Camera"): a camera attached to the computer, reached through
// orvek_camera. Connecting selects the camera that the configuration names, starts capture and chooses its
// format; every read of a run hands the newest picture to the program as the device input "image". Messages go
// to the state variable "log", each followed by an empty text.

#include <localcamera/SimulationDirectExecRole.h>

#include <plugin/simulation/Device.h>

#include <orvek/camera/Camera.h>
#include <orvek/core/StringList.h>
#include <orvek/core/Vector.h>

#include <atomic>
#include <mutex>
#include <string>

namespace localcamera {

/// Threads: `read` runs on a run's execution thread; `open`, `close` and `simulationDirectExec` arrive from the
/// engine's connect pass or the editor's thread, and `read` itself may call `close`. `formatsMutex` guards
/// `formatNames`, `formatIds` and `formatIndex`; it is never held while the device calls into the engine
/// (configuration and state writes), and the camera's own mutex, which orvek::camera::Camera takes in every
/// operation, is always taken after it. `opened` is atomic: `read` tests it while `open` and `close` set it.
/// `nullImageCount` belongs to `read` (and to `open`, which runs before any read of the connection).
class Camera : public plugin::simulation::Device {
public:
    Camera(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent);
    /// Releases the camera (orvek_camera closes it) without stopping capture first.
    ~Camera() override;

    /// Selects the camera that "selectedCamera" names, starts capture, reads the formats and applies
    /// "selectedResolution", then reports the device connected. A failure of orvek_camera is logged as
    /// "Error selecting camera: " and its message; after 500 ms the device closes (and reports itself
    /// disconnected). Other exceptions pass to the caller.
    void open() override;
    /// Stops capture, logs "Disconnected from camera.", forgets the formats and reports the device disconnected.
    void close() override;
    /// Nothing: capture runs from open to close, in and out of runs.
    void start() override;
    void stop() override;
    /// Writes the newest picture (the empty image when there is none) to the input "image". After more than 50
    /// empty pictures in a row while open, the device closes and writes -1 to "cameraIndex" and the empty text to
    /// "selectedCamera". A failure of orvek_camera is logged as "Error getting image" and its message, and the
    /// input is not written then.
    void read() override;
    /// Nothing.
    void write() override;
    /// The commands of SimulationDirectExecRole; a first argument that holds no integer counts as 0, an unknown
    /// command answers an empty Variant. The second argument is not used.
    orvek::core::Variant simulationDirectExec(const orvek::core::Variant& command,
                                              const orvek::core::Variant& argument) override;
    /// Whether capture runs.
    bool isConnected() const override;

private:
    /// Writes the texts to "log" in order, then the empty text.
    void log(std::initializer_list<std::string> texts);
    /// Reads the formats anew into formatNames and formatIds; with formatsMutex held.
    void refreshFormats(bool all);
    /// Sets the format that "selectedResolution" names and writes the position of the current format back to it.
    /// Throws orvek::core::Exception "Available formats are not supported." when the current format is not
    /// listed.
    void applyResolution();

    orvek::camera::Camera camera;
    mutable std::mutex formatsMutex;
    orvek::core::StringList formatNames;
    orvek::core::Vector<int> formatIds;
    int formatIndex = -1;
    int nullImageCount = 0;
    std::atomic<bool> opened{false};
};

} // namespace localcamera
