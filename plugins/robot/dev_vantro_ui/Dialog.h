#pragma once

#include "Page.h"

#include <plugin/gui/DeviceWidget.h>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace vantroui {

/// The robot device's dialog: a tab widget (tabs at the bottom) with eight pages, each a device widget of its own
/// on the same delegate, which reads, registers and refreshes the values it shows: the base page, the manipulator,
/// the laser range finder, chargers 1 to 3, the trunk arm and the fleet's jobs. The dialog itself only sets the tab
/// texts; its connection events, messages and histories go to the pages directly.
class Dialog : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::DeviceDelegate& delegate);
    ~Dialog() override;

    /// The tab texts: "Base", "Manipulator", "Laser rangefinder", "Charger" 1 to 3 (the number untranslated),
    /// "Vantro XT", "Jobs".
    void translate() override;
    void connected() override {}
    void disconnected() override {}
    void on_messageReceived(plugin::plugin::DataRole, const orvek::core::Variant&) override {}
    void update(const plugin::gui::DeviceHistoryBundle&) override {}
    using DeviceWidget::update;

    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
};

/// The base page: the robot's address and connect button (of a robot widget of its own), the size and frame rate
/// of camera 0, the switch that disables the drive system, and a log of the device's messages 1000 (a connection
/// error) and 1004 (set off by empty lines).
///
/// The size selector offers 320x240, 640x480, 800x600 and, while the state variable "connectedToSimulator" is
/// true, 1024x768; choosing one writes "camera0_resolution". Filling the selector writes nothing; the selector is
/// refilled when "connectedToSimulator" changes (the page does not follow "camera0_resolution" otherwise).
class BaseDialog : public LogPage {
    Q_OBJECT

public:
    BaseDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent);
    ~BaseDialog() override;

    void translate() override;
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;
    /// Follows "cameraFrequency0", "connectedToSimulator" and "disableDriveSystem" (the switch, without writing).
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

    /// Refills the size selector and selects the stored size (the first when the stored one is not offered).
    void updateResolutionSelector();

public slots:
    void on_resolutionSelector_currentIndexChanged(int index);
    void on_disableDriveSystem_stateChanged(int state);

private:
    QLabel* frequencyCaption_;
    QLabel* frequencyValue_;
    QGroupBox* cameraGroup_;
    QComboBox* resolutionSelector_;
    QLabel* resolutionCaption_;
    QCheckBox* driveSwitch_;
};

} // namespace vantroui
