#pragma once

#include <engine/device/model/DeviceType.h>

#include <lumutil/XmlString.h>

#include <QModelIndex>
#include <QStandardItemModel>

class QStandardItem;

namespace wirebench {
namespace device {
namespace designer {

/// The device type under construction as a tree of non-editable items, each carrying its device type
/// (a DeviceTypeWrapper) as display data: a top-level item is a device type being composed, the items
/// below it are its sub-devices, recursively. The tree and the types' sub-device tables change
/// together: an item below another is the entry of its type among its parent's sub-devices, under the
/// key that the item keeps in SubdeviceKeyRole (the entry's instance name).
///
/// Threads: GUI thread only; the engine's device-type registry is read, never changed.
class NewDeviceTreeModel : public QStandardItemModel {
    Q_OBJECT

public:
    /// The xml id of a blank device type.
    static const char* const blankXmlId;
    /// The role under which an item keeps the key of its entry among its parent's sub-devices.
    static constexpr int SubdeviceKeyRole = Qt::UserRole + 1;

    explicit NewDeviceTreeModel(QObject* parent = nullptr);
    ~NewDeviceTreeModel() override;

    /// The device type of the item at the index; empty for an index of no item of this model.
    lumgen::device::model::DeviceTypePtr deviceType(const QModelIndex& index) const;

    /// A blank device type: xml id "New Device", no definition file, top-level, not auto-connected,
    /// plug-in information without libraries for the kinds "simulation" and "dialog".
    static lumgen::device::model::DeviceTypePtr createBlank();

public slots:
    /// Composes a deep copy of the registered device type `id` (a blank type when the engine's registry
    /// has none of that id) below the item at `index` (at the top level for the invalid index), logging
    /// the note "Adding device " with the new type's xml id. Below an item the copy becomes the entry
    /// `id` (key and instance name) of the item's type's sub-devices, replacing one of that key in its
    /// place, and that type becomes the copy's parent. The copy's own sub-devices defined in other
    /// files are composed below the new item in turn, each under its own key.
    void on_deviceTypeAdded(const util::XmlString& id, const QModelIndex& index = QModelIndex());
    /// Removes the item with its descendants, last child first, each from its parent type's sub-devices
    /// as well. Removing a top-level item first adds a fresh blank device type at the top level, so the
    /// tree never runs empty. An invalid index logs the note "invalid QModelIndex!!" and removes nothing.
    void on_deviceTypeRemoved(const QModelIndex& indexToRemove);

private:
    /// Composes `id` below `parentItem` (the top level for null) as the sub-device entry `key`.
    QStandardItem* compose(const util::XmlString& id, const util::XmlString& key, QStandardItem* parentItem);
    void remove(QStandardItem* item);
    static lumgen::device::model::DeviceTypePtr typeOf(const QStandardItem* item);
};

} // namespace designer
} // namespace device
} // namespace wirebench
