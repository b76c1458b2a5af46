/*
 * Turns the robot camera's pictures into image inputs that carry the calibration and frame rate,
 * and asks the robot for the configured picture size. `useKeysOf` rebuilds the input and
 * configuration keys only when the camera number changes, and both `imageReceivedEvent` and
 * `write` call it before using them. `calibrationChangedEvent` builds the OpenCV matrices and
 * their variant entries once, and each accepted picture attaches them. `addInterval` keeps a
 * running sum over a ring of 50 slots to derive the frequency.
 */
#include "Camera.h"

#include "Keys.h"

#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>

namespace vantro {

using orvek::core::Variant;

namespace {

const char* const matrixEntryName = "calib_camera_matrix";
const char* const coefficientsEntryName = "calib_dist_coeffs";

} // namespace

// Relies on `now_` being declared before `frameTimer_`, so its default `Clock::now` is already set
// when the timer starts.
MyCamera::MyCamera(plugin::simulation::DeviceDelegate& delegate) : SubDevice(delegate), frameTimer_(now_()) {}

void MyCamera::setClock(std::function<Clock::time_point()> now) {
    now_ = std::move(now);
    frameTimer_ = now_();
}

void MyCamera::useKeysOf(int n) {
    if (n == keysOf_)
        return;
    keysOf_ = n;
    imageKey_ = key("cameraImage", static_cast<std::size_t>(n));
    frequencyKey_ = key("cameraFrequency", static_cast<std::size_t>(n));
    resolutionKey_ = key("camera", static_cast<std::size_t>(n), "_resolution");
}

void MyCamera::addInterval(float milliseconds) {
    // Advances first, then overwrites the oldest slot, subtracting the leaving value from the sum.
    // Example: a first 40 ms sample gives mean 0.8 and frequency 1250; after 50 such samples the
    // mean is 40 and the frequency 25.
    index_ = (index_ + 1) % static_cast<int>(intervals_.size());
    sum_ -= intervals_[index_];
    intervals_[index_] = milliseconds;
    sum_ += milliseconds;
    mean_ = sum_ / static_cast<float>(intervals_.size());
}

void MyCamera::imageReceivedEvent(const unsigned char* data, unsigned int dataSize, unsigned int width,
                                  unsigned int height, unsigned int, unsigned int) {
    const int number = cameraNumber();
    // The size is checked before anything is allocated: a robot that reports a huge picture with few bytes costs
    // nothing.
    const std::uint64_t expected = std::uint64_t(width) * height * 3;
    // The product is taken in 64 bits, so it cannot wrap. Both sides below 2^31 keep the int casts
    // exact. Example: 640 x 480 must bring exactly 921600 bytes.
    if (number >= 0 && expected == dataSize && width <= 0x7fffffffu && height <= 0x7fffffffu) {
        useKeysOf(number);
        orvek::core::image::Image image(static_cast<int>(width), static_cast<int>(height), 3);
        // A width or height of 0 passes the check with 0 bytes and yields an empty image without a
        // copy.
        if (dataSize > 0) {
            // The robot sends red, green, blue; the image holds blue, green, red.
            const int rows = static_cast<int>(height);
            const int columns = static_cast<int>(width);
            // Wraps the robot's buffer without copying; the const_cast is only needed by the
            // constructor, and the matrix is used only as the source.
            const cv::Mat rgb(rows, columns, CV_8UC3, const_cast<unsigned char*>(data));
            // Wraps the image's own buffer with matching size and type, so `cvtColor` writes into
            // the image in place instead of allocating.
            cv::Mat bgr(rows, columns, CV_8UC3, image.mutableData().data());
            cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        }
        if (!matrixEntry_.isEmpty()) {
            orvek::core::image::CustomData& custom = image.customData();
            custom[matrixEntryName] = matrixEntry_;
            custom[coefficientsEntryName] = coefficientsEntry_;
        }
        // Measured from the previous event, which also counts dropped pictures.
        const std::chrono::duration<float, std::milli> interval = now_() - frameTimer_;
        addInterval(interval.count());
        writeInput(imageKey_.c_str(), Variant(std::move(image)));
        if (mean_ > 0)
            writeInput(frequencyKey_.c_str(), Variant(1000.0f / mean_));
    }
    // Restarts on every event, including dropped pictures and those arriving while the camera has
    // no number.
    frameTimer_ = now_();
}

void MyCamera::settingsChangedEvent(unsigned int width, unsigned int height, const char* format) {
    reportedWidth_ = width;
    reportedHeight_ = height;
    reportedFormat_ = format ? format : "";
}

void MyCamera::calibrationChangedEvent(const double* values, unsigned int size) {
    if (size < 8 || !values) {
        cameraMatrix_ = cv::Mat();
        distortionCoefficients_ = cv::Mat();
        matrixEntry_ = Variant();
        coefficientsEntry_ = Variant();
        return;
    }
    // Rounds each value to float and back, so the stored matrices hold single-precision values.
    const auto single = [values](unsigned int i) { return static_cast<double>(static_cast<float>(values[i])); };
    cv::Mat matrix = cv::Mat::zeros(3, 3, CV_64F);
    matrix.at<double>(0, 0) = single(0);
    matrix.at<double>(0, 2) = single(1);
    matrix.at<double>(1, 1) = single(2);
    matrix.at<double>(1, 2) = single(3);
    matrix.at<double>(2, 2) = 1;
    // Everything after the first four values is a coefficient: 8 values give a 1 x 4 row.
    cv::Mat coefficients = cv::Mat::zeros(1, static_cast<int>(size - 4), CV_64F);
    for (unsigned int i = 4; i < size; ++i)
        coefficients.at<double>(0, static_cast<int>(i - 4)) = single(i);
    // New matrices: pictures published before keep the calibration they were taken with.
    cameraMatrix_ = matrix;
    distortionCoefficients_ = coefficients;
    matrixEntry_ = Variant(cameraMatrix_);
    coefficientsEntry_ = Variant(distortionCoefficients_);
}

void MyCamera::write() {
    const int number = cameraNumber();
    if (number < 0)
        return;
    useKeysOf(number);
    const Variant resolution = readConfigVariable(resolutionKey_.c_str());
    // Only a list of exactly two unsigned integers updates the request.
    if (const auto* size = resolution.get<orvek::core::Vector<unsigned int>>(); size && size->size() == 2) {
        requestedWidth_ = (*size)[0];
        requestedHeight_ = (*size)[1];
    }
    // Sent again in every pass until `settingsChangedEvent` reports the same width, height and
    // format.
    if (requestedWidth_ != reportedWidth_ || requestedHeight_ != reportedHeight_ ||
        requestedFormat_ != reportedFormat_)
        setFormat(requestedWidth_, requestedHeight_, requestedFormat_.c_str());
}

} // namespace vantro
