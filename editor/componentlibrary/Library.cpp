/*
 * Keeps the library's rows in step with the project's devices and the diagram's units. reload
 * rebuilds everything inside one model reset. addDevice and removeDevice keep devices_ (each
 * device's top-level row) and the device connections in step, and the device slots edit the
 * variant rows below a device's row. on_dataChanged refreshes the rows of a variant whose unit
 * came or went: once at once, and once more from the event loop through laterRefreshes_. mimeData
 * turns a dragged variant cell into the DragPayload bytes.
 */
#include <editor/componentlibrary/Library.h>

#include <editor/componentlibrary/ActorVariantItem.h>
#include <editor/componentlibrary/DeviceItem.h>
#include <editor/componentlibrary/DragPayload.h>
#include <editor/project/Device.h>
#include <editor/project/Project.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>

#include <engine/device/model/VariableDevice.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <QMimeData>
#include <QSignalBlocker>

#include <algorithm>

namespace wirebench {
namespace componentlibrary {

Library::Library(sdf::model::Model* owner) : QStandardItemModel(owner), owner_(owner) {
    setColumnCount(1);
    connect(owner_, &sdf::model::Model::dataChanged, this, &Library::on_dataChanged);
}

Library::~Library() = default;

void Library::reload() {
    beginResetModel();
    {
        // The views learn of the whole change from the reset alone.
        const QSignalBlocker blocker(this);
        // All rows are removed and every followed device is unfollowed before devices_ is cleared,
        // so no connection outlives the rebuild.
        removeRows(0, rowCount());
        for (project::Device* device : devices_.keys())
            unfollow(device);
        devices_.clear();
        for (const project::DevicePtr& device : owner_->project()->devices())
            addDevice(device.get());
    }
    endResetModel();
}

namespace {

bool isVariableDevice(const project::Device& device) {
    return dynamic_cast<lumgen::device::model::VariableDevice*>(device.deviceInstance().get()) != nullptr;
}

} // namespace

void Library::addDevice(project::Device* device) {
    auto* row = new DeviceItem(owner_, device, device->deviceInstance().get());
    if (row->isVariableDevice())
        insertRow(rowCount() > 1 ? 2 : rowCount(), row);
    else
        insertRow(placeOf(device), row);
    devices_.insert(device, row);
    follow(device);
}

// Example: the project order is A, B, C, with rows for A and C, and B is being added. The order
// built is A, B, C, so B's place is 1 and the result is C's current row, which puts B before C.
int Library::placeOf(project::Device* device) const {
    QList<project::Device*> order;
    project::Device* variables = nullptr;
    int variablesPlace = 0;
    for (const project::DevicePtr& each : owner_->project()->devices()) {
        // Devices without a row yet are skipped, except the one being placed, so the device that
        // follows it always has an entry in devices_.
        if (each.get() != device && !devices_.contains(each.get()))
            continue;
        if (isVariableDevice(*each)) {
            variables = each.get();
            // The variables device's place counts the non-variable devices seen before it, capped
            // at 2.
            variablesPlace = std::min(order.size(), 2);
        } else {
            order.append(each.get());
        }
    }
    if (variables)
        order.insert(variablesPlace, variables);
    const int place = order.indexOf(device);
    // A device missing from the project's list, or the last in the order, goes to the end.
    if (place < 0 || place + 1 >= order.size())
        return rowCount();
    return devices_.value(order.at(place + 1))->row();
}

void Library::removeDevice(project::Device* device) {
    const auto found = devices_.find(device);
    if (found == devices_.end())
        return;
    unfollow(device);
    removeRow(found.value()->row());
    devices_.remove(device);
}

void Library::follow(project::Device* device) {
    // UniqueConnection keeps a device that is followed twice from calling each slot twice.
    connect(device, &project::Device::nameChanged, this, &Library::on_deviceNameChanged, Qt::UniqueConnection);
    connect(device, &project::Device::variantInserted, this, &Library::on_deviceVariantInserted,
            Qt::UniqueConnection);
    connect(device, &project::Device::variantRemoved, this, &Library::on_deviceVariantRemoved, Qt::UniqueConnection);
    connect(device, &project::Device::variantRenamed, this, &Library::on_deviceVariantRenamed, Qt::UniqueConnection);
}

void Library::unfollow(project::Device* device) {
    disconnect(device, &project::Device::nameChanged, this, &Library::on_deviceNameChanged);
    disconnect(device, &project::Device::variantInserted, this, &Library::on_deviceVariantInserted);
    disconnect(device, &project::Device::variantRemoved, this, &Library::on_deviceVariantRemoved);
    disconnect(device, &project::Device::variantRenamed, this, &Library::on_deviceVariantRenamed);
}

QStringList Library::mimeTypes() const { return {QLatin1String(dragActorMimeType)}; }

QMimeData* Library::mimeData(const QModelIndexList& indexes) const {
    auto* data = new QMimeData;
    // In debug mode the data carries no format, so a drop finds no dragActorMimeType and
    // readDragPayload refuses it.
    if (owner_->project()->getMode() == project::Owner::Mode_Debug)
        return data;
    for (const QModelIndex& index : indexes) {
        const QStandardItem* item = itemFromIndex(index);
        // Device rows and items of other types among the indexes are skipped.
        if (!item || item->type() != ActorVariantItemType)
            continue;
        const auto& variant = static_cast<const ActorVariantItem*>(item)->variant();
        // setData replaces the format on every pass, so with several variant cells only the last
        // one's payload remains.
        data->setData(QLatin1String(dragActorMimeType),
                      dragPayload(owner_, variant->getActorTypeId(), variant->getId()));
    }
    return data;
}

ActorVariantItem* Library::findVariant(const project::ActorVariantId& id) const {
    // Only top-level device rows are asked here; DeviceItem::findVariant goes on down through
    // their sub-device rows.
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* top = item(row);
        if (top && top->type() == DeviceItemType)
            if (ActorVariantItem* found = static_cast<DeviceItem*>(top)->findVariant(id))
                return found;
    }
    return nullptr;
}

namespace {

/// Sets the drag flags of the variant rows below the row and of the rows below its sub-device rows, and
/// announces the repaint of each row's variant rows.
void refreshBelow(Library& library, QStandardItem* row) {
    bool hasVariants = false;
    for (int child = 0; child < row->rowCount(); ++child) {
        QStandardItem* cell = row->child(child);
        if (cell->type() == DeviceItemType) {
            // Sub-device rows are refreshed in their own turn, with their own dataChanged.
            refreshBelow(library, cell);
            continue;
        }
        if (cell->type() != ActorVariantItemType)
            continue;
        hasVariants = true;
        // Every ActorVariantItem cell of the row, whatever its column, updates its drag flag from
        // the remaining quantity.
        for (int column = 0; column < row->columnCount(); ++column)
            if (QStandardItem* part = row->child(child, column); part && part->type() == ActorVariantItemType)
                static_cast<ActorVariantItem*>(part)->updateDragFlag();
    }
    // One dataChanged covers all children and columns 0 to 2, so views reread the quantity, the
    // count and the colour. A row with only sub-device children emits nothing itself.
    if (hasVariants)
        emit library.dataChanged(library.index(0, 0, row->index()),
                                 library.index(row->rowCount() - 1, 2, row->index()));
}

/// The top-level row above the cell; null when the cell hangs in no row.
QStandardItem* topRowOf(const ActorVariantItem* cell) {
    QStandardItem* top = cell->parent();
    // Climbs until the item has no parent, which makes it a top-level row of the model.
    while (top && top->parent())
        top = top->parent();
    return top;
}

} // namespace

void Library::refreshVariantRows(const ActorVariantItem* cell) {
    if (QStandardItem* top = topRowOf(cell))
        refreshBelow(*this, top);
}

void Library::refreshVariant(const project::ActorVariantId& id) {
    if (const ActorVariantItem* cell = findVariant(id))
        refreshVariantRows(cell);
}

void Library::on_dataChanged(sdf::model::ModelIndex index, sdf::model::DataRole role) {
    // Only attaching and detaching can change quantities, so other roles return at once.
    if (role != sdf::model::AttachedRole && role != sdf::model::DetachedRole)
        return;
    const auto item = owner_->item(index);
    // Items that are not units carry no variant and are ignored.
    if (!item || item->data(sdf::model::KindRole).toInt() != sdf::model::UnitKind)
        return;
    const project::ActorVariantId id = static_cast<const sdf::model::ActorItem*>(item.get())->unit()->getVariantId();
    refreshVariant(id);
    // A unit that leaves is announced before the engine takes it out of the program and gives back the
    // resources it held: the quantities are read once more when that is done, once for all the units that came
    // or went meanwhile (a project read or a paste brings hundreds).
    if (std::find(laterRefreshes_.begin(), laterRefreshes_.end(), id) != laterRefreshes_.end())
        return;
    // The queued call is posted only when the list goes from empty to non-empty. refreshLater
    // empties it, so a later change posts a new call.
    if (laterRefreshes_.empty())
        QMetaObject::invokeMethod(this, &Library::refreshLater, Qt::QueuedConnection);
    laterRefreshes_.push_back(id);
}

void Library::refreshLater() {
    std::vector<QStandardItem*> tops;
    // Variants under the same top-level row refresh that row once, since tops takes each row only
    // the first time it is found.
    for (const project::ActorVariantId& id : laterRefreshes_)
        if (const ActorVariantItem* cell = findVariant(id))
            if (QStandardItem* top = topRowOf(cell); top && std::find(tops.begin(), tops.end(), top) == tops.end())
                tops.push_back(top);
    // The list is cleared before refreshing, and nothing here refills it, so it is empty when
    // refreshLater returns.
    laterRefreshes_.clear();
    for (QStandardItem* top : tops)
        refreshBelow(*this, top);
}

void Library::on_deviceNameChanged(project::DevicePtr device) {
    // Only the row's own index is announced; the new name is read from displayName on the next
    // paint.
    if (QStandardItem* row = devices_.value(device.get()))
        emit dataChanged(row->index(), row->index());
}

ActorVariantItem* Library::deviceVariant(const project::DevicePtr& device, const project::ActorVariantId& id) const {
    QStandardItem* row = devices_.value(device.get());
    return row && row->type() == DeviceItemType ? static_cast<DeviceItem*>(row)->findVariant(id) : nullptr;
}

void Library::on_deviceVariantInserted(project::DevicePtr device, const project::ActorVariantId& id) {
    QStandardItem* row = devices_.value(device.get());
    // The deviceVariant check keeps a repeated variantInserted from adding a second row for the
    // same variant.
    if (row && row->type() == DeviceItemType && !deviceVariant(device, id))
        static_cast<DeviceItem*>(row)->addVariant(id);
}

void Library::on_deviceVariantRemoved(project::DevicePtr device, const project::ActorVariantId& id) {
    if (ActorVariantItem* cell = deviceVariant(device, id))
        cell->parent()->removeRow(cell->row());
}

void Library::on_deviceVariantRenamed(project::DevicePtr device, const project::ActorVariantId& id) {
    ActorVariantItem* cell = deviceVariant(device, id);
    if (!cell)
        return;
    auto* row = static_cast<DeviceItem*>(cell->parent());
    // takeRow takes the cells out without deleting them, and insertVariantRow puts them back where
    // the new name sorts.
    row->insertVariantRow(row->takeRow(cell->row()));
}

} // namespace componentlibrary
} // namespace wirebench
