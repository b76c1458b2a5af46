#pragma once

#include <orvek/vantro/api2/ComObject.h>

#include <atomic>

namespace orvek::vantro::api2 {

/// One of the robot's digital outputs, chosen by its number (0 at construction).
class DigitalOutput : public ComObject {
public:
    DigitalOutput();

    void setOutputNumber(unsigned int number);
    unsigned int outputNumber() const;
    /// Switches the output on (true) or off.
    void setValue(bool on);

private:
    void handleEvent(const detail::Event& event) override;

    std::atomic<unsigned int> number_{0};
};

} // namespace orvek::vantro::api2
