#pragma once

// The sub-device of one camera of the robot: its pictures with their calibration and frame rate, and the picture
// size that the robot device's configuration asks for.
//
// Threads: the events and `write` run on the execution thread inside the robot device's read and write passes
// (pictures arrive only during a run, while the camera has its number). Nothing is shared with another thread.

#include "SubDevice.h"

#include <orvek/core/variant/Variant.h>
#include <orvek/vantro/api2/Camera.h>

#include <opencv2/core/mat.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <string>

namespace vantro {

/// One camera of the robot; the robot device numbers it (-1: off, else its index in the camera list) and writes it
/// in every write pass. With number n:
/// - every picture of the robot becomes the input "cameraImage" + n, an image of three 8-bit channels in the image
///   type's order (blue, green, red: the robot's red and blue are swapped while the pixels are copied once), which
///   carries the calibration in its custom data ("calib_camera_matrix", 3 x 3, and "calib_dist_coeffs", 1 x k,
///   64-bit float matrices shared by every picture) while the robot gave one; a picture whose size does not match
///   its width and height is dropped;
/// - "cameraFrequency" + n (float) follows with 1000 divided by the mean of the last 50 intervals between pictures
///   in milliseconds (samples not yet taken count as 0), while that mean is above 0;
/// - `write` asks the robot for the size in the configuration variable "camera" + n + "_resolution" (two unsigned
///   integers; any other value leaves the size asked for as it was) in the format "mjpg", in every pass until the
///   robot reports that size and format.
class MyCamera : public SubDevice<orvek::vantro::api2::Camera> {
public:
    using Clock = std::chrono::steady_clock;

    /// The frame timer starts now; requested and reported format 320 x 240 "mjpg"; no calibration.
    explicit MyCamera(plugin::simulation::DeviceDelegate& delegate);

    void imageReceivedEvent(const unsigned char* data, unsigned int dataSize, unsigned int width, unsigned int height,
                            unsigned int numChannels, unsigned int timestamp) override;
    void settingsChangedEvent(unsigned int width, unsigned int height, const char* format) override;
    /// fx, cx, fy, cy, then the distortion coefficients; fewer than 8 values remove the calibration. The values are
    /// taken at single precision.
    void calibrationChangedEvent(const double* values, unsigned int size) override;
    void write() override;

    /// The calibration of the pictures (empty matrices while there is none).
    const cv::Mat& cameraMatrix() const { return cameraMatrix_; }
    const cv::Mat& distortionCoefficients() const { return distortionCoefficients_; }
    /// The mean interval between pictures (ms) over the last 50.
    float meanInterval() const { return mean_; }

    /// Replaces the clock of the frame timer (for tests); the timer restarts from the new clock's now.
    void setClock(std::function<Clock::time_point()> now);

private:
    /// The keys of camera number `n`, formed when the number changes.
    void useKeysOf(int n);
    /// Takes the interval since the last picture into the filter.
    void addInterval(float milliseconds);

    std::function<Clock::time_point()> now_ = &Clock::now;
    Clock::time_point frameTimer_;
    std::array<float, 50> intervals_{};
    int index_ = 0;
    float sum_ = 0;
    float mean_ = 0;

    unsigned int reportedWidth_ = 320;
    unsigned int reportedHeight_ = 240;
    std::string reportedFormat_ = "mjpg";
    unsigned int requestedWidth_ = 320;
    unsigned int requestedHeight_ = 240;
    const std::string requestedFormat_ = "mjpg";

    cv::Mat cameraMatrix_;
    cv::Mat distortionCoefficients_;
    /// The two matrices as the custom data entries of the pictures; empty while there is no calibration.
    orvek::core::Variant matrixEntry_;
    orvek::core::Variant coefficientsEntry_;

    int keysOf_ = -1;
    std::string imageKey_;
    std::string frequencyKey_;
    std::string resolutionKey_;
};

} // namespace vantro
