#pragma once

#include <plugin/gui/DeviceWidget.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

namespace vantroui {

class Vantro;

/// The line edit of the address field: its context menu adds the robot widget's help.
class AddressInputEdit : public QLineEdit {
    Q_OBJECT

public:
    /// Made without parent; the address field adopts it.
    explicit AddressInputEdit(Vantro* robot);
    ~AddressInputEdit() override;

protected:
    /// The line edit's own menu, a separator and the help action of the robot widget's help context.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Vantro* robot_;
};

/// The editable address field: its items are the address history (most recent first), its text the address.
/// When editing finishes, every white-space character is removed from the text and the result is stored as the
/// robot's address (only when it differs from the stored one). Return does not add the text as an item: the items
/// are the history the device keeps.
class AddressInput : public QComboBox {
    Q_OBJECT

public:
    /// The field of the robot widget (also its parent), filled from the history and showing the address.
    explicit AddressInput(Vantro* robot);
    ~AddressInput() override;

    /// The text in the field, as typed.
    QString text() const;
    /// Lists the history anew and shows the address.
    void reloadHistory();

public slots:
    void on_editingFinished();

private:
    Vantro* robot_;
};

/// The connect button: its icon and tool tip show the connection state, a click connects or disconnects.
///
/// States: -1 not connected, 0 to 2 connecting (three animation frames), 3 connected, 4 connected passively. While
/// connecting the button ignores clicks; after a click it ignores further clicks until the next state arrives.
class ConnectButton : public QToolButton {
    Q_OBJECT

public:
    /// The button of the robot widget (also its parent), 40 by 40 pixels; no state shown yet.
    explicit ConnectButton(Vantro* robot);
    ~ConnectButton() override;

    /// Shows the state (a state without icon shows an empty one) and lets clicks through unless it is 0 to 2.
    void setState(int state);
    /// The tool tip of the state, translated: "Not connected.", "Connecting to %1.", "Connected to %1." with the
    /// address; other states keep the tool tip.
    void updateToolTip(int state);

public slots:
    /// Ignores clicks until the next state, then connects or disconnects.
    void on_clicked();

private:
    Vantro* robot_;
    QMap<int, QPixmap> icons_;
};

/// The robot widget: the robot's address with its history and the connect button, on the robot device. It talks to
/// the device only through its variables ("ipAddress", "ipAddressHistory", both registered with depth 1), its
/// direct command 1005 (the connection state) and its messages (0: a connecting frame; 1005: the new state).
///
/// The address field is enabled only while the device is not connected: disabled when the widget is made unless
/// the state is -1, disabled on `connected`, and set by every state message. The toolbar is one; the device
/// dialog's base page holds another and lays out its two controls itself.
class Vantro : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    /// `helpContext`: "toolbar" for the toolbar, the null text inside the dialog.
    Vantro(plugin::gui::DeviceDelegate& delegate, QWidget* parent, const QString& helpContext);
    ~Vantro() override;

    /// Updates the button's tool tip to the current state.
    void translate() override;
    QString helpContext() const override;

    /// Disables the address field.
    void connected() override;
    /// Nothing: the state message that follows enables the address field.
    void disconnected() override;
    /// Shows connecting frames (role 0) and states (role 1005); other roles are ignored.
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;
    /// Follows changes of "ipAddress" (the field's text) and "ipAddressHistory" (the field's items).
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

    /// Stores the field's text as the address and adds it to the front of the history when the history lacks it,
    /// as one undo step "Set IP Address" (none when both hold it already); then asks the device to connect and gives
    /// what that answers.
    virtual bool connectToAddress();
    /// Connects when the device is not connected (a negative state), otherwise disconnects.
    void toggleConnection();

    /// The stored address, "ipAddress".
    QString address();
    /// The stored history, "ipAddressHistory", most recent first.
    QStringList addressHistory();
    /// Stores the address, only when it differs from the stored one.
    void setAddress(const QString& address);
    /// The device's connection state (command 1005); -1 when the device gives no answer.
    int connectionState();

    AddressInput* addressInput() const { return addressInput_; }
    ConnectButton* connectButton() const { return connectButton_; }

public slots:
    void on_addressInput_editingFinished();

private:
    QString helpContext_;
    // A page may lay the two controls out in its own layout, which makes them its children; they still call on
    // this widget, so its destructor takes them along.
    QPointer<AddressInput> addressInput_;
    QPointer<ConnectButton> connectButton_;
};

/// The connection toolbar that the GUI program puts into its main tool bar: the connect button, then the address
/// field, at most 250 pixels wide; help context "toolbar".
class Toolbar : public Vantro {
    Q_OBJECT

public:
    explicit Toolbar(plugin::gui::DeviceDelegate& delegate);
    ~Toolbar() override;
};

} // namespace vantroui
