// The page of one battery charger.

#include "ChargerDialog.h"

#include "Commands.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/HistoryBundle.h>

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <string>
#include <utility>

namespace vantroui {

using orvek::core::Variant;

namespace {

/// The captions of the rows, in order (the labels' source texts).
const std::array<const char*, 8> captions = {"Time",           "Battery voltage", "Charging current", "Battery 1 Temp",
                                             "Battery 2 Temp", "State",           "Version",          "Error"};

/// A float as QString::arg shows a double: format 'g', shortest form.
QString number(const Variant& value) { return QString("%1").arg(static_cast<double>(value.toFloat())); }

/// A temperature in degrees Celsius.
QString degrees(const Variant& value) { return number(value) + QChar(0x00B0) + QLatin1Char('C'); }

} // namespace

// The page is named "charger<n>" from the same number that key() uses, so charger 1 reads
// variables such as "charger1_time". The constructor builds the labels and the button, lays them
// out, fills them from the current state values, and only then registers the variables.
ChargerDialog::ChargerDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent, int charger)
    : Page(delegate, parent, QStringLiteral("charger%1").arg(charger)), charger_(charger) {
    // Each value label gets the variable's suffix as its object name and selectable text, so a
    // shown value can be copied.
    auto label = [this](const char* name) {
        auto* value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return value;
    };
    time_ = label("time");
    batteryVoltage_ = label("batteryVoltage");
    chargingCurrent_ = label("chargingCurrent");
    battery1Temperature_ = label("bat1temp");
    battery2Temperature_ = label("bat2temp");
    state_ = label("state");
    version_ = label("version");
    error_ = label("error");
    // The button and the row captions get no translated text here; translate() sets them later.
    clearButton_ = new QPushButton(this);
    clearButton_->setObjectName(QStringLiteral("clearErrorButton"));

    // Rows pair the captions array with the labels by index, so both lists must keep the same
    // order; translate() finds each caption through this same pairing.
    form_ = new QFormLayout(this);
    const std::array<QLabel*, 8> values = {time_, batteryVoltage_, chargingCurrent_, battery1Temperature_,
                                           battery2Temperature_, state_, version_, error_};
    for (std::size_t row = 0; row < values.size(); ++row)
        form_->addRow(QString::fromLatin1(captions[row]), values[row]);
    form_->addRow(clearButton_);
    connect(clearButton_, &QPushButton::clicked, this, &ChargerDialog::on_clearErrorButton_clicked);

    setTime(readStateVariable(key("time").c_str()));
    setBatteryVoltage(readStateVariable(key("batteryVoltage").c_str()));
    setChargingCurrent(readStateVariable(key("chargingCurrent").c_str()));
    setBattery1Temperature(readStateVariable(key("bat1temp").c_str()));
    setBattery2Temperature(readStateVariable(key("bat2temp").c_str()));
    setState(readStateVariable(key("state").c_str()));
    setVersion(readStateVariable(key("version").c_str()));
    setError(readStateVariable(key("error").c_str()));
    // setError runs after setState, so setState's clearing cannot hide an error that is read
    // later; this check reapplies the rule that error text shows only while the state is exactly
    // "Error".
    if (state_->text() != QLatin1String("Error"))
        error_->clear();

    // Each name becomes this charger's key, for example "state_number" becomes
    // "charger2_state_number" for charger 2.
    for (const char* name : {"time", "batteryVoltage", "chargingCurrent", "bat1temp", "bat2temp", "state",
                             "version", "error", "state_number"})
        getDelegate().registerStateVariable(key(name).c_str(), 1);
}

ChargerDialog::~ChargerDialog() = default;

// For example, charger 0 and "bat1temp" give "charger0_bat1temp".
std::string ChargerDialog::key(const char* name) const {
    return "charger" + std::to_string(charger_) + "_" + name;
}

// The value is shown as whole unsigned seconds, for example 42 gives "42s".
void ChargerDialog::setTime(const Variant& value) { time_->setText(QStringLiteral("%1s").arg(value.toUInt())); }

// number() goes through double with the shortest 'g' form, so 12.5 shows as "12.5V".
void ChargerDialog::setBatteryVoltage(const Variant& value) { batteryVoltage_->setText(number(value) + 'V'); }

void ChargerDialog::setChargingCurrent(const Variant& value) { chargingCurrent_->setText(number(value) + 'A'); }

// For example, 25.5 gives "25.5°C".
void ChargerDialog::setBattery1Temperature(const Variant& value) { battery1Temperature_->setText(degrees(value)); }

void ChargerDialog::setBattery2Temperature(const Variant& value) { battery2Temperature_->setText(degrees(value)); }

void ChargerDialog::setState(const Variant& value) {
    // The comparison is exact and case-sensitive. A value that holds no text gives an empty state,
    // and that also clears the error.
    const QString state = textOf(value);
    state_->setText(state);
    if (state != QLatin1String("Error"))
        error_->clear();
}

// Values that hold no text show as an empty label.
void ChargerDialog::setVersion(const Variant& value) { version_->setText(textOf(value)); }

void ChargerDialog::setError(const Variant& value) { error_->setText(textOf(value)); }

// A row changes only when the bundle has history for its key; other rows keep their text. State
// comes before error, so an update that brings both keeps the new error when the state is "Error".
// An update that brings only an error sets the error text without checking the state.
void ChargerDialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    using Setter = void (ChargerDialog::*)(const Variant&);
    // The table is static and shared by every charger page. Member pointers let one loop serve
    // every row, and key() adds each page's own charger number.
    static const std::array<std::pair<const char*, Setter>, 8> rows = {{
        {"time", &ChargerDialog::setTime},
        {"batteryVoltage", &ChargerDialog::setBatteryVoltage},
        {"chargingCurrent", &ChargerDialog::setChargingCurrent},
        {"bat1temp", &ChargerDialog::setBattery1Temperature},
        {"bat2temp", &ChargerDialog::setBattery2Temperature},
        {"state", &ChargerDialog::setState},
        {"error", &ChargerDialog::setError},
        {"version", &ChargerDialog::setVersion},
    }};
    for (const auto& [name, set] : rows)
        if (const auto history = bundle.getStateVariableHistory(key(name).c_str()))
            (this->*set)(history->last());
}

void ChargerDialog::translate() {
    const std::array<QLabel*, 8> values = {time_, batteryVoltage_, chargingCurrent_, battery1Temperature_,
                                           battery2Temperature_, state_, version_, error_};
    for (std::size_t row = 0; row < values.size(); ++row)
        if (auto* caption = qobject_cast<QLabel*>(form_->labelForField(values[row])))
            caption->setText(trans(QString::fromLatin1(captions[row])));
    clearButton_->setText(trans(QStringLiteral("Clear error")));
}

void ChargerDialog::on_clearErrorButton_clicked() {
    // The answer to the command is not used.
    sendCommand(*this, vantro::SimulationDirectExecRole_ClearChargerError, Variant(charger_));
}

} // namespace vantroui
