#pragma once

#include <QModelIndex>
#include <QWidget>

class QAbstractItemModel;
class QPushButton;
class QTreeView;

namespace wirebench {
namespace device {
namespace designer {

class NewDeviceTreeModel;
class PropertiesTreeModel;
class PropertiesTreeView;
class TreeModel;

/// The device-type designer: a tool window in which the user looks at the device types the system
/// knows and composes a new one out of them.
///
/// On the left the registry tree ("devicesTreeView") lists the types of the engine's device-type
/// registry in xml-id order, and those registered later as they arrive; on the right the new-device
/// tree ("newDevicesTreeView") holds the type under construction, a blank "New Device" at first;
/// below, the properties tree shows the type of the item clicked last in either tree. The buttons
/// "addDeviceButton" (composes the types selected on the left below the current item on the right),
/// "removeDeviceButton" (removes the selected items on the right) and "saveDeviceButton" (writes the
/// first top-level type on the right as a device-type file) act through the slots named after them.
///
/// No menu of the system opens the designer: a host shows it like any window.
///
/// Threads: GUI thread only.
class DesignerWindow : public QWidget {
    Q_OBJECT

public:
    explicit DesignerWindow(QWidget* parent = nullptr);
    ~DesignerWindow() override;

    TreeModel* treeModel() const { return treeModel_; }
    NewDeviceTreeModel* newDeviceModel() const { return newDeviceModel_; }
    PropertiesTreeModel* propertiesModel() const { return propertiesModel_; }
    /// The model whose view was clicked last; null before the first click.
    QAbstractItemModel* currentModel() const { return currentModel_; }

public slots:
    /// Do nothing.
    void newDevice();
    void saveDevice();
    /// For each index selected in the registry tree, in selection order: logs the note "You selected
    /// device " with the type's xml id in double quotes and composes that type below the current item
    /// of the new-device tree.
    void on_addDeviceButton_clicked();
    /// Removes each index selected in the new-device tree, in selection order.
    void on_removeDeviceButton_clicked();
    /// Asks for a file ("Save device as", filter "Lumlab devices (*.xml)") and writes the device type of
    /// the first top-level item of the new-device tree there, logging the notes "DeviceType " with its
    /// xml id and "DeviceType saved to file " with the quoted name. A cancelled question does nothing; a
    /// failure of the writer or of the save logs the error "Error writing to file " with the quoted
    /// name, ": " and the reason, and leaves an existing file as it was.
    void on_saveDeviceButton_clicked();
    /// Does nothing.
    void on_dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    /// Logs the note "HEY, you clicked on the devices tree view!!", shows the properties of the type at
    /// the index and makes the registry tree the current model.
    void on_devicesTreeView_clicked(const QModelIndex& index);
    /// Logs the note "HUHA, you clicked on the new devices tree view!!", shows the properties of the type
    /// at the index and makes the new-device tree the current model.
    void on_newDevicesTreeView_clicked(const QModelIndex& index);
    /// Sets the window title and the button texts in the current language.
    void translate();

private:
    void showProperties(const QModelIndex& index, bool fromRegistry);

    TreeModel* treeModel_;
    NewDeviceTreeModel* newDeviceModel_;
    PropertiesTreeModel* propertiesModel_;
    QAbstractItemModel* currentModel_ = nullptr;
    QTreeView* devicesTreeView_;
    QTreeView* newDevicesTreeView_;
    PropertiesTreeView* propertiesTreeView_;
    QPushButton* addDeviceButton_;
    QPushButton* removeDeviceButton_;
    QPushButton* saveDeviceButton_;
};

} // namespace designer
} // namespace device
} // namespace wirebench
