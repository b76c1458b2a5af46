#pragma once

#include <engine/device/model/DeviceType.h>

#include <QModelIndex>
#include <QStandardItemModel>

#include <map>

class QStandardItem;

namespace wirebench {
namespace device {
namespace designer {

/// The device types that the system knows, as a tree of non-editable items that show the types' xml
/// ids: a type's sub-devices that are defined in other files stand below it. The model remembers the
/// device type of every item.
///
/// Threads: GUI thread only.
class TreeModel : public QStandardItemModel {
    Q_OBJECT

public:
    explicit TreeModel(QObject* parent = nullptr);
    ~TreeModel() override;

    /// The device type of the item at the index; empty for an index of no item of this model.
    lumgen::device::model::DeviceTypePtr deviceType(const QModelIndex& index) const;

public slots:
    /// Logs the note "Adding : " with the type's xml id in double quotes, appends an item for it below
    /// `parentItem` (at the top level for null) and, in the order of their keys, those of its
    /// sub-devices that are defined in another file than the type, each with its own sub-devices.
    void on_deviceTypeAdded(lumgen::device::model::DeviceTypePtr devicePtr, QStandardItem* parentItem = nullptr);
    /// Logs the note "TreeModel: Signal dataChanged() emitted!"; connected to the model's own dataChanged.
    void on_dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    /// Sets the column header in the current language.
    void translate();

private:
    std::map<const QStandardItem*, lumgen::device::model::DeviceTypePtr> types_;
};

} // namespace designer
} // namespace device
} // namespace wirebench
