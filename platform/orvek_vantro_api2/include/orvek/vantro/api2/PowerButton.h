#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The robot's power button; pumped by `Com::processPowerButtonEvents`.
class PowerButton : public ComObject {
public:
    PowerButton();

    /// The button was pressed (true) or released (false).
    virtual void buttonStateEvent(bool pressed);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
