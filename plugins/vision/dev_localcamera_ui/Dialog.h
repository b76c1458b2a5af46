#pragma once

#include <plugin/gui/DeviceWidget.h>

#include <orvek/core/StringList.h>

class QComboBox;
class QPushButton;

namespace orvek {
namespace qt {
namespace log {
class Log;
class View;
} // namespace log
} // namespace qt
} // namespace orvek

namespace localcamera {

/// The dialog of the local camera device: the user picks a camera and a capture format, connects and disconnects
/// the camera, and reads the device's log. It reaches the run-side device through the direct commands of
/// SimulationDirectExecRole (camera names, format texts, whether capture runs, apply the chosen format), the
/// configuration variables "selectedCamera" and "selectedResolution", the state variable "cameraIndex" and the
/// connect and disconnect requests; it shows the histories of "log", "cameraIndex" and "selectedResolution".
///
/// The camera selector offers "(none)" first, then the camera names; the connect button is enabled exactly while a
/// camera is chosen. While the camera runs, the camera selector and the scan button are disabled, the connect
/// button disconnects and the format selector lists the camera's formats; otherwise the format selector is empty
/// and disabled.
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
    void on_scanButton_clicked();
    void on_connectButton_clicked();
    void on_deviceSelector_currentIndexChanged(int index);
    void on_resolutionSelector_currentIndexChanged(int index);

private:
    bool isCameraStarted();
    void updateButtons();
    void refreshCameraList();
    void refreshResolutionList();
    /// Fills the format selector from the device's format list (signals not blocked here).
    void fetchResolutions();
    /// The answer of a direct command.
    orvek::core::Variant command(int role);

    QComboBox* deviceSelector_;
    QPushButton* scanButton_;
    QPushButton* connectButton_;
    QComboBox* resolutionSelector_;
    orvek::core::StringList cameraNames_;
    orvek::qt::log::Log* log_;
    orvek::qt::log::View* logView_;
};

} // namespace localcamera
