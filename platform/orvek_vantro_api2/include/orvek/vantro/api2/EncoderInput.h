#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The input for an external incremental encoder.
class EncoderInput : public ComObject {
public:
    EncoderInput();

    /// Sets the position counter to `position`.
    void resetPosition(int position);

    /// Velocity in ticks per second and position in ticks.
    virtual void readingsEvent(int velocity, int position);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
