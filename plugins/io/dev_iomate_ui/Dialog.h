#pragma once

#include <plugin/gui/DeviceWidget.h>

class QComboBox;
class QPushButton;

namespace orvek::qt::log {
class Log;
class View;
} // namespace orvek::qt::log

namespace iomate {

/// The dialog of the input/output box on a serial port: a port selector ("auto", COM1 to COM8), a connect button
/// and the box's log. It keeps the configuration variable "portName" in step with the selector, asks the state
/// variable "isConnected" whether the box is connected (connected: the button disconnects and the selector is
/// disabled), and logs every entry of the history of the state variable "infoMessage" (depth 10).
///
/// "portName" holds the item's untranslated name ("auto", "COM3"), so a project means the same port in every
/// language; a stored name that is none of the items is replaced by the empty name, and "auto" is shown.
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
    void on_portSelector_currentIndexChanged(int index);
    void on_connectButton_clicked();

private:
    bool boxConnected();

    QComboBox* portSelector_;
    QPushButton* connectButton_;
    orvek::qt::log::Log* log_;
    orvek::qt::log::View* logView_;
};

} // namespace iomate
