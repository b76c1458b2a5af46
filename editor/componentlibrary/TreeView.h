#pragma once

#include <QTreeView>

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
} // namespace project

namespace componentlibrary {

class Item;

/// The tree of the component library (a Library, or a proxy over one). Pressing a row, moving to it with
/// the keyboard or double-clicking it reports the row's device (deviceClicked: the device when the row is
/// its own row, else null) and engine instance (deviceInstanceClicked: null for unit-variant rows). A
/// right click opens the row's context menu: "&Properties..." for a row of a device of its own, the help
/// action for the row's type (and variant), and the device's library actions. A double click on a device
/// with a dialog shows the dialog; any other double click expands or collapses the row. Dragging a unit
/// variant hands the library's payload to a QDrag.
class TreeView : public QTreeView {
    Q_OBJECT

public:
    explicit TreeView(QWidget* parent);
    ~TreeView() override;

    /// The device of the row last pressed (also a row that is not the device's own); null before.
    project::Device* currentDevice() const { return currentDevice_; }

signals:
    void deviceClicked(wirebench::project::Device* device);
    void deviceInstanceClicked(lumgen::device::model::DeviceInstance* instance);

public slots:
    /// A search term: expands the whole tree, or with an empty term only the top-level rows.
    void on_filterTermChanged(const QString& filter);
    /// Shows the current device's dialog, made when missing; nothing without one.
    void on_propertiesAction_triggered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    /// The library item of a view index (through a proxy, when the view shows one); null when none.
    Item* libraryItem(const QModelIndex& index) const;
    /// Emits deviceClicked and deviceInstanceClicked for the item; gives its device and whether that is
    /// the item's own.
    project::Device* report(Item* item, bool* ownDevice);
    /// Builds and runs the context menu of the row at the global position.
    void runContextMenu(const QModelIndex& index, bool ownDevice, const QPoint& globalPosition);

    project::Device* currentDevice_ = nullptr;
};

} // namespace componentlibrary
} // namespace wirebench
