#pragma once

#include <plugin/gui/DeviceWidget.h>

class QPushButton;

namespace orvek::qt::log {
class Log;
class View;
} // namespace orvek::qt::log

namespace iomatemini {

/// The dialog of the mini USB box: a connect button, a reset button and the box's log. It keeps no connection state
/// of its own: the button connects or disconnects as the widget's isConnected says, and the connected and
/// disconnected calls switch between the two states (disconnected: "Connect", reset disabled; connected:
/// "Disconnect", reset enabled). Reset is the device's direct command with two empty values. The device's messages
/// 0 (connecting), 1000 (not found) and 1001 (resetting) become log lines; other roles are ignored.
class Dialog : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent = nullptr);
    ~Dialog() override;

    void translate() override;
    void connected() override;
    void disconnected() override;
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;

private slots:
    void on_connectButton_clicked();
    void on_resetDevButton_clicked();

private:
    /// Posts the translated text to the log.
    void log(const char* text);

    QPushButton* connectButton_;
    QPushButton* resetDevButton_;
    orvek::qt::log::Log* log_;
    orvek::qt::log::View* logView_;
};

} // namespace iomatemini
