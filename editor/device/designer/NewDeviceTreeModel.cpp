/*
 * Keeps the device under construction as a QStandardItemModel, with items and sub-device tables
 * changed together. compose clones a registered type (or makes a blank one), appends an item for
 * it, and enters the copy into the parent item's type under a key stored in SubdeviceKeyRole. It
 * then recurses into sub-devices defined in other files. remove works bottom-up, erasing each
 * item's key from its parent type before removing the row. Removing a top-level item adds a fresh
 * blank type first.
 */
#include <editor/device/designer/NewDeviceTreeModel.h>

#include <editor/device/designer/DeviceTypeWrapper.h>
#include <editor/project/Texts.h>

#include <engine/device/model/DeviceTypeRegistry.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <orvek/qt/translation/Manager.h>

#include <QStandardItem>

#include <tuple>
#include <vector>

namespace wirebench {
namespace device {
namespace designer {

using lumgen::device::model::DeviceType;
using lumgen::device::model::DeviceTypePtr;
using lumutil::Log;
using util::XmlString;

const char* const NewDeviceTreeModel::blankXmlId = "New Device";

// Registration must happen before compose stores wrappers in items. The header labels follow later
// language changes.
NewDeviceTreeModel::NewDeviceTreeModel(QObject* parent) : QStandardItemModel(parent) {
    DeviceTypeWrapper::registerMetaType();
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            [this] { setHorizontalHeaderLabels({tr("New device")}); });
    setHorizontalHeaderLabels({tr("New device")});
}

NewDeviceTreeModel::~NewDeviceTreeModel() = default;

// A null item gives an empty pointer, so callers can pass itemFromIndex results directly.
DeviceTypePtr NewDeviceTreeModel::typeOf(const QStandardItem* item) {
    return item ? DeviceTypeWrapper::fromVariant(item->data(Qt::DisplayRole)).deviceType() : DeviceTypePtr();
}

DeviceTypePtr NewDeviceTreeModel::deviceType(const QModelIndex& index) const { return typeOf(itemFromIndex(index)); }

DeviceTypePtr NewDeviceTreeModel::createBlank() {
    const DeviceTypePtr type = DeviceType::create(XmlString(blankXmlId), {}, {});
    type->setTopLevel(true);
    type->setAutoConnect(false);
    type->setPluginInfo(util::PluginInfo::create(std::string(), nullptr, "dev", {"simulation", "dialog"}));
    return type;
}

void NewDeviceTreeModel::on_deviceTypeAdded(const XmlString& id, const QModelIndex& index) {
    // An invalid index composes at the top level, with the id serving as both type and key.
    compose(id, id, index.isValid() ? itemFromIndex(index) : nullptr);
}

QStandardItem* NewDeviceTreeModel::compose(const XmlString& id, const XmlString& key, QStandardItem* parentItem) {
    const DeviceTypePtr registered = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(id);
    // The registered type is cloned so that adding sub-devices to it leaves the registry's own
    // type untouched.
    const DeviceTypePtr type = registered ? registered->clone() : createBlank();

    Log::singleton() << Log::Note << "Adding device " << type->getXmlId() << '\n';
    auto* item = new QStandardItem;
    item->setEditable(false);
    item->setData(QVariant::fromValue(DeviceTypeWrapper(type)), Qt::DisplayRole);
    item->setData(project::toQString(key), SubdeviceKeyRole);
    (parentItem ? parentItem : invisibleRootItem())->appendRow(item);

    if (parentItem) {
        if (const DeviceTypePtr parentType = typeOf(parentItem))
            parentType->addSubdevice(type->getXmlId(), type, key); // makes parentType the parent of type
    }

    // The copy's sub-devices from other files get items of their own, each a fresh copy entered under
    // its instance name again. The list is taken first: composing changes the table.
    std::vector<std::pair<XmlString, XmlString>> fromOtherFiles; // (xml id, instance name)
    // Sub-devices sharing the copy's definition path get no item of their own; only those from
    // other files are listed.
    for (const auto& [instanceName, entry] : type->subdevices()) {
        const DeviceTypePtr& subdevice = entry.first;
        if (subdevice && subdevice->getDefinitionPath() != type->getDefinitionPath())
            fromOtherFiles.emplace_back(subdevice->getXmlId(), instanceName);
    }
    // For example, if A from a.xml holds B from b.xml as "b1", a new item for a fresh B appears
    // under A. addSubdevice then replaces A's "b1" entry with that copy.
    for (const auto& [subdeviceId, instanceName] : fromOtherFiles)
        compose(subdeviceId, instanceName, item);

    const QModelIndex added = indexFromItem(item);
    emit dataChanged(added, added);
    emit layoutAboutToBeChanged();
    emit layoutChanged();
    return item;
}

void NewDeviceTreeModel::on_deviceTypeRemoved(const QModelIndex& indexToRemove) {
    QStandardItem* item = indexToRemove.isValid() ? itemFromIndex(indexToRemove) : nullptr;
    if (!item) {
        Log::singleton() << Log::Note << "invalid QModelIndex!!" << '\n';
        return;
    }
    remove(item);
}

void NewDeviceTreeModel::remove(QStandardItem* item) {
    // Children go last first, so removing one never shifts the rows of those still waiting.
    for (int row = item->rowCount() - 1; row >= 0; --row)
        remove(item->child(row));

    QStandardItem* parentItem = item->parent();
    if (!parentItem) {
        // The blank type is appended after this item, so item->row() stays correct, and the tree
        // keeps at least one top-level item.
        on_deviceTypeAdded(XmlString(blankXmlId));
        removeRow(item->row());
        return;
    }
    if (const DeviceTypePtr parentType = typeOf(parentItem))
        parentType->subdevices().erase(project::toXmlString(item->data(SubdeviceKeyRole).toString()));
    parentItem->removeRow(item->row());
}

} // namespace designer
} // namespace device
} // namespace wirebench
