#pragma once

#include "Channels.h"

#include <plugin/gui/DeviceWidget.h>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTableWidget;

namespace orvek::dataexchange::configuration {
class Configuration;
}
namespace orvek::qt::gui::widgets {
class LabeledLineEdit;
class LabeledSpinBox;
} // namespace orvek::qt::gui::widgets
namespace orvek::qt::log {
class Log;
class View;
} // namespace orvek::qt::log

namespace dataexchangeclient {

/// The dialog of the data-exchange client: the server's address with the connect button, automatic reconnection
/// and the sending interval (the configuration variables "address", "autoReconnect" and "queuedSendingInterval",
/// written at once and followed through their histories), the channels the server announced (role 1001) in a
/// table, and a log of the connection and the server's errors (role 1000).
///
/// For each channel the user adds (from the device's library entry: one channel, or all not yet added), the dialog
/// makes, in one transaction, the writer variant Xw with the device output Xw and the reader variant X with the
/// device input X (see Channels.h); removing a channel from the library entry of either variant takes all four
/// away in one transaction. The channels stay on the device when the server announces others.
///
/// The connect button is disabled from a click until the next connected or disconnected, or at once enabled again
/// when the engine refuses the request (a device type without run side).
class Dialog : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent = nullptr);
    ~Dialog() override;

    void translate() override;
    void connected() override;
    void disconnected() override;
    /// Role 1000: logs the error text; role 1001: logs "New configuration" and takes the configuration the value
    /// carries (a value of another type: the empty configuration); other roles are ignored.
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;
    /// For the device's own entry (deviceEntry): the add-channel menu (rebuilt from the configuration when it has
    /// channels; disabled while it has none or a program runs), "Add all channels" (enabled with the menu) and
    /// connect. For the entry of a unit variant: "Remove channel" for the channel of the entry `entryName` (disabled
    /// while a program runs) and connect.
    QList<QAction*> libraryActions(const QString& entryName, const QString& entryId, bool deviceEntry) override;

private slots:
    void on_addItemMenu_triggered(QAction* action);
    void on_addAllItems_triggered();
    void on_removeItemAction_triggered();
    void on_configuration_changed();
    void on_connectButton_clicked();
    void on_autoReconnect_stateChanged(int state);
    void on_sendingInterval_valueChanged(int value);

private:
    /// Adds the variants and ports of the channel of that name; nothing when the configuration has no such channel
    /// or its type carries no values.
    void addChannel(const std::string& name);
    Variants variants() const;
    void log(const QString& text);

    orvek::qt::log::Log* log_;
    orvek::qt::log::View* logView_;
    QMenu* addItemMenu_;
    QAction* addAllItems_;
    QAction* removeItemAction_;
    QAction* connectAction_;
    QTableWidget* table_;
    orvek::dataexchange::configuration::Configuration* configuration_;
    orvek::qt::gui::widgets::LabeledLineEdit* address_;
    QPushButton* connectButton_;
    QCheckBox* autoReconnect_;
    orvek::qt::gui::widgets::LabeledSpinBox* sendingInterval_;
};

} // namespace dataexchangeclient
