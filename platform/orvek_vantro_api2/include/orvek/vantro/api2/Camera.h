#pragma once

#include <orvek/vantro/api2/ComObject.h>

#include <atomic>

namespace orvek::vantro::api2 {

/// One of the robot's cameras, chosen by its number; -1 (at construction) switches it off. While at least one
/// `Camera` of a connection has a camera's number, the robot sends that camera's pictures at its frame rate. When a
/// camera is switched on the robot reports its formats (`capabilitiesChangedEvent`), its current format
/// (`settingsChangedEvent`) and its calibration (`calibrationChangedEvent`).
///
/// Pictures arrive as 8-bit RGB pixels, rows top first without padding, whatever the camera's capture format. A
/// picture that was not pumped before the camera's next one arrived is dropped: the newest waits.
class Camera : public ComObject {
public:
    Camera();
    ~Camera() override;

    /// The number of cameras of the robot, known before connecting: ORVEK_VANTRO_CAMERAS from the environment (0 to
    /// 16), else `defaultNumCameras`.
    static unsigned int numCameras();

    /// Selects camera `number` (0 for the first), or switches off with -1.
    void setCameraNumber(int number);
    int cameraNumber() const;
    /// Asks the camera for pictures of `width` x `height` captured in the format `format` ("mjpg", "yuyv", ...).
    /// Remembered and asked again after a reconnection. Does nothing while the camera is off.
    void setFormat(unsigned int width, unsigned int height, const char* format);

    /// One picture: `dataSize` bytes (width x height x numChannels), taken `timestamp` ms after the robot started.
    /// `data` is valid during the call only.
    virtual void imageReceivedEvent(const unsigned char* data, unsigned int dataSize, unsigned int width,
                                    unsigned int height, unsigned int numChannels, unsigned int timestamp);
    /// The camera now captures `width` x `height` in the format `format`.
    virtual void settingsChangedEvent(unsigned int width, unsigned int height, const char* format);
    /// The calibration at the current size: fx, cx, fy, cy, then the distortion coefficients (k1, k2, p1, p2, k3).
    virtual void calibrationChangedEvent(const double* values, unsigned int size);
    /// What the camera can do: its capture formats (names separated by ','), and `size` picture sizes.
    virtual void capabilitiesChangedEvent(const char* formats, const unsigned int* widths,
                                          const unsigned int* heights, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
    void rebound(detail::ComCore* left, detail::ComCore* joined) override;

    std::atomic<int> number_{-1};
};

} // namespace orvek::vantro::api2
