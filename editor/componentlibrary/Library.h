#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <engine/model/UniqueId.h>

#include <QMap>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>
#include <vector>

class QMimeData;

namespace lumgen {
namespace sdf {
class ActorVariantDescriptor;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace project {
class Device;
using DevicePtr = std::shared_ptr<Device>;
using ActorVariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;
} // namespace project
namespace sdf {
namespace model {
class Model;
} // namespace model
} // namespace sdf

namespace componentlibrary {

class ActorVariantItem;

/// The component library of one data-flow diagram: the palette of the project's devices, their
/// sub-devices and the unit variants each offers to the diagram's program, from which units are dragged
/// into the diagram. It keeps no list of its own: every row mirrors an editor device (one top-level
/// DeviceItem each, in the project's device order, except that the variables device goes to the third
/// row when two rows are there already), a sub-device of its engine instance (a DeviceItem below it) or
/// a unit variant (a row of three ActorVariantItem cells), and the library follows their signals. A
/// device that comes back to the project (an undone removal) takes its row back at the place the
/// project's order gives it.
///
/// The diagram model owns the library (its owner and Qt parent), fills it once with reload and reports
/// every device the project adds (addDevice) or removes (removeDevice). The library follows the editor
/// devices' nameChanged, variantInserted, variantRemoved and variantRenamed, and the diagram model's
/// dataChanged: when a unit comes into (AttachedRole) or leaves (DetachedRole) the diagram, the rows of
/// its device repaint their quantities and colours and each variant's drag flag follows its remaining
/// quantity (Library::refreshVariantRows).
///
/// The drag payload of a unit variant is "application/x-dragactordescriptor" (DragPayload.h); the library
/// gives none while the project is debugging (mode 0).
///
/// Threads: GUI thread only.
class Library : public QStandardItemModel {
    Q_OBJECT

public:
    /// An empty library of the diagram model, which is also its Qt parent.
    explicit Library(sdf::model::Model* owner);
    ~Library() override;

    sdf::model::Model* owner() const { return owner_; }

    /// Rebuilds every row from the project's devices, as one reset of the model.
    void reload();
    /// Adds the top-level row of the device and follows its name and unit-variant signals. The variables
    /// device's row goes third when two rows are there already, else last; any other device's row goes
    /// before the row of the device that follows it in the order reload gives (placeOf).
    void addDevice(project::Device* device);
    /// Removes the device's row and stops following the device; nothing for a device without row.
    void removeDevice(project::Device* device);

    /// "application/x-dragactordescriptor".
    QStringList mimeTypes() const override;
    /// New data (the caller owns it) with the payload of the last unit-variant cell among the indexes;
    /// without any format while the project is debugging (mode 0) or when no index is a variant cell.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    /// The first unit-variant cell of that id, searching the top-level rows in order and each depth
    /// first through column 0; null when none shows it.
    ActorVariantItem* findVariant(const project::ActorVariantId& id) const;
    /// Under the top-level row that holds the cell: sets each variant's drag flag after its remaining
    /// quantity and has every variant row of that device tree repaint (dataChanged from row 0, column 0
    /// to the last row, column 2 of each device row with variant rows).
    void refreshVariantRows(const ActorVariantItem* cell);

public slots:
    /// A unit item of the diagram attached (AttachedRole) or detached (DetachedRole): the rows of its
    /// variant's device are refreshed now and once more after the current event, when a unit that left
    /// has also given back what it held of the device's resources. Other roles and items change nothing.
    void on_dataChanged(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role);
    /// The device's row repaints.
    void on_deviceNameChanged(wirebench::project::DevicePtr device);
    /// Adds the variant's row below the device's row unless one shows it already.
    void on_deviceVariantInserted(wirebench::project::DevicePtr device, const wirebench::project::ActorVariantId& id);
    /// Removes the row showing the variant below the device's row, if any.
    void on_deviceVariantRemoved(wirebench::project::DevicePtr device, const wirebench::project::ActorVariantId& id);
    /// Takes the variant's row out and puts it back at its place for its new name (at the end, except below
    /// the variables device).
    void on_deviceVariantRenamed(wirebench::project::DevicePtr device, const wirebench::project::ActorVariantId& id);

private:
    /// The cell showing the variant below the device's row; null when the device or the variant has no row.
    ActorVariantItem* deviceVariant(const project::DevicePtr& device, const project::ActorVariantId& id) const;
    /// The device-signal connections of addDevice, made or undone.
    void follow(project::Device* device);
    void unfollow(project::Device* device);
    /// Where the row of the device (not the variables device) goes: before the row of the device that follows
    /// it in the order reload gives, among the devices with a row and this one (the project's device order,
    /// the variables device moved up to the third place when more than two come before it); the end when
    /// none follows.
    int placeOf(project::Device* device) const;
    /// refreshVariantRows for the cell of that variant, when one shows it.
    void refreshVariant(const project::ActorVariantId& id);
    /// Refreshes, once each, the top-level rows that show a variant of laterRefreshes_, and empties it.
    void refreshLater();

    sdf::model::Model* owner_;
    QMap<project::Device*, QStandardItem*> devices_;
    /// The variants whose units came or went since the last refreshLater, which is queued while any are here.
    std::vector<project::ActorVariantId> laterRefreshes_;
};

} // namespace componentlibrary
} // namespace wirebench
