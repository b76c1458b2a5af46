#pragma once

#include "Page.h"

#include <QString>

class QFormLayout;
class QLabel;
class QPushButton;

namespace vantroui {

/// The page of one of the robot's three battery chargers (0 to 2): its time, battery voltage, charging current, the
/// two battery temperatures, state, firmware version and error text, from the state variables "charger<n>_..." that
/// the device's charger sub-device publishes, and a button that clears the charger's error (command 1014 with the
/// charger's number).
///
/// The error text is shown only while the state is exactly "Error": setting any other state clears it.
class ChargerDialog : public Page {
    Q_OBJECT

public:
    ChargerDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent, int charger);
    ~ChargerDialog() override;

    /// The row captions (without ":") and "Clear error".
    void translate() override;
    /// Sets every row whose variable the bundle has news of: time, voltage, current, temperatures, state, error,
    /// version, in this order.
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

    int charger() const { return charger_; }

    void setTime(const orvek::core::Variant& value);
    void setBatteryVoltage(const orvek::core::Variant& value);
    void setChargingCurrent(const orvek::core::Variant& value);
    void setBattery1Temperature(const orvek::core::Variant& value);
    void setBattery2Temperature(const orvek::core::Variant& value);
    /// Also clears the error unless the state is exactly "Error".
    void setState(const orvek::core::Variant& value);
    void setVersion(const orvek::core::Variant& value);
    void setError(const orvek::core::Variant& value);

public slots:
    void on_clearErrorButton_clicked();

private:
    /// The key of this charger's variable: "charger<n>_<name>".
    std::string key(const char* name) const;

    int charger_;
    QLabel* time_;
    QLabel* batteryVoltage_;
    QLabel* chargingCurrent_;
    QLabel* battery1Temperature_;
    QLabel* battery2Temperature_;
    QLabel* state_;
    QLabel* version_;
    QLabel* error_;
    QPushButton* clearButton_;
    QFormLayout* form_;
};

} // namespace vantroui
