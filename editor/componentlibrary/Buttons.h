#pragma once

#include <editor/project/Owner.h>

#include <QWidget>

#include <memory>

class QAction;
class QPushButton;

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
} // namespace lumgen

namespace wirebench {
namespace project {
class Device;
class Project;
using DevicePtr = std::shared_ptr<Device>;
} // namespace project

namespace componentlibrary {

class AddMenu;

/// The row of buttons below the library tree: "Add" (with the AddMenu of device types), "Rename..." and
/// "Remove". They work on the device last selected in the tree (on_deviceClicked) and on the project's
/// undo stack, and tell in their tool tips why an operation is not available: nothing during debugging
/// (mode 0), "Rename..." and "Remove" nothing without a selected device or for the variables device,
/// "Remove" nothing for a device in use. The enabling is computed anew on every selection, every change
/// of the project's mode and of the selected device's name and, for "Remove", every change of its use count.
class Buttons : public QWidget {
    Q_OBJECT

public:
    Buttons(QWidget* parent, project::Project* project);
    ~Buttons() override;

    project::Device* currentDevice() const { return currentDevice_; }
    lumgen::device::model::DeviceInstance* currentDeviceInstance() const { return currentInstance_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* renameButton() const { return renameButton_; }
    QPushButton* removeButton() const { return removeButton_; }
    AddMenu* addMenu() const { return addMenu_; }

public slots:
    /// Makes the device current (null: none) and follows its use count and its name.
    void on_deviceClicked(wirebench::project::Device* device);
    /// Keeps the instance for the add menu's hidden sub-devices.
    void on_deviceInstanceClicked(lumgen::device::model::DeviceInstance* instance);
    void on_project_modeChanged(wirebench::project::Owner::Mode_t mode);
    /// A device left a project: no device is current any more.
    void on_projectDeviceRemoved(wirebench::project::Device* device, wirebench::project::Project* project);
    /// Adds a device of the action's type (pushed by the project), or shows the chosen hidden sub-devices of
    /// the current instance; a new device and all its sub-devices start visible.
    void on_addMenu_triggered(QAction* action);
    /// Asks for a file and writes the device type named by the action's data (its numeric id) there as a
    /// device-type file; "DeviceType saved to file "<name>"" is logged, a failure logged as an error. No
    /// control triggers it.
    void on_saveMenu_triggered(QAction* action);
    void translate();
    /// Pushes RemoveDeviceInstance for the current device, unless a program uses it (then a critical
    /// message says so and nothing changes).
    void on_removeButton_clicked();
    /// Asks for a new name of the current device (a name of no other device of the project, see
    /// RenameDeviceValidator) and pushes RenameDeviceInstance.
    void on_renameButton_clicked();
    void updateButtons();
    void on_currentDevice_useCountChanged(wirebench::project::DevicePtr device, int count);

private:
    /// Why "Rename..." and "Remove" are not available: debugging, no device, the variables device; empty
    /// when none of these holds.
    QString unavailableReason() const;
    /// Enables "Remove" (and sets its tool tip) by the rules of the class comment.
    void updateRemoveButton();
    bool debugging() const;
    bool isVariableDevice(const project::Device* device) const;
    /// The project's shared pointer of the device; empty when the project does not hold it.
    project::DevicePtr devicePtr(const project::Device* device) const;

    project::Project* project_;
    project::Device* currentDevice_ = nullptr;
    lumgen::device::model::DeviceInstance* currentInstance_ = nullptr;
    AddMenu* addMenu_;
    QPushButton* addButton_;
    QPushButton* renameButton_;
    QPushButton* removeButton_;
};

} // namespace componentlibrary
} // namespace wirebench
