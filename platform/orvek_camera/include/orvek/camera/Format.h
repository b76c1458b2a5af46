#pragma once

#include <string>

namespace orvek::camera {

/// A capture format that a camera offers: its number among the camera's formats (what Camera::setFormat takes),
/// the picture size and the pixel encoding as the driver names it (four characters such as "YUYV" or "MJPG").
struct Format {
    int id = -1;
    int width = 0;
    int height = 0;
    std::string pixelFormat;

    /// False for the format of no camera (id -1).
    bool isValid() const { return id >= 0; }
    /// "640x480 YUYV": size and encoding, not the number, so the text of a format stays the same between lists;
    /// the empty text for the format of no camera.
    std::string toString() const;

    bool operator==(const Format& other) const
    {
        return id == other.id && width == other.width && height == other.height && pixelFormat == other.pixelFormat;
    }
    bool operator!=(const Format& other) const { return !(*this == other); }
};

} // namespace orvek::camera
