#pragma once

#include <plugin/gui/DeviceWidget.h>

#include <orvek/core/StringList.h>

class QComboBox;
class QLabel;
class QTimer;

namespace joystick {

/// The dialog of the joystick device: a selector of the attached joysticks ("none" first) and the counts of the
/// chosen joystick's axes and buttons (the state variables "numAxes" and "numButtons", shown when the dialog opens
/// and followed through their histories).
///
/// The joysticks are the device's answer to the direct command with two empty values, a list of display names,
/// asked for when the dialog opens and once a second from then on. When the list differs from the last one, and on
/// an event of type 1000 (QEvent::User), the selector is rebuilt and selects the joystick the configuration
/// variable "name" names (exactly, letter case included), or "none"; after the dialog's construction this choice is
/// written to "name" again (a name no longer listed becomes the empty name) and the device is asked to connect.
/// Choosing a joystick writes its name ("none": the empty name) and asks the device to connect.
class Dialog : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent = nullptr);
    ~Dialog() override;

    void translate() override;
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

protected:
    void customEvent(QEvent* event) override;

private slots:
    void on_deviceSelector_currentIndexChanged(int index);
    void on_devListTimer_timeout();

private:
    /// Asks the device for its joysticks and rebuilds the selector when the list changed.
    void refreshList();
    void rebuildSelector();
    static QString countText(const orvek::core::Variant& value);

    QComboBox* deviceSelector_;
    QLabel* axisCaption_;
    QLabel* numAxes_;
    QLabel* buttonCaption_;
    QLabel* numButtons_;
    orvek::core::StringList joysticks_;
    QTimer* devListTimer_;
};

} // namespace joystick
