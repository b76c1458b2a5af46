/*
 * Publishes battery readings, per-charger status and the battery-pack charger's JSON report as
 * device values. Battery and JSON values become inputs, charger values state variables under keys
 * such as "charger1_time" that are rebuilt only when the charger's number changes. A null text
 * pointer becomes an empty string throughout.
 */
#include "Power.h"

#include "Keys.h"

#include <orvek/core/Vector.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace vantro {

using orvek::core::Variant;
using orvek::core::Vector;

void MyBattery::readingsEvent(float batteryVoltage, float current, bool extPowerConnected, int numChargers,
                              const char* batteryType, bool batteryLow, int batteryLowShutdownCounter) {
    writeInput("power_voltage", Variant(batteryVoltage));
    writeInput("power_current", Variant(current));
    writeInput("ext_power", Variant(extPowerConnected));
    writeInput("num_chargers", Variant(numChargers));
    writeInput("batteryType", Variant(std::string(batteryType ? batteryType : "")));
    writeInput("batteryLow", Variant(batteryLow));
    writeInput("batteryLowShutdownCounter", Variant(batteryLowShutdownCounter));
}

// Returns false for numbers outside 0 to 2, and every charger event then publishes nothing.
bool MyCharger::useKeys() {
    const int number = chargerNumber();
    if (number < 0 || number > 2)
        return false;
    if (number != keysOf_) {
        keysOf_ = number;
        const char* const suffixes[] = {"_time",     "_batteryVoltage", "_chargingCurrent", "_bat1temp", "_bat2temp",
                                        "_state_number", "_state",      "_error",           "_version"};
        // suffixes[i] names keys_[i], so charger 1 gets "charger1_time" up to "charger1_version".
        for (std::size_t i = 0; i < keys_.size(); ++i)
            keys_[i] = key("charger", static_cast<std::size_t>(number), suffixes[i]);
    }
    return true;
}

void MyCharger::chargerStatusEvent(unsigned int time, float batteryVoltage, float chargingCurrent, float bat1temp,
                                   float bat2temp, int state_number, const char* state) {
    if (!useKeys())
        return;
    writeStateVariable(keys_[Time].c_str(), Variant(time));
    writeStateVariable(keys_[BatteryVoltage].c_str(), Variant(batteryVoltage));
    writeStateVariable(keys_[ChargingCurrent].c_str(), Variant(chargingCurrent));
    writeStateVariable(keys_[Bat1Temp].c_str(), Variant(bat1temp));
    writeStateVariable(keys_[Bat2Temp].c_str(), Variant(bat2temp));
    writeStateVariable(keys_[StateNumber].c_str(), Variant(state_number));
    writeStateVariable(keys_[State].c_str(), Variant(std::string(state ? state : "")));
}

void MyCharger::chargerErrorEvent(unsigned int time, const char* message) {
    if (!useKeys())
        return;
    // An error updates the time key too, so the time shows the latest status or error, whichever
    // came last.
    writeStateVariable(keys_[Time].c_str(), Variant(time));
    writeStateVariable(keys_[Error].c_str(), Variant(std::string(message ? message : "")));
}

void MyCharger::chargerVersionEvent(unsigned int major, unsigned int minor, unsigned int patch) {
    if (!useKeys())
        return;
    // Major 1, minor 4 and patch 2 become the text "1.4.2".
    writeStateVariable(keys_[Version].c_str(),
                       Variant(std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch)));
}

namespace {

Vector<bool> flags(const QJsonValue& member) {
    std::vector<bool> values;
    for (const QJsonValue& element : member.toArray())
        values.push_back(element.toInt() > 0);
    return Vector<bool>(std::move(values));
}

Vector<float> numbers(const QJsonValue& member) {
    std::vector<float> values;
    // A missing or non-array member gives an empty list rather than an error.
    for (const QJsonValue& element : member.toArray())
        values.push_back(static_cast<float>(element.toDouble()));
    return Vector<float>(std::move(values));
}

} // namespace

void MyKordanCharger::chargerJsonEvent(const char* data, unsigned int size) {
    // With publishing off or no data, the previous values stay as they are.
    if (!publishing_ || !data)
        return;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(data, static_cast<int>(size)), &error);
    // An unparsable report publishes nothing, leaving the previous values standing.
    if (error.error != QJsonParseError::NoError)
        return;
    // A missing "payload" yields empty lists and an empty message, which are published and
    // overwrite the earlier values.
    const QJsonObject payload = document.object().value(QStringLiteral("payload")).toObject();
    writeInput("kordan_accu_loading", Variant(flags(payload.value(QStringLiteral("accuLoading")))));
    writeInput("kordan_accu_connected", Variant(flags(payload.value(QStringLiteral("accuConnected")))));
    writeInput("kordan_external_power_connected", Variant(flags(payload.value(QStringLiteral("externalPower")))));
    writeInput("kordan_charger_connected", Variant(flags(payload.value(QStringLiteral("chargerConnected")))));
    writeInput("kordan_voltages", Variant(numbers(payload.value(QStringLiteral("voltages")))));
    writeInput("kordan_capacities", Variant(numbers(payload.value(QStringLiteral("capacities")))));
    writeInput("kordan_charger_message",
               Variant(payload.value(QStringLiteral("message")).toString().toStdString()));
}

} // namespace vantro
