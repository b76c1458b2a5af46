// The power components: power button, power management, power output, chargers and the battery-pack charger.

#include <orvek/vantro/api2/Charger.h>
#include <orvek/vantro/api2/KordanCharger.h>
#include <orvek/vantro/api2/PowerButton.h>
#include <orvek/vantro/api2/PowerManagement.h>
#include <orvek/vantro/api2/PowerOutput.h>

#include "Components.h"

#include <cerrno>
#include <cstdlib>

namespace orvek::vantro::api2 {

using detail::Event;
using detail::Kind;
using protocol::Type;
using protocol::Writer;

unsigned int detail::countFromEnvironment(const char* name, unsigned int fallback)
{
    // An unset or empty variable gives the fallback.
    const char* text = std::getenv(name);
    if (!text || !*text) {
        return fallback;
    }
    char* end = nullptr;
    // errno is cleared first because strtoul sets it only on failure, and a value left over from
    // an earlier call would otherwise reject a good number.
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    // For example, "4" gives 4, while "12abc" fails the end check. "-3" is rejected explicitly
    // because strtoul would turn it into a large unsigned value. A value above maxComponentCount
    // also gives the fallback.
    if (errno != 0 || *end != '\0' || text[0] == '-' || value > maxComponentCount) {
        return fallback;
    }
    return static_cast<unsigned int>(value);
}

PowerButton::PowerButton() : ComObject(Kind::PowerButton) {}
void PowerButton::buttonStateEvent(bool) {}
void PowerButton::handleEvent(const Event& event)
{
    // The decoded bool is passed as the pressed state.
    detail::deliver<bool>(event, [this](bool pressed) { buttonStateEvent(pressed); });
}

PowerManagement::PowerManagement() : ComObject(Kind::PowerManagement) {}
void PowerManagement::readingsEvent(float, float, bool, int, const char*, bool, int) {}
void PowerManagement::handleEvent(const Event& event)
{
    // Seven fields are decoded in this order. The string reaches readingsEvent as c_str(), which
    // is valid only during that call.
    detail::deliver<float, float, bool, int, std::string, bool, int>(
        event, [this](float voltage, float current, bool external, int chargers, const std::string& type, bool low,
                      int counter) {
            readingsEvent(voltage, current, external, chargers, type.c_str(), low, counter);
        });
}

PowerOutput::PowerOutput() : ComObject(Kind::PowerOutput) {}
void PowerOutput::setValue(float value)
{
    Writer frame(Type::PowerOutputSetValue);
    // The value is sent as one 32-bit float.
    frame.f32(value);
    send(frame);
}
void PowerOutput::outputCurrentEvent(float) {}
void PowerOutput::handleEvent(const Event& event)
{
    detail::deliver<float>(event, [this](float current) { outputCurrentEvent(current); });
}

Charger::Charger() : ComObject(Kind::Charger) {}
unsigned int Charger::numChargers()
{
    // The charger count can be overridden through the environment; see countFromEnvironment for
    // the values that fall back to defaultNumChargers.
    return detail::countFromEnvironment("ORVEK_VANTRO_CHARGERS", defaultNumChargers);
}
void Charger::setChargerNumber(int number)
{
    // Any value is stored. A negative number turns off both clearError and event delivery.
    number_ = number;
}
int Charger::chargerNumber() const
{
    return number_;
}
void Charger::clearError()
{
    // number_ is read once into a local, so the check and the frame use the same value.
    const int number = number_;
    if (number < 0) {
        return;
    }
    Writer frame(Type::ChargerClearError);
    // The cast happens only after the negative check, so the frame never carries a wrapped value.
    frame.u32(static_cast<unsigned int>(number));
    send(frame);
}
void Charger::chargerStatusEvent(unsigned int, float, float, float, float, int, const char*) {}
void Charger::chargerErrorEvent(unsigned int, const char*) {}
void Charger::chargerVersionEvent(unsigned int, unsigned int, unsigned int) {}
void Charger::handleEvent(const Event& event)
{
    const int number = number_;
    // Events for other charger indices are dropped, and a negative number drops all of them.
    if (number < 0 || event.index != static_cast<unsigned int>(number)) {
        return;
    }
    switch (event.type) {
    case Type::ChargerStatus:
        // A status event carries seven fields, time first and the state text last; the text is
        // valid only during the call.
        detail::deliver<unsigned int, float, float, float, float, int, std::string>(
            event, [this](unsigned int time, float voltage, float current, float temperature1, float temperature2,
                          int stateNumber, const std::string& state) {
                chargerStatusEvent(time, voltage, current, temperature1, temperature2, stateNumber, state.c_str());
            });
        break;
    case Type::ChargerError:
        // An error event carries a time and a message, and the message pointer is valid only
        // during chargerErrorEvent.
        detail::deliver<unsigned int, std::string>(
            event, [this](unsigned int time, const std::string& message) { chargerErrorEvent(time, message.c_str()); });
        break;
    case Type::ChargerVersion:
        // The three version parts arrive as major, minor and patch.
        detail::deliver<unsigned int, unsigned int, unsigned int>(
            event, [this](unsigned int major, unsigned int minor, unsigned int patch) {
                chargerVersionEvent(major, minor, patch);
            });
        break;
    default:
        break;
    }
}

KordanCharger::KordanCharger() : ComObject(Kind::KordanCharger) {}
void KordanCharger::chargerJsonEvent(const char*, unsigned int) {}
void KordanCharger::handleEvent(const Event& event)
{
    protocol::Reader reader = detail::payloadOf(event);
    std::size_t size = 0;
    const std::uint8_t* data = reader.bytes(size);
    if (reader.ok()) {
        // The byte block is passed as chars along with its length, so handlers should bound the
        // text by that length rather than by a terminator.
        chargerJsonEvent(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    }
}

} // namespace orvek::vantro::api2
