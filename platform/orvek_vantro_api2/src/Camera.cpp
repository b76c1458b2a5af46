/*
 * Camera is a component of Kind Camera that follows one camera by its number (-1 for none) on the
 * core it is bound to. Whenever the number or the core changes, detail::resubscribe is given the
 * core left, the core joined, and the old and new numbers, so the core's counted camera
 * subscriptions follow the component. handleEvent drops events for other cameras, decodes the
 * payload of each camera event type and calls the matching virtual callback. The callbacks are
 * empty here.
 */
#include <orvek/vantro/api2/Camera.h>

#include "Components.h"

namespace orvek::vantro::api2 {

using detail::ComCore;
using detail::Event;
using protocol::Type;

Camera::Camera() : ComObject(detail::Kind::Camera) {}

Camera::~Camera()
{
    const std::shared_ptr<ComCore> bound = core();
    // The number becomes -1 before resubscribe runs, and no core is passed as joined, so the
    // destroyed component keeps no subscription.
    detail::resubscribe(bound.get(), nullptr, ComCore::Subscription::Camera, number_.exchange(-1), -1);
}

unsigned int Camera::numCameras()
{
    return detail::countFromEnvironment("ORVEK_VANTRO_CAMERAS", defaultNumCameras);
}

void Camera::setCameraNumber(int number)
{
    // Any number below -1 means no camera, e.g. -5 is stored as -1.
    if (number < -1) {
        number = -1;
    }
    const int previous = number_.exchange(number);
    // Setting the same number again changes nothing, so a subscription is not counted twice.
    if (previous != number) {
        const std::shared_ptr<ComCore> bound = core();
        detail::resubscribe(bound.get(), bound.get(), ComCore::Subscription::Camera, previous, number);
    }
}

int Camera::cameraNumber() const
{
    return number_;
}

void Camera::setFormat(unsigned int width, unsigned int height, const char* format)
{
    const int number = number_;
    // With no camera chosen the format is not sent or remembered anywhere.
    if (number < 0) {
        return;
    }
    if (const std::shared_ptr<ComCore> bound = core()) {
        // A null format is sent as an empty name; the core remembers it per camera and sends it
        // again after each reconnect.
        bound->setCameraFormat(static_cast<unsigned int>(number), width, height, format ? format : "");
    }
}

void Camera::rebound(ComCore* left, ComCore* joined)
{
    const int number = number_;
    // Used when the component moves between cores: the same number is taken from the left core and
    // given to the joined core.
    detail::resubscribe(left, joined, ComCore::Subscription::Camera, number, number);
}

void Camera::imageReceivedEvent(const unsigned char*, unsigned int, unsigned int, unsigned int, unsigned int,
                                unsigned int)
{
}
void Camera::settingsChangedEvent(unsigned int, unsigned int, const char*) {}
void Camera::calibrationChangedEvent(const double*, unsigned int) {}
void Camera::capabilitiesChangedEvent(const char*, const unsigned int*, const unsigned int*, unsigned int) {}

void Camera::handleEvent(const Event& event)
{
    const int number = number_;
    // Every Camera receives every camera event of its core, so each one keeps only events whose
    // index is its own number.
    if (number < 0 || event.index != static_cast<unsigned int>(number)) {
        return;
    }
    protocol::Reader reader = detail::payloadOf(event);
    switch (event.type) {
    case Type::CameraImage: {
        const unsigned int width = reader.u32();
        const unsigned int height = reader.u32();
        const unsigned int channels = reader.u32();
        const unsigned int timestamp = reader.u32();
        std::size_t size = 0;
        // The pixels stay where the socket put them: the callback reads them in the event's payload.
        const std::uint8_t* pixels = reader.bytes(size);
        // A truncated payload fails the reader, and then no callback is made.
        if (reader.ok()) {
            imageReceivedEvent(pixels, static_cast<unsigned int>(size), width, height, channels, timestamp);
        }
        break;
    }
    case Type::CameraSettings:
        detail::deliver<unsigned int, unsigned int, std::string>(
            event, [this](unsigned int width, unsigned int height, const std::string& format) {
                settingsChangedEvent(width, height, format.c_str());
            });
        break;
    case Type::CameraCalibration: {
        const std::vector<double> values = reader.doubles();
        if (reader.ok()) {
            calibrationChangedEvent(values.data(), static_cast<unsigned int>(values.size()));
        }
        break;
    }
    case Type::CameraCapabilities: {
        const std::string formats = reader.text();
        const std::vector<std::uint32_t> widths = reader.uints();
        const std::vector<std::uint32_t> heights = reader.uints();
        if (reader.ok()) {
            capabilitiesChangedEvent(formats.c_str(), widths.data(), heights.data(),
                                     static_cast<unsigned int>(std::min(widths.size(), heights.size())));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace orvek::vantro::api2
