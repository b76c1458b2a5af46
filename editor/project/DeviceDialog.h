#pragma once

class QWidget;

namespace wirebench {
namespace project {

class Device;

/// What a device asks of the window that shows its plug-in dialog (the widget of kind "dialog", see
/// Device::widget). The project's views implement it (DialogWrapper), so the project core makes and reads the
/// window without knowing the widget class.
///
/// Threads: GUI thread.
class DeviceDialog {
public:
    virtual ~DeviceDialog();

    /// A new top-level window for the device around the plug-in's widget, which the window takes in. Defined
    /// beside the window class in the views.
    static QWidget* create(Device* device, QWidget* pluginWidget);

    /// The plug-in's widget inside the window.
    virtual QWidget* pluginWidget() const = 0;
};

} // namespace project
} // namespace wirebench
