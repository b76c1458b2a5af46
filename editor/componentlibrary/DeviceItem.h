#pragma once

#include <editor/componentlibrary/Item.h>

#include <engine/model/UniqueId.h>

#include <QList>
#include <QObject>

namespace lumgen {
namespace sdf {
class ActorVariantDescriptor;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace componentlibrary {

class ActorVariantItem;

/// The row of a device in the component library: a top-level row for an editor device of the project, or
/// a row below it for a sub-device of its engine instance (without editor device). Its children are first
/// the rows of the instance's sub-devices, in their order, then the rows of the unit variants the
/// instance offers to the library's program, three ActorVariantItem cells each: in arrival order, except
/// below the variables device, where they are sorted by display name.
///
/// The row shows the device's name and its type's icon (the folder icon when the type names none); the
/// row of a connected device is blue, which follows the editor device's connected and disconnected
/// signals. It is deleted with its row, which ends those connections.
class DeviceItem : public QObject, public Item {
    Q_OBJECT

public:
    using VariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;

    /// The row of the device (null for a sub-device row) over the engine instance, with its sub-device
    /// and unit-variant rows.
    DeviceItem(sdf::model::Model* owner, project::Device* device, lumgen::device::model::DeviceInstance* instance);
    ~DeviceItem() override;

    int type() const override { return DeviceItemType; }

    /// Adds the row of the unit variant, unless the project's registry lacks it, its type file hides it
    /// ("dev:display" "hidden") or it belongs to another program than the library's.
    void addVariant(const VariantId& id);
    /// Puts the three cells of a variant row below this row: below the variables device at their place in
    /// the order of display names (before the first row whose name is not less), else at the end; the
    /// cells may be dragged when the device allows another unit of the variant.
    void insertVariantRow(const QList<QStandardItem*>& cells);
    /// The first unit-variant cell (column 0) with that id below this row, depth first; null when none.
    ActorVariantItem* findVariant(const VariantId& id) const;
    /// Whether the engine instance is the project's variables device.
    bool isVariableDevice() const;

    /// The editor device's name, or for a sub-device row the instance's translated name.
    QString displayName() const override;
    QString typeXmlId() const override;
    int skillLevel() const override { return skillLevel_; }
    /// The variables device and every device of a type other than "Generic" and "MyFuncBlocks" give
    /// themselves, as their own device; a device of those two types or without type gives null; a
    /// sub-device row gives its parent row's device, never as its own.
    project::Device* device(bool* ownDevice) const override;
    lumgen::device::model::DeviceInstance* deviceInstance() const override { return instance_; }
    QStringList keywords() const override;
    bool isConnected() const override;
    bool isHidden() const override;

public slots:
    /// The row's colour follows the connection: the row repaints.
    void on_device_connected();
    void on_device_disconnected();

private:
    /// The placement of insertVariantRow.
    void placeVariantRow(const QList<QStandardItem*>& cells);

    project::Device* device_;
    lumgen::device::model::DeviceInstance* instance_;
    int skillLevel_ = 0;
};

} // namespace componentlibrary
} // namespace wirebench
