#pragma once

#include <plugin/gui/DeviceWidget.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orvek::qt::log {
class Log;
class View;
} // namespace orvek::qt::log

namespace opcuaserver {

/// The dialog of the OPC UA server device: the listening port ("portName", 0 shown as "auto"), the discovery URL
/// ("discoveryUrl"), a start/stop button and the server's messages. It keeps no server state of its own: the state
/// variable "running" decides the button's text and action, and port and URL can be edited only while the server
/// is stopped. A start stores the values shown before it connects.
///
/// The messages are the device's answer to the direct command with two empty values, a list of texts, posted to the
/// log in order: once when the dialog is built, and again whenever an update brings news of "numMessages".
///
/// The URL is written at every edit by the user (not when the program sets it), limited to Latin-1 characters
/// (others become '?') and stored as UTF-8 text like every text of a project.
class Dialog : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent = nullptr);
    ~Dialog() override;

    void translate() override;
    void connected() override;
    void disconnected() override;
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

private slots:
    void on_portSelector_valueChanged(int value);
    void on_discoveryUrl_textEdited(const QString& text);
    void on_connectButton_clicked();

private:
    bool serverRunning();
    void showMessages();

    QLabel* portLabel_;
    QSpinBox* portSelector_;
    QLabel* urlLabel_;
    QLineEdit* discoveryUrl_;
    QPushButton* connectButton_;
    orvek::qt::log::Log* log_;
    orvek::qt::log::View* logView_;
};

} // namespace opcuaserver
