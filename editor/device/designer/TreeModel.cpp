/*
 * Builds a Qt item tree of device types. on_deviceTypeAdded appends a non-editable item labelled
 * with the type's xml id, records the item-to-type pair in types_, and recurses so that
 * sub-devices defined in other files become children of that item. deviceType maps an index back
 * to its type through that map. The header label is set at construction and again on each language
 * change; dataChanged is only logged.
 */
#include <editor/device/designer/TreeModel.h>

#include <editor/project/Texts.h>

#include <lumutil/Log.h>

#include <orvek/qt/translation/Manager.h>

#include <QStandardItem>

namespace wirebench {
namespace device {
namespace designer {

using lumgen::device::model::DeviceTypePtr;
using lumutil::Log;

TreeModel::TreeModel(QObject* parent) : QStandardItemModel(parent) {
    connect(this, &QStandardItemModel::dataChanged, this, &TreeModel::on_dataChanged);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &TreeModel::translate);
    // languageChanged fires only on later changes, so the label is set once here as well.
    translate();
}

TreeModel::~TreeModel() = default;

void TreeModel::translate() { setHorizontalHeaderLabels({tr("Device types")}); }

DeviceTypePtr TreeModel::deviceType(const QModelIndex& index) const {
    // An index with no item of this model finds no map entry, so an empty pointer comes back.
    const auto found = types_.find(itemFromIndex(index));
    return found == types_.end() ? DeviceTypePtr() : found->second;
}

void TreeModel::on_deviceTypeAdded(DeviceTypePtr devicePtr, QStandardItem* parentItem) {
    if (!devicePtr)
        return;
    Log::singleton() << Log::Note << "Adding : \"" << devicePtr->getXmlId() << "\"" << '\n';

    auto* item = new QStandardItem(project::toQString(devicePtr->getXmlId()));
    item->setEditable(false);
    (parentItem ? parentItem : invisibleRootItem())->appendRow(item);
    // The key is the item's address, which is what itemFromIndex hands deviceType later.
    types_.emplace(item, devicePtr);

    // Sub-devices defined in their parent's own file are part of it and get no item.
    for (const auto& entry : devicePtr->subdevices()) {
        // Each map value is a pair whose first member is the sub-device's type; a null one is
        // skipped.
        const DeviceTypePtr& subdevice = entry.second.first;
        if (subdevice && subdevice->getDefinitionPath() != devicePtr->getDefinitionPath())
            on_deviceTypeAdded(subdevice, item);
    }
}

void TreeModel::on_dataChanged(const QModelIndex&, const QModelIndex&) {
    Log::singleton() << Log::Note << "TreeModel: Signal dataChanged() emitted!" << '\n';
}

} // namespace designer
} // namespace device
} // namespace wirebench
