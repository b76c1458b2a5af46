#pragma once

#include <orvek/vantro/api2/ComObject.h>

#include <atomic>

namespace orvek::vantro::api2 {

/// One drive motor, chosen by its number (0 at construction); the motors' readings come through `MotorArray`.
class Motor : public ComObject {
public:
    Motor();

    void setMotorNumber(unsigned int number);
    unsigned int motorNumber() const;
    /// The newest velocity the robot reported for this motor, in rpm of the motor shaft (0 before any report or when
    /// unbound). Reads what arrived, whether or not it was pumped yet.
    float actualVelocity() const;
    /// Sets the motor's position counter to `position`.
    void resetPosition(int position);

private:
    void handleEvent(const detail::Event& event) override;

    std::atomic<unsigned int> number_{0};
};

} // namespace orvek::vantro::api2
