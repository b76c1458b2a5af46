#pragma once

#include <plugin/gui/DeviceWidget.h>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace orvek::qt::gui::widgets {
class LabeledSpinBox;
}
namespace orvek::qt::log {
class Log;
class View;
} // namespace orvek::qt::log

namespace dataexchangeudp {

class Listeners;

/// The dialog of the data-exchange UDP device: the server port ("local_port", stored when the server starts), the
/// sending interval ("sendingInterval", 0 to 1000 ms in steps of 50; 0, shown as "auto", sends on every change of
/// data), whether each of the two messages is sent ("message0SendingEnabled", "message1SendingEnabled"), the
/// listeners ("listeners", a list of "address" or "address:port" texts) and the device's log. Every edit is
/// written at once; a listener added or removed is also handed to the device as the direct command 0 (added) or 1
/// (removed) with the listener as argument. No value is watched.
///
/// The start/stop button (and the action of the device's library entry) starts or stops the server; it stays
/// disabled from a click until the next connected or disconnected (or is enabled again at once when the engine
/// refuses the request: a device type without run side), and the port can be edited only while the server is
/// stopped.
class Dialog : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent = nullptr);
    ~Dialog() override;

    void translate() override;
    /// Logs "Server listening at:" with the computer's addresses, one per line.
    void connected() override;
    void disconnected() override;
    /// Role 1000 logs the error text; other roles are ignored.
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;
    /// The start/stop action.
    QList<QAction*> libraryActions(const QString& entryName, const QString& entryId, bool deviceEntry) override;

private slots:
    void on_connectButton_clicked();
    void on_sendingInterval_valueChanged(int value);
    void on_message0SendingEnabled_stateChanged(int state);
    void on_message1SendingEnabled_stateChanged(int state);
    void on_listeners_added(const QString& listener);
    void on_listeners_removed(const QString& listener);

private:
    void log(const QString& text);

    orvek::qt::gui::widgets::LabeledSpinBox* localPort_;
    QPushButton* connectButton_;
    QAction* connectAction_;
    QLabel* intervalLabel_;
    QSpinBox* sendingInterval_;
    QLabel* message0Label_;
    QCheckBox* message0SendingEnabled_;
    QLabel* message1Label_;
    QCheckBox* message1SendingEnabled_;
    QGroupBox* listenerGroup_;
    Listeners* listeners_;
    orvek::qt::log::Log* log_;
    orvek::qt::log::View* logView_;
};

} // namespace dataexchangeudp
