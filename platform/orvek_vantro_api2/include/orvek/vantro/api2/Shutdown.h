#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// Shuts the robot down; the link then ends.
class Shutdown : public ComObject {
public:
    Shutdown();

    void shutdown();

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
