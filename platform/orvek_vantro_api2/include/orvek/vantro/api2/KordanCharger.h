#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// A charger for battery packs that reports its state as JSON messages (an object with "TYPE" and "payload"; the
/// payload holds per-pack arrays "accuLoading", "accuConnected", "externalPower", "chargerConnected", "voltages",
/// "capacities", an array "time" and a text "message"). Pumped by `Com::processChargerEvents`.
class KordanCharger : public ComObject {
public:
    KordanCharger();

    /// One message: `size` bytes of UTF-8 JSON, not zero-terminated; valid during the call only.
    virtual void chargerJsonEvent(const char* data, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
