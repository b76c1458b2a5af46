#pragma once

#include <orvek/vantro/api2/ComObject.h>

#include <atomic>

namespace orvek::vantro::api2 {

/// One of the robot's relays, chosen by its number (0 at construction).
class Relay : public ComObject {
public:
    Relay();

    void setRelayNumber(unsigned int number);
    unsigned int relayNumber() const;
    /// Closes (true) or opens the relay.
    void setValue(bool closed);

private:
    void handleEvent(const detail::Event& event) override;

    std::atomic<unsigned int> number_{0};
};

} // namespace orvek::vantro::api2
