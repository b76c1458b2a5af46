#pragma once

#include <orvek/camera/Format.h>

#include <orvek/core/StringList.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

namespace orvek::camera {

/// One source of cameras behind orvek::camera::Camera: the cameras of the V4L2 driver, picture sequences, or a
/// scripted fake in tests. A backend serves one opened camera at a time. The Camera calls it under its own lock,
/// so a backend needs no lock for its own state.
///
/// Failures are orvek::core::Exception with an English message that names the camera.
class Backend {
public:
    virtual ~Backend();

    /// The names of the cameras present now, in the order that open() numbers them. Never throws: a source that
    /// cannot be scanned has no cameras.
    virtual core::StringList cameras() = 0;
    /// Opens the camera at that position of the last cameras() list, closing one opened before. Throws when it
    /// cannot be opened; nothing is open then.
    virtual void open(int index) = 0;
    /// Stops and closes the opened camera; nothing when none is open.
    virtual void close() = 0;
    /// Starts capture of the opened camera. Throws when none is open or capture cannot start.
    virtual void start() = 0;
    /// Stops capture; nothing when it does not run.
    virtual void stop() = 0;
    /// The formats of the opened camera (empty when none is open); `all` adds formats whose pixels this library
    /// cannot turn into images.
    virtual core::Vector<Format> formats(bool all) = 0;
    /// Switches to the format of that number (also while capture runs). Throws for an unknown number or when the
    /// driver refuses it.
    virtual void setFormat(int id) = 0;
    /// The format in use; the invalid format when none is open.
    virtual Format currentFormat() = 0;
    /// The newest picture since the last call, as 8-bit blue, green, red (or grey) pixels; the empty image when
    /// there is none or capture does not run. Throws when the camera fails.
    virtual core::image::Image sample() = 0;
};

} // namespace orvek::camera
